#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/HumanoidRig.h"
#include "engine/math/Math.h"

namespace kx {

/// A named mark on a clip's timeline; reaching it calls the operation of that name on the
/// animated object's components.
struct AnimationEvent {
  /// Clip time, seconds.
  float time = 0.0f;
  std::string name;
};

/// The root's planar motion at one clip time, in the character's own axes.
struct RootMotionKey {
  /// Clip time, seconds.
  float time = 0.0f;
  /// Offset on the ground plane since the clip start (x right, z forward), metres.
  Vec2 offset{0.0f};
  /// Turn since the clip start, degrees (positive turns right).
  float yaw = 0.0f;
};

/// Root motion between two clip times, in the character's own axes.
struct RootMotionDelta {
  /// Planar offset (y is 0), metres.
  Vec3 offset{0.0f};
  /// Turn, degrees.
  float yaw = 0.0f;
};

/// Keyframed local rotations (and optional positions) of the bones of a transform hierarchy,
/// with root motion and events. Rotations are slerped, positions lerped.
class AnimationClip {
 public:
  struct RotationKey {
    float time;
    Quat value;
  };
  struct PositionKey {
    float time;
    Vec3 value;
  };
  /// The keys of one transform, found by its path below the animated object ("" is the
  /// object itself, "Rotor", "Door/Hinge"); a humanoid bone's path is its name.
  struct Track {
    std::string path;
    /// The humanoid bone the path names, or HumanBone::Count.
    HumanBone bone = HumanBone::Count;
    std::vector<RotationKey> rotations;
    std::vector<PositionKey> positions;
    bool HasRotation() const { return !rotations.empty(); }
    bool HasPosition() const { return !positions.empty(); }
    Quat SampleRotation(float time) const;
    Vec3 SamplePosition(float time) const;
  };

  AnimationClip(std::string name, float length, bool loop);

  const std::string& Name() const { return _name; }
  /// Length, seconds.
  float Length() const { return _length; }
  bool Loop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }

  /// Adds a rotation key; keys of a track may be added in any order.
  void AddRotationKey(std::string_view path, float time, const Quat& rotation);
  /// Adds a rotation key from Euler angles (pitch, yaw, roll), degrees.
  void AddEulerKey(std::string_view path, float time, const Vec3& eulerDegrees);
  /// Adds a local position key, metres.
  void AddPositionKey(std::string_view path, float time, const Vec3& position);
  /// Humanoid forms of the key setters.
  void AddEulerKey(HumanBone bone, float time, const Vec3& eulerDegrees);
  void AddPositionKey(HumanBone bone, float time, const Vec3& position);

  /// Adds an event at a clip time, seconds.
  void AddEvent(float time, std::string name);
  /// Events ordered by time.
  const std::vector<AnimationEvent>& Events() const { return _events; }

  /// Adds a root-motion key.
  void AddRootMotionKey(float time, const Vec2& offset, float yawDegrees = 0.0f);
  /// Root motion at a constant velocity over the whole clip (x right, z forward, m/s) and
  /// turn rate (degrees/s).
  void SetRootMotionVelocity(const Vec2& velocity, float yawRate = 0.0f);
  bool HasRootMotion() const { return _rootKeys.size() > 1; }
  /// Root motion from clip time `from` to `to`, both within 0..Length.
  RootMotionDelta RootMotionBetween(float from, float to) const;
  /// Root motion of one full pass.
  RootMotionDelta RootMotionOfCycle() const { return RootMotionBetween(0.0f, _length); }

  const std::vector<Track>& Tracks() const { return _tracks; }
  /// Index of the track of a path, or -1.
  int FindTrack(std::string_view path) const;

  /// Writes the sampled local pose of every humanoid track into pose; bones without keys
  /// keep what pose holds.
  void SampleHuman(float time, HumanPose& pose) const;
  /// Clip time of a playing time: wrapped when looping, clamped otherwise, seconds.
  float WrapTime(float time) const;

 private:
  Track& TrackFor(std::string_view path);
  struct RootSample {
    Vec2 offset;
    float yaw;
  };
  RootSample SampleRoot(float time) const;

  std::string _name;
  float _length;
  bool _loop;
  std::vector<Track> _tracks;
  std::vector<AnimationEvent> _events;
  std::vector<RootMotionKey> _rootKeys;
};

}  // namespace kx
