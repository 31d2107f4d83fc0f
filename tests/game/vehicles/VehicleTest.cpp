/*
 * Plays entering, driving, damaging and leaving a car in the play scene, by keyboard, gamepad and
 * touch. SetUp arms the player and places a TestCar in front; a use press then goes through the
 * ability component, which judges the object under the aim ray before the player gets in. Player
 * state, vehicle, wheels and engine sound change together, so the tests read them side by side
 * after stepping. Held input lasts until it is released, so the frames in between decide how far
 * the car gets. The last case covers a trigger hint with two visitors.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/flow/VehicleGN.h"
#include "game/player/PlayerHP.h"
#include "game/vehicles/ArabaBin.h"
#include "game/vehicles/PlayerVehicleAbility.h"
#include "game/weapons/PlayerWeapon.h"
#include "tests/game/PlaySceneFixture.h"
#include "tests/game/vehicles/TestCar.h"

namespace Korvex::test {
namespace {

// The play scene with a player who carries two guns, a body and a HUD element, and a test
// car 2.5 m ahead whose shell is tall enough for the aim ray to rest on it.
class VehicleTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    Build();
    kx::Scene& s = TestScene();
    auto& hand = s.CreateObject("Hand", &playerObject->GetTransform());
    hand.GetTransform().SetLocalPosition(kx::Vec3(0.3f, 1.4f, 0.2f));
    for (const char* name : {"Rifle", "Pistol"}) {
      auto& g = s.CreateObject(name, &hand.GetTransform());
      auto& muzzle = s.CreateObject("Muzzle", &g.GetTransform());
      g.AddComponent<PlayerWeapon>()._bulletPosition = &muzzle.GetTransform();
      guns.push_back(&g);
      player->_weaponSettings._allWeapons.push_back(&g);
    }
    // guns[0], the rifle, is the one in hand, so it is the one that comes back after a drive.
    player->_weaponSettings._currentWeapon = guns[0];
    skin = &s.CreateObject("Body", &playerObject->GetTransform());
    auto& canvas = s.CreateObject("HUD").AddComponent<kx::Canvas>();
    hud = &kx::UiRect::Create(s, "Crosshair", &canvas.GetTransform()).Object();
    hp = &playerObject->AddComponent<PlayerHP>();
    ability = &playerObject->AddComponent<PlayerVehicleAbility>();
    ability->_skin = skin;
    ability->_disappearingUI = {hud};

    // The car starts 0.75 m up and settles onto its wheels during the 30 frames at the end of
    // SetUp.
    car = TestCar::Build(s, kx::Vec3(0.0f, 0.75f, 2.5f));
    auto* shell = car.object->GetComponent<kx::BoxCollider>();
    // The height goes from 0.6 to 2.0 and the centre from 0.3 to 1.0, so the underside stays at
    // local y 0 while the top rises into the aim ray.
    shell->SetSize(kx::Vec3(1.8f, 2.0f, 4.0f));
    shell->SetCenter(kx::Vec3(0.0f, 1.0f, 0.0f));
    car.object->AddComponent<VehicleGN>();
    player->OnCreate();
    Step(30);
    // Drops whatever was logged while building, so the tests that compare the whole error list see
    // their own errors.
    kx::Log::Clear();
  }

  void EnterByKey() {
    Tap(kx::KeyCode::F);
    Step(2);
  }

  bool Prompt() const {
    // input is null in a touch scene; the cast gives both branches a common base pointer type.
    const InputController* model = input ? static_cast<InputController*>(input) : touch;
    return model->AvailableCarUI()->ActiveSelf();
  }

  std::vector<kx::SceneObject*> guns;
  kx::SceneObject* skin = nullptr;
  kx::SceneObject* hud = nullptr;
  PlayerHP* hp = nullptr;
  PlayerVehicleAbility* ability = nullptr;
  TestCar car;
};

TEST_F(VehicleTest, UseKeyEntersDrivesAndLeavesBesideTheCar) {
  EXPECT_TRUE(Prompt());
  EnterByKey();
  ASSERT_TRUE(player->IsDrivingCar());
  EXPECT_EQ(ability->currentVechicleBehaviour.Get(), car.vehicle);
  EXPECT_TRUE(car.vehicle->IsPlayerIn());
  EXPECT_TRUE(car.vehicle->CanBeDriven());
  EXPECT_TRUE(car.engine->IsPlaying());
  EXPECT_FALSE(Prompt());
  EXPECT_FALSE(skin->ActiveSelf());
  EXPECT_FALSE(hud->ActiveSelf());
  for (auto* g : guns) {
    EXPECT_FALSE(g->ActiveSelf());
  }
  EXPECT_TRUE(animator->GetBool(player->AnimationParams().CarBool()));
  EXPECT_FALSE(capsule->DetectCollisions());
  for (auto* w : car.wheels) {
    EXPECT_FLOAT_EQ(w->BrakeTorque(), 0.0f);
  }

  // W drives, the camera and the player ride along, the engine pitch rises.
  const kx::Vec3 start = car.Position();
  Press(kx::KeyCode::W);
  Step(150);
  Release(kx::KeyCode::W);
  Step(1);
  EXPECT_GT(car.Position().z - start.z, 4.0f);
  EXPECT_NEAR(glm::distance(playerObject->GetTransform().Position(), car.seat->GetTransform().Position()),
              0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(pivot->GetTransform().Position(), car.Position()), 4.0f, 0.01f);
  // Pitch is 1 plus speed / 20, so a value above 1.1 means more than 2 m/s.
  EXPECT_GT(car.engine->Pitch(), 1.1f);

  // B holds the brake to a stop.
  Press(kx::KeyCode::B);
  Step(120);
  Release(kx::KeyCode::B);
  Step(1);
  EXPECT_LT(std::abs(car.ForwardSpeed()), 0.1f);

  Tap(kx::KeyCode::F);
  Step(1);
  ASSERT_FALSE(player->IsDrivingCar());
  const kx::Vec3 exit = car.stand->GetTransform().Position();
  const kx::Vec3 at = playerObject->GetTransform().Position();
  // Position is compared in x and z, since the height changes as the player drops from the release
  // point.
  EXPECT_NEAR(at.x, exit.x, 0.05f);
  EXPECT_NEAR(at.z, exit.z, 0.05f);
  EXPECT_GT(at.y, exit.y + 1.0f) << "put down from 1.5 m above the exit point";
  EXPECT_FALSE(car.vehicle->IsPlayerIn());
  EXPECT_FALSE(car.vehicle->CanBeDriven());
  EXPECT_FALSE(car.engine->IsPlaying());
  EXPECT_TRUE(skin->ActiveSelf());
  EXPECT_TRUE(hud->ActiveSelf());
  EXPECT_TRUE(guns[0]->ActiveSelf());
  EXPECT_FALSE(guns[1]->ActiveSelf()) << "only the gun in hand comes back";
  EXPECT_FALSE(animator->GetBool(player->AnimationParams().CarBool()));
  EXPECT_FLOAT_EQ(car.wheels[0]->BrakeTorque(), 30000.0f);
  EXPECT_FALSE(capsule->DetectCollisions());
  Step(2);  // 1.5 physics steps later the capsule collides again
  EXPECT_TRUE(capsule->DetectCollisions());
  EXPECT_TRUE(kx::Log::Errors().empty());
}

TEST_F(VehicleTest, ReachNeedsTheTaggedUnexplodedCarCloserThanTheLimit) {
  // Measured rather than assumed, so that the first case sits exactly on the limit whatever height
  // the car settled at.
  const float d =
      glm::distance(playerObject->GetTransform().Position(), car.object->GetTransform().Position());
  struct Case {
    const char* what;
    float limit;
    bool exploded;
    bool withoutHP;
    bool inReach;
  };
  // Reach is strictly less than the limit: at d the car is out, at d + 0.01 it is in. The case
  // that removes the damage component has to stay last, because the loop writes through car.hp at
  // the start of every round.
  const Case cases[] = {
      {"exactly at the limit", d, false, false, false},
      {"just inside", d + 0.01f, false, false, true},
      {"exploded", 3.0f, true, false, false},
      {"no damage component", 3.0f, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ability->minCarDistance = c.limit;
    car.hp->_wasExplode = c.exploded;
    if (c.withoutHP) {
      TestScene().Remove(*car.hp);
      Step(1);
    }
    Step(1);
    EXPECT_EQ(ability->CheckNearbyVehicles(), c.inReach);
    EXPECT_EQ(Prompt(), c.inReach);
  }
}

TEST_F(VehicleTest, AnUntaggedChildColliderOfTheCarDoesNotCount) {
  auto* shell = car.object->GetComponent<kx::BoxCollider>();
  // Back to the low shell, whose top is at local y 0.6, so the aim ray passes over it and meets
  // the cabin, which spans 0.5 to 1.9.
  shell->SetSize(kx::Vec3(1.8f, 0.6f, 4.0f));
  shell->SetCenter(kx::Vec3(0.0f, 0.3f, 0.0f));
  auto& cabin = TestScene().CreateObject("Cabin", &car.object->GetTransform());
  cabin.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 1.2f, 0.0f));
  cabin.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(1.8f, 1.4f, 2.0f));
  Step(2);
  // Confirms the setup: the ray must rest on the cabin, or the next check would prove nothing.
  EXPECT_EQ(input->HitOjbect(), &cabin);
  EXPECT_FALSE(ability->CheckNearbyVehicles());
  EnterByKey();
  EXPECT_FALSE(player->IsDrivingCar());
}

TEST_F(VehicleTest, AUsePressOutOfReachIsUsedUp) {
  // The car is about 2.5 m away, so a limit of 1 puts it out of reach.
  ability->minCarDistance = 1.0f;
  Press(kx::KeyCode::F);
  Step(1);
  EXPECT_FALSE(player->IsDrivingCar());
  ability->minCarDistance = 3.0f;
  // The key is still down while the car comes into reach; a held key must not count as a second
  // press.
  Step(2);
  EXPECT_TRUE(Prompt());
  EXPECT_FALSE(player->IsDrivingCar());
  Release(kx::KeyCode::F);
  Step(1);
}

TEST_F(VehicleTest, EnteringWhileScopingLeavesTheScopeFirst) {
  player->_isScoping = true;
  EnterByKey();
  EXPECT_TRUE(player->IsDrivingCar());
  EXPECT_FALSE(player->IsScoping());
}

TEST_F(VehicleTest, EnginePitchFollowsSpeedUpToTwo) {
  car.body->SetUseGravity(false);
  // High in the air and without gravity, the wheels touch nothing that could alter the speeds
  // given below.
  car.object->GetTransform().SetPosition(kx::Vec3(20.0f, 30.0f, 0.0f));
  car.vehicle->PlayerGetIn();
  for (auto [speed, pitch] : {std::pair{0.0f, 1.0f}, {10.0f, 1.5f}, {20.0f, 2.0f}, {30.0f, 2.0f}}) {
    SCOPED_TRACE(speed);
    // The car faces +z, so speed along x is sideways and the pitch must follow the size of the
    // velocity, not its forward part. 10 gives 1 + 10 / 20 = 1.5, and 30 would give 2.5 but is
    // held at 2.
    car.body->SetVelocity(kx::Vec3(speed, 0.0f, 0.0f));
    Step(1);
    EXPECT_NEAR(car.engine->Pitch(), pitch, 0.01f);
  }
}

TEST_F(VehicleTest, PauseSilencesTheEngineAndTheEndFreezesTheWheels) {
  // Nobody in the car: a resume keeps it silent.
  gameManager->StopGame();
  Step(1);
  gameManager->ResumeGame();
  Step(1);
  EXPECT_FALSE(car.engine->IsPlaying());

  EnterByKey();
  Press(kx::KeyCode::W);
  Press(kx::KeyCode::D);
  Step(20);
  gameManager->StopGame();
  Step(1);
  EXPECT_FALSE(car.engine->IsPlaying());
  gameManager->ResumeGame();
  Step(1);
  EXPECT_TRUE(car.engine->IsPlaying());

  // Read before the end, with W and D still held, to compare with the wheels afterwards.
  const float steer = car.wheels[0]->SteerAngle();
  const float motor = car.wheels[2]->MotorTorque();
  gameManager->EndGame();
  Release(kx::KeyCode::W);
  Release(kx::KeyCode::D);
  // The keys are up during these frames, so unchanged values show that the drive has stopped
  // following input.
  Step(5);
  EXPECT_FALSE(car.engine->IsPlaying());
  EXPECT_TRUE(car.drive->isGameFinished);
  // Rules out a match of 0 with 0 in the torque comparison below.
  EXPECT_GT(motor, 0.0f);
  EXPECT_FLOAT_EQ(car.wheels[0]->SteerAngle(), steer);
  EXPECT_FLOAT_EQ(car.wheels[2]->MotorTorque(), motor);
}

TEST_F(VehicleTest, AdapterWithoutFlowControllerAndCarWithoutPartsAreReported) {
  auto& o = TestScene().CreateObject("Crate");
  o.AddComponent<Vehicle>();
  o.AddComponent<VehicleHP>();
  o.AddComponent<VehicleGN>();
  Step(1);
  // The whole list is compared, so order, repeats and extra messages count; the missing WheelDrive
  // is reported twice with the same text.
  EXPECT_EQ(kx::Log::Errors(), (std::vector<std::string>{
                                   "Vehicle: Crate has no WheelDrive attached.",
                                   "Vehicle: Crate has to be tagged as Car.",
                                   "Vehicle: Crate has to be on the Vehicle layer.",
                                   "Vehicle: Crate has no WheelDrive attached.",
                                   "VehicleGN: no WheelDrive found on Crate.",
                               }));
  kx::Log::Clear();
  // The controller has to be gone before the next adapter is created, or that one would find it.
  TestScene().Remove(*TestScene().Find("GameManager"));
  Step(1);
  TestScene().CreateObject("Lone").AddComponent<VehicleGN>();
  Step(1);
  EXPECT_TRUE(kx::Log::Contains("VehicleGN: has not found GameManager in the game."));
}

TEST_F(VehicleTest, ACarTaggedObjectWithoutVehicleIsReportedAndNotEntered) {
  // The object keeps its Car tag, so the use press still gets as far as looking for a Vehicle on
  // it.
  TestScene().Remove(*car.vehicle);
  Step(1);
  EnterByKey();
  EXPECT_FALSE(player->IsDrivingCar());
  EXPECT_TRUE(skin->ActiveSelf());
  EXPECT_EQ(kx::Log::Errors(),
            std::vector<std::string>{"PlayerVehicleAbility: TestCar has no Vehicle to drive."});
}

TEST_F(VehicleTest, ACarWithoutWheelDriverCanBeSatInAndLeft) {
  TestScene().Remove(*car.drive);
  Step(1);
  EnterByKey();
  ASSERT_TRUE(player->IsDrivingCar());
  Press(kx::KeyCode::W);
  Step(60);
  Release(kx::KeyCode::W);
  // The reference point takes the car's own height, so only drift in x and z is measured.
  EXPECT_LT(glm::distance(car.Position(), kx::Vec3(0.0f, car.Position().y, 2.5f)), 0.05f)
      << "nothing drives it";
  Tap(kx::KeyCode::F);
  Step(1);
  EXPECT_FALSE(player->IsDrivingCar());
  EXPECT_TRUE(guns[0]->ActiveSelf());
}

TEST_F(VehicleTest, AnAbilityWithoutPlayerOrInputIsReportedAndDoesNothing) {
  TestScene().Remove(*TestScene().Find("InputController"));
  // Without its tag the player is not found, and the input controller was removed above, so the
  // new component misses both.
  playerObject->SetTag("Untagged");
  Step(1);
  kx::Log::Clear();
  auto& lone = TestScene().CreateObject("Lone").AddComponent<PlayerVehicleAbility>();
  Step(2);
  EXPECT_EQ(kx::Log::Errors(),
            (std::vector<std::string>{"PlayerVehicleAbility: no PlayerBehaviour found in the game.",
                                      "PlayerVehicleAbility: no InputController found in the game."}));
  EXPECT_FALSE(lone.CheckNearbyVehicles());
}

TEST_F(VehicleTest, BulletDamageExplodesTheCarAndThrowsTheDriverOutHurt) {
  EnterByKey();
  ASSERT_TRUE(player->IsDrivingCar());
  Press(kx::KeyCode::W);
  Step(60);
  // 200 leaves the car whole; 100 more, 300 in total, blows it up.
  car.hp->ApplyDamage(200.0f);
  EXPECT_FALSE(car.hp->WasExplode());
  car.hp->ApplyDamage(100.0f);
  ASSERT_TRUE(car.hp->WasExplode());
  EXPECT_TRUE(car.hp->_explosionSound->IsPlaying());
  EXPECT_TRUE(car.hp->_flameEffect->IsPlaying());
  EXPECT_FALSE(car.engine->IsPlaying());
  EXPECT_FALSE(player->IsDrivingCar());
  EXPECT_FALSE(car.vehicle->IsPlayerIn());
  EXPECT_FLOAT_EQ(hp->_hp, 60.0f);
  // The paint keeps a fifth of its red: 0.8 becomes 0.16. Darkening it again would give 0.032,
  // which the later check rules out.
  EXPECT_NEAR(car.paint->GetMaterial().color.x, 0.8f * 0.2f, 1e-5f);
  const kx::Vec3 exit = car.stand->GetTransform().Position();
  EXPECT_NEAR(playerObject->GetTransform().Position().x, exit.x, 0.05f);

  // The wreck stays put, dark and out of reach, whatever the keys do.
  Step(30);
  // Taken 30 frames after the blast; W stays down for the next 60 frames and must not move the
  // wreck.
  const kx::Vec3 wreck = car.Position();
  Step(60);
  Release(kx::KeyCode::W);
  EXPECT_LT(glm::distance(car.Position(), wreck), 0.05f);
  car.hp->Explode();
  car.hp->ApplyDamage(50.0f);
  EXPECT_FLOAT_EQ(hp->_hp, 60.0f) << "one explosion hurts once";
  EXPECT_NEAR(car.paint->GetMaterial().color.x, 0.8f * 0.2f, 1e-5f) << "burnt once";
  EXPECT_FALSE(ability->CheckNearbyVehicles());
}

TEST_F(VehicleTest, AnEmptyCarExplodesWithoutTouchingTheOnFootPlayer) {
  // The player stands 10 m to the side and on foot, so the driver's share of the damage must not
  // reach it.
  playerObject->GetTransform().SetPosition(kx::Vec3(-10.0f, 0.0f, 0.0f));
  car.hp->Explode();
  Step(1);
  EXPECT_TRUE(car.hp->WasExplode());
  EXPECT_FLOAT_EQ(hp->_hp, 100.0f);
  EXPECT_FALSE(player->IsDrivingCar());
}

TEST_F(VehicleTest, ASoldierRunOverByTheDrivenCarDies) {
  kx::Scene& s = TestScene();
  auto& soldier = s.CreateObject("Soldier");
  soldier.SetTag(Tags::Enemy);
  soldier.SetLayer(Layers::kEnemyBase);
  soldier.GetTransform().SetPosition(kx::Vec3(0.0f, 0.0f, 12.0f));
  auto& body = soldier.AddComponent<kx::CharacterCapsule>();
  body.SetHeight(1.8f);
  body.SetRadius(0.35f);
  body.SetCenter(kx::Vec3(0.0f, 0.9f, 0.0f));
  // With a radius of 0.5 this collider reaches beyond the 0.35 capsule, so the car meets it first.
  auto& reach = soldier.AddComponent<kx::CapsuleCollider>();
  reach.SetHeight(1.8f);
  reach.SetRadius(0.5f);
  reach.SetCenter(kx::Vec3(0.0f, 0.9f, 0.0f));
  auto& enemy = soldier.AddComponent<EnemyBehaviour>();
  Step(2);
  kx::Log::Clear();
  EnterByKey();
  Press(kx::KeyCode::W);
  // Runs for at most 300 frames and ends early once the soldier is dead, so a miss fails the check
  // below instead of looping on.
  for (int i = 0; i < 300 && enemy.IsAlive(); ++i) {
    Step(1);
  }
  EXPECT_FALSE(enemy.IsAlive());
  // The car starts at z = 2.5 and the soldier stands at 12; a death before the car passes 6 would
  // have another cause than contact.
  EXPECT_GT(car.Position().z, 6.0f) << "killed by the car's contact, not from afar";
}

TEST_F(VehicleTest, AGamepadEntersDrivesSteersBrakesAndLeaves) {
  // Events go in at the platform, so they pass through the engine's input handling, and a button
  // or axis holds its value until the next event for it.
  auto pad = [this](kx::PadButton b, bool down) {
    _platform->Inject(kx::InputEvent::PadButtonEvent(b, down));
  };
  auto axis = [this](kx::PadAxis a, float v) { _platform->Inject(kx::InputEvent::PadAxisEvent(a, v)); };
  pad(kx::PadButton::DpadUp, true);
  Step(2);
  pad(kx::PadButton::DpadUp, false);
  ASSERT_TRUE(player->IsDrivingCar());
  const kx::Vec3 start = car.Position();
  axis(kx::PadAxis::RightTrigger, 1.0f);
  Step(90);
  axis(kx::PadAxis::LeftX, 1.0f);
  Step(90);
  axis(kx::PadAxis::LeftX, 0.0f);
  axis(kx::PadAxis::RightTrigger, 0.0f);
  EXPECT_GT(car.Position().z - start.z, 3.0f);
  EXPECT_GT(car.object->GetTransform().Forward().x, 0.1f) << "turned right";
  pad(kx::PadButton::B, true);
  Step(150);
  EXPECT_LT(glm::length(car.body->Velocity()), 0.1f);
  pad(kx::PadButton::B, false);
  Step(1);
  // The button was let go after boarding, so this is a new press and means leaving.
  pad(kx::PadButton::DpadUp, true);
  Step(1);
  EXPECT_FALSE(player->IsDrivingCar());
}

// The same car through the touch driving set.
class TouchVehicleTest : public VehicleTest {
 protected:
  void SetUp() override {
    // The flag has to be set before the base SetUp, which builds the scene and its controller.
    touchInput = true;
    VehicleTest::SetUp();
  }
};

TEST_F(TouchVehicleTest, TheTouchDrivingSetEntersDrivesSteersBrakesAndLeaves) {
  auto& drivingSet = TestScene().CreateObject("DrivingButtons");
  auto& walkingSet = TestScene().CreateObject("WalkingButtons");
  touch->_playerInCarObjects = {&drivingSet};
  touch->_playerOutCarObjects = {&walkingSet};
  Step(1);
  EXPECT_TRUE(Prompt());
  touch->Use();
  Step(2);
  ASSERT_TRUE(player->IsDrivingCar());
  EXPECT_TRUE(drivingSet.ActiveSelf());
  EXPECT_FALSE(walkingSet.ActiveSelf());

  const kx::Vec3 start = car.Position();
  // Works like a key held down until the matching Deactivate call, so the car keeps accelerating
  // while it steers.
  touch->CarFwdActivate();
  Step(90);
  touch->CarRightActivate();
  Step(90);
  touch->CarRightDeactivate();
  touch->CarFwdDeactivate();
  EXPECT_GT(car.Position().z - start.z, 3.0f);
  EXPECT_GT(car.object->GetTransform().Forward().x, 0.1f) << "turned right";
  touch->BrakePressed();
  Step(150);
  touch->BrakeDontPressed();
  EXPECT_LT(glm::length(car.body->Velocity()), 0.1f);

  touch->Use();
  Step(1);
  EXPECT_FALSE(player->IsDrivingCar());
  EXPECT_FALSE(drivingSet.ActiveSelf());
  EXPECT_TRUE(walkingSet.ActiveSelf());
}

// Counts how often its object was hidden.
struct HideCounter : kx::Component {
  // ActiveSelf shows the state at the end of a step; the count also reveals a hide that has been
  // undone since.
  int hides = 0;
  void OnDisable() override { ++hides; }
};

TEST_F(VehicleTest, HintHidesWhenOneOfTwoCollidersLeavesAndShowsForTheOneThatStays) {
  auto& zone = TestScene().CreateObject("Zone");
  zone.GetTransform().SetPosition(kx::Vec3(30.0f, 1.0f, 0.0f));
  auto& box = zone.AddComponent<kx::BoxCollider>();
  box.SetSize(kx::Vec3(4.0f, 2.0f, 4.0f));
  box.SetTrigger(true);
  auto& hint = TestScene().CreateObject("Hint");
  auto& counter = hint.AddComponent<HideCounter>();
  // This call is itself a hide, so the later check compares with hidesBefore rather than with 0.
  hint.SetActive(false);
  zone.AddComponent<ArabaBin>().bin = &hint;
  kx::SceneObject* balls[2];
  for (int i = 0; i < 2; ++i) {
    balls[i] = &TestScene().CreateObject("Ball");
    // The balls sit at x = 30 and 31, both inside the zone, which spans 28 to 32.
    balls[i]->GetTransform().SetPosition(kx::Vec3(30.0f + i, 1.0f, 0.0f));
    balls[i]->AddComponent<kx::SphereCollider>().SetRadius(0.2f);
    balls[i]->AddComponent<kx::RigidBody>().SetKinematic(true);
  }
  Step(3);
  EXPECT_TRUE(hint.ActiveSelf());
  const int hidesBefore = counter.hides;
  balls[0]->GetTransform().SetPosition(kx::Vec3(50.0f, 1.0f, 0.0f));
  // Two physics steps: the exit hides the hint, and the ball still inside brings it back.
  Step(1, kx::Time::PhysicsStep());
  Step(1, kx::Time::PhysicsStep());
  EXPECT_EQ(counter.hides, hidesBefore + 1) << "hidden when the first one left";
  EXPECT_TRUE(hint.ActiveSelf()) << "shown again for the one that stays";
  // With no ball left inside, nothing shows the hint again after this exit.
  balls[1]->GetTransform().SetPosition(kx::Vec3(50.0f, 5.0f, 0.0f));
  Step(2, kx::Time::PhysicsStep());
  EXPECT_FALSE(hint.ActiveSelf());
}

}  // namespace
}  // namespace Korvex::test
