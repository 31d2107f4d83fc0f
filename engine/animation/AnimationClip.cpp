/*
 * Stores keyframes per transform path and samples them at a clip time, along with events and root
 * motion. The Add methods keep their lists sorted by time as they insert, and FindSpan relies on
 * that order for its binary search. Tracks are created on the first key for a path, and
 * SampleHuman writes those that name a humanoid bone into a pose. Sampling does not wrap time
 * itself; WrapTime does that separately.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cassert>

#include "engine/animation/detail/PoseMath.h"

namespace kx {

namespace {

// Index of the last key at or before time (keys sorted), and the factor toward the next.
template <class K>
size_t FindSpan(const std::vector<K>& keys, float time, float& factor) {
  // Finds the first key later than time; the span starts one key before it. With keys at 0, 1 and
  // 3 and time 2, that is index 1 with factor 0.5. Before the first key and from the last key on,
  // the factor is 0, so the end values hold.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& k) { return t < k.time; });
  if (it == keys.begin()) {
    factor = 0.0f;
    return 0;
  }
  size_t i = static_cast<size_t>(it - keys.begin()) - 1;
  if (i + 1 >= keys.size()) {
    factor = 0.0f;
    return i;
  }
  float span = keys[i + 1].time - keys[i].time;
  factor = span > 0.0f ? (time - keys[i].time) / span : 0.0f;
  return i;
}

template <class K>
void InsertSorted(std::vector<K>& keys, K key) {
  auto it =
      std::upper_bound(keys.begin(), keys.end(), key.time, [](float t, const K& k) { return t < k.time; });
  // A key with the same time as an existing one goes after it, so at exactly that time the key
  // added last is the one sampled.
  keys.insert(it, std::move(key));
}

}  // namespace

// The track must have at least one rotation key: with none, FindSpan still returns index 0.
// SampleHuman checks HasRotation first for this reason.
Quat AnimationClip::Track::SampleRotation(float time) const {
  float f;
  size_t i = FindSpan(rotations, time, f);
  // A zero factor also marks the last key, where i + 1 would be past the end.
  if (f <= 0.0f) {
    return rotations[i].value;
  }
  return detail::FastSlerp(rotations[i].value, rotations[i + 1].value, f);
}

Vec3 AnimationClip::Track::SamplePosition(float time) const {
  float f;
  size_t i = FindSpan(positions, time, f);
  if (f <= 0.0f) {
    return positions[i].value;
  }
  return positions[i].value + (positions[i + 1].value - positions[i].value) * f;
}

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : _name(std::move(name)), _length(length), _loop(loop) {
  assert(length > 0.0f && "a clip needs a positive length");
}

// The reference is good until another track is added, since growing the vector can move its
// elements. Use it at once, as the key setters do.
AnimationClip::Track& AnimationClip::TrackFor(std::string_view path) {
  int i = FindTrack(path);
  if (i >= 0) {
    return _tracks[static_cast<size_t>(i)];
  }
  Track& t = _tracks.emplace_back();
  t.path = std::string(path);
  t.bone = HumanBoneFromName(path);
  return t;
}

int AnimationClip::FindTrack(std::string_view path) const {
  for (size_t i = 0; i < _tracks.size(); ++i) {
    if (_tracks[i].path == path) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void AnimationClip::AddRotationKey(std::string_view path, float time, const Quat& rotation) {
  // Normalized here because the interpolation between keys expects unit quaternions.
  InsertSorted(TrackFor(path).rotations, RotationKey{time, glm::normalize(rotation)});
}

void AnimationClip::AddEulerKey(std::string_view path, float time, const Vec3& eulerDegrees) {
  AddRotationKey(path, time, Euler(eulerDegrees));
}

void AnimationClip::AddPositionKey(std::string_view path, float time, const Vec3& position) {
  InsertSorted(TrackFor(path).positions, PositionKey{time, position});
}

void AnimationClip::AddEulerKey(HumanBone bone, float time, const Vec3& eulerDegrees) {
  AddEulerKey(HumanBoneName(bone), time, eulerDegrees);
}

void AnimationClip::AddPositionKey(HumanBone bone, float time, const Vec3& position) {
  AddPositionKey(HumanBoneName(bone), time, position);
}

void AnimationClip::AddEvent(float time, std::string name) {
  // An event outside the clip is moved to its nearer end: time 2 in a clip of 1.5 seconds becomes
  // 1.5, where playback can still reach it.
  InsertSorted(_events, AnimationEvent{std::clamp(time, 0.0f, _length), std::move(name)});
}

void AnimationClip::AddRootMotionKey(float time, const Vec2& offset, float yawDegrees) {
  InsertSorted(_rootKeys, RootMotionKey{time, offset, yawDegrees});
}

// Replaces all earlier root keys with a start and an end key. A velocity of (0, 2) and a yaw rate
// of 30 over 1.5 seconds give an end offset of (0, 3) and a yaw of 45.
void AnimationClip::SetRootMotionVelocity(const Vec2& velocity, float yawRate) {
  _rootKeys.clear();
  _rootKeys.push_back(RootMotionKey{0.0f, Vec2(0.0f), 0.0f});
  _rootKeys.push_back(RootMotionKey{_length, velocity * _length, yawRate * _length});
}

AnimationClip::RootSample AnimationClip::SampleRoot(float time) const {
  if (_rootKeys.empty()) {
    return {Vec2(0.0f), 0.0f};
  }
  float f;
  size_t i = FindSpan(_rootKeys, time, f);
  if (f <= 0.0f) {
    return {_rootKeys[i].offset, _rootKeys[i].yaw};
  }
  const RootMotionKey& a = _rootKeys[i];
  const RootMotionKey& b = _rootKeys[i + 1];
  return {a.offset + (b.offset - a.offset) * f, a.yaw + (b.yaw - a.yaw) * f};
}

// Takes the plain difference of two samples, so it knows nothing of looping: a step across the
// clip's end has to be split into the part up to Length and the part from 0.
RootMotionDelta AnimationClip::RootMotionBetween(float from, float to) const {
  if (_rootKeys.size() < 2) {
    return {};
  }
  RootSample a = SampleRoot(from);
  RootSample b = SampleRoot(to);
  // The offset is in the axes of the character at `from`: undo the turn made before it.
  Vec2 d = b.offset - a.offset;
  // With a yaw of 90 at `from`, s is -1 and c is 0, so a clip offset of (1, 0) becomes (0, 1): a
  // move to the clip's right is forward for a character already turned right.
  float s = std::sin(-a.yaw * kDeg2Rad);
  float c = std::cos(-a.yaw * kDeg2Rad);
  Vec2 local{c * d.x + s * d.y, -s * d.x + c * d.y};
  return {Vec3(local.x, 0.0f, local.y), b.yaw - a.yaw};
}

void AnimationClip::SampleHuman(float time, HumanPose& pose) const {
  for (const Track& t : _tracks) {
    // Tracks of ordinary transforms have no slot in a human pose.
    if (t.bone == HumanBone::Count) {
      continue;
    }
    BonePose& p = pose[static_cast<size_t>(t.bone)];
    if (t.HasRotation()) {
      p.rotation = t.SampleRotation(time);
    }
    if (t.HasPosition()) {
      p.position = t.SamplePosition(time);
    }
  }
}

float AnimationClip::WrapTime(float time) const {
  if (_loop) {
    return Repeat(time, _length);
  }
  return std::clamp(time, 0.0f, _length);
}

}  // namespace kx
