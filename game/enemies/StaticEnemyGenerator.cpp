/*
 * Spawns the soldiers of a map area when the player enters it and removes them once he stands in
 * no area. OnStart turns the child objects tagged as locations into rectangles with lists of
 * markers, and OnUpdate tests the player's position against those rectangles. A flag on each area
 * keeps it from being filled twice, and currentLocation remembers which one to clear.
 */
#include "game/enemies/StaticEnemyGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TemplateProbe.h"
#include "engine/core/TraceWriter.h"
#include "game/flow/Tags.h"

namespace Korvex {

Location::Location(const kx::SceneObject& locationObj) {
  const kx::Vec3 p = locationObj.GetTransform().Position();
  const kx::Vec3 s = locationObj.GetTransform().LocalScale();
  // The position is the centre and the scale the full size: x = 10 with scale 4 covers 8 to 12.
  // World z goes into the y of the Vec2. The marker's rotation plays no part.
  minCoordinates = kx::Vec2(p.x - 0.5f * s.x, p.z - 0.5f * s.z);
  maxCoordinates = kx::Vec2(p.x + 0.5f * s.x, p.z + 0.5f * s.z);
}

void StaticEnemyGenerator::OnStart() {
  enemiesTags.clear();
  for (const kx::ObjectTemplate* t : enemies) {
    // A null template still gets an empty entry, because enemies and enemiesTags are matched by
    // index below.
    enemiesTags.push_back(t ? kx::TemplateTag(*t) : std::string());
  }
  player = GetScene().FindWithTag(Tags::Player);
  if (!player) {
    kx::Log::Error("StaticEnemyGenerator: no player found in the game.");
  }
  locationList.clear();
  for (kx::Transform* child : GetTransform().Children()) {
    kx::SceneObject& area = child->Object();
    if (!area.CompareTag(Tags::Location)) {
      continue;
    }
    Location location(area);
    for (kx::Transform* m : area.GetTransform().Children()) {
      kx::SceneObject& marker = m->Object();
      for (size_t i = 0; i < enemiesTags.size(); ++i) {
        if (enemies[i] && marker.Tag() == enemiesTags[i]) {
          location.AddEnemy(EnemyData(marker, *enemies[i]));
        }
      }
    }
    // Areas without a matching marker are dropped, so they never become currentLocation.
    if (location.ContainsEnemies()) {
      locationList.push_back(std::move(location));
    }
  }
}

void StaticEnemyGenerator::OnUpdate() {
  kx::SceneObject* p = player.Get();
  if (!p) {
    return;
  }
  const kx::Vec3 at = p->GetTransform().Position();
  bool inside = false;
  kx::Scene& scene = GetScene();
  for (size_t i = 0; i < locationList.size(); ++i) {
    Location& location = locationList[i];
    if (!location.AtThisLocation(at.x, at.z)) {
      continue;
    }
    inside = true;
    currentLocation = static_cast<int>(i);
    if (location.HasGeneratedEnemies()) {
      continue;
    }
    location.SetHasGeneratedEnemies(true);
    for (EnemyData& enemy : location.EnemyList()) {
      kx::SceneObject* marker = enemy.Transform();
      if (!marker) {
        continue;
      }
      const kx::Transform& m = marker->GetTransform();
      enemy.SetCreatedObj(&scene.Create(enemy.EnemyGameObject(), m.Position(), m.Rotation()));
    }
  }
  // Past this point the player is outside every area and has been in one before; the test for -1
  // also guards the index below.
  if (inside || currentLocation < 0) {
    return;
  }
  Location& last = locationList[static_cast<size_t>(currentLocation)];
  if (!last.HasGeneratedEnemies()) {
    return;
  }
  // Clearing the flag makes later frames outside return above, and lets the area be filled again
  // when he comes back.
  last.SetHasGeneratedEnemies(false);
  for (EnemyData& enemy : last.EnemyList()) {
    if (kx::SceneObject* soldier = enemy.CreatedObj()) {
      scene.Remove(*soldier);
    }
  }
}

void StaticEnemyGenerator::OnTrace(kx::TraceWriter& trace) const {
  int generated = 0;
  for (const Location& l : locationList) {
    generated += l.HasGeneratedEnemies() ? 1 : 0;
  }
  trace.Field("locations", static_cast<int>(locationList.size()));
  trace.Field("generated", generated);
  trace.Field("current", currentLocation);
}

}  // namespace Korvex
