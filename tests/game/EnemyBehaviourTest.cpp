#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMeshScene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/EnemyWeapon.h"
#include "game/flow/Layers.h"
#include "game/flow/Tags.h"
#include "game/player/PlayerBehaviour.h"
#include "game/radar/Radar.h"
#include "game/radar/RadarableObject.h"
#include "game/weapons/EnemyBullet.h"
#include "tests/support/TestEngine.h"

namespace Korvex::test {
namespace {

using State = EnemyBehaviour::EnemyState;

// One static template, since weapons keep a pointer to it and it must outlive every soldier.
const kx::ObjectTemplate& RoundTemplate() {
  static const kx::ObjectTemplate t{"EnemyRound", [](kx::SceneObject& root) {
                                      root.AddComponent<kx::RigidBody>().SetMass(0.01f);
                                      root.AddComponent<kx::SphereCollider>().SetRadius(0.02f);
                                      auto& b = root.AddComponent<EnemyBullet>();
                                      b._startSpeed = 200.0f;
                                      b._damage = 10.0f;
                                    }};
  return t;
}

// Supplies the parameters a soldier uses but a single state without a clip or transitions. Nothing
// moves the body, and a trigger that has been set is not used up by a transition.
std::shared_ptr<kx::AnimationController> SoldierController() {
  auto c = std::make_shared<kx::AnimationController>();
  c->AddFloat("Forward");
  c->AddFloat("Strafe");
  c->AddTrigger("Die");
  c->AddLayer("Base");
  c->AddState(0, "Idle", nullptr);
  return c;
}

// Flat ground, a stand-in player (its behaviour switched off, so the test sets its noise and
// life) and soldiers built like the game's: capsule, trigger, agent, animator, eyes, gun,
// two limbs with kinematic bodies.
class EnemyBehaviourTest : public kx::test::EngineTest {
 protected:
  EnemyBehaviourTest() {
    Layers::Register();
    // As in the game: a soldier's capsule passes through its own hit zones.
    kx::Physics::IgnoreLayerCollision(Layers::kEnemyBase, Layers::kEnemy);
    kx::Scene& s = TestScene();
    auto& ground = s.CreateObject("Ground");
    ground.SetTag(Tags::Ground);
    // The box is 1 high and centred at -0.5, which puts its top at y = 0, where the actors' feet
    // are.
    ground.GetTransform().SetPosition(kx::Vec3(0.0f, -0.5f, 0.0f));
    ground.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(200.0f, 1.0f, 200.0f));
  }

  // The collision rule is global rather than part of the scene, so it has to be undone here or it
  // would reach tests that run later.
  ~EnemyBehaviourTest() override {
    kx::Physics::IgnoreLayerCollision(Layers::kEnemyBase, Layers::kEnemy, false);
  }

  void MakePlayer(const kx::Vec3& at) {
    auto& p = TestScene().CreateObject("Player");
    p.SetTag(Tags::Player);
    p.SetLayer(Layers::kPlayer);
    p.GetTransform().SetPosition(at);
    auto& body = p.AddComponent<kx::CapsuleCollider>();
    body.SetHeight(1.8f);
    body.SetRadius(0.4f);
    // Half the height, so the capsule stands on the object's position instead of being centred on
    // it.
    body.SetCenter(kx::Vec3(0.0f, 0.9f, 0.0f));
    player = &p.AddComponent<PlayerBehaviour>();
    player->SetEnabled(false);
    // Empties the whole log, so call this before the part whose errors a test wants to read.
    kx::Log::Clear();  // the stand-in player misses its input controller
  }

  EnemyBehaviour& MakeSoldier(const kx::Vec3& at, float yaw = 0.0f) {
    kx::Scene& s = TestScene();
    // Declared ahead of the first object and released on return, so the scope covers the whole
    // build, including the fields set after their components were added.
    kx::SceneBuildScope scope(s);
    auto& o = s.CreateObject("Soldier");
    o.SetTag(Tags::Enemy);
    o.SetLayer(Layers::kEnemyBase);
    o.GetTransform().SetPosition(at);
    o.GetTransform().SetEulerAngles(kx::Vec3(0.0f, yaw, 0.0f));
    auto& capsule = o.AddComponent<kx::CharacterCapsule>();
    capsule.SetHeight(1.8f);
    capsule.SetRadius(0.35f);
    capsule.SetCenter(kx::Vec3(0.0f, 0.9f, 0.0f));
    auto& trigger = o.AddComponent<kx::CapsuleCollider>();
    trigger.SetHeight(1.8f);
    trigger.SetRadius(0.5f);
    trigger.SetCenter(kx::Vec3(0.0f, 0.9f, 0.0f));
    o.AddComponent<kx::NavAgent>();
    o.AddComponent<kx::Animator>().SetController(SoldierController());
    auto& eyes = s.CreateObject("Eyes", &o.GetTransform());
    // Eye height and slightly in front of the body. The sight ray starts here, so walls in these
    // tests have to reach above 1.6 to block it.
    eyes.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 1.6f, 0.2f));
    auto& gun = s.CreateObject("Gun", &o.GetTransform());
    gun.GetTransform().SetLocalPosition(kx::Vec3(0.3f, 1.4f, 0.5f));
    auto& weapon = gun.AddComponent<EnemyWeapon>();
    weapon._bulletPrefab = &RoundTemplate();
    weapon._bulletPosition = &gun.GetTransform();
    // Seconds between shots in spite of its name: the rate test sets 2 and expects gaps of 2 s.
    weapon._shootFrequency = 1.0f;
    for (int i = 0; i < 2; ++i) {
      auto& limb = s.CreateObject(i == 0 ? "Chest" : "Head", &o.GetTransform());
      // The hit zones sit inside the soldier's capsule, which is on the other enemy layer; the
      // rule set in the constructor keeps the two from colliding.
      limb.SetLayer(Layers::kEnemy);
      limb.GetTransform().SetLocalPosition(kx::Vec3(0.0f, i == 0 ? 1.2f : 1.65f, 0.0f));
      limb.AddComponent<kx::SphereCollider>().SetRadius(0.15f);
      // Not made kinematic here. The soldier itself does that at start, which the death test
      // relies on and checks.
      limb.AddComponent<kx::RigidBody>().SetMass(5.0f);
    }
    auto& blood = s.CreateObject("Blood", &o.GetTransform());
    auto& effect = blood.AddComponent<kx::ParticleEffect>(kx::ParticleSettings{});
    auto& e = o.AddComponent<EnemyBehaviour>();
    e._visionSettings.visionPosition = &eyes;
    // Walls and the player only. The enemy layers are left out, so the soldier's own limbs cannot
    // stand in the way of its sight.
    e._visionSettings.visionLayers =
        kx::PhysicsLayers::Bit(kx::PhysicsLayers::kDefault) | kx::PhysicsLayers::Bit(Layers::kPlayer);
    e._weaponSettings.weapon = &weapon;
    // Has to stay below the weapon's 1 s between shots, or the soldier reports an error at start.
    e._weaponSettings.timeBeforeShot = 0.5f;
    e._bloodEffect = &effect;
    return e;
  }

  // Sets no layer, so the wall stays on the default one, which the sight ray tests against.
  kx::SceneObject& Wall(const kx::Vec3& at, const kx::Vec3& size) {
    auto& w = TestScene().CreateObject("Wall");
    w.GetTransform().SetPosition(at);
    w.AddComponent<kx::BoxCollider>().SetSize(size);
    return w;
  }

  // Call it after placing whatever paths have to go round, as the bake can take in only what
  // exists by then. A failed assertion here returns from this helper alone, not from the test that
  // called it.
  void BakeNavigation() {
    ASSERT_TRUE(TestScene().System<kx::NavMeshScene>().Bake(kx::Vec3(-60.0f, -2.0f, -60.0f),
                                                            kx::Vec3(60.0f, 6.0f, 60.0f)));
  }

  // Borrowed from the scene: null until MakePlayer runs, then the player made last.
  PlayerBehaviour* player = nullptr;
};

// The noise acts as a radius: 30 reaches a player 10 away but not one 35 away. At a distance of
// 10, a player 60 degrees off the soldier's heading is seen and one 85 degrees off is not. Attack
// needs sight and range together; sound alone, or sight from 50 away, gives a search.
TEST_F(EnemyBehaviourTest, HearingViewAndTheSightRayDecideTheState) {
  struct Case {
    const char* what;
    kx::Vec3 playerAt;
    float noise;
    bool wall;
    State expected;
  };
  // The soldier stands at the origin facing +z.
  const Case cases[] = {
      {"quiet behind", {0, 0, -10}, 0.0f, false, State::Patrol},
      {"firing behind", {0, 0, -10}, 30.0f, false, State::Attack},
      {"firing behind, out of earshot", {0, 0, -35}, 30.0f, false, State::Patrol},
      {"quiet ahead", {0, 0, 10}, 0.0f, false, State::Attack},
      {"quiet 60 degrees off", {8.66f, 0, 5}, 0.0f, false, State::Attack},
      {"quiet 85 degrees off", {9.96f, 0, 0.87f}, 0.0f, false, State::Patrol},
      {"heard through a wall", {0, 0, -10}, 30.0f, true, State::Search},
      {"seen behind a wall", {0, 0, 10}, 0.0f, true, State::Patrol},
      {"seen too far", {0, 0, 50}, 0.0f, false, State::Search},
  };
  for (const Case& c : cases) {
    // Halfway between the two, and from y = -0.5 to 2.5, so it covers the height of the eyes.
    kx::SceneObject* wall =
        c.wall ? &Wall(c.playerAt * 0.5f + kx::Vec3(0, 1, 0), kx::Vec3(6, 3, 0.5f)) : nullptr;
    MakePlayer(c.playerAt);
    player->_noise = c.noise;
    EnemyBehaviour& e = MakeSoldier(kx::Vec3(0.0f));
    Step(2);
    EXPECT_EQ(e.State(), c.expected) << c.what;
    // Only these two states mean that the player was noticed; on patrol there is no noticed point
    // to compare.
    if (c.expected == State::Search || c.expected == State::Attack) {
      EXPECT_NEAR(glm::distance(e._previousPlayerPosition, c.playerAt), 0.0f, 1e-3f) << c.what;
    }
    // The rows share one scene, so each clears away its actors and takes a step for the removal to
    // happen before the next row adds its own.
    TestScene().Remove(e.Object());
    TestScene().Remove(player->Object());
    if (wall) {
      TestScene().Remove(*wall);
    }
    Step(1);
  }
  EXPECT_EQ(kx::Log::Errors(), std::vector<std::string>{});
}

TEST_F(EnemyBehaviourTest, ASearchWalksTowardWhereThePlayerWasHeardOrStandsWithoutIt) {
  // Placed before the bake so that the path has to lead around it. It is wide enough to hide the
  // player from both soldiers: the line from x = -1.5 crosses it at x = -0.75, inside its -3 to 3.
  Wall(kx::Vec3(0, 1, -5), kx::Vec3(6, 3, 0.5f));
  BakeNavigation();
  MakePlayer(kx::Vec3(0, 0, -10));
  player->_noise = 30.0f;
  EnemyBehaviour& seeker = MakeSoldier(kx::Vec3(0.0f));
  seeker._aiBehaviour.searchSettings = EnemyBehaviour::SearchSettings::Search;
  // Left with the default search setting, under which a soldier enters the search but stands
  // still.
  EnemyBehaviour& stayer = MakeSoldier(kx::Vec3(-1.5f, 0.0f, 0.0f));
  Step(30);
  EXPECT_EQ(seeker.State(), State::Search);
  EXPECT_EQ(stayer.State(), State::Search);
  EXPECT_GT(seeker._forward, 0.9f);
  EXPECT_NEAR(glm::distance(seeker.GetComponent<kx::NavAgent>()->Destination(), kx::Vec3(0, 0, -10)), 0.0f,
              1e-3f);
  // The straight way is 10 and the soldier has not moved, so anything longer shows the detour.
  EXPECT_GT(seeker.GetComponent<kx::NavAgent>()->RemainingDistance(), 10.0f);  // around the wall
  EXPECT_EQ(stayer._forward, 0.0f);
  // The player goes quiet: the search goes on for good.
  player->_noise = 0.0f;
  Step(30);
  EXPECT_EQ(seeker.State(), State::Search);
  EXPECT_GT(seeker._forward, 0.9f);
}

TEST_F(EnemyBehaviourTest, ASoldierThatReachedTheLastNoticedPointStandsThereSearching) {
  BakeNavigation();
  MakePlayer(kx::Vec3(0, 0, -10));
  player->_noise = 30.0f;
  // Added after the bake, so it blocks the view without changing the path.
  Wall(kx::Vec3(0, 1, -5), kx::Vec3(6, 3, 0.5f));
  EnemyBehaviour& e = MakeSoldier(kx::Vec3(0.0f));
  e._aiBehaviour.searchSettings = EnemyBehaviour::SearchSettings::Search;
  // One step is enough to hear the player and store the point to search; after that the test takes
  // both senses away.
  Step(1);
  ASSERT_EQ(e.State(), State::Search);
  // From now on the player is neither heard nor seen.
  player->_noise = 0.0f;
  e._visionSettings.visionLayers = kx::PhysicsLayers::Bit(kx::PhysicsLayers::kDefault);
  // Clips move a soldier; here the test carries it to the point it was heading for.
  e.GetTransform().SetPosition(kx::Vec3(0.5f, 0.0f, -10.0f));
  // 1.5 s for the forward value to die down. The check asks for nearly zero rather than exactly
  // zero.
  Step(90);
  EXPECT_EQ(e.State(), State::Search);
  EXPECT_LT(e._forward, 0.01f);
}

TEST_F(EnemyBehaviourTest, ASeenPlayerBeyondTheShootRadiusIsApproachedThenAttacked) {
  BakeNavigation();
  MakePlayer(kx::Vec3(0, 0, 50));
  EnemyBehaviour& e = MakeSoldier(kx::Vec3(0.0f));
  e._aiBehaviour.searchSettings = EnemyBehaviour::SearchSettings::Search;
  // Seen but out of range: the soldier walks towards the player and must hold its fire.
  Step(20);
  EXPECT_EQ(e.State(), State::Search);
  EXPECT_GT(e._forward, 0.5f);
  EXPECT_EQ(e.ShotsFired(), 0);
  e.GetTransform().SetPosition(kx::Vec3(0, 0, 12));  // 38 units away now
  Step(1);
  EXPECT_EQ(e.State(), State::Attack);
  EXPECT_EQ(e._forward, 0.0f);
  // The first shot falls in the very step that starts the attack; the aiming delay does not hold
  // it back.
  EXPECT_EQ(e.ShotsFired(), 1);
}

TEST_F(EnemyBehaviourTest, ShotsAreTheRateApartAndAimWhereThePlayerStoodBeforeTheShot) {
  MakePlayer(kx::Vec3(0, 0, 20));
  EnemyBehaviour& e = MakeSoldier(kx::Vec3(0.0f));
  // With shots 2 s apart, the 300 frames, or 5 s, leave room for the two or more that the
  // comparison needs.
  e._weaponSettings.weapon->_shootFrequency = 2.0f;
  e._weaponSettings.timeBeforeShot = 0.5f;
  std::vector<double> shotTimes;
  std::vector<kx::Vec3> aims;
  std::vector<kx::Vec3> playerAtShot;
  int seen = 0;
  for (int frame = 0; frame < 300; ++frame) {
    // The player walks sideways at 2 m/s, staying in view.
    kx::Transform& p = player->Object().GetTransform();
    // At this pace the player is 10 to the side after 5 s and still 20 ahead, about 27 degrees
    // off, well inside the view.
    p.SetPosition(p.Position() + kx::Vec3(2.0f / 60.0f, 0, 0));
    Step(1);
    // The counter is polled after each step, so time, aim and player position are all taken in the
    // frame of the shot.
    if (e.ShotsFired() > seen) {
      seen = e.ShotsFired();
      shotTimes.push_back(kx::Time::GameTime());
      aims.push_back(e._previousFirePlayerPosition);
      playerAtShot.push_back(p.Position());
    }
  }
  // Has to stop the test on failure, because the next line reads the first entry.
  ASSERT_GE(shotTimes.size(), 2u);
  EXPECT_NEAR(aims[0].x, playerAtShot[0].x, 1e-4f);  // the first shot aims where he is
  // At 2 m/s, a delay of 0.5 s puts the aim 1 m behind the player. The first shot is left out
  // because it has no earlier position to aim at.
  for (size_t i = 1; i < shotTimes.size(); ++i) {
    EXPECT_GE(shotTimes[i] - shotTimes[i - 1], 2.0 - 1e-3);
    // ... the next ones where he was about half a second before.
    EXPECT_NEAR(playerAtShot[i].x - aims[i].x, 1.0f, 0.1f) << "shot " << i;
  }
}

TEST_F(EnemyBehaviourTest, StrafingSideStepsLeftFirstAndFlipsAfterEachStep) {
  MakePlayer(kx::Vec3(0, 0, 10));
  EnemyBehaviour& e = MakeSoldier(kx::Vec3(0.0f));
  e._aiBehaviour.attackMotion = EnemyBehaviour::AttackMotion::Strafe;
  Step(1);
  EXPECT_EQ(e.State(), State::Attack);
  // -1 is a step to the left, and the soldier takes it from the first frame of the attack.
  EXPECT_EQ(e._strafe, -1.0f);
  EXPECT_EQ(e._forward, 0.0f);
  int flips = 0;
  float last = e._strafe;
  for (int i = 0; i < 240; ++i) {  // 4 s of steps of 0.5 to 1.2 s
    Step(1);
    flips += e._strafe != last ? 1 : 0;
    last = e._strafe;
  }
  // Steps of 1.2 s fit three times into 4 s and steps of 0.5 s eight times, so a random length in
  // between has to land from 3 to 8.
  EXPECT_GE(flips, 3);
  EXPECT_LE(flips, 8);
}

TEST_F(EnemyBehaviourTest, APatrolWaitsAtEachPointAndARouteOfOneKeepsStandingThere) {
  BakeNavigation();
  MakePlayer(kx::Vec3(0, 0, -50));  // far behind, quiet
  std::vector<kx::SceneObject*> points;
  for (int i = 0; i < 3; ++i) {
    points.push_back(&TestScene().CreateObject("Point"));
    points.back()->GetTransform().SetPosition(kx::Vec3(10.0f * static_cast<float>(i), 0.0f, 10.0f));
  }
  EnemyBehaviour& e = MakeSoldier(kx::Vec3(0.0f));
  for (auto* p : points) {
    // The second value is the wait in seconds. There are three points because a route of two is
    // reported as an error.
    e._patrollingSettings.waypoints.push_back({p, 1.0f});
  }
  Step(5);
  EXPECT_GT(e._forward, 0.2f);  // walking to point 0
  // Half a unit short of point 0, which is close enough to count as having arrived.
  e.GetTransform().SetPosition(kx::Vec3(0.0f, 0.0f, 9.5f));
  Step(30);  // on point 0: 0.5 s of its 1 s wait
  EXPECT_EQ(e._waypointIndex, 0);
  EXPECT_LT(e._forward, 0.1f);
  // 70 steps since the arrival are about 1.17 s, past the 1 s wait, so the route moves on.
  Step(40);
  EXPECT_EQ(e._waypointIndex, 1);
  Step(10);  // walking to point 1 now
  EXPECT_GT(e._forward, 0.5f);
  EXPECT_EQ(e.State(), State::Patrol);

  EnemyBehaviour& lone = MakeSoldier(kx::Vec3(-20.0f, 0.0f, 10.0f));
  auto& only = TestScene().CreateObject("Only");
  only.GetTransform().SetPosition(kx::Vec3(-20.0f, 0.0f, 10.0f));
  lone._patrollingSettings.waypoints.push_back({&only, 0.5f});
  // 2 s are four waits of 0.5 s, so the index has had time to advance and must have come back to 0
  // each time.
  Step(120);
  EXPECT_EQ(lone._waypointIndex, 0);
  EXPECT_LT(lone._forward, 0.01f);
}

TEST_F(EnemyBehaviourTest, WhileThePlayerIsDeadSoldiersPatrolAndKeepTheirState) {
  MakePlayer(kx::Vec3(0, 0, 10));
  EnemyBehaviour& e = MakeSoldier(kx::Vec3(0.0f));
  Step(1);
  ASSERT_EQ(e.State(), State::Attack);
  const int shots = e.ShotsFired();
  player->_isAlive = false;
  // 2 s, twice the time between shots, so a soldier still firing would raise the count.
  Step(120);
  EXPECT_EQ(e.State(), State::Attack);
  EXPECT_EQ(e.ShotsFired(), shots);
}

TEST_F(EnemyBehaviourTest, DamageEqualToTheHealthLeftKillsAndDamageToTheDeadIsIgnored) {
  MakePlayer(kx::Vec3(0, 0, -50));
  EnemyBehaviour& e = MakeSoldier(kx::Vec3(0.0f));
  Step(1);
  e.ApplyDamage(40.0f, kx::Vec3(0, 1.5f, 0));
  EXPECT_TRUE(e.IsAlive());
  EXPECT_TRUE(e._bloodEffect->IsPlaying());
  EXPECT_EQ(e._bloodEffect->GetTransform().Position(), kx::Vec3(0, 1.5f, 0));
  // 40 and 60 add up to exactly the starting health: reaching zero already kills, and the health
  // does not need to drop below it.
  e.ApplyDamage(60.0f, kx::Vec3(0, 1.2f, 0));
  EXPECT_FALSE(e.IsAlive());
  // Stopped by hand so that the next hit would show if it started the effect again.
  e._bloodEffect->Stop(true);
  e.ApplyDamage(10.0f, kx::Vec3(0, 1.0f, 0));
  EXPECT_FALSE(e._bloodEffect->IsPlaying());
  EXPECT_EQ(e.HP(), 0.0f);
}

TEST_F(EnemyBehaviourTest, DeathAsRagdollOrByAnimationTheDotAtOnceTheBodyAfterTheDelay) {
  kx::Scene& s = TestScene();
  // The soldier's radar dot needs a radar on the canvas, found by its tag, and the player as its
  // centre.
  auto& canvas = s.CreateObject("HUD").AddComponent<kx::Canvas>();
  auto& radarRect = kx::UiRect::Create(s, "Radar", &canvas.GetTransform());
  radarRect.Place(kx::Vec2(0.5f), kx::Vec2(0.5f), kx::Vec2(0.5f), kx::Vec2(0), kx::Vec2(300, 300));
  radarRect.Object().AddComponent<kx::UiImage>();
  radarRect.Object().SetTag(Tags::Radar);
  // Static, since the radar components keep only a pointer to it.
  static const kx::ObjectTemplate dot{"Dot", [](kx::SceneObject& root) {
                                        root.AddComponent<kx::UiRect>().SetSizeDelta(kx::Vec2(10, 10));
                                        root.AddComponent<kx::UiImage>();
                                      }};
  MakePlayer(kx::Vec3(0, 0, -50));
  radarRect.Object().AddComponent<Radar>()._player = &player->Object();
  for (bool ragdoll : {true, false}) {
    EnemyBehaviour& e = MakeSoldier(kx::Vec3(ragdoll ? 5.0f : -5.0f, 0.0f, 0.0f));
    e._deathSettings.isRagdolled = ragdoll;
    e.Object().AddComponent<RadarableObject>()._radarableImagePrefab = &dot;
    auto& item = s.CreateObject("Rifle", &e.GetTransform());
    item.GetTransform().SetLocalPosition(kx::Vec3(0.3f, 1.0f, 0.3f));
    item.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(0.1f, 0.1f, 0.9f));
    item.AddComponent<kx::RigidBody>().SetMass(3.0f);
    e._deathSettings.items.push_back(&item);
    // Start-up happens in this step: the dot appears and the bodies become kinematic.
    Step(1);
    kx::Ref<kx::SceneObject> dotObject = e.GetComponent<RadarableObject>()->Dot();
    ASSERT_TRUE(dotObject);
    // Collected while the rifle is still a child, so the list holds its body besides those of the
    // limbs. The pointers stay good after death because the objects last until the delay is over.
    std::vector<kx::RigidBody*> bodies;
    e.Object().GetComponentsInChildren<kx::RigidBody>(bodies, true);
    for (auto* b : bodies) {
      EXPECT_TRUE(b->IsKinematic());  // the ragdoll follows the animation while alive
    }
    kx::Ref<kx::SceneObject> body = &e.Object();
    kx::Ref<kx::SceneObject> rifle = &item;
    e.EnemyDie();
    e.EnemyDie();  // only once
    Step(1);
    // The dot goes within one step although the body stays for many seconds more.
    EXPECT_FALSE(dotObject);
    EXPECT_FALSE(e.GetComponent<kx::CharacterCapsule>()->Enabled());
    EXPECT_FALSE(e.GetComponent<kx::NavAgent>()->Enabled());
    // Items are let go at death in both variants and fall by physics, apart from the body.
    EXPECT_EQ(item.GetTransform().Parent(), nullptr);
    EXPECT_FALSE(item.GetComponent<kx::RigidBody>()->IsKinematic());
    kx::Animator& animator = *e.GetComponent<kx::Animator>();
    // A ragdoll hands the limbs to physics, so the animator has to be off; the other variant keeps
    // it running to play the death.
    if (ragdoll) {
      EXPECT_FALSE(animator.Enabled());
      for (auto* b : bodies) {
        EXPECT_FALSE(b->IsKinematic());
      }
    } else {
      EXPECT_TRUE(animator.Enabled());
      // Still set a step later because the test controller has no transition that would use it up.
      EXPECT_TRUE(animator.GetTrigger(kx::Animator::StringToHash("Die")));
    }
    // 19 s after death both are still there; 62 steps more go just past 20 s, when the body and
    // its dropped item are removed.
    Step(60 * 19);
    EXPECT_TRUE(body);
    EXPECT_TRUE(rifle);
    Step(62);
    EXPECT_FALSE(body);
    EXPECT_FALSE(rifle);
  }
  EXPECT_EQ(kx::Log::Errors(), std::vector<std::string>{});
}

TEST_F(EnemyBehaviourTest, ACarKillsOnContactOnlyWhileThePlayerDrives) {
  MakePlayer(kx::Vec3(0, 0, -50));
  EnemyBehaviour& e = MakeSoldier(kx::Vec3(0.0f));
  auto& car = TestScene().CreateObject("Car");
  car.SetTag(Tags::Car);
  car.GetTransform().SetPosition(kx::Vec3(0, 0.8f, 8));
  car.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(2, 1.5f, 4));
  auto& body = car.AddComponent<kx::RigidBody>();
  // Kinematic, so the car goes exactly where MovePosition sends it and is not stopped by the
  // soldier.
  body.SetKinematic(true);
  Step(2);
  // The car is 4 long, so centred at z = 1 it covers -1 to 3 and overlaps the soldier at the
  // origin.
  body.MovePosition(kx::Vec3(0, 0.8f, 1));
  Step(3);
  EXPECT_TRUE(e.IsAlive());
  // Backs off to z = 6 to 10, clear of the soldier, so that the second approach makes a new
  // contact with the player now driving.
  body.MovePosition(kx::Vec3(0, 0.8f, 8));
  Step(3);
  player->SetIsDrivingCar(true);
  body.MovePosition(kx::Vec3(0, 0.8f, 1));
  Step(3);
  EXPECT_FALSE(e.IsAlive());
}

TEST_F(EnemyBehaviourTest, BadSceneValuesGiveTheirLinesAndTheSoldierGoesOn) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(EnemyBehaviour&);
    std::string line;
  };
  const Case cases[] = {
      {"aim delay above the rate", [](EnemyBehaviour& e) { e._weaponSettings.timeBeforeShot = 1.5f; },
       "EnemyBehaviour: WeaponSettings.timeBeforeShot has to be more or equal 0 and less than "
       "EnemyWeapon.shootFrequency"},
      {"aim delay below zero", [](EnemyBehaviour& e) { e._weaponSettings.timeBeforeShot = -0.1f; },
       "EnemyBehaviour: WeaponSettings.timeBeforeShot has to be more or equal 0 and less than "
       "EnemyWeapon.shootFrequency"},
      {"route of two",
       [](EnemyBehaviour& e) {
         // The soldier serves as its own waypoint; only the number of points matters to this row.
         e._patrollingSettings.waypoints = {{&e.Object(), 1.0f}, {&e.Object(), 1.0f}};
       },
       "EnemyBehaviour: PatrollingSettings amount of waypoints has to be more than 2 or equal 0"},
      {"wrong tag", [](EnemyBehaviour& e) { e.Object().SetTag("Untagged"); },
       "EnemyBahaviour: Soldier has no tag starting with Enemy..."},
      {"wrong layer", [](EnemyBehaviour& e) { e.Object().SetLayer(kx::PhysicsLayers::kDefault); },
       "EnemyBahaviour: Soldier has to be on the layer EnemyBase."},
      {"no weapon", [](EnemyBehaviour& e) { e._weaponSettings.weapon = nullptr; },
       "EnemyBehaviour: Soldier has no weapon, so it cannot shoot."},
      {"no eyes", [](EnemyBehaviour& e) { e._visionSettings.visionPosition = nullptr; },
       "EnemyBehaviour: Soldier has no vision position, so it cannot see."},
  };
  MakePlayer(kx::Vec3(0, 0, 10));
  // Within earshot at 10 away, so even the row without eyes notices the player, which the state
  // check below depends on.
  player->_noise = 30.0f;
  for (const Case& c : cases) {
    kx::Log::Clear();
    EnemyBehaviour& e = MakeSoldier(kx::Vec3(0.0f));
    // Runs before the first step, because the settings are checked when the soldier starts.
    c.spoil(e);
    Step(2);
    // Exactly one line after two steps: a bad value brings no second complaint and is not
    // repeated.
    EXPECT_EQ(kx::Log::Errors(), (std::vector<std::string>{c.line})) << c.what;
    EXPECT_NE(e.State(), State::Patrol) << c.what << ": the soldier still heard the player";
    TestScene().Remove(e.Object());
    Step(1);
  }
}

TEST_F(EnemyBehaviourTest, WithoutAPlayerTheSoldierSaysSoAndStandsIdle) {
  EnemyBehaviour& e = MakeSoldier(kx::Vec3(0.0f));
  // Ten steps and still a single line, so the missing player is reported once and not on every
  // frame.
  Step(10);
  EXPECT_EQ(kx::Log::Errors(), (std::vector<std::string>{"EnemyBehaviour: no Player found in the game."}));
  EXPECT_EQ(e.State(), State::Patrol);
  EXPECT_TRUE(e.IsAlive());
}

}  // namespace
}  // namespace Korvex::test
