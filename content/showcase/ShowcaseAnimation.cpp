/*
 * Builds three animated pieces: a dressed walker circling by root motion, a standing figure that
 * turns into a ragdoll, and a post whose two moving parts share one clip. Each builder creates its
 * objects and controller or clip once; after that the components do the work. Ground heights are
 * sampled during the build, so the terrain must already be in the scene, or the pieces are placed
 * at height 0.
 */
#include "content/showcase/Showcase.h"

#include <memory>

#include "content/characters/CharacterBody.h"
#include "content/characters/Outfit.h"
#include "content/player/BodySegments.h"
#include "content/player/HumanoidClips.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationController.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/animation/Ragdoll.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TraceWriter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Terrain.h"

namespace content {

namespace {

using kx::Vec3;
using kx::Vec4;

// Root motion moves a character on the ground plane; this keeps its feet on the terrain.
class TerrainFollower : public kx::Component {
 public:
  // The terrain is looked up once; if there is none at start, the character simply keeps its own
  // height.
  void OnStart() override { _terrain = GetScene().FindObjectOfType<kx::Terrain>(); }
  void OnLateUpdate() override {
    if (kx::Terrain* terrain = _terrain.Get()) {
      Vec3 p = GetTransform().Position();
      // Only the height is replaced, so the x and z reached through root motion are kept.
      p.y = terrain->HeightAt(p);
      GetTransform().SetPosition(p);
    }
  }

 private:
  kx::Ref<kx::Terrain> _terrain;
};

// Lets a standing character drop as a ragdoll a few seconds in.
class FallAfterDelay : public kx::Component {
 public:
  // CallLater finds the method by its string, so the name registered here must match the one used
  // in OnStart.
  explicit FallAfterDelay(float seconds) : _seconds(seconds) { Named("Fall", &FallAfterDelay::Fall); }
  void OnStart() override { CallLater("Fall", _seconds); }
  // Without a ragdoll on the same object the call passes with no effect.
  void Fall() {
    if (auto* ragdoll = GetComponent<kx::Ragdoll>()) {
      ragdoll->SetRagdoll(true);
    }
  }
  void OnTrace(kx::TraceWriter& trace) const override {
    auto* ragdoll = GetComponent<kx::Ragdoll>();
    trace.Field("ragdoll", ragdoll && ragdoll->IsRagdoll());
  }

 private:
  float _seconds;
};

// Falls back to 0 when the scene has no terrain, so the builders need no check of their own.
float GroundAt(kx::Scene& scene, float x, float z) {
  kx::Terrain* terrain = scene.FindObjectOfType<kx::Terrain>(true);
  return terrain ? terrain->HeightAt(Vec3(x, 0.0f, z)) : 0.0f;
}

// Builds a segmented figure and returns its animator, through which callers reach the object to
// add more. The rig comes first because the body segments are attached to it.
kx::Animator& MakeHumanoid(kx::Scene& scene, const char* name, const Vec3& at, float yaw,
                           std::shared_ptr<const kx::AnimationController> controller,
                           const BodyPaint& paint = {}) {
  kx::SceneObject& o = scene.CreateObject(name);
  o.GetTransform().SetPositionAndRotation(at, kx::Euler(0.0f, yaw, 0.0f));
  AddBodySegments(kx::HumanoidRig::Build(o), paint);
  auto& animator = o.AddComponent<kx::Animator>();
  animator.SetController(std::move(controller));
  return animator;
}

void BuildWalker(kx::Scene& scene) {
  // The walk cycle turning 30 degrees a second: a circle of about 2.9 m radius every 12 s.
  auto circle = clips::Walk();
  // The circle's radius is the walk speed divided by the turn rate in radians, here 30 degrees or
  // about 0.524 a second, so changing either number changes the circle.
  circle->SetRootMotionVelocity({0.0f, clips::kWalkSpeed}, 30.0f);
  auto controller = std::make_shared<kx::AnimationController>();
  controller->AddTrigger("Reload");
  int base = controller->AddLayer("Base");
  controller->AddState(base, "Walk", circle);
  // The mask limits this layer to the upper body, so the legs keep the walk of the base layer
  // during a reload.
  int upper = controller->AddLayer("Upper", 1.0f, kx::BoneMask::UpperBody());
  // This state has no clip, so the layer has no motion of its own to play between reloads.
  int empty = controller->AddState(upper, "Empty", nullptr);
  int reload = controller->AddState(upper, "Reload", clips::Reload());
  // Every three seconds the arms run a reload over the walk.
  controller->AddTransition(upper, empty, reload).ExitTime(3.0f).Duration(0.25f);
  // Without this way back the layer would stay in Reload after the first one and never repeat it.
  controller->AddTransition(upper, reload, empty).ExitTime(1.0f).Duration(0.25f);

  // Dressed: a skinned soldier's body over the rig.
  const float x = -6.0f;
  const float z = 4.0f;
  kx::SceneObject& o = scene.CreateObject("AnimationWalker");
  o.GetTransform().SetPosition(Vec3(x, GroundAt(scene, x, z), z));
  kx::HumanoidRig& rig = kx::HumanoidRig::Build(o);
  characters::DressHumanoid(o, rig, characters::Outfit::Soldier(characters::SoldierRole::Rifleman));
  auto& walker = o.AddComponent<kx::Animator>();
  walker.SetController(controller);
  // The start height is right for one point of the circle only; the follower corrects it as the
  // walker moves on.
  walker.Object().AddComponent<TerrainFollower>();
}

void BuildFaller(kx::Scene& scene) {
  auto controller = std::make_shared<kx::AnimationController>();
  controller->AddState(controller->AddLayer("Base"), "Idle", clips::Idle());
  BodyPaint looks;
  looks.clothes = Vec4(0.55f, 0.5f, 0.4f, 1.0f);
  const float x = -1.5f;
  const float z = 2.0f;
  // One sample serves both the mat and the figure, so they stay level with each other even on a
  // slope.
  const float y = GroundAt(scene, x, z);

  // A mat under the faller gives the ragdoll a floor whether or not the terrain collides.
  kx::SceneObject& mat = scene.CreateObject("AnimationFallMat");
  // The box is 0.1 m thick, so a centre 0.05 m below y puts its top exactly at the figure's feet.
  mat.GetTransform().SetPosition(Vec3(x, y - 0.05f, z + 0.5f));
  mat.AddComponent<kx::BoxCollider>().SetSize(Vec3(3.0f, 0.1f, 4.0f));
  mat.AddComponent<kx::MeshRenderer>(std::make_shared<kx::Mesh>(kx::MeshBuilder::Box(
                                         Vec3(3.0f, 0.1f, 4.0f), Vec4(0.45f, 0.2f, 0.15f, 1.0f))),
                                     kx::Material{});

  auto& faller = MakeHumanoid(scene, "AnimationFaller", Vec3(x, y, z), 200.0f, controller, looks);
  faller.Object().AddComponent<kx::Ragdoll>();
  // Must share the object with the ragdoll added above, since Fall looks for it there.
  faller.Object().AddComponent<FallAfterDelay>(3.0f);
}

void BuildRotorPost(kx::Scene& scene) {
  const float x = -9.0f;
  const float z = 8.0f;
  kx::SceneObject& post = scene.CreateObject("AnimationRotorPost");
  post.GetTransform().SetPosition(Vec3(x, GroundAt(scene, x, z), z));
  // The cylinder is centred on its own origin; raising it by half its 3 m length puts the foot of
  // the post at the object's position.
  post.AddComponent<kx::MeshRenderer>(
      std::make_shared<kx::Mesh>(kx::MeshBuilder::Transformed(
          kx::MeshBuilder::Cylinder(0.08f, 3.0f, 8, Vec4(0.4f, 0.4f, 0.42f, 1.0f)),
          kx::MeshBuilder::Trs(Vec3(0.0f, 1.5f, 0.0f)))),
      kx::Material{});
  // The clip below addresses the children by name, so "Rotor" and "Panel" must match its keys.
  kx::SceneObject& rotor = scene.CreateObject("Rotor", &post.GetTransform());
  // The blade is 0.04 m thick and spans 3.03 to 3.07 m, just clear of the post's top at 3 m.
  rotor.GetTransform().SetLocalPosition(Vec3(0.0f, 3.05f, 0.0f));
  rotor.AddComponent<kx::MeshRenderer>(std::make_shared<kx::Mesh>(kx::MeshBuilder::Box(
                                           Vec3(2.4f, 0.04f, 0.16f), Vec4(0.2f, 0.2f, 0.22f, 1.0f))),
                                       kx::Material{});
  kx::SceneObject& panel = scene.CreateObject("Panel", &post.GetTransform());
  panel.GetTransform().SetLocalPosition(Vec3(0.0f, 1.2f, 0.1f));
  panel.AddComponent<kx::MeshRenderer>(std::make_shared<kx::Mesh>(kx::MeshBuilder::Box(
                                           Vec3(0.5f, 0.35f, 0.03f), Vec4(0.8f, 0.7f, 0.2f, 1.0f))),
                                       kx::Material{});

  // One clip drives both: the rotor turns twice a second and the panel slides out and back.
  auto clip = std::make_shared<kx::AnimationClip>("Run", 2.0f, true);
  // Thirteen keys, 120 degrees and 1/6 s apart: key 3 is at 0.5 s and 360 degrees, key 12 at 2 s
  // and 1440, four full turns. Steps below 180 degrees leave no doubt about the direction between
  // two keys, and ending on a whole turn lets the clip repeat without a jump.
  for (int i = 0; i <= 12; ++i) {
    const float t = 2.0f * static_cast<float>(i) / 12.0f;
    clip->AddEulerKey("Rotor", t, Vec3(0.0f, 120.0f * static_cast<float>(i), 0.0f));
  }
  // The first and last keys equal the panel's resting position set above, so the slide also joins
  // up when the clip repeats.
  clip->AddPositionKey("Panel", 0.0f, Vec3(0.0f, 1.2f, 0.1f));
  clip->AddPositionKey("Panel", 1.0f, Vec3(0.6f, 1.2f, 0.1f));
  clip->AddPositionKey("Panel", 2.0f, Vec3(0.0f, 1.2f, 0.1f));
  post.AddComponent<kx::ClipPlayer>().AddClip(clip);
}

}  // namespace

void BuildShowcaseAnimation(kx::Scene& scene) {
  BuildWalker(scene);
  BuildFaller(scene);
  BuildRotorPost(scene);
}

}  // namespace content
