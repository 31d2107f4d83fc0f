#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiText.h"

/// The play scene's mission flow: works out the mission from the stored progress, sets it
/// up before the first frame, and ends it from the finish menu (won, or back to the menu).
class LevelsOyun : public kx::Component {
 public:
  kx::Ref<kx::SceneObject> WannaRateUs;
  kx::Ref<kx::Transform> player;
  kx::Ref<kx::UiText> levelBelirt;
  kx::Ref<kx::UiText> coin;
  kx::Ref<kx::UiText> killedEnemy;
  kx::Ref<kx::SceneObject> Kar;
  kx::Ref<kx::SceneObject> music;
  kx::Ref<kx::SceneObject> snowMusic;
  kx::Ref<kx::SceneObject> loading;
  kx::Ref<kx::SceneObject> Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8, Level9, Level10;
  kx::Ref<kx::SceneObject> Level11, Level12, Level13, Level14, Level15, Level16, Level17, Level18, Level19,
      Level20;
  kx::Ref<kx::SceneObject> Level21, Level22, Level23, Level24, Level25, Level26, Level27, Level28, Level29,
      Level30;
  kx::Ref<kx::SceneObject> Level31, Level32, Level33, Level34, Level35, Level36, Level37, Level38, Level39,
      Level40;

  /// The group field of mission n (1..40).
  kx::Ref<kx::SceneObject>& Group(int n);
  /// The mission this scene start set up (0: none, it went back to the menu).
  int CurrentMission() const { return _mission; }

  void OnStart() override;
  /// Publishes the mission being played ("mission", 0 for none).
  void OnTrace(kx::TraceWriter& trace) const override;
  /// The mission was won: pay, advance the progress and play the next mission.
  void LevelBasarili();
  /// Back to the menu.
  void MainMenu();

 private:
  void SetUp(int n);
  // The menu load; when there is no menu scene, the line says so and the game stays put.
  void LoadMenu();
  int _mission = 0;
};
