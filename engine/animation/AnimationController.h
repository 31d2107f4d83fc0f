#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/HumanoidRig.h"
#include "engine/math/Math.h"

namespace kx {

class AnimationClip;
class AnimationController;

/// Kind of an animator parameter.
enum class ParameterType { Float, Bool, Trigger };

/// A named parameter of a controller with its starting value.
struct AnimatorParameter {
  std::string name;
  uint32_t hash = 0;
  ParameterType type = ParameterType::Float;
  float defaultFloat = 0.0f;
  bool defaultBool = false;
};

/// Test of one condition on a parameter.
enum class ConditionMode {
  /// Float above the threshold.
  Greater,
  /// Float below the threshold.
  Less,
  /// Float equal to the threshold.
  Equals,
  /// Bool set.
  True,
  /// Bool clear.
  False,
  /// Trigger set; the transition that fires consumes it.
  Trigger
};

/// One condition of a transition.
struct TransitionCondition {
  int parameter = -1;
  ConditionMode mode = ConditionMode::True;
  float threshold = 0.0f;
};

/// A move from one state (or from any state) to another, taken when every condition holds
/// (and the exit time has come, if it has one), cross-fading over its duration.
struct AnimatorTransition {
  /// Source state index, or kAnyState.
  int from = -1;
  int to = -1;
  std::vector<TransitionCondition> conditions;
  bool hasExitTime = false;
  /// Normalised time of the source state at which the transition may fire (0..1 per loop).
  float exitTime = 1.0f;
  /// Cross-fade length, seconds.
  float duration = 0.25f;
  /// An any-state transition may restart its own target only when this is set.
  bool canTransitionToSelf = false;

  /// Adds a condition on a parameter of the owning controller.
  AnimatorTransition& When(std::string_view parameter, ConditionMode mode, float threshold = 0.0f);
  /// Sets the exit time, normalised.
  AnimatorTransition& ExitTime(float normalizedTime);
  /// Sets the cross-fade length, seconds.
  AnimatorTransition& Duration(float seconds);
  /// Lets an any-state transition restart its own target.
  AnimatorTransition& ToSelf(bool allow = true);

  const AnimationController* owner = nullptr;
};

/// A clip placed on the plane of a 2D blend's two parameters.
struct BlendPoint {
  std::shared_ptr<const AnimationClip> clip;
  Vec2 position{0.0f};
};

/// A state of a layer: one clip, a 2D blend of clips, or nothing (the layers below show).
struct AnimatorState {
  std::string name;
  uint32_t hash = 0;
  std::shared_ptr<const AnimationClip> clip;
  /// Parameters of the 2D blend (x, y), or -1 for a single-clip state.
  int blendX = -1;
  int blendY = -1;
  std::vector<BlendPoint> blend;
  /// Playback speed factor.
  float speed = 1.0f;
  bool IsBlend() const { return blendX >= 0; }
  /// Loops when its (first) clip loops.
  bool Loops() const;
};

/// A layer: its own state machine, a bone mask and a weight; later layers override earlier ones.
struct AnimatorLayer {
  std::string name;
  /// Starting weight, 0..1; the base layer always counts fully.
  float weight = 1.0f;
  BoneMask mask = BoneMask::All();
  /// Calls OnIkPass(layer) on the animated object's components.
  bool ikPass = false;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
};

/// An animation controller, made in code and shared by the animators that use it:
/// parameters, layers of states and transitions.
class AnimationController {
 public:
  /// The source index of a transition from any state.
  static constexpr int kAnyState = -1;

  /// Adds parameters; names are unique.
  void AddFloat(std::string_view name, float defaultValue = 0.0f);
  void AddBool(std::string_view name, bool defaultValue = false);
  void AddTrigger(std::string_view name);
  /// Index of a parameter by name or hash, or -1.
  int FindParameter(std::string_view name) const;
  int FindParameter(uint32_t hash) const;
  const std::vector<AnimatorParameter>& Parameters() const { return _parameters; }

  /// Adds a layer; returns its index (0 is the base layer).
  int AddLayer(std::string_view name, float weight = 1.0f, BoneMask mask = BoneMask::All(),
               bool ikPass = false);
  /// Adds a single-clip state (clip may be null: an empty state); returns its index.
  /// The first state of a layer is its default.
  int AddState(int layer, std::string_view name, std::shared_ptr<const AnimationClip> clip,
               float speed = 1.0f);
  /// Adds a 2D blend state on two float parameters; returns its index.
  int AddBlendState(int layer, std::string_view name, std::string_view parameterX,
                    std::string_view parameterY, std::vector<BlendPoint> points, float speed = 1.0f);
  /// Makes a state the layer's default.
  void SetDefaultState(int layer, int state);
  /// Adds a transition; the reference lasts until the next transition is added.
  AnimatorTransition& AddTransition(int layer, int from, int to);
  /// Adds a transition from any state.
  AnimatorTransition& AddAnyStateTransition(int layer, int to);

  /// Index of a state of a layer by name or hash, or -1.
  int FindState(int layer, std::string_view name) const;
  int FindState(int layer, uint32_t hash) const;

  const std::vector<AnimatorLayer>& Layers() const { return _layers; }
  AnimatorLayer& Layer(int layer);
  const AnimatorLayer& Layer(int layer) const;

  /// Weights of the points of a 2D blend at p (gradient-band interpolation), summing to 1.
  static void BlendWeights(const std::vector<BlendPoint>& points, const Vec2& p, float* weights);

 private:
  void AddParameter(std::string_view name, ParameterType type, float f, bool b);

  std::vector<AnimatorParameter> _parameters;
  std::vector<AnimatorLayer> _layers;
};

}  // namespace kx
