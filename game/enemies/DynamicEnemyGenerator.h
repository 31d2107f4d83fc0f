#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace kx {
struct ObjectTemplate;
}

namespace Korvex {

class GameManager;

/// Keeps sending small groups of soldiers of one template around the player: a new group a
/// few seconds after the last soldier of the previous one is gone.
class DynamicEnemyGenerator : public kx::Component {
 public:
  DynamicEnemyGenerator();

  std::vector<const kx::ObjectTemplate*> enemiesPrefabs;
  float minTimeGeneration = 5.0f;
  float maxTimeGeneration = 10.0f;
  float maxDistanceToPlayer = 20.0f;
  int maxNpcCount = 3;
  std::vector<kx::Ref<kx::SceneObject>> enemiesList;
  bool canGenerate = false;
  kx::Ref<GameManager> gameManager;
  kx::Ref<kx::SceneObject> player;

  void OnStart() override;
  void OnUpdate() override;
  void OnTrace(kx::TraceWriter& trace) const override;

  /// Creates one group (run by name after a delay).
  void GenerateEnemies();
  /// Seeds the draws (group size, template, spawn points), for replays and tests.
  void SetSeed(uint64_t seed) { _random.Seed(seed); }

 private:
  kx::NamedCall _generateEnemiesCall;
  kx::Random _random;
  bool _ready = false;
};

}  // namespace Korvex
