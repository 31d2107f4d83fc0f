#pragma once

namespace Korvex {

/// The physics layer names that scene objects must be on.
struct Layers {
  static constexpr const char* Player = "Player";
  static constexpr const char* Enemy = "Enemy";
  static constexpr const char* EnemyBase = "EnemyBase";
  static constexpr const char* Vehicle = "Vehicle";

  /// Physics layer indices of the names above.
  static constexpr int kPlayer = 8;
  static constexpr int kEnemy = 9;
  static constexpr int kEnemyBase = 10;
  static constexpr int kVehicle = 11;

  /// Gives the engine's physics layers these names (idempotent).
  static void Register();
};

}  // namespace Korvex
