#pragma once

namespace Korvex {

/// The player's control preferences, the one record of the save file. Fields in file order.
class PlayerPreferences {
 public:
  /// Fire by itself while the aim ray is on an enemy (touch controls).
  bool IsAutoShoot() const { return _isAutoShoot; }
  void SetIsAutoShoot(bool value) { _isAutoShoot = value; }
  /// Drag sensitivity of the aiming touch area out of the scope.
  float TouchpadSensitivity() const { return _touchpadSensitivity; }
  void SetTouchpadSensitivity(float value) { _touchpadSensitivity = value; }
  /// Drag sensitivity of the aiming touch area in the scope.
  float TouchpadAimingSensitivity() const { return _touchpadAimingSensitivity; }
  void SetTouchpadAimingSensitivity(float value) { _touchpadAimingSensitivity = value; }

  bool operator==(const PlayerPreferences&) const = default;

 private:
  bool _isAutoShoot = false;
  float _touchpadSensitivity = 30.0f;
  float _touchpadAimingSensitivity = 14.0f;
};

}  // namespace Korvex
