#pragma once

#include <cstdint>

#include "engine/physics/Collider.h"

namespace kx {

/// Which sides of a character capsule touched something during its last move.
enum class CapsuleContact : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };

/// An upright capsule moved by gameplay with collide-and-slide: it slides along walls,
/// climbs steps up to the step offset and slopes up to the slope limit, and is pushed
/// out of what it overlaps. Others collide with it, casts hit it and it fires triggers.
/// The object's rotation does not tilt it.
class CharacterCapsule : public Collider {
 public:
  CharacterCapsule();

  /// Moves by a world offset (world units); returns the CapsuleContact flags touched.
  uint32_t Move(const Vec3& motion);
  /// True when the last move ended standing on something.
  bool IsGrounded() const { return _grounded; }
  /// Flags of the last move.
  uint32_t ContactFlags() const { return _flags; }
  /// Velocity of the last move (moved distance over the frame time), m/s.
  const Vec3& Velocity() const { return _velocity; }

  /// Total height including the round ends, world units.
  float Height() const { return _height; }
  void SetHeight(float height);
  /// Radius, world units.
  float Radius() const { return _radius; }
  void SetRadius(float radius);
  /// Steepest walkable slope, degrees.
  float SlopeLimit() const { return _slopeLimit; }
  void SetSlopeLimit(float degrees) { _slopeLimit = degrees; }
  /// Highest step climbed without jumping, world units.
  float StepOffset() const { return _stepOffset; }
  void SetStepOffset(float offset) { _stepOffset = offset; }
  /// Distance within which a surface counts as touched (grounding, overlap tolerance), world units.
  float SkinWidth() const { return _skinWidth; }
  void SetSkinWidth(float width) { _skinWidth = width; }
  /// Off: the capsule passes through everything, is passed through and casts miss it.
  bool DetectCollisions() const { return _detectCollisions; }
  void SetDetectCollisions(bool detect);

  void AppendTriangles(const Bounds& bounds, std::vector<Vec3>& vertices,
                       std::vector<int>& indices) const override;
  btCollisionShape* CreateShape(const Vec3& scale) const override;
  void LocalBox(Vec3& min, Vec3& max) const override;
  void ShapePose(Vec3& position, Quat& rotation) const override;

 private:
  float _height = 2.0f;
  float _radius = 0.5f;
  float _slopeLimit = 45.0f;
  float _stepOffset = 0.3f;
  float _skinWidth = 0.08f;
  bool _detectCollisions = true;
  bool _grounded = false;
  uint32_t _flags = 0;
  Vec3 _velocity{0.0f};
};

}  // namespace kx
