#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/TimelineRun.h"

namespace {

// The play scene driven by the combat timeline through the real runner: the rifle on a wall,
// the pistol fired empty and reloaded, a few guns picked, a grenade, then a walk to the west
// gate, where the soldier patrolling outside sees the player, until the game is over.
class CombatTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { run = new kx::test::TimelineRun("combat", 3200); }
  static void TearDownTestSuite() { delete run; }
  static const nlohmann::json& Objects(int frame) { return run->Objects(frame); }
  // The gun in hand: the one weapon the trace shows (the others are put away).
  static std::string Gun(int frame) {
    for (auto it = Objects(frame).begin(); it != Objects(frame).end(); ++it) {
      const std::string& key = it.key();
      if (key.size() > 13 && key.compare(key.size() - 13, 13, "/PlayerWeapon") == 0) {
        return key.substr(0, key.size() - 13);
      }
    }
    return "";
  }
  static const nlohmann::json& Weapon(int frame) { return Objects(frame)[Gun(frame) + "/PlayerWeapon"]; }
  static int Mag(int f) { return Weapon(f)["mag"]; }
  static int Reserve(int f) { return Weapon(f)["reserve"]; }
  static float Hp(int f) { return Objects(f)["Player/PlayerHP"]["hp"]; }

  static inline kx::test::TimelineRun* run = nullptr;
};

TEST_F(CombatTest, TheRunnerPlaysAllFrames) {
  ASSERT_EQ(run->status, 0);
  ASSERT_EQ(run->frames.size(), 3200u);
}

TEST_F(CombatTest, TheRifleFiresAtItsRateWhileTheTriggerIsHeld) {
  ASSERT_EQ(run->frames.size(), 3200u);
  ASSERT_EQ(Gun(29), "AssaultRifle");
  EXPECT_EQ(Mag(29), 30);
  // 110 frames held at one round each 0.12 s, a shot landing on the frame after the gun is ready.
  const int fired = Mag(29) - Mag(139);
  EXPECT_GE(fired, 13);
  EXPECT_LE(fired, 16);
  EXPECT_EQ(Mag(145), Mag(139)) << "nothing more once the trigger is let go";
  EXPECT_EQ(Reserve(139), 90);
}

TEST_F(CombatTest, ThePistolRunsDryAndIsReloadedFromItsReserve) {
  ASSERT_EQ(run->frames.size(), 3200u);
  ASSERT_EQ(Gun(290), "Pistol");
  EXPECT_EQ(Mag(290), 12);
  EXPECT_EQ(Mag(560), 0);
  EXPECT_EQ(Reserve(560), 48) << "an empty gun only clicks";
  EXPECT_TRUE(Weapon(640)["reloading"].get<bool>());
  EXPECT_FALSE(Weapon(730)["reloading"].get<bool>());
  EXPECT_EQ(Mag(730), 12);
  EXPECT_EQ(Reserve(730), 36);
}

TEST_F(CombatTest, NumberKeysChangeGuns) {
  ASSERT_EQ(run->frames.size(), 3200u);
  EXPECT_EQ(Gun(780), "PumpShotgun");
  EXPECT_EQ(Gun(800), "SniperRifle");
  EXPECT_EQ(Gun(850), "LightMachineGun");
}

TEST_F(CombatTest, TheSoldierAtTheWestGateWearsThePlayerDownToTheGameOverPanel) {
  ASSERT_EQ(run->frames.size(), 3200u);
  // Firing in the yard carries to no soldier: they keep their rounds.
  EXPECT_FLOAT_EQ(Hp(1000), 100.0f);
  for (auto it = Objects(1000).begin(); it != Objects(1000).end(); ++it) {
    if (it.key().find("/EnemyBehaviour") != std::string::npos) {
      EXPECT_EQ(it.value()["state"], "Patrol") << it.key();
    }
  }
  // At the gate the patrol outside sees him, comes on and shoots.
  const auto& gate = Objects(2700)["WestGatePatrol/EnemyBehaviour"];
  EXPECT_EQ(gate["state"], "Attack");
  EXPECT_GT(gate["shots"].get<int>(), 0);
  EXPECT_LT(Hp(2700), 100.0f);
  EXPECT_LE(Hp(3199), 0.0f);
  EXPECT_FALSE(Objects(2000)["GameManager/GameManager"]["gameOver"].get<bool>());
  EXPECT_TRUE(Objects(3199)["GameManager/GameManager"]["gameOver"].get<bool>());
}

}  // namespace
