/*
 * Times the animation step alone for forty humanoids that share one controller, while an IK hook
 * aims both hands and the gaze. Set-up builds the rigs and runs two whole engine frames. From then
 * on the timed loop runs no engine frame: it writes each animator's parameters and calls the
 * animation system's OnAfterUpdate itself, so the rest of a frame stays out of the figure.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "content/player/HumanoidClips.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationController.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace {

using namespace kx;

// Aims the right hand at a point ahead and looks at it, as the player's aiming pose does.
class Aimer : public Component {
 public:
  void OnIkPass(int layer) override {
    (void)layer;
    // Dereferenced unchecked, so the Animator must be on the same object; the benchmark adds it
    // there before the Aimer.
    Animator& a = *GetComponent<Animator>();
    const Vec3 target = GetTransform().Position() + GetTransform().Forward() * 3.0f + Vec3(0.0f, 1.4f, 0.0f);
    a.SetIKPosition(AvatarGoal::RightHand, GetTransform().TransformPoint({0.15f, 1.3f, 0.45f}));
    a.SetIKPositionWeight(AvatarGoal::RightHand, 1.0f);
    a.SetIKPosition(AvatarGoal::LeftHand, GetTransform().TransformPoint({0.05f, 1.32f, 0.6f}));
    a.SetIKPositionWeight(AvatarGoal::LeftHand, 1.0f);
    a.SetLookAtPosition(target);
    a.SetLookAtWeight(1.0f, 0.3f, 1.0f);
  }
};

std::shared_ptr<AnimationController> SoldierController() {
  auto c = std::make_shared<AnimationController>();
  c->AddFloat("Forward");
  c->AddFloat("Strafe");
  c->AddTrigger("Reload");
  int base = c->AddLayer("Base", 1.0f, BoneMask::All(), true);
  // Each clip's point is (Strafe, Forward), in the order of the two names: Strafe 0 with Forward
  // 0.5 lands exactly on Walk.
  c->AddBlendState(base, "Move", "Strafe", "Forward",
                   {{content::clips::Idle(), {0, 0}},
                    {content::clips::Walk(), {0, 0.5f}},
                    {content::clips::Run(), {0, 1}},
                    {content::clips::StrafeLeft(), {-1, 0}},
                    {content::clips::StrafeRight(), {1, 0}},
                    {content::clips::WalkBack(), {0, -1}}});
  int upper = c->AddLayer("Upper", 1.0f, BoneMask::UpperBody(), true);
  int aim = c->AddState(upper, "Aim", content::clips::AimPose());
  int reload = c->AddState(upper, "Reload", content::clips::Reload());
  c->AddTransition(upper, aim, reload).When("Reload", ConditionMode::Trigger).Duration(0.2f);
  // The way back has no condition, only an exit time, so the layer returns to Aim without a second
  // trigger.
  c->AddTransition(upper, reload, aim).ExitTime(1.0f).Duration(0.2f);
  return c;
}

void BM_Animate40Humanoids(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  engine.RegisterScene("Bench", 0, [](Scene&) {});
  engine.LoadSceneNow("Bench");
  Scene& scene = *engine.ActiveScene();
  auto controller = SoldierController();
  std::vector<Animator*> animators;
  for (int i = 0; i < 40; ++i) {
    SceneObject& o = scene.CreateObject("Soldier");
    // Rows of eight, 2 apart: soldier 11 stands at (6, 0, 2).
    o.GetTransform().SetPosition({static_cast<float>(i % 8) * 2.0f, 0.0f, static_cast<float>(i / 8) * 2.0f});
    HumanoidRig::Build(o);
    Animator& a = o.AddComponent<Animator>();
    a.SetController(controller);
    a.SetApplyRootMotion(false);
    o.AddComponent<Aimer>();
    animators.push_back(&a);
  }
  engine.RunFrames(2);
  const uint32_t forward = Animator::StringToHash("Forward");
  const uint32_t strafe = Animator::StringToHash("Strafe");
  const uint32_t reload = Animator::StringToHash("Reload");
  AnimationSystem& system = scene.System<AnimationSystem>();
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < animators.size(); ++i) {
      // One radian between neighbours gives the soldiers different blends in the same frame. At
      // frame 100 soldier 2 has phase 3.0, so Forward is about 0.14 and Strafe about -0.25.
      const float phase = static_cast<float>(frame) * 0.01f + static_cast<float>(i);
      animators[i]->SetFloat(forward, std::sin(phase));
      animators[i]->SetFloat(strafe, std::cos(phase * 0.7f) * 0.5f);
      // Reloads are staggered: soldier 39 triggers at frame 141 and soldier 0 at frame 180, one a
      // frame between them, then 140 frames pass without any.
      if ((frame + static_cast<int>(i)) % 180 == 0) {
        animators[i]->SetTrigger(reload);
      }
    }
    system.OnAfterUpdate();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(animators.size()));
}
BENCHMARK(BM_Animate40Humanoids)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
