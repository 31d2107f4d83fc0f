/*
 * Drives the game flow through pausing, resuming, death and scene changes, and checks time scale,
 * panels, cursor and notifiers after each. Build sets up the play scene and the first Step runs
 * the start-up, so anything a test wants different at start-up is changed before that step.
 * Listeners write into one shared list, which shows not only who was told but in which order. Time
 * scale is global state that several tests set by hand to tell a restored value from a fixed one.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/Cursor.h"
#include "tests/game/PlaySceneFixture.h"

namespace Korvex::test {
namespace {

// Writes each notification it gets into a shared list, tagged with its name.
class Listener : public kx::Component, public IGameNotifier {
 public:
  // Holds the list by reference, so all listeners of a test add to the same one.
  Listener(std::vector<std::string>& out, std::string name) : _out(out), _name(std::move(name)) {}
  void GameResumed() override { _out.push_back(_name + ".resumed"); }
  void GameStopped() override { _out.push_back(_name + ".stopped"); }
  void GameEnded() override { _out.push_back(_name + ".ended"); }

 private:
  std::vector<std::string>& _out;
  std::string _name;
};

class GameManagerTest : public PlaySceneTest {
 protected:
  // Listeners live on their own objects so that a test can remove one.
  Listener& AddListener(const std::string& name) {
    auto& o = TestScene().CreateObject(name);
    auto& l = o.AddComponent<Listener>(calls, name);
    // The manager gets a Ref and not a plain pointer, which lets it find out later that the
    // listener's object is gone.
    gameManager->AddGameNotifier(kx::Ref<Listener>(&l));
    return l;
  }
  std::vector<std::string> calls;
};

TEST_F(GameManagerTest, StartUpHidesThePanelsAndFindsItsPartners) {
  Build();
  Step(1);
  EXPECT_FALSE(pausePanel->ActiveSelf());
  EXPECT_FALSE(loadingPanel->ActiveSelf());
  EXPECT_FALSE(gameOverPanel->ActiveSelf());
  EXPECT_EQ(gameManager->_playerBehaviour.Get(), player);
  EXPECT_EQ(gameManager->_inputController.Get(), input);
  EXPECT_TRUE(kx::Log::Errors().empty()) << kx::Log::Errors()[0];
}

TEST_F(GameManagerTest, StartUpErrorsAreLoggedWordForWord) {
  // Has to be set before Build, which reads it when it puts the scene together.
  withPlayer = false;
  Build();
  gameManager->Object().SetTag("Untagged");
  Step(1);
  // The adapters and the camera miss their partners too; the flow controller's own lines:
  EXPECT_TRUE(kx::Log::Contains("GameManager: GameManager has to be tagged as GameManager."));
  EXPECT_TRUE(kx::Log::Contains("GameManager: No Player that has PlayerBehaviour script found in the game."));
  // The input controller is in the scene, so its line must be absent: one missing partner must not
  // bring up the complaint about another.
  EXPECT_FALSE(kx::Log::Contains(
      "GameManager: No InputController that has InputController script found in the game."));
  EXPECT_TRUE(pausePanel->ActiveSelf()) << "the start-up ends before the panels are hidden";
}

TEST_F(GameManagerTest, StopAndResumeSetTimeScalePanelAndTellNotifiersInOrder) {
  Build();
  Step(1);
  AddListener("A");
  AddListener("B");
  gameManager->StopGame();
  EXPECT_FLOAT_EQ(kx::Time::TimeScale(), 0.0f);
  EXPECT_TRUE(gameManager->IsGameStopped());
  EXPECT_TRUE(pausePanel->ActiveSelf());
  EXPECT_TRUE(player->_isGameStopped) << "the player's adapter was told too";
  gameManager->StopGame();  // repeats its effects
  gameManager->ResumeGame();
  // The second stop found a time scale of 0. Getting 1 back means the value from the first stop
  // was kept and not overwritten by that 0.
  EXPECT_FLOAT_EQ(kx::Time::TimeScale(), 1.0f);
  EXPECT_FALSE(pausePanel->ActiveSelf());
  EXPECT_EQ(calls, (std::vector<std::string>{"A.stopped", "B.stopped", "A.stopped", "B.stopped", "A.resumed",
                                             "B.resumed"}));
}

TEST_F(GameManagerTest, ResumingAPauseTakenDuringAFreezeKeepsTheFreeze) {
  Build();
  Step(1);
  kx::Time::SetTimeScale(0.0f);  // the finish menu froze the game
  gameManager->StopGame();
  gameManager->StopGame();
  // The pause began with a scale of 0, so 0 is what resuming gives back, while the pause flag is
  // cleared all the same.
  gameManager->ResumeGame();
  EXPECT_FLOAT_EQ(kx::Time::TimeScale(), 0.0f) << "the game behind the menu stays frozen";
  EXPECT_FALSE(gameManager->IsGameStopped());
  kx::Time::SetTimeScale(1.0f);
  // A new pause must remember the scale anew; a leftover 0 from the one before would freeze the
  // game here.
  gameManager->StopGame();
  gameManager->ResumeGame();
  EXPECT_FLOAT_EQ(kx::Time::TimeScale(), 1.0f);
}

TEST_F(GameManagerTest, PauseIsIgnoredWhileThePlayerIsDeadOrASceneIsLoading) {
  Build();
  Step(1);
  AddListener("A");
  player->_isAlive = false;
  gameManager->StopGame();
  EXPECT_FLOAT_EQ(kx::Time::TimeScale(), 1.0f);
  EXPECT_FALSE(gameManager->IsGameStopped());
  EXPECT_FALSE(pausePanel->ActiveSelf());
  player->_isAlive = true;
  // Marks a scene as loading. No frame is stepped afterwards, so the old scene and its manager are
  // still there to be called.
  gameManager->ReplayByButton();
  // Forgets what was recorded so far, so the check at the end covers just the two ignored calls.
  calls.clear();
  gameManager->StopGame();
  gameManager->ResumeGame();
  EXPECT_FLOAT_EQ(kx::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(calls.empty());
}

TEST_F(GameManagerTest, BroadcastDropsNotifiersWhoseObjectsAreGone) {
  Build();
  Step(1);
  auto& a = AddListener("A");
  auto& b = AddListener("B");
  auto& c = AddListener("C");
  auto& d = AddListener("D");
  AddListener("E");
  (void)a;
  // B and C are neighbours in the list on purpose: a loop that erases an entry and then moves on
  // would skip C. D and E behind them must still be told.
  TestScene().Remove(b.Object());
  TestScene().Remove(c.Object());
  (void)d;
  Step(1);
  // Taken after the objects are gone but before the broadcast, since it is the broadcast that
  // drops the dead entries. The play scene has notifiers of its own, so the sizes are compared and
  // not given as fixed numbers.
  size_t before = gameManager->_gameNotifiers.size();
  gameManager->StopGame();
  EXPECT_EQ(calls, (std::vector<std::string>{"A.stopped", "D.stopped", "E.stopped"}));
  EXPECT_EQ(gameManager->_gameNotifiers.size(), before - 2);
  calls.clear();
  gameManager->ResumeGame();
  EXPECT_EQ(calls, (std::vector<std::string>{"A.resumed", "D.resumed", "E.resumed"}));
}

TEST_F(GameManagerTest, ANotifierAddedTwiceHearsEverythingTwice) {
  Build();
  Step(1);
  auto& a = AddListener("A");
  // The list is not checked for duplicates, so a second registration means a second call.
  gameManager->AddGameNotifier(kx::Ref<Listener>(&a));
  gameManager->StopGame();
  EXPECT_EQ(calls, (std::vector<std::string>{"A.stopped", "A.stopped"}));
}

TEST_F(GameManagerTest, DeathEndsTheGameEveryFrameWithoutTouchingTimeScale) {
  Build();
  Step(1);
  AddListener("A");
  // Neither 0 nor 1, so a pause or a reset of the time scale would both be noticed.
  kx::Time::SetTimeScale(0.5f);
  player->_isAlive = false;
  Step(3);
  // One call for each of the 3 frames: listeners have to cope with hearing the end of the game
  // repeatedly.
  EXPECT_EQ(calls, (std::vector<std::string>{"A.ended", "A.ended", "A.ended"}));
  EXPECT_TRUE(gameManager->IsGameEnded());
  EXPECT_TRUE(gameOverPanel->ActiveSelf());
  EXPECT_FLOAT_EQ(kx::Time::TimeScale(), 0.5f);
  EXPECT_EQ(kx::Cursor::LockState(), kx::CursorLockMode::None) << "the end of the game frees the cursor";
  kx::Time::SetTimeScale(1.0f);
}

TEST_F(GameManagerTest, SceneChangesSetTimeScaleAndPanelsInTheirOrder) {
  TestEngine().RegisterScene("Menu", 7, [](kx::Scene&) {});
  struct Case {
    std::function<void(GameManager&)> op;
    bool downloading;
    bool panelsHidden;
    const char* scene;
  };
  // The two button calls mark a scene as loading, the other two do not. Going home by button is
  // the one case that leaves the pause panel visible.
  const Case cases[] = {
      {[](GameManager& g) { g.ReplayByButton(); }, true, true, "Test"},
      {[](GameManager& g) { g.Restart(); }, false, true, "Test"},
      {[](GameManager& g) { g.MenuDon(); }, false, true, "Menu"},
      {[](GameManager& g) { g.GoHomeByButton(); }, true, false, "Menu"},
  };
  for (const auto& c : cases) {
    // The case before has left the scene, so each one starts from a freshly loaded and built
    // scene.
    TestEngine().LoadSceneNow("Test");
    Build();
    Step(1);
    // Frozen and with the pause panel open, as during a pause, so that both changes can be seen.
    kx::Time::SetTimeScale(0.0f);
    pausePanel->SetActive(true);
    c.op(*gameManager);
    EXPECT_FLOAT_EQ(kx::Time::TimeScale(), 1.0f) << c.scene;
    EXPECT_EQ(gameManager->_isNewSceneDownloading, c.downloading);
    EXPECT_TRUE(loadingPanel->ActiveSelf());
    EXPECT_EQ(!pausePanel->ActiveSelf(), c.panelsHidden);
    // The change of scene takes effect in the next frame, which is why the panels of the old one
    // could still be read above.
    Step(1);
    EXPECT_EQ(TestEngine().ActiveScene()->Name(), c.scene);
  }
}

TEST_F(GameManagerTest, TheStopKeyTogglesThePauseAndTheCursor) {
  Build();
  Step(1);
  EXPECT_EQ(kx::Cursor::LockState(), kx::CursorLockMode::Locked);
  Tap(kx::KeyCode::Escape);
  Step(1);
  EXPECT_TRUE(gameManager->IsGameStopped());
  EXPECT_TRUE(pausePanel->ActiveSelf());
  EXPECT_EQ(kx::Cursor::LockState(), kx::CursorLockMode::None);
  // Input variables are held while the pause lasts and released by the second tap.
  EXPECT_FALSE(input->canUpdateVariables);
  Tap(kx::KeyCode::Escape);
  Step(1);
  EXPECT_FALSE(gameManager->IsGameStopped());
  EXPECT_EQ(kx::Cursor::LockState(), kx::CursorLockMode::Locked);
  EXPECT_TRUE(input->canUpdateVariables);
  // The resume button is the same toggle.
  gameManager->ResumeByButton();
  // The game was running at this point, so the button stops it.
  EXPECT_TRUE(gameManager->IsGameStopped());
}

}  // namespace
}  // namespace Korvex::test
