#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/flow/Layers.h"

namespace Korvex {

class EnemyBehaviour;
class MobileInputController;

/// A player option of the touch scheme: while the finger turns the view near a soldier in
/// plain sight, the turn slows over him and the view is drawn gently towards his middle.
/// Never through walls; nothing with the mouse or a pad. Runs after the input controller
/// has read the finger and before the camera turns.
class PlayerAimAssist : public kx::Component {
 public:
  /// Stored setting: 1 on (the default), 0 off.
  static constexpr const char* kStoredKey = "OptAimAssist";

  /// The soldiers' hit zones, which the view is tested against.
  uint32_t _targetLayers = kx::PhysicsLayers::Bit(Layers::kEnemy);
  /// What hides a soldier from the view.
  uint32_t _wallLayers =
      kx::PhysicsLayers::Bit(kx::PhysicsLayers::kDefault) | kx::PhysicsLayers::Bit(Layers::kVehicle);
  /// How far along the view a soldier is noticed, world units.
  float _reach = 120.0f;
  /// How near the view line a hit zone must come, world units.
  float _radius = 1.0f;
  /// Share of the finger's turn kept while over a soldier.
  float _slowdown = 0.5f;
  /// How fast the view is drawn to his middle while the finger turns: the share of the
  /// angle left that goes each second is 1 - e^-rate.
  float _pullRate = 4.0f;
  /// Height of his middle above his feet, world units.
  float _centreHeight = 1.1f;

  /// The option's switch.
  bool IsOn() const { return _on; }
  void SetOn(bool on) { _on = on; }

  void OnStart() override;
  void OnUpdate() override;
  void OnTrace(kx::TraceWriter& trace) const override;

  /// The soldier the view is held on this frame, or nullptr.
  EnemyBehaviour* Target() const { return _target.Get(); }

 private:
  // The live soldier near the view line with nothing between, or nullptr.
  EnemyBehaviour* FindTarget(const kx::Vec3& eye, const kx::Vec3& forward) const;

  bool _on = true;
  kx::Ref<MobileInputController> _touch;
  kx::Ref<EnemyBehaviour> _target;
};

}  // namespace Korvex
