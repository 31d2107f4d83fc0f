#pragma once

#include <array>

#include "engine/math/Math.h"
#include "game/missions/MissionTable.h"

namespace kx {
class Canvas;
class Scene;
class SceneObject;
class Transform;
class UiText;
}  // namespace kx

class FinishMenu;
class LevelsOyun;
class WannaRateUs;
class test;

namespace content {

/// What the play scene hands the mission flow.
struct MissionFlowParts {
  /// The groups of missions 1 ... 40 (groups[0] is mission 1), built inactive; a group
  /// left null is reported when its mission is played.
  std::array<kx::SceneObject*, Korvex::kMissionCount> groups{};
  /// The player's root: moved to the mission's start point and turned to its facing.
  kx::Transform* playerRoot = nullptr;
};

/// The mission flow's objects in the play scene.
struct MissionFlow {
  LevelsOyun* levels;
  test* facing;
  /// The finish menu ("Continue" wins, "Menu" leaves), hidden until a mission shows it.
  /// A mission's trigger script may show it as its finish object, or show a finish zone
  /// (BuildFinishZone) that opens it when the player gets there.
  kx::SceneObject* finishMenu;
  kx::SceneObject* loading;
  kx::SceneObject* rateUs;
  /// The snowfall around the camera, and the two music sources.
  kx::SceneObject* snow;
  kx::SceneObject* music;
  kx::SceneObject* snowMusic;
  /// The heads-up display labels: title, reward and kill target.
  kx::UiText* title;
  kx::UiText* reward;
  kx::UiText* killTarget;
  kx::Canvas* canvas;
};

/// Builds the mission flow into the play scene: the mission set-up wired to its labels at
/// the top centre, the finish menu, the loading overlay, the rate-us prompt, the snowfall,
/// both music sources and the start facing on the player. Call it once the player exists
/// and before the first frame; the set-up picks the mission when the scene starts.
MissionFlow BuildMissionFlow(kx::Scene& scene, const MissionFlowParts& parts);

/// A finish zone for a mission group: a hidden object under parent (a mission's finish
/// object) with a trigger box of the given size at a local position; once shown, anything
/// that enters it opens the finish menu.
kx::SceneObject& BuildFinishZone(kx::Scene& scene, kx::SceneObject& finishMenu, kx::Transform* parent,
                                 const kx::Vec3& position, const kx::Vec3& size);

}  // namespace content
