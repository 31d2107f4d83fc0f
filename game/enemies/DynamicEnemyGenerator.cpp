/*
 * Sends soldiers in groups around the player, waiting for one group to vanish before timing the
 * next. OnStart schedules the first; after that canGenerate passes the turn: GenerateEnemies sets
 * it, and OnUpdate clears it when it books the next call.
 */
#include "game/enemies/DynamicEnemyGenerator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/core/TraceWriter.h"
#include "engine/physics/Physics.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"

namespace Korvex {

namespace {
constexpr float kFirstGroupDelay = 5.0f;
}

DynamicEnemyGenerator::DynamicEnemyGenerator()
    : _generateEnemiesCall(Named("GenerateEnemies", &DynamicEnemyGenerator::GenerateEnemies)) {}

void DynamicEnemyGenerator::OnStart() {
  player = GetScene().FindWithTag(Tags::Player);
  if (!player) {
    kx::Log::Error("DynamicEnemyGenerator: no player found in the game.");
  }
  CallLater(_generateEnemiesCall, kFirstGroupDelay);
  gameManager = GetScene().FindComponentWithTag<GameManager>(Tags::GameManager);
  if (!gameManager) {
    kx::Log::Error("DynamicEnemyGenerator: no GameManager was found in the game.");
  }
  // The call booked above still arrives without a player or manager, but GenerateEnemies then
  // returns at once.
  _ready = player && gameManager;
}

void DynamicEnemyGenerator::OnUpdate() {
  if (!_ready) {
    return;
  }
  // Drops one dead reference per frame, so three soldiers removed together take three frames to
  // clear.
  auto gone = std::find_if(enemiesList.begin(), enemiesList.end(), [](const auto& e) { return !e; });
  if (gone != enemiesList.end()) {
    enemiesList.erase(gone);
  }
  if (enemiesList.empty() && canGenerate) {
    CallLater(_generateEnemiesCall, _random.Range(minTimeGeneration, maxTimeGeneration));
    // Without this, a new call would be booked every frame while the list is empty.
    canGenerate = false;
  }
}

void DynamicEnemyGenerator::GenerateEnemies() {
  if (!_ready) {
    return;
  }
  if (!gameManager->IsGameStopped() && !enemiesPrefabs.empty()) {
    // Both draws are bytes, as the group size and the template index have always been.
    const int count = std::clamp(maxNpcCount, 1, 255);
    const auto n = static_cast<uint8_t>(_random.RangeInclusive(1, count));
    const auto k = static_cast<uint8_t>(
        _random.RangeInclusive(0, std::min<int>(255, static_cast<int>(enemiesPrefabs.size()) - 1)));
    const kx::ObjectTemplate* tmpl = enemiesPrefabs[k];
    kx::Transform& p = player->GetTransform();
    for (int i = 0; i < n && tmpl; ++i) {
      const kx::Vec3 r = p.Right();
      // The spread follows the player's right vector: facing so that it is (1, 0, 0), soldiers
      // land on a line up to 20 to either side at the default distance.
      const kx::Vec3 offset(_random.Range(-r.x, r.x), r.y, _random.Range(-r.z, r.z));
      const kx::Vec3 spawn = p.Position() + offset * maxDistanceToPlayer;
      // A blocked spot is skipped without a new draw, so a group can come out smaller or empty.
      if (kx::Physics::Linecast(p.Position(), spawn)) {
        continue;
      }
      enemiesList.emplace_back(&GetScene().Create(*tmpl, spawn, kx::kQuatIdentity));
    }
  }
  // Set even when nothing was created, so a stopped game leads to another try later.
  canGenerate = true;
}

void DynamicEnemyGenerator::OnTrace(kx::TraceWriter& trace) const {
  int alive = 0;
  for (const auto& e : enemiesList) {
    alive += e ? 1 : 0;
  }
  trace.Field("group", alive);
  trace.Field("canGenerate", canGenerate);
}

}  // namespace Korvex
