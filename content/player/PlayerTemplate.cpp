#include "content/player/PlayerTemplate.h"

#include "content/audio/GameSounds.h"
#include "content/characters/CharacterBody.h"
#include "content/characters/Outfit.h"

#include "content/player/HumanoidClips.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationController.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/physics/CharacterCapsule.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"
#include "game/player/FootstepSounds.h"
#include "game/player/PlayerBehaviour.h"

namespace content {

namespace {
using kx::ConditionMode;
using kx::Vec2;

// The jump clip's take-off and landing frames carry the player's animation events.
std::shared_ptr<kx::AnimationClip> JumpWithEvents() {
  auto clip = clips::Jump();
  clip->AddEvent(0.3f, "StartJumping");
  clip->AddEvent(0.85f, "FinishedJumping");
  clip->AddEvent(0.85f, "LandSound");
  return clip;
}

std::shared_ptr<kx::AnimationClip> ReloadWithEvent() {
  auto clip = clips::Reload();
  clip->AddEvent(clip->Length() * 0.95f, "FinishedReloading");
  return clip;
}

// A gait cycle puts one foot down at its start and the other half way through; each
// contact calls the footsteps.
std::shared_ptr<kx::AnimationClip> Stepping(std::shared_ptr<kx::AnimationClip> clip) {
  const float contact = clip->Length() * 0.02f;
  clip->AddEvent(contact, "PlayFootstepSound");
  clip->AddEvent(contact + clip->Length() * 0.5f, "PlayFootstepSound");
  return clip;
}

std::shared_ptr<kx::AnimationClip> ThrowWithEvents() {
  auto clip = clips::GrenadeThrow();
  clip->AddEvent(0.7f, "GrenadeStartFlying");
  clip->AddEvent(clip->Length() * 0.95f, "GrenadeThrown");
  return clip;
}
// The kinds of ground the feet know, each with the surface names that the world's materials
// and the terrain's painted layers carry.
void AddFootsteps(kx::SceneObject& p) {
  auto& source = p.AddComponent<kx::AudioSource>();
  source.SetSpatialBlend(0.0f);
  source.SetVolume(0.6f);
  auto& steps = p.AddComponent<Korvex::FootstepSounds>();
  steps._audioSource = &source;
  // The ray starts inside the player's capsule and must not stop on a soldier's body.
  steps._layers =
      kx::PhysicsLayers::kDefaultRaycastLayers &
      ~(kx::PhysicsLayers::Bit(Korvex::Layers::kPlayer) | kx::PhysicsLayers::Bit(Korvex::Layers::kEnemy) |
        kx::PhysicsLayers::Bit(Korvex::Layers::kEnemyBase) | kx::PhysicsLayers::Bit(Korvex::Layers::kThrown));
  struct Kind {
    const char* name;
    sounds::FootstepSurface surface;
    std::vector<std::string> textures;
  };
  const Kind kinds[] = {{"Grass", sounds::FootstepSurface::Grass, {"Grass"}},
                        {"Dirt", sounds::FootstepSurface::Dirt, {"Dirt", "Ground"}},
                        {"Concrete", sounds::FootstepSurface::Concrete, {"Concrete", "Rock"}},
                        {"Metal", sounds::FootstepSurface::Metal, {"Metal"}},
                        {"Snow", sounds::FootstepSurface::Snow, {"Snow"}},
                        {"Wood", sounds::FootstepSurface::Wood, {"Wood"}}};
  for (const Kind& k : kinds) {
    Korvex::TextureType& type = steps._textureTypes.emplace_back();
    type.name = k.name;
    type.textures = k.textures;
    for (int v = 0; v < sounds::kFootstepVariants; ++v) {
      type.footstepSounds.push_back(sounds::Footstep(k.surface, v));
    }
  }
}
}  // namespace

std::shared_ptr<const kx::AnimationController> PlayerAnimationController() {
  static std::shared_ptr<const kx::AnimationController> shared = [] {
    auto c = std::make_shared<kx::AnimationController>();
    Korvex::AnimationParameters p;
    c->AddFloat(p.VerticalMovementFloat());
    c->AddFloat(p.HorizontalMovementFloat());
    c->AddBool(p.RunBool());
    c->AddBool(p.AimingBool());
    c->AddTrigger(p.ReloadTrigger());
    c->AddBool(p.JumpBool());
    c->AddBool(p.GroundedBool(), true);
    c->AddBool(p.CrouchBool());
    c->AddTrigger(p.StandGrenadeTrigger());
    c->AddTrigger(p.StandThrowGrenadeTrigger());
    c->AddBool(p.CarBool());
    c->AddTrigger(p.DieTrigger());

    const auto& x = p.HorizontalMovementFloat();
    const auto& y = p.VerticalMovementFloat();
    int base = c->AddLayer("Base");
    const auto walkBack = Stepping(clips::WalkBack());
    const auto strafeLeft = Stepping(clips::StrafeLeft());
    const auto strafeRight = Stepping(clips::StrafeRight());
    int move = c->AddBlendState(base, "Locomotion", x, y,
                                {{clips::Idle(), Vec2(0, 0)},
                                 {Stepping(clips::Walk()), Vec2(0, 1)},
                                 {walkBack, Vec2(0, -1)},
                                 {strafeLeft, Vec2(-1, 0)},
                                 {strafeRight, Vec2(1, 0)}});
    int run = c->AddBlendState(base, "Run", x, y,
                               {{clips::Idle(), Vec2(0, 0)},
                                {Stepping(clips::Run()), Vec2(0, 1)},
                                {strafeLeft, Vec2(-1, 0)},
                                {strafeRight, Vec2(1, 0)}});
    int crouch = c->AddBlendState(base, "Crouch", x, y,
                                  {{clips::CrouchIdle(), Vec2(0, 0)},
                                   {Stepping(clips::CrouchWalk()), Vec2(0, 1)},
                                   {walkBack, Vec2(0, -1)},
                                   {strafeLeft, Vec2(-1, 0)},
                                   {strafeRight, Vec2(1, 0)}},
                                  0.7f);
    int jump = c->AddState(base, "Jump", JumpWithEvents());
    int death = c->AddState(base, "Death", clips::Death());
    int sitting = c->AddState(base, "Sitting", clips::Sitting());
    c->SetDefaultState(base, move);

    c->AddTransition(base, move, run).When(p.RunBool(), ConditionMode::True).Duration(0.15f);
    c->AddTransition(base, run, move).When(p.RunBool(), ConditionMode::False).Duration(0.2f);
    c->AddTransition(base, move, crouch).When(p.CrouchBool(), ConditionMode::True).Duration(0.2f);
    c->AddTransition(base, run, crouch).When(p.CrouchBool(), ConditionMode::True).Duration(0.2f);
    c->AddTransition(base, crouch, move).When(p.CrouchBool(), ConditionMode::False).Duration(0.2f);
    c->AddTransition(base, move, jump).When(p.JumpBool(), ConditionMode::True).Duration(0.1f);
    c->AddTransition(base, run, jump).When(p.JumpBool(), ConditionMode::True).Duration(0.1f);
    c->AddTransition(base, jump, move)
        .ExitTime(0.95f)
        .When(p.GroundedBool(), ConditionMode::True)
        .Duration(0.15f);
    c->AddAnyStateTransition(base, death).When(p.DieTrigger(), ConditionMode::Trigger).Duration(0.1f);
    c->AddAnyStateTransition(base, sitting).When(p.CarBool(), ConditionMode::True).Duration(0.2f);
    c->AddTransition(base, sitting, move).When(p.CarBool(), ConditionMode::False).Duration(0.2f);

    // Upper body: the aiming pose, the low carry while running with it off, and the reload
    // and throw clips over them. Death and the car seat leave the arms to the base layer.
    int upper = c->AddLayer("UpperBody", 1.0f, kx::BoneMask::UpperBody(), true);
    int relaxed = c->AddState(upper, "Relaxed", nullptr);
    int aim = c->AddState(upper, "Aim", clips::AimPose());
    int carry = c->AddState(upper, "Carry", clips::RifleCarry());
    int reload = c->AddState(upper, "Reload", ReloadWithEvent());
    int hold = c->AddState(upper, "HoldGrenade", clips::AimPose());
    int toss = c->AddState(upper, "ThrowGrenade", ThrowWithEvents());
    c->SetDefaultState(upper, relaxed);
    c->AddTransition(upper, relaxed, aim).When(p.AimingBool(), ConditionMode::True).Duration(0.15f);
    for (int from : {relaxed, aim}) {
      c->AddTransition(upper, from, carry)
          .When(p.AimingBool(), ConditionMode::False)
          .When(p.RunBool(), ConditionMode::True)
          .When(p.CarBool(), ConditionMode::False)
          .Duration(0.2f);
    }
    c->AddTransition(upper, carry, aim).When(p.AimingBool(), ConditionMode::True).Duration(0.15f);
    c->AddTransition(upper, carry, relaxed).When(p.CarBool(), ConditionMode::True).Duration(0.2f);
    c->AddTransition(upper, aim, relaxed)
        .When(p.AimingBool(), ConditionMode::False)
        .When(p.RunBool(), ConditionMode::False)
        .Duration(0.2f);
    c->AddTransition(upper, aim, relaxed).When(p.CarBool(), ConditionMode::True).Duration(0.2f);
    c->AddAnyStateTransition(upper, reload).When(p.ReloadTrigger(), ConditionMode::Trigger).Duration(0.1f);
    c->AddTransition(upper, reload, aim).ExitTime(1.0f).Duration(0.1f);
    c->AddAnyStateTransition(upper, hold)
        .When(p.StandGrenadeTrigger(), ConditionMode::Trigger)
        .Duration(0.1f);
    c->AddTransition(upper, hold, toss)
        .When(p.StandThrowGrenadeTrigger(), ConditionMode::Trigger)
        .Duration(0.05f);
    c->AddTransition(upper, toss, aim).ExitTime(1.0f).Duration(0.1f);
    return c;
  }();
  return shared;
}

kx::SceneObject& CreatePlayer(kx::Scene& scene, const PlayerPose& pose) {
  auto& p = scene.CreateObject("Player");
  p.SetTag(Korvex::Tags::Player);
  p.SetLayer(Korvex::Layers::kPlayer);
  p.GetTransform().SetPosition(kx::Vec3(pose.x, pose.y, pose.z));
  p.GetTransform().SetRotation(kx::Euler(0.0f, pose.yaw, 0.0f));

  auto& capsule = p.AddComponent<kx::CharacterCapsule>();
  capsule.SetHeight(1.8f);
  // The ground test sweeps a sphere of this radius down from one unit above the feet over
  // half the capsule's height, so the crouched capsule below must stay tall enough for the
  // sphere to reach the ground: 1 - 0.4 - 1.4 / 2 < 0.
  capsule.SetRadius(0.4f);
  capsule.SetCenter(kx::Vec3(0.0f, 0.9f, 0.0f));
  capsule.SetStepOffset(0.3f);

  // Arms long enough for the support hand to reach a rifle's fore-end held at the shoulder.
  kx::HumanoidRigSettings body;
  body.upperArmLength = 0.31f;
  body.lowerArmLength = 0.27f;
  kx::HumanoidRig& rig = kx::HumanoidRig::Build(p, body);
  characters::DressHumanoid(p, rig, characters::Outfit::Player());
  auto& animator = p.AddComponent<kx::Animator>();
  animator.SetController(PlayerAnimationController());
  animator.SetApplyRootMotion(true);

  auto& voice = p.AddComponent<kx::AudioSource>();
  voice.SetSpatialBlend(0.0f);

  AddFootsteps(p);

  auto& behaviour = p.AddComponent<Korvex::PlayerBehaviour>();
  behaviour._sounds._audioSource = &voice;
  behaviour._crouchSettings._characterHeightCrouching = 1.4f;
  behaviour._crouchSettings._characterCenterCrouching = kx::Vec3(0.0f, 0.7f, 0.0f);
  // The view drops with the head, by what the capsule loses; the record's own default is a
  // sideways step, which would only slide the view across.
  behaviour._crouchSettings._cameraOffset = kx::Vec3(0.0f, 0.4f, 0.0f);
  // The aiming pose turns the chest towards the aim target (placed by the scene), then 25
  // degrees right for the bladed stance the aiming clip holds the rifle in.
  behaviour._ikSettings._spine = &rig.Bone(kx::HumanBone::Chest);
  behaviour._ikSettings._spineRotation = kx::Vec3(0.0f, 25.0f, 0.0f);
  behaviour._ikSettings._spineRotationAiming = kx::Vec3(0.0f, 25.0f, 0.0f);
  return p;
}

}  // namespace content
