/*
 * Builds the data of an animation state machine and answers lookups in it. Setup code adds
 * parameters and layers first, then states, then transitions, since each step asserts that the
 * names and indices it is given already exist. Items are appended here and not removed, so an
 * index handed out stays valid and links transitions to states and parameters. Names are matched
 * by hash. An animator reads the result at run time and calls BlendWeights to share a 2D blend
 * among its clips.
 */
#include "engine/animation/AnimationController.h"

#include <algorithm>
#include <cassert>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"

namespace kx {

// Resolves the name to an index now, so that testing a condition needs no search. It needs the
// owner that AddTransition sets and a parameter added beforehand. Conditions accumulate and must
// hold together.
AnimatorTransition& AnimatorTransition::When(std::string_view parameter, ConditionMode mode,
                                             float threshold) {
  int p = owner->FindParameter(parameter);
  assert(p >= 0 && "a condition names an unknown parameter");
  conditions.push_back(TransitionCondition{p, mode, threshold});
  return *this;
}

AnimatorTransition& AnimatorTransition::ExitTime(float normalizedTime) {
  hasExitTime = true;
  exitTime = normalizedTime;
  return *this;
}

AnimatorTransition& AnimatorTransition::Duration(float seconds) {
  duration = std::max(0.0f, seconds);
  return *this;
}

AnimatorTransition& AnimatorTransition::ToSelf(bool allow) {
  canTransitionToSelf = allow;
  return *this;
}

// A blend answers through its first clip, and a state without clips does not loop. The answer
// decides how Animator treats an exit time: once per loop, or at any moment from then on.
bool AnimatorState::Loops() const {
  if (clip) {
    return clip->Loop();
  }
  return !blend.empty() && blend.front().clip && blend.front().clip->Loop();
}

void AnimationController::AddParameter(std::string_view name, ParameterType type, float f, bool b) {
  // The check compares hashes, so two different names that hash alike count as duplicates too.
  assert(FindParameter(name) < 0 && "parameter names are unique");
  _parameters.push_back(AnimatorParameter{std::string(name), Animator::StringToHash(name), type, f, b});
}

void AnimationController::AddFloat(std::string_view name, float defaultValue) {
  AddParameter(name, ParameterType::Float, defaultValue, false);
}

void AnimationController::AddBool(std::string_view name, bool defaultValue) {
  AddParameter(name, ParameterType::Bool, 0.0f, defaultValue);
}

void AnimationController::AddTrigger(std::string_view name) {
  AddParameter(name, ParameterType::Trigger, 0.0f, false);
}

int AnimationController::FindParameter(std::string_view name) const {
  return FindParameter(Animator::StringToHash(name));
}

int AnimationController::FindParameter(uint32_t hash) const {
  for (size_t i = 0; i < _parameters.size(); ++i) {
    if (_parameters[i].hash == hash) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int AnimationController::AddLayer(std::string_view name, float weight, BoneMask mask, bool ikPass) {
  AnimatorLayer& l = _layers.emplace_back();
  l.name = std::string(name);
  l.weight = Clamp01(weight);
  l.mask = mask;
  l.ikPass = ikPass;
  return static_cast<int>(_layers.size()) - 1;
}

AnimatorLayer& AnimationController::Layer(int layer) {
  assert(layer >= 0 && layer < static_cast<int>(_layers.size()) && "no such layer");
  return _layers[static_cast<size_t>(layer)];
}

const AnimatorLayer& AnimationController::Layer(int layer) const {
  assert(layer >= 0 && layer < static_cast<int>(_layers.size()) && "no such layer");
  return _layers[static_cast<size_t>(layer)];
}

int AnimationController::AddState(int layer, std::string_view name, std::shared_ptr<const AnimationClip> clip,
                                  float speed) {
  AnimatorLayer& l = Layer(layer);
  assert(FindState(layer, name) < 0 && "state names are unique in a layer");
  AnimatorState& s = l.states.emplace_back();
  s.name = std::string(name);
  s.hash = Animator::StringToHash(name);
  s.clip = std::move(clip);
  s.speed = speed;
  return static_cast<int>(l.states.size()) - 1;
}

// Registers a state without a clip first and then fills in the blend, so hashing and the
// uniqueness check are shared with plain states. Both parameters must already exist, because a
// blendX of 0 or more is what marks a state as a blend.
int AnimationController::AddBlendState(int layer, std::string_view name, std::string_view parameterX,
                                       std::string_view parameterY, std::vector<BlendPoint> points,
                                       float speed) {
  assert(!points.empty() && "a blend needs clips");
  int s = AddState(layer, name, nullptr, speed);
  AnimatorState& st = Layer(layer).states[static_cast<size_t>(s)];
  st.blendX = FindParameter(parameterX);
  st.blendY = FindParameter(parameterY);
  assert(st.blendX >= 0 && st.blendY >= 0 && "a blend names an unknown parameter");
  st.blend = std::move(points);
  return s;
}

void AnimationController::SetDefaultState(int layer, int state) {
  assert(state >= 0 && state < static_cast<int>(Layer(layer).states.size()) && "no such state");
  Layer(layer).defaultState = state;
}

AnimatorTransition& AnimationController::AddTransition(int layer, int from, int to) {
  AnimatorLayer& l = Layer(layer);
  assert(to >= 0 && to < static_cast<int>(l.states.size()) && "no such target state");
  assert(from >= kAnyState && from < static_cast<int>(l.states.size()) && "no such source state");
  AnimatorTransition& t = l.transitions.emplace_back();
  t.from = from;
  t.to = to;
  // When looks up parameter names through this pointer, so the controller must stay at the same
  // address while the transition is being set up.
  t.owner = this;
  return t;
}

AnimatorTransition& AnimationController::AddAnyStateTransition(int layer, int to) {
  return AddTransition(layer, kAnyState, to);
}

int AnimationController::FindState(int layer, std::string_view name) const {
  return FindState(layer, Animator::StringToHash(name));
}

int AnimationController::FindState(int layer, uint32_t hash) const {
  const AnimatorLayer& l = Layer(layer);
  for (size_t i = 0; i < l.states.size(); ++i) {
    if (l.states[i].hash == hash) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The raw weight of a point is the smallest of its falloffs toward the other points, from 1 at the
// point itself to 0 level with the other one. With points at x = 0 and x = 1 and p at 0.25, they
// are 0.75 and 0.25. The caller passes at least one point and room for one float per point.
void AnimationController::BlendWeights(const std::vector<BlendPoint>& points, const Vec2& p, float* weights) {
  const size_t n = points.size();
  float sum = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    float w = 1.0f;
    const Vec2 pi = points[i].position;
    for (size_t j = 0; j < n; ++j) {
      if (j == i) {
        continue;
      }
      Vec2 e = points[j].position - pi;
      float len2 = glm::dot(e, e);
      // Points at the same place would divide by zero; skipping the pair gives them equal weights.
      if (len2 < kEpsilon) {
        continue;
      }
      w = std::min(w, 1.0f - glm::dot(p - pi, e) / len2);
    }
    weights[i] = std::max(0.0f, w);
    sum += weights[i];
  }
  if (sum <= kEpsilon) {
    // Outside every band: the nearest point takes it all.
    size_t best = 0;
    float bestD = 1e30f;
    for (size_t i = 0; i < n; ++i) {
      Vec2 d = points[i].position - p;
      float d2 = glm::dot(d, d);
      if (d2 < bestD) {
        bestD = d2;
        best = i;
      }
      weights[i] = 0.0f;
    }
    weights[best] = 1.0f;
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    weights[i] /= sum;
  }
}

}  // namespace kx
