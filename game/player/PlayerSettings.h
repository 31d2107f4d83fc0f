/*
 * Groups the player's tunable values and scene references into plain structs, one per concern. The
 * fields are public, and the accessors return them as they stand; the current weapon also has a
 * setter. Scene references come out as raw pointers, while names, clips and vectors come out as
 * references into the struct. The accessors check nothing, so code that reads a value has to cope
 * with an empty one.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace kx {
// Held or returned here only through Ref, shared_ptr and pointers, so declarations are enough;
// code that calls into these types needs their own headers.
class AudioClip;
class AudioSource;
class UiText;
}  // namespace kx

namespace Korvex {

/// Names of the player's animation-controller parameters.
struct AnimationParameters {
  // The link to the controller is by text alone, so a parameter renamed there has to be renamed
  // here too.
  std::string _verticalMovementFloat = "Forward";
  std::string _horizontalMovementFloat = "Strafe";
  std::string _runBool = "IsRun";
  std::string _aimingBool = "IsAiming";
  std::string _reloadTrigger = "Reload";
  std::string _jumpBool = "IsJumping";
  std::string _groundedBool = "IsGrounded";
  std::string _crouchBool = "IsCrouch";
  std::string _standGrenadeTrigger = "StandGrenade";
  std::string _standThrowGrenadeTrigger = "ThrowGrenade";
  std::string _carBool = "InCar";
  std::string _dieTrigger = "Died";

  // The returned references stay valid only as long as the struct does, and they show later
  // changes to the field.
  const std::string& VerticalMovementFloat() const { return _verticalMovementFloat; }
  const std::string& HorizontalMovementFloat() const { return _horizontalMovementFloat; }
  const std::string& RunBool() const { return _runBool; }
  const std::string& AimingBool() const { return _aimingBool; }
  const std::string& ReloadTrigger() const { return _reloadTrigger; }
  const std::string& JumpBool() const { return _jumpBool; }
  const std::string& GroundedBool() const { return _groundedBool; }
  const std::string& CrouchBool() const { return _crouchBool; }
  const std::string& StandGrenadeTrigger() const { return _standGrenadeTrigger; }
  const std::string& StandThrowGrenadeTrigger() const { return _standThrowGrenadeTrigger; }
  const std::string& CarBool() const { return _carBool; }
  const std::string& DieTrigger() const { return _dieTrigger; }
};

/// The player's guns and grenade set-up.
struct PlayerWeaponSettings {
  std::vector<kx::Ref<kx::SceneObject>> _allWeapons;
  kx::Ref<kx::SceneObject> _currentWeapon;
  kx::Ref<kx::UiText> _bulletCountText;
  // A plain pointer that owns nothing: the template has to outlive its use, and null means none is
  // set.
  const kx::ObjectTemplate* _grenadePrefab = nullptr;
  kx::Ref<kx::Transform> _grenadePosition;
  kx::Ref<kx::Transform> _grenadeArmParent;
  kx::Ref<kx::SceneObject> _skin;

  const std::vector<kx::Ref<kx::SceneObject>>& AllWeapons() const { return _allWeapons; }
  // Null when no weapon is set or its object has gone, so check it before use.
  kx::SceneObject* CurrentWeapon() const { return _currentWeapon.Get(); }
  // Takes the weapon as given, without looking for it in _allWeapons or switching an object on or
  // off.
  void SetCurrentWeapon(kx::SceneObject* weapon) { _currentWeapon = weapon; }
  kx::UiText* BulletCountText() const { return _bulletCountText.Get(); }
  const kx::ObjectTemplate* GrenadePrefab() const { return _grenadePrefab; }
  kx::Transform* GrenadePosition() const { return _grenadePosition.Get(); }
  kx::Transform* GrenadeArmParent() const { return _grenadeArmParent.Get(); }
  kx::SceneObject* Skin() const { return _skin.Get(); }
};

/// One-shot sounds of the character.
struct PlayerSounds {
  kx::Ref<kx::AudioSource> _audioSource;
  // Shared ownership keeps a clip alive while it is set here; an unset one is null.
  std::shared_ptr<const kx::AudioClip> _jumpSound;
  std::shared_ptr<const kx::AudioClip> _landSound;
  std::shared_ptr<const kx::AudioClip> _zoomInSound;
  std::shared_ptr<const kx::AudioClip> _zoomOutSound;
  std::shared_ptr<const kx::AudioClip> _changeWeaponSound;

  // No reference count changes on return; copy the pointer to keep the clip beyond the struct.
  const std::shared_ptr<const kx::AudioClip>& JumpSound() const { return _jumpSound; }
  const std::shared_ptr<const kx::AudioClip>& LandSound() const { return _landSound; }
  const std::shared_ptr<const kx::AudioClip>& ZoomInSound() const { return _zoomInSound; }
  const std::shared_ptr<const kx::AudioClip>& ZoomOutSound() const { return _zoomOutSound; }
  const std::shared_ptr<const kx::AudioClip>& ChangeWeaponSound() const { return _changeWeaponSound; }
  /// Plays a clip on the character's source, cutting off what it was playing.
  void PlaySound(const std::shared_ptr<const kx::AudioClip>& clip);
};

/// Aim target and spine of the aiming pose.
struct PlayerIKSettings {
  kx::Ref<kx::Transform> _lookAt;
  kx::Ref<kx::Transform> _spine;
  kx::Vec3 _spineRotation{0.0f};
  kx::Vec3 _spineRotationAiming{0.0f};

  kx::Transform* LookAt() const { return _lookAt.Get(); }
  kx::Transform* Spine() const { return _spine.Get(); }
  const kx::Vec3& SpineRotation() const { return _spineRotation; }
  const kx::Vec3& SpineRotationAiming() const { return _spineRotationAiming; }
};

/// Capsule and camera change while crouched.
struct PlayerCrouchSettings {
  float _characterHeightCrouching = 1.2f;
  // Goes with the height: 0.6 is half of 1.2, so the capsule's lower end sits at 0.6 - 0.6 = 0.
  // Change both together, or the crouched capsule rises off or sinks below that level.
  kx::Vec3 _characterCenterCrouching{0.0f, 0.6f, 0.0f};
  kx::Vec3 _cameraOffset{0.4f, 0.0f, 0.0f};

  float CharacterHeightCrouching() const { return _characterHeightCrouching; }
  const kx::Vec3& CharacterCenterCrouching() const { return _characterCenterCrouching; }
  const kx::Vec3& CameraOffset() const { return _cameraOffset; }
};

/// Air speed and jump.
struct PlayerMovementSettings {
  uint32_t _groundLayers = 0;
  float _airSpeed = 3.0f;
  float _jumpSpeed = 8.0f;
  float _jumpTime = 0.25f;

  uint32_t GroundLayers() const { return _groundLayers; }
  float AirSpeed() const { return _airSpeed; }
  float JumpSpeed() const { return _jumpSpeed; }
  float JumpTime() const { return _jumpTime; }
};

}  // namespace Korvex
