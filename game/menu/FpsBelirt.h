#pragma once

#include "engine/core/Component.h"

/// Paces the game to 60 frames per second and opens the store pages.
class FpsBelirt : public kx::Component {
 public:
  static constexpr int kFrameRate = 60;

  void OnCreate() override;
  void RateGame();
  void MoreGames();
};
