/*
 * These tests check the bot's decisions without a scene: they fill in a BotSenses by hand and
 * examine the BotIntent that Decide returns. Target choice and turning are static functions,
 * checked with tables of inputs and results. Decide remembers things between calls, such as the
 * burst and the sideways leg, so table cases start with a fresh brain while the timing tests feed
 * one brain frame after frame. Facing supplies the ideal firing situation, from which each test
 * changes only what it is about.
 */
#include "game/bot/BotBrain.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace Korvex {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A soldier 10 m ahead, seen and under the crosshair, a full magazine, the view on him.
BotSenses Facing() {
  BotSenses s;
  s.dt = kDt;
  s.cameraPosition = kx::Vec3(0.0f, 1.6f, 0.0f);
  s.hasTarget = true;
  s.targetChest = kx::Vec3(0.0f, 1.6f, 10.0f);
  s.steerPoint = kx::Vec3(0.0f, 0.0f, 10.0f);
  // Worked out from the two positions set above, so it has to come after them. The aim error is
  // then zero, and tests add their own offset to it.
  s.view = BotBrain::ViewAngles(s.cameraPosition, s.targetChest);
  s.lineOfSight = true;
  s.crosshairOnTarget = true;
  s.bulletsInMag = 30;
  s.magCapacity = 30;
  s.bulletsAmount = 60;
  return s;
}

TEST(BotBrainTest, PicksTheNearestLivingSoldier) {
  struct Case {
    const char* what;
    std::vector<BotSoldier> soldiers;
    int expected;
  };
  // In the first row the distances are 30, about 7.1 and 20, so index 1 wins. On the roof the
  // soldier is about 12.4 m away; measured on the ground alone he would be 3 m away and wrongly
  // chosen.
  const Case cases[] = {
      {"nearest of three", {{{0, 0, 30}, true}, {{5, 0, 5}, true}, {{-20, 0, 0}, true}}, 1},
      {"a dead one nearer is passed over", {{{0, 0, 2}, false}, {{0, 0, 12}, true}, {{0, 0, 9}, true}}, 2},
      {"height counts too (a sniper on a roof)", {{{0, 12, 3}, true}, {{0, 0, 8}, true}}, 1},
      {"a tie keeps the first", {{{3, 0, 0}, true}, {{-3, 0, 0}, true}}, 0},
      {"none alive", {{{0, 0, 1}, false}, {{0, 0, 2}, false}}, -1},
      {"none at all", {}, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BotBrain::PickNearest(kx::Vec3(0.0f), c.soldiers), c.expected) << c.what;
  }
}

TEST(BotBrainTest, FightsTheNearestSoldierInSightWithinRangeAndKeepsHim) {
  constexpr float kRange = 38.0f;
  struct Case {
    const char* what;
    std::vector<BotSoldier> soldiers;
    // Index of the soldier fought so far, or -1 for none.
    int current;
    int expected;
  };
  // The flags are alive, then in sight. The rows fence in the limits: an unseen soldier at 5 m
  // goes before one in sight, an unseen one at 8 m does not. The current one at 30 m is kept
  // against 24 m but given up for 10 m.
  const Case cases[] = {
      {"the one in sight before a nearer one behind a wall",
       {{{0, 0, 8}, true, false}, {{0, 0, 25}, true, true}},
       -1,
       1},
      {"none in sight: the nearest", {{{0, 0, 8}, true, false}, {{0, 0, 25}, true, false}}, -1, 0},
      {"in sight but out of range counts as unseen",
       {{{0, 0, 8}, true, false}, {{0, 0, 60}, true, true}},
       -1,
       0},
      {"the nearest of two in sight", {{{0, 0, 30}, true, true}, {{0, 0, 12}, true, true}}, -1, 1},
      {"the one fought is kept while not much farther",
       {{{0, 0, 30}, true, true}, {{0, 0, 24}, true, true}},
       0,
       0},
      {"but not when another is much nearer", {{{0, 0, 30}, true, true}, {{0, 0, 10}, true, true}}, 0, 1},
      {"nor once he is out of sight", {{{0, 0, 20}, true, false}, {{0, 0, 24}, true, true}}, 0, 1},
      {"a dead one in sight is passed over", {{{0, 0, 5}, false, true}, {{0, 0, 30}, true, false}}, -1, 1},
      {"one a few metres off, unseen, before one in sight",
       {{{0, 0, 20}, true, true}, {{3, 0, 4}, true, false}},
       0,
       1},
      {"none alive", {{{0, 0, 5}, false, true}}, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BotBrain::PickTarget(kx::Vec3(0.0f), c.soldiers, c.current, kRange), c.expected) << c.what;
  }
}

TEST(BotBrainTest, TurnsTheShortWayRoundAndNoFasterThanItsRate) {
  struct Case {
    kx::Vec2 view, wanted;
    float max;
    kx::Vec2 expected;
  };
  // In the fourth row the wanted turn is 50 long and the limit 5, so both axes are scaled by a
  // tenth to (3, 4). Limiting each axis by itself would give (5, 5) and bend the path of the view.
  const Case cases[] = {
      {{10, 0}, {12, -1}, 5, {2, -1}},         // within the bound: the whole way
      {{350, 0}, {10, 0}, 5, {5, 0}},          // across north, clockwise
      {{10, 0}, {350, 0}, 5, {-5, 0}},         // and back
      {{0, 0}, {30, 40}, 5, {3, 4}},           // both axes shrink together
      {{-170, 10}, {170, 10}, 100, {-20, 0}},  // -170 and 170 are 20 apart
  };
  for (const Case& c : cases) {
    const kx::Vec2 t = BotBrain::BoundedTurn(c.view, c.wanted, c.max);
    EXPECT_NEAR(t.x, c.expected.x, 1e-3f) << c.view.x << " -> " << c.wanted.x;
    EXPECT_NEAR(t.y, c.expected.y, 1e-3f) << c.view.y << " -> " << c.wanted.y;
  }

  // A soldier behind: frame after frame the turn stays within the rate and the aim arrives.
  BotBrain brain;
  BotSenses s = Facing();
  // Sight and crosshair stay true throughout, so the aim error alone holds the fire back until the
  // turn is nearly done.
  s.view = kx::Vec2(s.view.x + 180.0f, 0.0f);
  const float bound = brain._settings.turnRate * kDt;
  int frames = 0;
  for (; frames < 600; ++frames) {
    const BotIntent i = brain.Decide(s);
    ASSERT_LE(std::hypot(i.turn.x, i.turn.y), bound + 1e-4f) << "frame " << frames;
    if (i.fire) {
      break;
    }
    // Nothing else applies the turn here, so the test adds it to the view; without this the brain
    // would see the same error in every frame.
    s.view += i.turn;
  }
  // Half a turn at 220 degrees a second takes a little over 0.8 s, not a frame.
  EXPECT_GE(frames, static_cast<int>(180.0f / bound) - 1);
  EXPECT_LT(frames, 120);
}

TEST(BotBrainTest, FiresOnlyWithTheSoldierInSightAndUnderTheCrosshair) {
  struct Case {
    const char* what;
    bool lineOfSight, crosshair;
    float aimError;
    int mag;
    bool reloading;
    bool fires;
  };
  // Each row after the first spoils a single condition. The reloading row keeps 12 rounds in the
  // magazine, so that only the reload can be what stops the fire.
  const Case cases[] = {
      {"seen, on the crosshair, aimed", true, true, 0.0f, 30, false, true},
      {"a wall between", false, true, 0.0f, 30, false, false},
      {"the crosshair ray ends on something else", true, false, 0.0f, 30, false, false},
      {"the aim still far off", true, true, 30.0f, 30, false, false},
      {"an empty magazine", true, true, 0.0f, 0, false, false},
      {"in the middle of a reload", true, true, 0.0f, 12, true, false},
  };
  for (const Case& c : cases) {
    BotBrain brain;
    BotSenses s = Facing();
    s.lineOfSight = c.lineOfSight;
    s.crosshairOnTarget = c.crosshair;
    s.view.x += c.aimError;
    s.bulletsInMag = c.mag;
    s.reloading = c.reloading;
    EXPECT_EQ(brain.Decide(s).fire, c.fires) << c.what;
  }
}

TEST(BotBrainTest, FiresInBurstsWithPausesBetween) {
  BotBrain brain;
  const BotSenses s = Facing();
  std::vector<bool> fire;
  for (int f = 0; f < 120; ++f) {
    fire.push_back(brain.Decide(s).fire);
  }
  // The pause starts at a large number so that the first real one replaces it.
  int bursts = 0, longestBurst = 0, shortestPause = 1000, on = 0, off = 0;
  for (size_t f = 0; f < fire.size(); ++f) {
    on = fire[f] ? on + 1 : 0;
    longestBurst = std::max(longestBurst, on);
    // A pause is measured only when a new burst ends it, so one cut off by the last frame does not
    // count. This must come before the pause counter is reset below.
    if (fire[f] && f > 0 && !fire[f - 1]) {
      shortestPause = std::min(shortestPause, off);
    }
    off = fire[f] ? 0 : off + 1;
    bursts += fire[f] && (f == 0 || !fire[f - 1]) ? 1 : 0;
  }
  const BotSettings& k = brain._settings;
  EXPECT_TRUE(fire.front()) << "the first frame on aim fires";
  // A burst starts at the beginning of each cycle, so a cycle begun but not finished within the 2
  // s counts too. With a cycle of 0.75 s, bursts would start at 0, 0.75 and 1.5 s, and 2.67 rounds
  // up to 3.
  EXPECT_EQ(bursts, static_cast<int>(std::ceil(2.0f / (k.burstSeconds + k.burstPauseSeconds))));
  EXPECT_NEAR(longestBurst, k.burstSeconds / kDt, 1.0f);
  EXPECT_NEAR(shortestPause, k.burstPauseSeconds / kDt, 1.0f);
}

TEST(BotBrainTest, ReloadsWhenEmptyAndTopsUpOnlyOutOfSight) {
  struct Case {
    const char* what;
    int mag, reserve;
    bool lineOfSight, reloading;
    bool reloads;
  };
  // An empty magazine is reloaded even in full view of the soldier, while a low one waits until he
  // is out of sight. Both need rounds in reserve and no reload under way.
  const Case cases[] = {
      {"empty, rounds in reserve", 0, 60, true, false, true},
      {"empty and nothing to load", 0, 0, true, false, false},
      {"already reloading", 0, 60, true, true, false},
      {"low, out of sight", 9, 60, false, false, true},
      {"low, but he is in sight: keep shooting", 9, 60, true, false, false},
      {"more than half left, out of sight", 20, 60, false, false, false},
      {"full", 30, 60, false, false, false},
  };
  for (const Case& c : cases) {
    BotBrain brain;
    BotSenses s = Facing();
    s.bulletsInMag = c.mag;
    s.bulletsAmount = c.reserve;
    s.lineOfSight = c.lineOfSight;
    // The crosshair follows the line of sight, since it cannot rest on a soldier who is hidden.
    s.crosshairOnTarget = c.lineOfSight;
    s.reloading = c.reloading;
    EXPECT_EQ(brain.Decide(s).reload, c.reloads) << c.what;
  }
}

TEST(BotBrainTest, TakesALoadedGunOnlyWhenTheOneInHandIsDry) {
  struct Case {
    const char* what;
    int mag, reserve, loaded;
    bool reloading;
    int weapon;
  };
  // The expected value is the index of the gun to take, and -1 means keep the one in hand. A
  // change needs an empty magazine, an empty reserve, no reload under way and another loaded gun.
  const Case cases[] = {
      {"dry, another gun has rounds", 0, 0, 3, false, 3},
      {"dry, and so is every other gun", 0, 0, -1, false, -1},
      {"an empty magazine with a reserve is reloaded instead", 0, 30, 3, false, -1},
      {"rounds in the magazine", 5, 0, 3, false, -1},
      {"the last reload still going in", 0, 0, 3, true, -1},
  };
  for (const Case& c : cases) {
    BotBrain brain;
    BotSenses s = Facing();
    s.bulletsInMag = c.mag;
    s.bulletsAmount = c.reserve;
    s.loadedWeapon = c.loaded;
    s.reloading = c.reloading;
    EXPECT_EQ(brain.Decide(s).weapon, c.weapon) << c.what;
  }
}

TEST(BotBrainTest, WalksThePathOutOfSightAndBacksOffWhileReloadingInSight) {
  BotBrain brain;
  BotSenses s = Facing();
  // Out of sight, the path turns right: the stick points along the path, relative to the view.
  s.lineOfSight = false;
  s.crosshairOnTarget = false;
  // At yaw 0 the view looks along +z, so a point on +x is a pure push to the right, (1, 0). Seen
  // at yaw 90 the same point would be straight ahead.
  s.view = kx::Vec2(0.0f);
  s.steerPoint = kx::Vec3(5.0f, 0.0f, 0.0f);
  BotIntent i = brain.Decide(s);
  EXPECT_NEAR(i.move.x, 1.0f, 1e-3f);
  EXPECT_NEAR(i.move.y, 0.0f, 1e-3f);
  EXPECT_GT(i.turn.x, 0.0f) << "and turns to face it";

  // In sight while the magazine goes in: away from him.
  s = Facing();
  s.reloading = true;
  s.bulletsInMag = 0;
  i = brain.Decide(s);
  EXPECT_LT(i.move.y, -0.5f);
  EXPECT_FALSE(i.fire);
}

TEST(BotBrainTest, ShootsOnTheMoveSidewaysTurningBackAfterEachLegOrWhenBlocked) {
  BotBrain brain;
  const BotSettings& k = brain._settings;
  BotSenses s = Facing();
  // Frames per leg, each at right angles to him, the side changing from leg to leg.
  std::vector<int> legs;
  // Zero means that no leg has been seen yet, which keeps the first frame from counting as a
  // change of side.
  float side = 0.0f;
  int run = 0;
  for (int f = 0; f < 600; ++f) {
    const BotIntent i = brain.Decide(s);
    // Fire is demanded only in the first frame, because later frames may fall into the pause
    // between bursts.
    ASSERT_TRUE(i.fire || f > 0) << "moving does not hold the fire back";
    ASSERT_NEAR(std::fabs(i.move.x), 1.0f, 1e-3f) << "frame " << f;
    ASSERT_NEAR(i.move.y, 0.0f, 1e-3f) << "frame " << f;
    // A change of sign ends the leg. The counter is cleared first and raised below, so this frame
    // already belongs to the new leg.
    if (side != 0.0f && (i.move.x > 0.0f) != (side > 0.0f)) {
      legs.push_back(run);
      run = 0;
    }
    side = i.move.x;
    ++run;
  }
  ASSERT_GE(legs.size(), 4u);
  // The first leg was started on the first frame; the later ones run their whole length.
  for (size_t l = 1; l < 4; ++l) {
    // Leg l is compared with the entry after its own number, wrapping at the end of the table: leg
    // 1 with entry 2, leg 2 with entry 3.
    EXPECT_NEAR(legs[l], k.strafeLegs[(l + 1) % k.strafeLegs.size()] / kDt, 1.5f) << "leg " << l;
  }
  EXPECT_NE(legs[1], legs[2]) << "uneven legs";

  // A wall in the way: once the leg has had half a second, the other way.
  BotBrain blocked;
  s = Facing();
  const float first = blocked.Decide(s).move.x;
  s.blocked = true;
  // Starts at 1 for the unblocked call above. The change of side should come after about 30
  // frames; the limit of 600 only keeps a failure from looping forever.
  int frames = 1;
  while (frames < 600 && (blocked.Decide(s).move.x > 0.0f) == (first > 0.0f)) {
    ++frames;
  }
  EXPECT_NEAR(frames * kDt, 0.5f, 2.0f * kDt);
}

}  // namespace
}  // namespace Korvex
