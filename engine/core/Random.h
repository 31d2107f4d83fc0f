#pragma once

#include <cstdint>

namespace kx {

/// A small seeded generator (PCG32): the same seed gives the same draws on every machine,
/// so a replayed timeline meets the same chances.
class Random {
 public:
  explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }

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
  uint64_t _state = 0;
};

}  // namespace kx
