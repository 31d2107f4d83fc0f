/*
 * Runs a controller's layered state machines for one object and produces its pose, root motion,
 * clip events and IK. The controller is shared and read-only, while parameter values, layer times
 * and fades live here in arrays indexed like the controller's own lists. Evaluate advances the
 * layers, samples and blends their states from the base layer up, moves the object, sends clip
 * events, applies the pose to the rig and finally runs IK on the posed bones. Event and IK
 * handlers may replace the controller or disable the animator, so the code checks for that after
 * calling them.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/IkSolver.h"
#include "engine/animation/detail/PoseMath.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterCapsule.h"

namespace kx {

namespace {

// Loops a frame may cross before the rest are dropped (a hitch of many seconds).
constexpr int kMaxLoopsPerFrame = 8;

Vec3 RotateYaw(const Vec3& v, float yawDegrees) {
  float s = std::sin(yawDegrees * kDeg2Rad);
  float c = std::cos(yawDegrees * kDeg2Rad);
  return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}

// Chains two motions: the second offset is turned by the yaw of the first, because it is walked
// after that turn. After a turn of 90 degrees, a step of (0, 0, 1) adds (1, 0, 0).
RootMotionDelta Then(const RootMotionDelta& a, const RootMotionDelta& b) {
  return {a.offset + RotateYaw(b.offset, a.yaw), a.yaw + b.yaw};
}

// Clip time of a state's normalised time.
float ClipTime(const AnimationClip& clip, float normalized) {
  // A looping clip uses just the fraction, so 2.25 plays a quarter of the way in; a clip that does
  // not loop holds its last frame from 1 on.
  if (clip.Loop()) {
    return (normalized - std::floor(normalized)) * clip.Length();
  }
  return std::min(normalized, 1.0f) * clip.Length();
}

// Normalised times keep counting across loops, so a span may cross the clip's end. From 0.9 to
// 2.2, a looping clip joins its tail from 0.9, one whole cycle and its head up to 0.2. Time that
// stands still or runs backward gives no motion.
RootMotionDelta ClipRootMotion(const AnimationClip& clip, float n0, float n1) {
  if (!clip.HasRootMotion() || n1 <= n0) {
    return {};
  }
  const float len = clip.Length();
  if (!clip.Loop()) {
    return clip.RootMotionBetween(std::min(n0, 1.0f) * len, std::min(n1, 1.0f) * len);
  }
  const float k0 = std::floor(n0);
  const float k1 = std::floor(n1);
  const float f0 = (n0 - k0) * len;
  const float f1 = (n1 - k1) * len;
  if (k0 == k1) {
    return clip.RootMotionBetween(f0, f1);
  }
  RootMotionDelta d = clip.RootMotionBetween(f0, len);
  const int cycles = std::min(static_cast<int>(k1 - k0) - 1, kMaxLoopsPerFrame);
  const RootMotionDelta cycle = clip.RootMotionOfCycle();
  for (int i = 0; i < cycles; ++i) {
    d = Then(d, cycle);
  }
  return Then(d, clip.RootMotionBetween(0.0f, f1));
}

void BlendPose(HumanPose& into, const HumanPose& other, float t, BoneMask mask) {
  for (int i = 0; i < kHumanBoneCount; ++i) {
    if (!mask.Has(static_cast<HumanBone>(i))) {
      continue;
    }
    BonePose& a = into[static_cast<size_t>(i)];
    const BonePose& b = other[static_cast<size_t>(i)];
    a.rotation = detail::FastSlerp(a.rotation, b.rotation, t);
    a.position = a.position + (b.position - a.position) * t;
  }
}

}  // namespace

// FNV-1a, 32 bits. The cast to an unsigned byte gives non-ASCII characters the same hash whether
// or not char is signed.
uint32_t Animator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

// Resets parameters and layers to the controller's defaults. Every parameter gets a slot in both
// the float and the bool array, so one index works for either. The arrays take their sizes here,
// so the controller must have its parameters, layers and states before it is set.
void Animator::SetController(std::shared_ptr<const AnimationController> controller) {
  _controller = std::move(controller);
  _floats.clear();
  _bools.clear();
  _layers.clear();
  if (!_controller) {
    return;
  }
  size_t maxBlend = 1;
  for (const AnimatorParameter& p : _controller->Parameters()) {
    _floats.push_back(p.defaultFloat);
    _bools.push_back(p.defaultBool ? 1 : 0);
  }
  for (const AnimatorLayer& l : _controller->Layers()) {
    assert(!l.states.empty() && "every layer needs a state");
    LayerRuntime rt;
    rt.state = l.defaultState;
    rt.weight = l.weight;
    _layers.push_back(rt);
    for (const AnimatorState& s : l.states) {
      maxBlend = std::max(maxBlend, s.blend.size());
    }
  }
  // The cache is keyed by state address, which a new controller could reuse, so old entries are
  // cleared. Each buffer fits the largest blend, since BlendWeights writes one float per point.
  for (WeightCache& c : _weightCache) {
    c.state = nullptr;
    c.weights.assign(maxBlend, 0.0f);
  }
}

// Shared check of the parameter accessors. Bools and triggers are both stored as flags and
// accepted for each other; a mix-up with floats is refused. On -1, setters change nothing and
// getters return zero or false.
int Animator::ParameterIndex(uint32_t id, ParameterType type, const char* op) const {
  int i = _controller ? _controller->FindParameter(id) : -1;
  if (i < 0) {
    Log::Error(std::string("Animator: ") + op + " of a parameter that does not exist on '" + Object().Name() +
               "'.");
    return -1;
  }
  ParameterType t = _controller->Parameters()[static_cast<size_t>(i)].type;
  bool boolLike = t != ParameterType::Float;
  if ((type == ParameterType::Float) == boolLike) {
    Log::Error(std::string("Animator: ") + op + " of a parameter of another type on '" + Object().Name() +
               "'.");
    return -1;
  }
  return i;
}

void Animator::SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
void Animator::SetFloat(uint32_t id, float value) {
  int i = ParameterIndex(id, ParameterType::Float, "SetFloat");
  if (i >= 0) {
    _floats[static_cast<size_t>(i)] = value;
  }
}
float Animator::GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
float Animator::GetFloat(uint32_t id) const {
  int i = ParameterIndex(id, ParameterType::Float, "GetFloat");
  return i >= 0 ? _floats[static_cast<size_t>(i)] : 0.0f;
}
void Animator::SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
void Animator::SetBool(uint32_t id, bool value) {
  int i = ParameterIndex(id, ParameterType::Bool, "SetBool");
  if (i >= 0) {
    _bools[static_cast<size_t>(i)] = value ? 1 : 0;
  }
}
bool Animator::GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
bool Animator::GetBool(uint32_t id) const {
  int i = ParameterIndex(id, ParameterType::Bool, "GetBool");
  return i >= 0 && _bools[static_cast<size_t>(i)] != 0;
}
void Animator::SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
void Animator::SetTrigger(uint32_t id) {
  int i = ParameterIndex(id, ParameterType::Trigger, "SetTrigger");
  if (i >= 0) {
    _bools[static_cast<size_t>(i)] = 1;
  }
}
void Animator::ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
void Animator::ResetTrigger(uint32_t id) {
  int i = ParameterIndex(id, ParameterType::Trigger, "ResetTrigger");
  if (i >= 0) {
    _bools[static_cast<size_t>(i)] = 0;
  }
}
bool Animator::GetTrigger(uint32_t id) const {
  int i = ParameterIndex(id, ParameterType::Trigger, "GetTrigger");
  return i >= 0 && _bools[static_cast<size_t>(i)] != 0;
}

float Animator::GetLayerWeight(int layer) const {
  assert(layer >= 0 && layer < LayerCount() && "no such layer");
  return _layers[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  assert(layer >= 0 && layer < LayerCount() && "no such layer");
  _layers[static_cast<size_t>(layer)].weight = Clamp01(weight);
}

void Animator::Play(std::string_view state, int layer) { CrossFade(state, 0.0f, layer); }

// Starts a fade without conditions or exit time, through the same StartTransition that the state
// machine uses. Asking for the current state plays it again from 0, and zero seconds cuts at once.
void Animator::CrossFade(std::string_view state, float seconds, int layer) {
  if (!_controller || layer < 0 || layer >= LayerCount()) {
    Log::Error("Animator: no layer " + std::to_string(layer) + " on '" + Object().Name() + "'.");
    return;
  }
  int s = _controller->FindState(layer, state);
  if (s < 0) {
    Log::Error("Animator: no state '" + std::string(state) + "' on '" + Object().Name() + "'.");
    return;
  }
  AnimatorTransition t;
  t.to = s;
  t.duration = std::max(0.0f, seconds);
  StartTransition(_layers[static_cast<size_t>(layer)], t);
}

bool Animator::IsInState(int layer, std::string_view state) const {
  return CurrentStateHash(layer) == StringToHash(state);
}

uint32_t Animator::CurrentStateHash(int layer) const {
  if (layer < 0 || layer >= LayerCount()) {
    return 0;
  }
  const LayerRuntime& rt = _layers[static_cast<size_t>(layer)];
  return _controller->Layer(layer).states[static_cast<size_t>(rt.state)].hash;
}

uint32_t Animator::NextStateHash(int layer) const {
  if (layer < 0 || layer >= LayerCount() || _layers[static_cast<size_t>(layer)].next < 0) {
    return 0;
  }
  return _controller->Layer(layer).states[static_cast<size_t>(_layers[static_cast<size_t>(layer)].next)].hash;
}

float Animator::NormalizedTime(int layer) const {
  return layer >= 0 && layer < LayerCount() ? _layers[static_cast<size_t>(layer)].time : 0.0f;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < LayerCount() && _layers[static_cast<size_t>(layer)].next >= 0;
}

// Weight of the incoming state, rising linearly: 0.1 s into a fade of 0.25 s gives 0.4.
float Animator::TransitionWeight(int layer) const {
  if (!IsInTransition(layer)) {
    return 0.0f;
  }
  const LayerRuntime& rt = _layers[static_cast<size_t>(layer)];
  return rt.fadeDuration > 0.0f ? Clamp01(rt.fadeElapsed / rt.fadeDuration) : 1.0f;
}

Transform* Animator::GetBoneTransform(HumanBone bone) const {
  HumanoidRig* rig = _rig.Get();
  if (!rig) {
    rig = GetComponent<HumanoidRig>();
  }
  return rig ? &rig->Bone(bone) : nullptr;
}

void Animator::SetIKPosition(AvatarGoal goal, const Vec3& position) {
  _goals[static_cast<size_t>(goal)].position = position;
}
void Animator::SetIKPositionWeight(AvatarGoal goal, float weight) {
  _goals[static_cast<size_t>(goal)].positionWeight = Clamp01(weight);
}
void Animator::SetIKRotation(AvatarGoal goal, const Quat& rotation) {
  _goals[static_cast<size_t>(goal)].rotation = rotation;
}
void Animator::SetIKRotationWeight(AvatarGoal goal, float weight) {
  _goals[static_cast<size_t>(goal)].rotationWeight = Clamp01(weight);
}
void Animator::SetLookAtPosition(const Vec3& position) { _lookAt = position; }
void Animator::SetLookAtWeight(float weight, float body, float head) {
  _lookWeight = Clamp01(weight);
  _lookBody = Clamp01(body);
  _lookHead = Clamp01(head);
}

void Animator::OnCreate() { FindRig(); }

void Animator::OnEnable() {
  _system = &GetScene().System<AnimationSystem>();
  _system->Add(*this);
}

void Animator::OnDisable() {
  if (_system) {
    _system->Remove(*this);
  }
}

bool Animator::FindRig() {
  if (!_rig) {
    HumanoidRig* rig = GetComponent<HumanoidRig>();
    if (!rig) {
      rig = Object().GetComponentInChildren<HumanoidRig>(true);
    }
    _rig = rig;
  }
  return static_cast<bool>(_rig);
}

// Seconds that one unit of normalised time lasts at speed 1. A blend averages its lengths by
// weight, so clips of different lengths stay in step: weights 0.25 and 0.75 on 1.0 s and 0.6 s
// give 0.7 s. An empty state counts as 1 s, and the lower limit keeps a blend's length usable as
// the divisor in UpdateStateMachine.
float Animator::StateLength(const AnimatorState& s) {
  if (!s.IsBlend()) {
    return s.clip ? s.clip->Length() : 1.0f;
  }
  const float* w = StateWeights(s);
  float len = 0.0f;
  for (size_t i = 0; i < s.blend.size(); ++i) {
    len += w[i] * s.blend[i].clip->Length();
  }
  return std::max(len, 1e-3f);
}

// The pointer leads into a cache slot that is reused in turn, so use it up before asking for other
// blends or calling handlers.
const float* Animator::StateWeights(const AnimatorState& s) {
  const Vec2 p{_floats[static_cast<size_t>(s.blendX)], _floats[static_cast<size_t>(s.blendY)]};
  // One evaluation asks for the same blend several times (length, pose, root motion, events).
  for (WeightCache& c : _weightCache) {
    if (c.state == &s && c.at == p) {
      return c.weights.data();
    }
  }
  WeightCache& c = _weightCache[_nextWeightCache];
  _nextWeightCache = (_nextWeightCache + 1) % _weightCache.size();
  c.state = &s;
  c.at = p;
  AnimationController::BlendWeights(s.blend, p, c.weights.data());
  return c.weights.data();
}

// True for an empty list, so such a transition waits for its exit time alone or, without one,
// fires at the first check.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const TransitionCondition& c : t.conditions) {
    const size_t p = static_cast<size_t>(c.parameter);
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::Greater:
        ok = _floats[p] > c.threshold;
        break;
      case ConditionMode::Less:
        ok = _floats[p] < c.threshold;
        break;
      case ConditionMode::Equals:
        ok = std::fabs(_floats[p] - c.threshold) <= 1e-6f;
        break;
      case ConditionMode::True:
      case ConditionMode::Trigger:
        ok = _bools[p] != 0;
        break;
      case ConditionMode::False:
        ok = _bools[p] == 0;
        break;
    }
    if (!ok) {
      return false;
    }
  }
  return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, const LayerRuntime& rt, bool loops) const {
  if (!t.hasExitTime) {
    return true;
  }
  if (!loops) {
    return rt.time >= t.exitTime;
  }
  // A looping source passes its exit time once per loop: the first pass at or after it.
  const float e = t.exitTime - std::floor(t.exitTime);
  const float firstPass = std::max(t.exitTime, 0.0f);
  if (rt.time < firstPass) {
    return false;
  }
  // The latest pass at or before the current time fires if this frame stepped over it. With exit
  // time 0.9 and a step from 1.85 to 1.95, k is 1 and the mark 1.9, so it fires; the next step,
  // from 1.95 to 2.1, does not.
  const float k = std::floor(rt.time - e);
  const float mark = std::max(k + e, firstPass);
  return rt.prevTime < mark && mark <= rt.time;
}

// Goes by the parameter's type, not the condition's mode, so a trigger tested with True is
// consumed too. It runs once the transition is sure to fire, so a failed check does not use up a
// trigger.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const TransitionCondition& c : t.conditions) {
    if (_controller->Parameters()[static_cast<size_t>(c.parameter)].type == ParameterType::Trigger) {
      _bools[static_cast<size_t>(c.parameter)] = 0;
    }
  }
}

void Animator::StartTransition(LayerRuntime& rt, const AnimatorTransition& t) {
  if (rt.next >= 0) {
    // Interrupted mid-fade: whichever state shows more carries on as the source.
    if (rt.fadeDuration <= 0.0f || rt.fadeElapsed >= rt.fadeDuration * 0.5f) {
      rt.state = rt.next;
      rt.time = rt.nextTime;
      rt.prevTime = rt.nextPrevTime;
    }
    // The less visible state is dropped at once, since a layer holds two states at most. In a 0.25
    // s fade, an interruption at 0.1 s keeps the old source and one at 0.15 s promotes the target.
    rt.next = -1;
  }
  // When the state machine cuts like this, both times at 0 leave an empty span: no root motion and
  // no events from the new state in this frame.
  if (t.duration <= 0.0f) {
    rt.state = t.to;
    rt.time = rt.prevTime = 0.0f;
    return;
  }
  rt.next = t.to;
  rt.nextTime = rt.nextPrevTime = 0.0f;
  rt.fadeElapsed = 0.0f;
  rt.fadeDuration = t.duration;
}

// Advances one layer, then starts at most one transition. Any-state transitions are tried first
// and may interrupt a fade; a state's own transitions wait until the fade is over. Within each
// group, the order in which they were added decides.
void Animator::UpdateStateMachine(int layerIndex, float dt) {
  const AnimatorLayer& layer = _controller->Layer(layerIndex);
  LayerRuntime& rt = _layers[static_cast<size_t>(layerIndex)];

  const AnimatorState& cur = layer.states[static_cast<size_t>(rt.state)];
  // Exit times, root motion and events work on the span from prevTime to time, so the old time is
  // saved before the step.
  rt.prevTime = rt.time;
  rt.time += dt * cur.speed / StateLength(cur);
  if (rt.next >= 0) {
    const AnimatorState& nxt = layer.states[static_cast<size_t>(rt.next)];
    rt.nextPrevTime = rt.nextTime;
    rt.nextTime += dt * nxt.speed / StateLength(nxt);
    rt.fadeElapsed += dt;
    // The target becomes the current state along with both its times, so its root motion and
    // events for this frame are not lost.
    if (rt.fadeElapsed >= rt.fadeDuration) {
      rt.state = rt.next;
      rt.time = rt.nextTime;
      rt.prevTime = rt.nextPrevTime;
      rt.next = -1;
    }
  }

  // During a fade the incoming state counts as the target, so a condition that stays true does not
  // restart the fade every frame.
  const int target = rt.next >= 0 ? rt.next : rt.state;
  for (const AnimatorTransition& t : layer.transitions) {
    if (t.from != AnimationController::kAnyState) {
      continue;
    }
    if (t.to == target && !t.canTransitionToSelf) {
      continue;
    }
    if (ConditionsHold(t) && ExitTimeReached(t, rt, layer.states[static_cast<size_t>(rt.state)].Loops())) {
      ConsumeTriggers(t);
      StartTransition(rt, t);
      return;
    }
  }
  if (rt.next >= 0) {
    return;
  }
  const bool loops = layer.states[static_cast<size_t>(rt.state)].Loops();
  for (const AnimatorTransition& t : layer.transitions) {
    if (t.from != rt.state) {
      continue;
    }
    if (ConditionsHold(t) && ExitTimeReached(t, rt, loops)) {
      ConsumeTriggers(t);
      StartTransition(rt, t);
      return;
    }
  }
}

// Writes over a pose that already holds the layers below or the rest pose; bones without keys keep
// it.
void Animator::SampleState(const AnimatorState& s, float normalized, HumanPose& pose) {
  if (!s.IsBlend()) {
    if (s.clip) {
      s.clip->SampleHuman(ClipTime(*s.clip, normalized), pose);
    }
    return;
  }
  // A weighted sum of the clips' keyed bones; what a clip leaves alone counts as the pose below.
  const float* weights = StateWeights(s);
  std::array<Quat, kHumanBoneCount> rot;
  std::array<Vec3, kHumanBoneCount> pos;
  std::array<float, kHumanBoneCount> rotWeight{};
  std::array<float, kHumanBoneCount> posWeight{};
  rot.fill(Quat(0.0f, 0.0f, 0.0f, 0.0f));
  pos.fill(Vec3(0.0f));
  for (size_t i = 0; i < s.blend.size(); ++i) {
    const float w = weights[i];
    if (w <= 1e-5f) {
      continue;
    }
    const AnimationClip& clip = *s.blend[i].clip;
    const float t = ClipTime(clip, normalized);
    for (const AnimationClip::Track& track : clip.Tracks()) {
      if (track.bone == HumanBone::Count) {
        continue;
      }
      const size_t b = static_cast<size_t>(track.bone);
      if (track.HasRotation()) {
        Quat q = track.SampleRotation(t);
        const Quat& ref = pose[b].rotation;
        // q and -q are the same rotation, but summed with opposite signs they would cancel out, so
        // a sample is flipped to the side of the pose below.
        const float side = q.x * ref.x + q.y * ref.y + q.z * ref.z + q.w * ref.w < 0.0f ? -w : w;
        rot[b] =
            Quat(rot[b].w + q.w * side, rot[b].x + q.x * side, rot[b].y + q.y * side, rot[b].z + q.z * side);
        rotWeight[b] += w;
      }
      if (track.HasPosition()) {
        pos[b] += track.SamplePosition(t) * w;
        posWeight[b] += w;
      }
    }
  }
  for (size_t b = 0; b < static_cast<size_t>(kHumanBoneCount); ++b) {
    if (rotWeight[b] > 0.0f) {
      // Clips that do not key this bone leave their share to the pose below: if just a clip of
      // weight 0.6 turns it, 0.4 comes from there. The sum is not of unit length, hence the
      // normalising.
      const float rest = std::max(0.0f, 1.0f - rotWeight[b]);
      const Quat& ref = pose[b].rotation;
      const Quat q(rot[b].w + ref.w * rest, rot[b].x + ref.x * rest, rot[b].y + ref.y * rest,
                   rot[b].z + ref.z * rest);
      pose[b].rotation = glm::normalize(q);
    }
    if (posWeight[b] > 0.0f) {
      pose[b].position = pos[b] + pose[b].position * std::max(0.0f, 1.0f - posWeight[b]);
    }
  }
}

RootMotionDelta Animator::StateRootMotion(const AnimatorState& s, float from, float to) {
  if (!s.IsBlend()) {
    return s.clip ? ClipRootMotion(*s.clip, from, to) : RootMotionDelta{};
  }
  const float* weights = StateWeights(s);
  RootMotionDelta sum;
  for (size_t i = 0; i < s.blend.size(); ++i) {
    const float w = weights[i];
    if (w > 0.0f) {
      RootMotionDelta d = ClipRootMotion(*s.blend[i].clip, from, to);
      sum.offset += d.offset * w;
      sum.yaw += d.yaw * w;
    }
  }
  return sum;
}

void Animator::FireStateEvents(const AnimatorState& s, float from, float to) {
  const AnimationClip* clip = s.clip.get();
  if (s.IsBlend()) {
    // Only the clip that shows most speaks, so blended cycles do not double their events.
    const float* weights = StateWeights(s);
    size_t best = 0;
    for (size_t i = 1; i < s.blend.size(); ++i) {
      if (weights[i] > weights[best]) {
        best = i;
      }
    }
    clip = s.blend[best].clip.get();
  }
  if (!clip || clip->Events().empty() || to <= from) {
    return;
  }
  const AnimationController* controller = _controller.get();
  const float len = clip->Length();
  // An event at clip time e fires when the pass k reaches k + e/len in [from, to).
  const float firstLoop = std::floor(from);
  const float lastLoop = clip->Loop() ? std::min(std::floor(to), firstLoop + kMaxLoopsPerFrame) : 0.0f;
  for (float k = clip->Loop() ? firstLoop : 0.0f; k <= lastLoop; k += 1.0f) {
    for (const AnimationEvent& e : clip->Events()) {
      // The end of the span is left out because the next frame starts there, so an event on the
      // border does not fire twice. In a 2 s loop, an event at 0.5 s is met at 1.25 in pass 1 by a
      // step from 1.2 to 1.3.
      const float at = k + e.time / len;
      if (at >= from && at < to) {
        Object().SendMessage(e.name);
        // The handler may have swapped the controller, which can free the clip being read, or
        // switched the animator off, so the loop must not go on.
        if (_controller.get() != controller || !IsActiveAndEnabled()) {
          return;
        }
      }
    }
  }
}

// Turns the motion from local to world space and stores it even when it is not applied, so the
// deltas are current either way.
void Animator::ApplyRootMotionDelta(const RootMotionDelta& d) {
  Transform& t = GetTransform();
  const Quat rotation = t.Rotation();
  _deltaPosition = rotation * d.offset;
  _deltaYaw = d.yaw;
  if (!_applyRootMotion) {
    return;
  }
  // A character capsule slides along what it meets; without one the object just moves.
  CharacterCapsule* capsule = GetComponent<CharacterCapsule>();
  if (capsule && capsule->IsActiveAndEnabled()) {
    capsule->Move(_deltaPosition);
  } else {
    t.SetPosition(t.Position() + _deltaPosition);
  }
  if (d.yaw != 0.0f) {
    t.SetRotation(AngleAxis(d.yaw, kVecUp) * rotation);
  }
}

// Needs the rig that Evaluate has found, with the pose already applied, because goals blend from
// the animated bone positions. Does nothing unless a layer asks for it.
void Animator::RunIk() {
  bool any = false;
  for (const AnimatorLayer& l : _controller->Layers()) {
    any = any || l.ikPass;
  }
  if (!any) {
    return;
  }
  // Weights last one frame: handlers set them again in OnIkPass, and values set before it are
  // wiped here. The goals' positions and rotations are kept.
  for (IkGoal& g : _goals) {
    g.positionWeight = 0.0f;
    g.rotationWeight = 0.0f;
  }
  _lookWeight = 0.0f;
  const AnimationController* controller = _controller.get();
  for (int i = 0; i < LayerCount(); ++i) {
    if (!controller->Layer(i).ikPass) {
      continue;
    }
    const auto& components = Object().Components();
    for (size_t c = 0; c < components.size(); ++c) {
      Component& comp = *components[c];
      if (comp.IsActiveAndEnabled() && comp.Started()) {
        Scene::Guard(comp, "OnIkPass", [&] { comp.OnIkPass(i); });
      }
    }
    if (_controller.get() != controller || !IsActiveAndEnabled()) {
      return;
    }
  }

  HumanoidRig& rig = *_rig;
  const Vec3 forward = GetTransform().Forward();
  // Torso first, because the arms and head hang from it and a later turn would carry them off
  // their targets. The body weight is split between spine and chest.
  if (_lookWeight > 0.0f && _lookBody > 0.0f) {
    IkSolver::TurnToward(rig.Bone(HumanBone::Spine), _lookAt, _lookWeight * _lookBody * 0.5f, 30.0f);
    IkSolver::TurnToward(rig.Bone(HumanBone::Chest), _lookAt, _lookWeight * _lookBody * 0.5f, 30.0f);
  }
  struct Chain {
    AvatarGoal goal;
    HumanBone upper, mid, end;
    float poleSign;
  };
  static constexpr Chain kChains[] = {
      {AvatarGoal::LeftHand, HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand, -1.0f},
      {AvatarGoal::RightHand, HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand,
       -1.0f},
      {AvatarGoal::LeftFoot, HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot, 1.0f},
      {AvatarGoal::RightFoot, HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot, 1.0f},
  };
  for (const Chain& ch : kChains) {
    const IkGoal& g = _goals[static_cast<size_t>(ch.goal)];
    Transform& end = rig.Bone(ch.end);
    if (g.positionWeight > 0.0f) {
      const Vec3 target = Lerp(end.Position(), g.position, g.positionWeight);
      // Elbows bend backward, knees forward.
      IkSolver::SolveTwoBone(rig.Bone(ch.upper), rig.Bone(ch.mid), end, target, forward * ch.poleSign);
    }
    // Set after the solve, which turns the bones above the end and so changes its rotation.
    if (g.rotationWeight > 0.0f) {
      end.SetRotation(Slerp(end.Rotation(), g.rotation, g.rotationWeight));
    }
  }
  if (_lookWeight > 0.0f && _lookHead > 0.0f) {
    IkSolver::TurnToward(rig.Bone(HumanBone::Neck), _lookAt, _lookWeight * _lookHead * 0.5f, 40.0f);
    IkSolver::TurnToward(rig.Bone(HumanBone::Head), _lookAt, _lookWeight * _lookHead, 60.0f);
  }
}

// The steps depend on their order: the state machine sets the time spans that root motion and
// events use, and IK needs the pose on the rig.
void Animator::Evaluate(float dt) {
  if (!_controller || !FindRig()) {
    return;
  }
  const AnimationController& controller = *_controller;
  HumanoidRig& rig = *_rig;
  // A stopped clock (time scale 0) holds every state; the pose is still written so that
  // late-update overrides start from the same pose each frame.
  if (dt != 0.0f) {
    for (int i = 0; i < LayerCount(); ++i) {
      UpdateStateMachine(i, dt);
    }
  }

  _pose = rig.RestPose();
  for (int i = 0; i < LayerCount(); ++i) {
    const AnimatorLayer& layer = controller.Layer(i);
    const LayerRuntime& rt = _layers[static_cast<size_t>(i)];
    const float weight = i == 0 ? 1.0f : rt.weight;
    if (weight <= 0.0f) {
      continue;
    }
    // Upper layers start from the pose below, so that bones their clips leave alone show through.
    _layerPose = _pose;
    SampleState(layer.states[static_cast<size_t>(rt.state)], rt.time, _layerPose);
    if (rt.next >= 0) {
      // The incoming state starts from the same pose as the outgoing one did, not from its sampled
      // result, so bones it does not key fade back to the pose below.
      _statePose = i == 0 ? rig.RestPose() : _pose;
      SampleState(layer.states[static_cast<size_t>(rt.next)], rt.nextTime, _statePose);
      BlendPose(_layerPose, _statePose, TransitionWeight(i), BoneMask::All());
    }
    if (i == 0) {
      _pose = _layerPose;
    } else {
      BlendPose(_pose, _layerPose, weight, layer.mask);
    }
  }

  // Cleared first so that a frame with a stopped clock reports no motion.
  _deltaPosition = kVecZero;
  _deltaYaw = 0.0f;
  if (dt != 0.0f && !_layers.empty()) {
    const AnimatorLayer& base = controller.Layer(0);
    const LayerRuntime& rt = _layers[0];
    RootMotionDelta d = StateRootMotion(base.states[static_cast<size_t>(rt.state)], rt.prevTime, rt.time);
    if (rt.next >= 0) {
      const float f = TransitionWeight(0);
      RootMotionDelta n =
          StateRootMotion(base.states[static_cast<size_t>(rt.next)], rt.nextPrevTime, rt.nextTime);
      d.offset = d.offset * (1.0f - f) + n.offset * f;
      d.yaw = d.yaw * (1.0f - f) + n.yaw * f;
    }
    ApplyRootMotionDelta(d);

    for (int i = 0; i < LayerCount(); ++i) {
      const AnimatorLayer& layer = controller.Layer(i);
      // A copy, because a handler may start a fade and change the layer's times before the second
      // state's events are sent.
      const LayerRuntime rtCopy = _layers[static_cast<size_t>(i)];
      FireStateEvents(layer.states[static_cast<size_t>(rtCopy.state)], rtCopy.prevTime, rtCopy.time);
      // Returning leaves the rig in its last pose; after a swap, the controller reference may no
      // longer be valid.
      if (_controller.get() != &controller || !IsActiveAndEnabled()) {
        return;
      }
      if (rtCopy.next >= 0) {
        FireStateEvents(layer.states[static_cast<size_t>(rtCopy.next)], rtCopy.nextPrevTime, rtCopy.nextTime);
        if (_controller.get() != &controller || !IsActiveAndEnabled()) {
          return;
        }
      }
    }
  }

  rig.ApplyPose(_pose);
  RunIk();
}

}  // namespace kx
