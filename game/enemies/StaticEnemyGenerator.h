#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace kx {
struct ObjectTemplate;
}

namespace Korvex {

/// One soldier of an area: the marker it stands at, its template, and the copy while one exists.
class EnemyData {
 public:
  EnemyData(kx::SceneObject& transform, const kx::ObjectTemplate& enemyPrefab)
      : transform(&transform), enemyPrefab(&enemyPrefab) {}

  kx::Ref<kx::SceneObject> transform;
  const kx::ObjectTemplate* enemyPrefab;
  kx::Ref<kx::SceneObject> createdObj;

  kx::SceneObject* Transform() const { return transform.Get(); }
  const kx::ObjectTemplate& EnemyGameObject() const { return *enemyPrefab; }
  kx::SceneObject* CreatedObj() const { return createdObj.Get(); }
  void SetCreatedObj(kx::SceneObject* obj) { createdObj = obj; }
};

/// A rectangle of the ground plane (from a box marker's position and scale) and its soldiers.
class Location {
 public:
  explicit Location(const kx::SceneObject& locationObj);

  std::vector<EnemyData> enemies;
  kx::Vec2 minCoordinates{0.0f};
  kx::Vec2 maxCoordinates{0.0f};
  bool hasGeneratedEnemies = false;

  /// True when (x, z) lies inside, bounds included.
  bool AtThisLocation(float x, float z) const {
    return minCoordinates.x <= x && x <= maxCoordinates.x && minCoordinates.y <= z && z <= maxCoordinates.y;
  }
  bool ContainsEnemies() const { return !enemies.empty(); }
  std::vector<EnemyData>& EnemyList() { return enemies; }
  bool HasGeneratedEnemies() const { return hasGeneratedEnemies; }
  void SetHasGeneratedEnemies(bool value) { hasGeneratedEnemies = value; }
  void AddEnemy(const EnemyData& enemy) { enemies.push_back(enemy); }
};

/// Fills areas with soldiers at their markers when the player walks in, and clears the area
/// he was last in once he has left them all.
class StaticEnemyGenerator : public kx::Component {
 public:
  std::vector<const kx::ObjectTemplate*> enemies;
  std::vector<std::string> enemiesTags;
  std::vector<Location> locationList;
  kx::Ref<kx::SceneObject> player;
  /// Index into locationList of the area the player was last found in, -1 before the first.
  int currentLocation = -1;

  void OnStart() override;
  void OnUpdate() override;
  void OnTrace(kx::TraceWriter& trace) const override;
};

}  // namespace Korvex
