/*
 * Gathers the tag texts in one place, so that a lookup such as FindComponentWithTag and the code
 * that compares tags share the same spelling. A wrong text still compiles and shows up only at run
 * time, as a lookup that finds nothing.
 */
#pragma once

namespace Korvex {

/// The tag names that scene objects carry and components compare.
struct Tags {
  static constexpr const char* Player = "Player";
  static constexpr const char* InputController = "InputController";
  static constexpr const char* SoundController = "SoundController";
  static constexpr const char* Location = "Location";
  static constexpr const char* PlayerBullet = "PlayerBullet";
  static constexpr const char* EnemyBullet = "EnemyBullet";
  static constexpr const char* Enemy = "Enemy";
  // A separate tag from Enemy, so an exact comparison with one does not match the other.
  static constexpr const char* EnemyDamagable = "EnemyDamagable";
  static constexpr const char* GameManager = "GameManager";
  static constexpr const char* Car = "Car";
  static constexpr const char* Radar = "Radar";
  static constexpr const char* Ground = "Ground";
  static constexpr const char* Metal = "Metal";
  static constexpr const char* Concrete = "Concrete";
};

}  // namespace Korvex
