/*
 * Plays the mission flow of LevelsOyun in a small scene wired by hand. A test stores the progress
 * and the chosen mission, Play() loads the scene and runs one frame, and the checks then read
 * labels, shown objects, time scale, log and stored keys. Scene changes asked for during a frame
 * take effect at its end, so tests step frames before they look at the next scene and fetch the
 * flow object again from it. The last test kills a forked process in the middle of storing wins,
 * to check that the coins and both keys change together.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderScene.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/UiText.h"
#include "game/menu/StoredKeys.h"
#include "game/menu/WannaRateUs.h"
#include "game/missions/LevelsOyun.h"
#include "game/missions/MissionTable.h"
#include "game/missions/test.h"
#include "tests/support/TestEngine.h"

namespace {

namespace keys = Korvex::StoredKeys;

// The order in which the objects of the play scene were shown.
std::vector<std::string> g_shown;

// Put on objects while they are inactive, so the first entry comes from the flow waking them and
// not from building the scene.
struct ShowRecorder : kx::Component {
  void OnEnable() override { g_shown.push_back(Object().Name()); }
};

// The scene's own look, which a mission that is not in the snow keeps.
const kx::Vec3 kSceneAmbient{0.4f, 0.42f, 0.5f};

// A small play scene built the way the game's is: the flow object wired to labels, the
// player, the ambience objects and 40 inactive mission groups.
void BuildPlayScene(kx::Scene& s) {
  // Gives every fresh scene a known look, so fog or light left from a snow mission would show up
  // in the checks.
  s.System<kx::RenderScene>().Settings().fog = false;
  s.System<kx::RenderScene>().Settings().ambientLight = kSceneAmbient;
  auto& player = s.CreateObject("Player");
  player.GetTransform().SetPosition({1, 2, 3});
  // Made inactive and woken once wired, as its set-up runs on creation.
  auto& facing = s.CreateObject("Facing", &player.GetTransform());
  facing.SetActive(false);
  facing.AddComponent<test>().karakter = &player.GetTransform();
  facing.SetActive(true);

  auto hidden = [&s](const char* name, bool shown) -> kx::SceneObject& {
    auto& o = s.CreateObject(name);
    o.SetActive(shown);
    if (!shown) {
      // Objects that start out shown get no recorder, so music does not turn up in the recorded
      // order.
      o.AddComponent<ShowRecorder>();
    }
    return o;
  };
  // The flow is active while its fields are still being filled in. Its set-up is looked at only
  // after Play() has run a frame, when the wiring is complete.
  auto& flow = s.CreateObject("Flow").AddComponent<LevelsOyun>();
  auto& prompt = hidden("RateUs", false);
  prompt.AddComponent<WannaRateUs>();
  flow.WannaRateUs = &prompt;
  flow.player = &player.GetTransform();
  flow.levelBelirt = &s.CreateObject("Title").AddComponent<kx::UiText>();
  flow.coin = &s.CreateObject("Coin").AddComponent<kx::UiText>();
  flow.killedEnemy = &s.CreateObject("Kills").AddComponent<kx::UiText>();
  flow.Kar = &hidden("Kar", false);
  flow.music = &hidden("music", true);
  flow.snowMusic = &hidden("snowMusic", false);
  flow.loading = &hidden("loading", false);
  // Groups are numbered from 1, like the missions, and Group(n) gives a reference that can be
  // assigned.
  for (int n = 1; n <= Korvex::kMissionCount; ++n) {
    flow.Group(n) = &hidden(("Level" + std::to_string(n)).c_str(), false);
  }
  // The list is global and outlives a scene, so each new play scene starts it empty. The menu
  // scene does not clear it, which lets a test still read what was shown on the way there.
  g_shown.clear();
}

class LevelsOyunTest : public kx::test::EngineTest {
 protected:
  LevelsOyunTest() { TestEngine().RegisterScene("Military", 1, BuildPlayScene); }
  // The time scale is global; tests that set it to 0 or leave a prompt open must not slow down the
  // next one.
  ~LevelsOyunTest() override { kx::Time::SetTimeScale(1.0f); }

  static void Store(std::optional<int> levelsNew, std::optional<int> levelSec) {
    // Wipes everything first, so an absent value is a missing key and not a stored 0. Coins go as
    // well and have to be set after this call.
    kx::StoredSettings::DeleteAll();
    if (levelsNew) {
      kx::StoredSettings::SetInt(keys::kLevelsNew, *levelsNew);
    }
    if (levelSec) {
      kx::StoredSettings::SetInt(keys::kLevelSec, *levelSec);
    }
  }
  // Loads the play scene and runs its first frame; nullptr when that left the scene.
  LevelsOyun* Play() {
    kx::Log::Clear();
    TestEngine().LoadSceneNow("Military");
    Step(1);
    kx::SceneObject* flow = TestScene().Find("Flow");
    // The flow object is gone when the first frame led to another scene, so callers that expect a
    // mission may dereference the result and others must not.
    return flow ? flow->GetComponent<LevelsOyun>() : nullptr;
  }
  // Looked up on every call, because a reference kept across a scene change would point into the
  // scene that was replaced.
  LevelsOyun& Flow() { return *TestScene().Find("Flow")->GetComponent<LevelsOyun>(); }
  // An active object of the scene by name.
  kx::SceneObject& Object(const char* name) { return *TestScene().Find(name); }
  // Every group that is shown.
  std::vector<int> ShownGroups() {
    std::vector<int> shown;
    for (int n = 1; n <= Korvex::kMissionCount; ++n) {
      if (Flow().Group(n)->ActiveSelf()) {
        shown.push_back(n);
      }
    }
    return shown;
  }
  // Not part of the fixture's set-up, since one test needs a game in which no menu is registered.
  void AddMenu() {
    TestEngine().RegisterScene("Menu", 2, [](kx::Scene& s) { s.CreateObject("MenuRoot"); });
  }
};

TEST_F(LevelsOyunTest, TheMissionIsTheSmallerOfTheTwoStoredValuesAndTheProgressIsClamped) {
  AddMenu();
  struct Case {
    std::optional<int> levelsNew;
    std::optional<int> levelSec;
    int mission;  // 0: back to the menu
    int storedLevelsNew;
    const char* logged;
  };
  // A choice of 0 counts as none, so 10/0 plays 10, while 10/12 is held to the progress. Progress
  // is brought into 1 to 41, where 41 means that all 40 missions are won. So 57/5 stores 41 and
  // plays 5, but 57 without a choice lands on 41, which has no mission, and goes to the menu.
  const Case cases[] = {
      {std::nullopt, std::nullopt, 1, 1, "0"},  // a new player
      {10, 3, 3, 10, "10"},
      {10, 12, 10, 10, "10"},
      {10, 0, 10, 10, "10"},
      {10, 57, 10, 10, "10"},
      {0, 7, 1, 1, "0"},
      {41, 40, 40, 41, "41"},
      {41, 0, 0, 41, "41"},
      {57, std::nullopt, 0, 41, "57"},
      {57, 5, 5, 41, "57"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.levelsNew.value_or(-1) << "/" << c.levelSec.value_or(-1));
    Store(c.levelsNew, c.levelSec);
    // The result is not used here, as it is null in the cases that end in the menu.
    Play();
    EXPECT_EQ(kx::StoredSettings::GetInt(keys::kLevelsNew), c.storedLevelsNew);
    EXPECT_TRUE(kx::Log::Contains(c.logged)) << "the stored value, before it is clamped";
    if (c.mission == 0) {
      // The load replaces the scene at the end of its first frame, behind the overlay.
      EXPECT_EQ(kx::Scenes::ActiveName(), "Menu");
      // The overlay alone was shown: no mission group may wake on the way to the menu.
      EXPECT_EQ(g_shown, std::vector<std::string>{"loading"});
      continue;
    }
    EXPECT_EQ(Flow().CurrentMission(), c.mission);
    EXPECT_EQ(ShownGroups(), std::vector<int>{c.mission});
    EXPECT_EQ(kx::Log::Errors(), std::vector<std::string>{});
  }
}

TEST_F(LevelsOyunTest, TheSetUpWritesTheLabelsAndPutsThePlayerAtTheStartFacingTheTable) {
  struct Case {
    int mission;
    const char* title;
    const char* kills;
    const char* reward;
    kx::Vec3 start;
    float yaw;  // the scene's own facing is 0
  };
  const Case cases[] = {
      {1, "Mission 1", "1 Kill", "400", {14.66f, 95.173f, 2277.05f}, 0.0f},
      {2, "Mission 2", "1 Kill", "400", {14.66f, 95.173f, 2277.05f}, 180.0f},
      {14, "Mission 14", "7 Kill", "400", {2017.82f, 95.29f, 870.434f}, 0.0f},
      {17, "Mission 17", "4 Kill", "300", {2035.93f, 95.29f, 929.9f}, 0.0f},
      {21, "Mission 21", "4 Kill", "400", {2007.0f, 95.29f, 2346.03f}, 255.0f},
      {36, "Mission 36", "3 Kill", "400", {53.57f, 101.95f, 1306.2f}, 300.0f},
      {40, "Mission 40", "6 Kill", "400", {34.56f, 95.29f, 1341.64f}, 180.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mission);
    // With the progress at 41 each of the missions can be chosen directly.
    Store(41, c.mission);
    LevelsOyun& flow = *Play();
    EXPECT_EQ(flow.levelBelirt->Text(), c.title);
    EXPECT_EQ(flow.killedEnemy->Text(), c.kills);
    EXPECT_EQ(flow.coin->Text(), c.reward);
    const kx::Transform& p = Object("Player").GetTransform();
    EXPECT_NEAR(glm::length(p.Position() - c.start), 0.0f, 1e-3f);
    // Takes the difference around the circle, so 255 and -105 degrees count as the same facing.
    EXPECT_NEAR(kx::DeltaAngle(p.EulerAngles().y, c.yaw), 0.0f, 1e-3f);
  }
}

TEST_F(LevelsOyunTest, TheFacingIsSetOnCreationAndValuesOfNoMissionKeepTheScenesFacing) {
  // The facing follows the same smaller value as the mission: 2/20 gives mission 2 and its 180
  // degrees. Values that lead to no mission leave the scene's 0.
  struct Case {
    int levelsNew;
    int levelSec;
    float yaw;
  };
  // 41 is no mission for the facing; the set-up never runs before it.
  for (const Case& c : {Case{41, 2, 180.0f}, Case{41, 0, 0.0f}, Case{41, 41, 0.0f}, Case{57, -4, 0.0f},
                        Case{2, 20, 180.0f}}) {
    SCOPED_TRACE(testing::Message() << c.levelsNew << "/" << c.levelSec);
    Store(c.levelsNew, c.levelSec);
    // No frame is stepped, unlike in Play(), so the facing checked next can only come from the
    // creation of the scene.
    TestEngine().LoadSceneNow("Military");
    EXPECT_NEAR(kx::DeltaAngle(Object("Player").GetTransform().EulerAngles().y, c.yaw), 0.0f, 1e-3f);
  }
}

TEST_F(LevelsOyunTest, RateUsMissionsShowThePromptBeforeTheGroupAndTheGameWaitsForIt) {
  for (int mission : {4, 5, 10, 20, 28, 37, 38}) {
    SCOPED_TRACE(mission);
    const bool rate = Korvex::Mission(mission)->rate;
    Store(41, mission);
    Play();
    const std::string group = "Level" + std::to_string(mission);
    // The order matters here: the prompt wakes before the group, and the snow objects come after
    // both.
    std::vector<std::string> expected =
        rate ? std::vector<std::string>{"RateUs", group} : std::vector<std::string>{group};
    if (Korvex::Mission(mission)->snow) {
      expected.insert(expected.end(), {"Kar", "snowMusic"});
    }
    EXPECT_EQ(g_shown, expected);
    EXPECT_EQ(kx::Time::TimeScale(), rate ? 0.0f : 1.0f);
    if (rate) {
      // Answering the prompt sets the game going again, which also leaves the time scale at 1 for
      // the next mission in the loop.
      Flow().WannaRateUs->GetComponent<WannaRateUs>()->Devam();
      EXPECT_EQ(kx::Time::TimeScale(), 1.0f);
    }
  }
  // The loop above takes the rate flag from the mission table itself, so the list of missions that
  // carry it is pinned here separately.
  EXPECT_EQ((std::vector<int>{5, 10, 20, 28, 37}), [] {
    std::vector<int> rated;
    for (int n = 1; n <= Korvex::kMissionCount; ++n) {
      if (Korvex::Mission(n)->rate) {
        rated.push_back(n);
      }
    }
    return rated;
  }());
}

TEST_F(LevelsOyunTest, SnowMissionsTurnFogOnAndSwapTheMusicAndTheNextFreshSceneHasItsOwnLookAgain) {
  struct Case {
    int mission;
    bool snow;
  };
  // The pairs stand on either side of both borders of the snow missions: 18 and 19, then 33 and
  // 34.
  for (const Case& c : {Case{18, false}, Case{19, true}, Case{33, true}, Case{34, false}}) {
    SCOPED_TRACE(c.mission);
    Store(41, c.mission);
    Play();
    const kx::RenderSettings& look = TestScene().System<kx::RenderScene>().Settings();
    EXPECT_EQ(look.fog, c.snow);
    EXPECT_EQ(look.ambientLight, c.snow ? kx::Vec3(0.1544118f) : kSceneAmbient);
    EXPECT_EQ(Flow().Kar->ActiveSelf(), c.snow);
    EXPECT_EQ(Flow().music->ActiveSelf(), !c.snow);
    EXPECT_EQ(Flow().snowMusic->ActiveSelf(), c.snow);
  }
  // Winning the last snow mission plays the next one in a fresh scene.
  Store(41, 33);
  Play()->LevelBasarili();
  // The first frame ends with the scene being replaced, and the second runs the set-up of the new
  // one.
  Step(2);
  EXPECT_EQ(Flow().CurrentMission(), 34);
  EXPECT_FALSE(TestScene().System<kx::RenderScene>().Settings().fog);
  EXPECT_TRUE(Flow().music->ActiveSelf());
  EXPECT_FALSE(Flow().snowMusic->ActiveSelf());
}

TEST_F(LevelsOyunTest, AWinPaysFourHundredAdvancesBothKeysAndPlaysTheNextMission) {
  struct Case {
    int levelsNew;
    int levelSec;
    int coins;
    int nextMission;
  };
  // A win adds 1 to both keys, and the smaller one is played next: 10/3 becomes 11/4 and plays 4.
  // After 41/40 the keys are 42/41, the progress is cut back to 41 at the next start, and no
  // mission is left. The pay is 400 even where the label shows less, so 1000 becomes 1400.
  const Case cases[] = {
      {10, 3, 0, 4},
      {17, 17, 1000, 18},  // its label reads 300
      {41, 40, 2500, 0},   // the last one: the next start goes to the menu
  };
  AddMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelSec);
    Store(c.levelsNew, c.levelSec);
    kx::StoredSettings::SetInt(keys::kCoins, c.coins);
    LevelsOyun& flow = *Play();
    kx::Time::SetTimeScale(0.0f);  // as the finish menu leaves it
    flow.LevelBasarili();
    // These checks run before any frame is stepped, so the win has to store its results and show
    // the overlay within the call itself.
    EXPECT_EQ(kx::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(Flow().loading->ActiveSelf());
    EXPECT_EQ(kx::StoredSettings::GetInt(keys::kLevelsNew), c.levelsNew + 1);
    EXPECT_EQ(kx::StoredSettings::GetInt(keys::kLevelSec), c.levelSec + 1);
    EXPECT_EQ(kx::StoredSettings::GetInt(keys::kCoins), c.coins + 400);
    // For the last mission both frames are needed: one brings up the play scene again, and the
    // set-up in the other sends it on to the menu.
    Step(2);
    if (c.nextMission == 0) {
      EXPECT_EQ(kx::Scenes::ActiveName(), "Menu");
    } else {
      EXPECT_EQ(kx::Scenes::ActiveName(), "Military");
      EXPECT_EQ(Flow().CurrentMission(), c.nextMission);
    }
  }
}

TEST_F(LevelsOyunTest, ANewPlayerWhoNeverChoseWinsMissionOneAndPlaysMissionTwo) {
  AddMenu();
  LevelsOyun& flow = *Play();
  ASSERT_EQ(flow.CurrentMission(), 1);
  // The set-up has to store the choice. Left at 0, it would only rise to 1 on the win, and mission
  // 1 would be played again.
  EXPECT_EQ(kx::StoredSettings::GetInt(keys::kLevelSec), 1) << "the choice names the mission played";
  flow.LevelBasarili();
  Step(2);
  EXPECT_EQ(Flow().CurrentMission(), 2);
  EXPECT_EQ(kx::StoredSettings::GetInt(keys::kLevelsNew), 2);
}

TEST_F(LevelsOyunTest, CountersAtTheTopOfTheirRangeStayThereOnAWin) {
  Store(10, 3);
  // Adding 400 would give 2147484000, which is 353 more than a 32-bit signed integer can hold, so
  // the sum has to stop at the maximum instead of wrapping to a negative number.
  kx::StoredSettings::SetInt(keys::kCoins, 2147483600);
  Play()->LevelBasarili();
  EXPECT_EQ(kx::StoredSettings::GetInt(keys::kCoins), 2147483647);
}

TEST_F(LevelsOyunTest, ADamagedProgressIsReportedAndPlaysFromTheFirstMission) {
  Store(-3, std::nullopt);
  LevelsOyun& flow = *Play();
  // Only a negative progress is reported as an error; a stored 0 is the normal state of a new
  // player and starts mission 1 without one.
  EXPECT_EQ(
      kx::Log::Errors(),
      std::vector<std::string>{"LevelsOyun: stored progress -3 is out of range; playing from mission 1."});
  EXPECT_EQ(flow.CurrentMission(), 1);
  EXPECT_EQ(kx::StoredSettings::GetInt(keys::kLevelsNew), 1);
}

TEST_F(LevelsOyunTest, TheMenuActionGoesToTheMenuAndWithoutOneTheGameStaysWhereItIs) {
  Store(10, 3);
  LevelsOyun& flow = *Play();
  kx::Time::SetTimeScale(0.0f);
  flow.MainMenu();
  EXPECT_EQ(kx::Log::Errors(), std::vector<std::string>{"Scenes: no scene named \"Menu\" is registered."});
  EXPECT_FALSE(Flow().loading->ActiveSelf()) << "no overlay over a game that goes on";
  Step(2);
  EXPECT_EQ(kx::Scenes::ActiveName(), "Military");
  EXPECT_EQ(Flow().CurrentMission(), 3);

  // Registering the menu afterwards shows that the failed attempt left the flow able to try again.
  AddMenu();
  Flow().MainMenu();
  EXPECT_EQ(kx::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(Flow().loading->ActiveSelf());
  Step(1);
  EXPECT_EQ(kx::Scenes::ActiveName(), "Menu");
}

// A game killed at any moment of a win leaves the coins and both keys in step, and keeps every win
// it had stored before the kill.
TEST_F(LevelsOyunTest, AWinLandsWholeWhateverMomentTheGameIsKilled) {
  // Meant to be more wins than the child can store before the kill. No frame runs between them, so
  // no set-up cuts the progress back to 41 and the keys go on counting.
  constexpr int kWinsAsked = 5000;
  // The fixed seed repeats the same delays on each run of the test; where a kill lands still
  // depends on the machine.
  std::mt19937 random(11);
  std::uniform_int_distribution<int> delay(0, 20000);
  int killedMidway = 0;
  for (int run = 0; run < 60; ++run) {
    Store(10, 10);
    kx::StoredSettings::SetInt(keys::kCoins, 0);
    LevelsOyun& flow = *Play();
    // Closed before the fork, so the two processes do not share an open store and the child opens
    // its own.
    kx::StoredSettings::Close();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      flow.LevelBasarili();
      // The first win is stored: from here on the kill may land anywhere, on a slow machine too.
      const char byte = 1;
      if (write(ready[1], &byte, 1) != 1) {
        // Leaves at once, without the exit handlers and the destructors of static objects that
        // belong to the parent's test program.
        _exit(1);
      }
      for (int i = 1; i < kWinsAsked; ++i) {
        flow.LevelBasarili();
      }
      _exit(0);
    }
    // With its own writing end open, the parent would wait forever in read if the child ended
    // without sending the byte. Closed, read returns 0 and started is false.
    close(ready[1]);
    char byte = 0;
    const bool started = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    kill(child, SIGKILL);
    // Waits until the child is really gone, so nothing writes to the store while it is read below.
    waitpid(child, nullptr, 0);
    // Checked only after the child has been killed and collected, so a failure here leaves no
    // process behind.
    ASSERT_TRUE(started) << "run " << run;
    // Drops whatever is held open, so that the values below come from what the child left in
    // storage.
    kx::StoredSettings::Close();
    // The progress began at 10, so its rise is the number of whole wins. A stored 137 means 127
    // wins, and then the choice must be 137 as well and the coins 50800.
    const int wins = kx::StoredSettings::GetInt(keys::kLevelsNew) - 10;
    ASSERT_GE(wins, 1) << "run " << run << ": a stored win was lost";
    ASSERT_EQ(kx::StoredSettings::GetInt(keys::kLevelSec), 10 + wins) << "run " << run;
    ASSERT_EQ(kx::StoredSettings::GetInt(keys::kCoins), 400 * wins) << "run " << run;
    killedMidway += wins < kWinsAsked ? 1 : 0;
  }
  // A run in which all 5000 wins were finished proves nothing about the kill, so at least 31 of
  // the 60 have to be cut short.
  EXPECT_GT(killedMidway, 30) << "the kills must land while wins are being stored";
}

}  // namespace
