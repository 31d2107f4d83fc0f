#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationController.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidGait.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "tests/support/TestEngine.h"

namespace kx::test {

/// Records the named operations an animated object receives.
class EventRecorder : public Component {
 public:
  EventRecorder() {
    Named("Step", &EventRecorder::Step);
    Named("Land", &EventRecorder::Land);
  }
  void Step() { calls.push_back("Step@" + std::to_string(Time::FrameCount())); }
  void Land() { calls.push_back("Land@" + std::to_string(Time::FrameCount())); }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : calls) {
      n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return n;
  }
  std::vector<std::string> calls;
};

/// A clip that holds one bone at one Euler rotation.
inline std::shared_ptr<AnimationClip> HoldClip(const std::string& name, HumanBone bone, const Vec3& euler,
                                               float length = 1.0f, bool loop = true) {
  auto c = std::make_shared<AnimationClip>(name, length, loop);
  c->AddEulerKey(bone, 0.0f, euler);
  return c;
}

/// Speed of the test walk, m/s.
inline constexpr float kTestWalkSpeed = 1.5f;

/// A walk cycle at kTestWalkSpeed, or a gait of another shape and velocity.
inline std::shared_ptr<AnimationClip> TestGait(const char* name = "Walk", const GaitShape& shape = {},
                                               const Vec2& velocity = Vec2(0.0f, kTestWalkSpeed)) {
  return GaitCycle(name, shape, velocity);
}

/// A still, looping stance: the arms a little out from the body.
inline std::shared_ptr<AnimationClip> TestIdle() {
  auto c = std::make_shared<AnimationClip>("Idle", 2.0f, true);
  c->AddEulerKey(HumanBone::LeftUpperArm, 0.0f, {0, 0, -6});
  c->AddEulerKey(HumanBone::RightUpperArm, 0.0f, {0, 0, 6});
  return c;
}

class AnimationTest : public EngineTest {
 protected:
  /// A humanoid with an animator at a position, facing +z.
  Animator& MakeCharacter(std::shared_ptr<const AnimationController> controller, const Vec3& at = Vec3(0.0f),
                          const std::string& name = "Character") {
    SceneObject& o = TestScene().CreateObject(name);
    o.GetTransform().SetPosition(at);
    HumanoidRig::Build(o);
    Animator& a = o.AddComponent<Animator>();
    a.SetController(std::move(controller));
    return a;
  }
  /// World angle of a bone's rotation from the rest pose, degrees.
  static float BoneAngle(Animator& a, HumanBone bone) {
    return Angle(a.GetBoneTransform(bone)->LocalRotation(), kQuatIdentity);
  }
};

}  // namespace kx::test
