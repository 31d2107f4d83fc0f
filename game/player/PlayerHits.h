#pragma once

#include "engine/core/SceneSystem.h"

namespace Korvex {

/// The player's rounds that have struck a soldier in this scene: the rounds count them, the
/// hit feedback watches the count.
class PlayerHits : public kx::SceneSystem {
 public:
  int Count() const { return _count; }
  void Add() { ++_count; }

 private:
  int _count = 0;
};

}  // namespace Korvex
