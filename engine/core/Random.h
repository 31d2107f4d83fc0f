#pragma once

#include <cstdint>

namespace kx {

/// A small seeded generator (PCG32): the same seed gives the same draws on every machine,
/// so a replayed timeline meets the same chances.
class Random {
 public:
  /// The seed a run has when nothing sets one.
  static constexpr uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;

  /// The run's seed, the one place every random source of the game starts from: the runner's
  /// --seed and a recording's seed line set it before the scene is built.
  static uint64_t RunSeed() { return _runSeed; }
  static void SetRunSeed(uint64_t seed) { _runSeed = seed; }
  /// A seed for one source of the run: its own salt (where it stands, its name) mixed with
  /// the run's seed. The default seed leaves the salt as it is.
  static uint64_t SeedFor(uint64_t salt) { return salt ^ _runSeed ^ kDefaultSeed; }

  /// Seeded from the run's seed.
  Random() { Seed(_runSeed); }
  explicit Random(uint64_t seed) { Seed(seed); }

  void Seed(uint64_t seed) {
    _state = 0;
    Next();
    _state += seed;
    Next();
  }
  /// 32 random bits.
  uint32_t Next() {
    const uint64_t old = _state;
    _state = old * 6364136223846793005ULL + kIncrement;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
  /// Uniform in [0, 1).
  float Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
  /// Uniform in [lo, hi) (lo when they are equal).
  float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
  /// Uniform integer in [lo, hiInclusive].
  int RangeInclusive(int lo, int hiInclusive) {
    if (hiInclusive <= lo) {
      return lo;
    }
    const uint32_t span = static_cast<uint32_t>(hiInclusive - lo) + 1u;
    return lo + static_cast<int>(Next() % span);
  }

 private:
  static constexpr uint64_t kIncrement = 1442695040888963407ULL;
  static inline uint64_t _runSeed = kDefaultSeed;
  uint64_t _state = 0;
};

}  // namespace kx
