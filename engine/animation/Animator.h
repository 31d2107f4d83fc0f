#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationController.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kx {

class AnimationSystem;

/// A limb end that inverse kinematics can pull to a goal.
enum class AvatarGoal { LeftFoot, RightFoot, LeftHand, RightHand };

/// Plays an animation controller on the humanoid rig of its object. The scene's
/// AnimationSystem evaluates it after the frame updates: state machines, root motion (through
/// the object's character capsule when it has one), events, the IK pass, then the pose is
/// written to the bones, before late updates. Disabling it freezes the pose.
class Animator : public Component {
 public:
  /// The id of a parameter or state name, for frame code that must not hash strings.
  static uint32_t StringToHash(std::string_view name);

  /// Starts the controller from its default states and parameter values.
  void SetController(std::shared_ptr<const AnimationController> controller);
  const AnimationController* Controller() const { return _controller.get(); }

  /// Parameters by name or id; an unknown one is reported once per call as an error line.
  void SetFloat(std::string_view name, float value);
  void SetFloat(uint32_t id, float value);
  float GetFloat(std::string_view name) const;
  float GetFloat(uint32_t id) const;
  void SetBool(std::string_view name, bool value);
  void SetBool(uint32_t id, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(uint32_t id) const;
  /// A trigger stays set until a transition that tests it fires (or it is reset).
  void SetTrigger(std::string_view name);
  void SetTrigger(uint32_t id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(uint32_t id);
  bool GetTrigger(uint32_t id) const;

  /// When on, the clips' root motion moves the object.
  bool ApplyRootMotion() const { return _applyRootMotion; }
  void SetApplyRootMotion(bool apply) { _applyRootMotion = apply; }
  /// Playback speed factor (1 is normal).
  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }

  /// A layer's weight, 0..1 (layer 0 always counts fully).
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  int LayerCount() const { return static_cast<int>(_layers.size()); }

  /// Jumps to a state at once, or cross-fades to it over seconds.
  void Play(std::string_view state, int layer = 0);
  void CrossFade(std::string_view state, float seconds, int layer = 0);

  /// The layer's current state (the source during a cross-fade).
  bool IsInState(int layer, std::string_view state) const;
  uint32_t CurrentStateHash(int layer) const;
  /// The target of the running cross-fade, or 0.
  uint32_t NextStateHash(int layer) const;
  /// Normalised time of the current state (1 per pass, growing past 1).
  float NormalizedTime(int layer) const;
  bool IsInTransition(int layer) const;
  /// Weight of the target of the running cross-fade, 0..1 (0 when none runs).
  float TransitionWeight(int layer) const;

  /// The bone's transform, or nullptr when the object has no rig.
  Transform* GetBoneTransform(HumanBone bone) const;
  HumanoidRig* Rig() const { return _rig.Get(); }

  /// IK goals, set in OnIkPass; weights fall back to 0 before every pass.
  void SetIKPosition(AvatarGoal goal, const Vec3& position);
  void SetIKPositionWeight(AvatarGoal goal, float weight);
  void SetIKRotation(AvatarGoal goal, const Quat& rotation);
  void SetIKRotationWeight(AvatarGoal goal, float weight);
  /// Look-at target, world position.
  void SetLookAtPosition(const Vec3& position);
  /// Look-at weights, 0..1: overall, then the share of the body (spine, chest) and head.
  void SetLookAtWeight(float weight, float body = 0.0f, float head = 1.0f);

  /// Root motion of the last evaluation, world metres and degrees of yaw.
  const Vec3& DeltaPosition() const { return _deltaPosition; }
  float DeltaYaw() const { return _deltaYaw; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The system's side: one evaluation of dt seconds (already scaled).
  void Evaluate(float dt);

 private:
  struct LayerRuntime {
    int state = 0;
    float time = 0.0f;
    float prevTime = 0.0f;
    int next = -1;
    float nextTime = 0.0f;
    float nextPrevTime = 0.0f;
    float fadeElapsed = 0.0f;
    float fadeDuration = 0.0f;
    float weight = 1.0f;
  };
  struct IkGoal {
    Vec3 position{0.0f};
    Quat rotation{kQuatIdentity};
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
  };

  int ParameterIndex(uint32_t id, ParameterType type, const char* op) const;
  void UpdateStateMachine(int layerIndex, float dt);
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const AnimatorTransition& t, const LayerRuntime& rt, bool loops) const;
  void StartTransition(LayerRuntime& rt, const AnimatorTransition& t);
  void ConsumeTriggers(const AnimatorTransition& t);
  float StateLength(const AnimatorState& s);
  const float* StateWeights(const AnimatorState& s);
  void SampleState(const AnimatorState& s, float normalized, HumanPose& pose);
  RootMotionDelta StateRootMotion(const AnimatorState& s, float from, float to);
  void FireStateEvents(const AnimatorState& s, float from, float to);
  void ApplyRootMotionDelta(const RootMotionDelta& d);
  void RunIk();
  bool FindRig();

  std::shared_ptr<const AnimationController> _controller;
  Ref<HumanoidRig> _rig;
  AnimationSystem* _system = nullptr;
  std::vector<float> _floats;
  std::vector<uint8_t> _bools;
  std::vector<LayerRuntime> _layers;
  struct WeightCache {
    const AnimatorState* state = nullptr;
    Vec2 at{0.0f};
    std::vector<float> weights;
  };
  std::array<WeightCache, 4> _weightCache;
  size_t _nextWeightCache = 0;
  HumanPose _pose{};
  HumanPose _layerPose{};
  HumanPose _statePose{};
  std::array<IkGoal, 4> _goals{};
  Vec3 _lookAt{0.0f};
  float _lookWeight = 0.0f;
  float _lookBody = 0.0f;
  float _lookHead = 1.0f;
  Vec3 _deltaPosition{0.0f};
  float _deltaYaw = 0.0f;
  float _speed = 1.0f;
  bool _applyRootMotion = true;
};

}  // namespace kx
