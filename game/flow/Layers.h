#pragma once

namespace Korvex {

/// The physics layer names that scene objects must be on.
struct Layers {
  static constexpr const char* Player = "Player";
  static constexpr const char* Enemy = "Enemy";
  static constexpr const char* EnemyBase = "EnemyBase";
  static constexpr const char* Vehicle = "Vehicle";
  /// A grenade in the thrower's hand and on its way out of it: it passes through the
  /// player's capsule until it is clear of it.
  static constexpr const char* Thrown = "Thrown";

  /// Physics layer indices of the names above.
  static constexpr int kPlayer = 8;
  static constexpr int kEnemy = 9;
  static constexpr int kEnemyBase = 10;
  static constexpr int kVehicle = 11;
  static constexpr int kThrown = 12;

  /// Gives the engine's physics layers these names and keeps "Thrown" out of the
  /// player's way (idempotent).
  static void Register();
};

}  // namespace Korvex
