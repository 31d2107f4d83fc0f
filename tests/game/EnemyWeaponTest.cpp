/*
 * Fires an enemy gun in a bare scene and checks the bullet, the sound, the flash and the reload.
 * The fixture wires the gun by hand and runs one frame, so each test begins with a gun ready to
 * shoot. A test then calls Fire with a target point, steps frames and reads the bullets back from
 * the scene. The timings rest on two numbers of the fixture: a reload of 0.5 s and a bullet life
 * of 1 s.
 */
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleEffect.h"
#include "game/enemies/EnemyWeapon.h"
#include "game/weapons/EnemyBullet.h"
#include "tests/support/TestEngine.h"

namespace Korvex::test {
namespace {

// A gun at head height facing +z, its muzzle half a metre ahead, with a sound and a flash.
class EnemyWeaponTest : public kx::test::EngineTest {
 protected:
  void SetUp() override {
    kx::Scene& s = TestScene();
    auto& gunObject = s.CreateObject("Gun");
    gunObject.GetTransform().SetPosition(kx::Vec3(0.0f, 1.5f, 0.0f));
    auto& muzzle = s.CreateObject("Muzzle", &gunObject.GetTransform());
    muzzle.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 0.0f, 0.5f));
    sound = &gunObject.AddComponent<kx::AudioSource>();
    // 22050 samples at 22050 Hz last one second, so the sound is still running when the reload
    // test looks at it 10 frames after the shot.
    std::vector<float> bang(22050, 0.1f);
    sound->SetClip(kx::AudioClip::FromSamples("Bang", bang, 1, 22050));
    kx::ParticleSettings flashSettings;
    // Off at start, so a playing flash can only come from a shot.
    flashSettings.playOnStart = false;
    flashSettings.rate = 100.0f;
    flash = &muzzle.AddComponent<kx::ParticleEffect>(flashSettings);
    gun = &gunObject.AddComponent<EnemyWeapon>();
    gun->_bulletPrefab = &round;
    gun->_bulletPosition = &muzzle.GetTransform();
    gun->_bulletLifeTime = 1.0f;
    gun->_shootFrequency = 0.5f;
    gun->_fireSound = sound;
    gun->_fireParticleSystem = flash;
    // The fields have to be set before this first frame; a gun without bullet or muzzle reports it
    // when it starts.
    Step(1);
  }

  // Searches the scene anew on each call, so bullets whose life time is over drop out of the
  // result.
  std::vector<EnemyBullet*> Bullets() {
    std::vector<EnemyBullet*> out;
    TestScene().FindObjectsOfType(out);
    return out;
  }
  kx::Vec3 Muzzle() const { return gun->_bulletPosition->Position(); }

  // The gun keeps a pointer to this template, so it belongs to the fixture and not to SetUp.
  kx::ObjectTemplate round{"Round", [](kx::SceneObject& root) {
                             root.AddComponent<kx::RigidBody>().SetMass(0.01f);
                             root.AddComponent<kx::SphereCollider>().SetRadius(0.02f);
                             root.AddComponent<EnemyBullet>()._startSpeed = 60.0f;
                           }};
  EnemyWeapon* gun = nullptr;
  kx::AudioSource* sound = nullptr;
  kx::ParticleEffect* flash = nullptr;
};

TEST_F(EnemyWeaponTest, TwoFireCallsInOneFrameMakeOneBulletAndAShotWhileReloadingIsSilent) {
  gun->Fire(kx::Vec3(0.0f, 1.5f, 30.0f));
  gun->Fire(kx::Vec3(0.0f, 1.5f, 30.0f));
  ASSERT_EQ(Bullets().size(), 1u);
  EnemyBullet& b = *Bullets()[0];
  EXPECT_EQ(b.MasterOfBullet(), &gun->GetTransform());
  EXPECT_FALSE(gun->CanShoot());
  EXPECT_TRUE(sound->IsPlaying());
  EXPECT_TRUE(flash->IsPlaying());

  Step(10);
  const float soundAt = sound->Time();
  EXPECT_GT(soundAt, 0.0f);
  // 10 frames are about 0.17 s, well inside the 0.5 s reload. The call must neither make a bullet
  // nor start the sound from the beginning.
  gun->Fire(kx::Vec3(0.0f, 1.5f, 30.0f));
  EXPECT_EQ(Bullets().size(), 1u);
  EXPECT_FLOAT_EQ(sound->Time(), soundAt) << "not restarted while reloading";
  // Together with the 10 frames before, 70 frames or about 1.17 s have passed, more than the
  // bullet's life of 1 s.
  Step(60);
  EXPECT_TRUE(Bullets().empty()) << "removed after its life time";
}

TEST_F(EnemyWeaponTest, ABulletFiredAtAPointBehindTheMuzzleStartsThereAndFliesToThePoint) {
  const kx::Vec3 behind(3.0f, 1.0f, -20.0f);
  // Read before the shot, because firing turns the muzzle.
  const kx::Vec3 start = Muzzle();
  gun->Fire(behind);
  ASSERT_EQ(Bullets().size(), 1u);
  EnemyBullet& b = *Bullets()[0];
  EXPECT_NEAR(glm::distance(b.GetTransform().Position(), start), 0.0f, 1e-4f);
  const kx::Vec3 aim = glm::normalize(behind - start);
  // The dot product of two unit vectors is 1 only when they point the same way.
  EXPECT_NEAR(glm::dot(gun->_bulletPosition->Forward(), aim), 1.0f, 1e-4f) << "the muzzle is turned first";
  Step(12);
  const kx::Vec3 flown = b.GetTransform().Position() - start;
  // The bullet must have covered some distance first, or the direction taken from its path would
  // mean little.
  ASSERT_GT(glm::length(flown), 5.0f);
  EXPECT_NEAR(glm::dot(glm::normalize(flown), aim), 1.0f, 1e-4f);
}

TEST_F(EnemyWeaponTest, TheGunIsReadyAgainAfterItsFrequencyInGameTime) {
  gun->Fire(kx::Vec3(0.0f, 1.5f, 30.0f));
  Step(27);  // 0.45 s
  EXPECT_FALSE(gun->CanShoot());
  kx::Time::SetTimeScale(0.0f);
  // With a time scale of 0 these 60 frames add no game time, so the reload still stands at 0.45 s
  // afterwards.
  Step(60);
  EXPECT_FALSE(gun->CanShoot()) << "a pause holds the reload";
  kx::Time::SetTimeScale(1.0f);
  Step(6);  // 0.55 s
  EXPECT_TRUE(gun->CanShoot());
  EXPECT_FLOAT_EQ(gun->ShootFrequency(), 0.5f);
  gun->Fire(kx::Vec3(0.0f, 1.5f, 30.0f));
  // The first bullet is 0.55 s old, short of its 1 s life, so both are found.
  EXPECT_EQ(Bullets().size(), 2u) << "the first is still in the air";
  EXPECT_FALSE(gun->CanShoot());
}

TEST_F(EnemyWeaponTest, AGunWithoutMuzzleOrBulletIsReportedAndFiresNothing) {
  auto& bare = TestScene().CreateObject("Bare").AddComponent<EnemyWeapon>();
  Step(1);
  // The whole error list is compared, so the missing sound and flash must go unreported: a gun may
  // do without them.
  EXPECT_EQ(kx::Log::Errors(), (std::vector<std::string>{"EnemyWeapon: Bare has no bullet template.",
                                                         "EnemyWeapon: Bare has no bullet position."}));
  bare.Fire(kx::Vec3(0.0f, 0.0f, 10.0f));
  EXPECT_TRUE(Bullets().empty());
  EXPECT_FALSE(bare.CanShoot());
}

}  // namespace
}  // namespace Korvex::test
