// The combat half of PlayerBehaviour: guns, reloads, grenades, the scope and death.

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiText.h"
#include "game/camera/TPSCamera.h"
#include "game/flow/Layers.h"
#include "game/input/InputController.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/PlayerWeapon.h"

namespace Korvex {

namespace {
// Room beyond the capsule's radius for the grenade's own size before it may touch the
// thrower again, world units.
constexpr float kGrenadeClearance = 0.3f;
}  // namespace

void PlayerBehaviour::WeaponChange() {
  InputController& input = *_inputController;
  if (!input.IsChangeWeaponPressed()) {
    return;
  }
  auto& guns = _weaponSettings._allWeapons;
  const int count = static_cast<int>(guns.size());
  // An index past the end is refused here, so the clamp below matters only for negative ones: -1
  // would become 0.
  if (_isReloading || input.WeaponIndex == _currentWeaponIndex || input.WeaponIndex >= count) {
    return;
  }
  const int index = std::clamp(input.WeaponIndex, 0, count - 1);
  kx::SceneObject* next = guns[static_cast<size_t>(index)].Get();
  if (!next) {
    kx::Log::Error("PlayerBehaviour: weapon " + std::to_string(index) + " of AllWeapons is not set.");
    return;
  }
  _currentWeaponIndex = input.WeaponIndex;
  _sounds.PlaySound(_sounds.ChangeWeaponSound());
  // The scope must close while _currentWeaponBehaviour is still the old gun, because ScopeOff
  // notifies that gun and uses its settings to decide whether to show the skin again.
  if (_isScoping) {
    ScopeOff();
  }
  // CurrentWeapon has to be asked before _currentWeapon is replaced, or the new gun would be
  // switched off and the old one left showing.
  if (kx::SceneObject* held = _weaponSettings.CurrentWeapon()) {
    held->SetActive(false);
  }
  input.WeaponIndex = index;
  _weaponSettings._currentWeapon = next;
  _currentWeaponBehaviour = next->GetComponent<PlayerWeapon>();
  next->SetActive(true);
  UpdateBulletsCountText();
}

void PlayerBehaviour::Fire() {
  InputController& input = *_inputController;
  PlayerWeapon* gun = _currentWeaponBehaviour.Get();
  if (!input.FirePressed() || !gun || !gun->CanShoot() || _isThrowingGrenade) {
    return;
  }
  // An empty magazine gives no recoil, though the gun is still told to fire. The count is read
  // before the shot, so the last round kicks too.
  if (gun->BulletsInMag() > 0 && _cameraBehaviour) {
    _cameraBehaviour->Recoil(gun->MinDeviationAlongY(), gun->MaxDeviationAlongY(), gun->DeviationAlongX(),
                             gun->ShakeForce());
  }
  // Without an aim target the gun fires with no target at all (still the zero point).
  kx::Vec3 target = input.PositionWhereToFire();
  // A target of exactly zero counts as none given, and the aim target's position takes its place.
  if (target == kx::Vec3(0.0f) && _ikSettings._lookAt) {
    target = _ikSettings._lookAt->Position();
  }
  gun->Fire(target);
  UpdateBulletsCountText();
}

void PlayerBehaviour::ReloadRequest() {
  InputController& input = *_inputController;
  if (!input.ReloadPressed()) {
    return;
  }
  PlayerWeapon* gun = _currentWeaponBehaviour.Get();
  // A full magazine or an empty reserve drops the request, so no reload animation starts that
  // could add nothing.
  if (!gun || !gun->CanReload() || _isReloading || _isThrowingGrenade ||
      gun->BulletsInMag() == gun->MagCapacity() || gun->BulletsAmount() <= 0) {
    return;
  }
  _animator->SetTrigger(_idReload);
  gun->Reload();
  // Held until the FinishedReloading event; meanwhile gun changes, grenades, the scope and further
  // reloads are refused, and the left hand lets go of the grip.
  _isReloading = true;
  if (reloadSes && !reloadSes->IsPlaying()) {
    reloadSes->Play();
  }
  // Lets ReloadPrompt speak again the next time a magazine runs empty.
  _reloadUI_Shown = false;
  if (_isScoping && gun->ScopeSettings().IsScopeAvailable()) {
    ScopeOff();
  }
}

void PlayerBehaviour::FinishedReloading() {
  if (PlayerWeapon* gun = _currentWeaponBehaviour.Get()) {
    gun->ReloadFinished();
  }
  // Cleared even with no gun in hand, since otherwise the character would stay in the reload.
  _isReloading = false;
  UpdateBulletsCountText();
}

void PlayerBehaviour::ReloadPrompt() {
  PlayerWeapon* gun = _currentWeaponBehaviour.Get();
  // The shown flag limits the prompt to one call until a reload starts, although this runs every
  // frame. Requiring a capacity above 0 leaves out weapons that have no magazine.
  if (gun && gun->BulletsInMag() <= 0 && gun->MagCapacity() > 0 && !_isReloading && !_reloadUI_Shown) {
    _reloadUI_Shown = true;
    _inputController->ShowReloadUI();
  }
}

// A throw runs in stages: this puts the grenade in the hand, GrenadeThrow triggers the throwing
// animation, GrenadeStartFlying lets the grenade go and GrenadeThrown ends the throw.
void PlayerBehaviour::GrenadeStart() {
  if (!_inputController->IsGrenadeThrowingStart() || _isThrowingGrenade || _isReloading) {
    return;
  }
  const kx::ObjectTemplate* prefab = _weaponSettings.GrenadePrefab();
  kx::Transform* hand = _weaponSettings.GrenadeArmParent();
  kx::Transform* holdAt = _weaponSettings.GrenadePosition();
  // A throw without a grenade, or without a hand to hold it, would leave the character stuck
  // in a throw: the request is dropped.
  if (!prefab || !hand || !holdAt) {
    kx::Log::Error(!prefab ? "PlayerBehaviour: GrenadePrefab is not set; no grenade is thrown."
                   : !hand ? "PlayerBehaviour: GrenadeArmParent is not set; no grenade is thrown."
                           : "PlayerBehaviour: GrenadePosition is not set; no grenade is thrown.");
    return;
  }
  if (_isScoping) {
    ScopeOff();
  }
  _animator->SetTrigger(_idStandGrenade);
  _isThrowingGrenade = true;
  // The grenade keeps the template's local orientation under the hand.
  kx::SceneObject& grenade = GetScene().Create(*prefab, kx::Vec3(0.0f), kx::kQuatIdentity, hand);
  grenade.GetTransform().SetLocalRotation(kx::kQuatIdentity);
  grenade.GetTransform().SetPosition(holdAt->Position());
  // The hand sits inside the capsule: until the grenade is clear of it, the two pass through
  // each other, or the capsule is pushed out of the grenade (a shove of a metre or more).
  _grenadeLayer = grenade.Layer();
  grenade.SetLayerRecursively(Layers::kThrown);
  _currentGrenade = &grenade;
  if (auto* body = grenade.GetComponent<kx::RigidBody>()) {
    // Kinematic, the body follows the hand rather than falling out of it.
    body->SetKinematic(true);
  }
}

void PlayerBehaviour::GrenadeThrow() {
  // GrenadeStart runs earlier in the same frame, so a start and a throw pressed together are both
  // taken.
  if (_inputController->IsGrenadeThrow() && _isThrowingGrenade) {
    _animator->SetTrigger(_idThrowGrenade);
  }
}

void PlayerBehaviour::GrenadeStartFlying() {
  kx::SceneObject* grenade = _currentGrenade.Get();
  if (!grenade) {
    return;  // it went off in the hand
  }
  // Leaving the hand also opens the way for ReleaseThrownGrenade, which skips a grenade that still
  // has a parent.
  grenade->GetTransform().SetParent(nullptr);
  auto* body = grenade->GetComponent<kx::RigidBody>();
  if (!body) {
    return;
  }
  // The body must stop being kinematic before the push below, because a kinematic body does not
  // respond to forces.
  body->SetKinematic(false);
  kx::Camera* camera = kx::Camera::Main();
  kx::Vec3 along = camera ? camera->GetTransform().Forward() : GetTransform().Forward();
  body->AddForce(along * 2000.0f, kx::ForceMode::Force);
}

void PlayerBehaviour::ReleaseThrownGrenade() {
  kx::SceneObject* grenade = _currentGrenade.Get();
  const kx::CharacterCapsule* capsule = _characterController.Get();
  // The layer doubles as a done mark: once the grenade has its own layer back, later frames stop
  // here.
  if (!grenade || grenade->Layer() != Layers::kThrown || grenade->GetTransform().Parent() || !capsule) {
    return;
  }
  // Clear once it is farther from the capsule's upright axis than its radius and some room.
  const kx::Vec3 p = grenade->GetTransform().Position();
  const kx::Vec3 c = GetTransform().TransformPoint(capsule->Center());
  // Half the length of the straight part between the round caps. The floor of 0 keeps the clamp's
  // limits in order when the height is less than two radii.
  const float half = std::max(0.0f, capsule->Height() * 0.5f - capsule->Radius());
  const kx::Vec3 onAxis(c.x, std::clamp(p.y, c.y - half, c.y + half), c.z);
  // With feet at 0, centre 0.9, height 1.8 and radius 0.3, the axis runs from 0.3 to 1.5 and the
  // limit is 0.6. A grenade at height 1.7 and 0.5 to the side is about 0.54 away and keeps the
  // thrown layer; at 0.6 to the side it is about 0.63 away and is released.
  if (glm::distance(p, onAxis) > capsule->Radius() + kGrenadeClearance) {
    grenade->SetLayerRecursively(_grenadeLayer);
  }
}

// Until this event arrives, firing, reloading, scoping and a new grenade stay blocked.
void PlayerBehaviour::GrenadeThrown() { _isThrowingGrenade = false; }

void PlayerBehaviour::ScopeToggle() {
  if (!_inputController->IsScopePressed()) {
    return;
  }
  PlayerWeapon* gun = _currentWeaponBehaviour.Get();
  if (!gun || !gun->ScopeSettings().IsScopeAvailable() || _isReloading || _isThrowingGrenade) {
    return;
  }
  if (_isScoping) {
    ScopeOff();
    // The zoom sounds belong to the button: a scope closed by a jump, reload, grenade, gun change
    // or death makes none.
    _sounds.PlaySound(_sounds.ZoomOutSound());
  } else {
    ScopeOn();
    _sounds.PlaySound(_sounds.ZoomInSound());
  }
}

void PlayerBehaviour::ScopeOn() {
  // Set before the listeners are told, so one that asks IsScoping already gets the new state.
  _isScoping = true;
  for (auto& n : _scopeNotifiers) {
    n->ScopeActive();
  }
  PlayerWeapon* gun = _currentWeaponBehaviour.Get();
  if (gun && gun->ScopeSettings().UseCustomHands() && _weaponSettings._skin) {
    _weaponSettings._skin->SetActive(false);
  }
  if (gun) {
    gun->ScopeActive();
  }
}

// Does not test whether the scope is on; the callers check _isScoping first, so that listeners are
// not told of a closing that never happened.
void PlayerBehaviour::ScopeOff() {
  _isScoping = false;
  for (auto& n : _scopeNotifiers) {
    n->ScopeDisactivate();
  }
  PlayerWeapon* gun = _currentWeaponBehaviour.Get();
  if (gun && gun->ScopeSettings().UseCustomHands() && _weaponSettings._skin) {
    _weaponSettings._skin->SetActive(true);
  }
  if (gun) {
    gun->ScopeDisactivate();
  }
}

void PlayerBehaviour::UpdateBulletsCountText() {
  PlayerWeapon* gun = _currentWeaponBehaviour.Get();
  kx::UiText* text = _weaponSettings.BulletCountText();
  if (!gun || !text) {
    return;
  }
  PlayerWeapon& weapon = *gun;
  // "reserve/magazine", written into a reused buffer: this runs with every shot.
  char buf[32];
  // The first number may use 14 characters, which leaves 17 after the slash; a 32-bit integer
  // needs at most 11. A reserve of 90 with 12 in the magazine reads "90/12".
  auto [end, ec] = std::to_chars(buf, buf + 14, weapon.BulletsAmount());
  *end++ = '/';
  end = std::to_chars(end, buf + sizeof buf, weapon.BulletsInMag()).ptr;
  text->SetText(std::string_view(buf, static_cast<size_t>(end - buf)));
}

void PlayerBehaviour::Die() {
  // From here OnUpdate returns before reading input, so whatever must end with the player's life
  // has to be ended in this method.
  _isAlive = false;
  if (_characterController) {
    _characterController->SetEnabled(false);
  }
  // OnLateUpdate does not check _isAlive; clearing this flag, and the scope below, is what stops
  // it turning the spine over the death animation.
  _isAiming = false;
  if (kx::Animator* animator = _animator.Get()) {
    if (!_isDrivingCar) {
      animator->SetTrigger(_idDied);
    }
    animator->SetBool(_idIsAimingLiteral, false);
  }
  if (_isScoping) {
    ScopeOff();
  }
}

}  // namespace Korvex
