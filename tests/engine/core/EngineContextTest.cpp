/*
 * Checks that engine state belongs to one engine and does not leak into another. A table describes
 * each kind of state by how to set it and how to read it back as a number, and one test runs every
 * row through nested and successive sessions. Reads go through static access such as Time or
 * Input, so they show the state of whichever engine is current. Two more tests cover the settings
 * file between runs and engines that end in a different order than they began.
 */
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/Listener.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Cursor.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputEvent.h"
#include "engine/platform/PlatformService.h"
#include "engine/platform/Screen.h"
#include "engine/storage/StoredSettings.h"
#include "tests/support/TestEngine.h"

namespace {

// An engine with the services of a headless run and a data folder of its own; the folder
// before it comes back when it goes.
class Session {
 public:
  // Remembers the folder of the session around it before the body replaces it. Sessions must
  // therefore end in reverse order, as nested scopes do.
  Session() : _dir(kx::test::MakeTempDir("context")), _previousDir(_currentDir) {
    _currentDir = _dir;
    kx::DataFolder::SetOverride(_dir);
    // Created after the folder is set, so that whatever the engine stores lands in this session's
    // own folder.
    _engine = std::make_unique<kx::Engine>();
    _engine->AddService<kx::PlatformService>(kx::PlatformOptions{});
    _engine->RegisterScene("Empty", 0, [](kx::Scene&) {});
    _engine->LoadSceneNow("Empty");
  }
  ~Session() {
    // The engine goes first, while its data folder is still in place; only then is the earlier
    // folder restored and this one deleted.
    _engine.reset();
    _currentDir = _previousDir;
    kx::DataFolder::SetOverride(_previousDir);
    std::error_code ec;
    // The error code overload does not throw on a failed delete, which matters in a destructor.
    std::filesystem::remove_all(_dir, ec);
  }
  kx::Engine& Get() { return *_engine; }

 private:
  // Shared by all sessions, so an inner one can find the folder of the outer one.
  static inline std::filesystem::path _currentDir;
  std::filesystem::path _dir;
  std::filesystem::path _previousDir;
  std::unique_ptr<kx::Engine> _engine;
};

// One kind of engine state: set(engine, n) leaves it so that read() gives n.
struct StateCase {
  const char* name;
  std::function<void(kx::Engine&, int)> set;
  // Takes no engine on purpose: it has to find the current one by itself.
  std::function<double()> read;
  // What read gives in a new engine, on the same scale as n; it must differ from 1 and 2, or a
  // leak could go unnoticed.
  double fresh;
};

// The reads undo the scaling of the sets. A time scale set with n = 1 is 0.25 and reads 0.25 * 4 =
// 1, while the default of 1 reads 4. An undefined layer name gives -1, so its fresh value is -1 -
// 8 = -9, and a width of 1280 reads 12.8.
const StateCase kStates[] = {
    {"frames", [](kx::Engine& e, int n) { e.RunFrames(n); },
     [] { return static_cast<double>(kx::Time::FrameCount()); }, 0.0},
    {"game time", [](kx::Engine& e, int n) { e.RunFrames(1, static_cast<float>(n)); },
     [] { return kx::Time::GameTime(); }, 0.0},
    {"time scale", [](kx::Engine&, int n) { kx::Time::SetTimeScale(n * 0.25f); },
     [] { return kx::Time::TimeScale() * 4.0; }, 4.0},
    {"layer names", [](kx::Engine&, int n) { kx::PhysicsLayers::Define(8 + n, "Crates"); },
     [] { return kx::PhysicsLayers::NameToLayer("Crates") - 8.0; }, -9.0},
    {"input",
     [](kx::Engine& e, int n) {
       e.Service<kx::PlatformService>()->Inject(
           kx::InputEvent::KeyEvent(n == 1 ? kx::KeyCode::Alpha1 : kx::KeyCode::Alpha2, true));
       // The injected key shows up in Input once a frame has taken it in.
       e.Frame(1.0f / 60.0f);
     },
     [] {
       return kx::Input::GetKey(kx::KeyCode::Alpha1)   ? 1.0
              : kx::Input::GetKey(kx::KeyCode::Alpha2) ? 2.0
                                                       : 0.0;
     },
     0.0},
    {"screen", [](kx::Engine&, int n) { kx::Screen::SetResolution(100 * n, 50 * n, false); },
     [] { return kx::Screen::Width() / 100.0; }, 12.8},
    {"cursor",
     [](kx::Engine&, int n) {
       kx::Cursor::SetLockState(n == 1 ? kx::CursorLockMode::Locked : kx::CursorLockMode::None);
       kx::Cursor::SetVisible(n == 1);
     },
     [] {
       // Locked counts 1 and hidden counts 2. With n = 1 the cursor is locked and visible, giving
       // 1; with n = 2 it is free and hidden, giving 2; a fresh one is free and visible, giving 0.
       return (kx::Cursor::LockState() == kx::CursorLockMode::Locked ? 1.0 : 0.0) +
              (kx::Cursor::Visible() ? 0.0 : 2.0);
     },
     0.0},
    {"opened address",
     [](kx::Engine&, int n) { kx::Application::OpenUrl("https://example.com/" + std::to_string(n)); },
     [] {
       const std::string& url = kx::Application::LastOpenedUrl();
       // Takes the number after the last slash; no opened address counts as 0, since stod would
       // throw on empty text.
       return url.empty() ? 0.0 : std::stod(url.substr(url.rfind('/') + 1));
     },
     0.0},
    {"listener volume", [](kx::Engine&, int n) { kx::Listener::SetVolume(n * 0.25f); },
     [] { return kx::Listener::Volume() * 4.0; }, 4.0},
    {"stored settings", [](kx::Engine&, int n) { kx::StoredSettings::SetInt("coins", n); },
     [] { return static_cast<double>(kx::StoredSettings::GetInt("coins", 0)); }, 0.0},
};

class EngineContextTest : public ::testing::Test {
 protected:
  EngineContextTest() {
    kx::Log::SetEcho(false);
    // Starts from an empty log, so the check for errors at the end of a test sees just its own.
    kx::Log::Clear();
  }
};

TEST_F(EngineContextTest, EachEngineHasItsOwnStateAndASecondHandsTheFirstItsOwnBack) {
  for (const StateCase& c : kStates) {
    SCOPED_TRACE(c.name);
    {
      Session outer;
      EXPECT_EQ(c.read(), c.fresh);
      // Set to 1 here and to 2 in the inner session, so a value that crosses over in either
      // direction is noticed.
      c.set(outer.Get(), 1);
      EXPECT_EQ(c.read(), 1.0);
      {
        Session inner;
        EXPECT_EQ(c.read(), c.fresh) << "a session run inside another starts clean";
        c.set(inner.Get(), 2);
        EXPECT_EQ(c.read(), 2.0);
      }
      EXPECT_EQ(c.read(), 1.0) << "the outer session gets its own state back";
    }
    // Begins after both other sessions have ended, which shows that nothing stays behind in the
    // process.
    Session next;
    EXPECT_EQ(c.read(), c.fresh) << "a new engine starts clean";
  }
  EXPECT_TRUE(kx::Log::Errors().empty());
}

TEST_F(EngineContextTest, ANewEngineOpensTheSettingsStoreFromItsFileAgain) {
  const std::filesystem::path dir = kx::test::MakeTempDir("settings");
  kx::DataFolder::SetOverride(dir);
  {
    kx::Engine first;
    kx::StoredSettings::SetInt("coins", 3);
  }
  {
    // Another writer between the two runs (a second copy of the game, a repair).
    kx::SettingsStore other(dir / "settings.db");
    // Written while no engine is alive. Reading 9 below and not 3 proves that the value came from
    // the file and not from memory kept since the first engine.
    other.SetInt("coins", 9);
  }
  {
    kx::Engine second;
    EXPECT_EQ(kx::StoredSettings::GetInt("coins", 0), 9);
    // The address is kept to show that the same store object returns after the inner engine, not a
    // reopened copy.
    kx::SettingsStore* outerStore = &kx::StoredSettings::Store();
    {
      kx::Engine inner;
      EXPECT_NE(&kx::StoredSettings::Store(), outerStore);
    }
    EXPECT_EQ(&kx::StoredSettings::Store(), outerStore);
  }
  // Lifts the override once the engines are gone and before the folder is deleted.
  kx::DataFolder::SetOverride({});
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TEST_F(EngineContextTest, EachEngineRunsOnItsOwnClockAndEnginesMayEndOutOfOrder) {
  auto a = std::make_unique<kx::Engine>();
  auto b = std::make_unique<kx::Engine>();
  // The engine created last is the current one.
  EXPECT_EQ(&kx::Engine::Current(), b.get());
  a->RunFrames(3);
  EXPECT_EQ(a->Context().Clock().frames, 3);
  EXPECT_EQ(kx::Time::FrameCount(), 0) << "the current engine's clock did not move";
  EXPECT_EQ(&kx::Engine::Current(), b.get());
  // Ending an engine that is not current must leave the current one alone.
  a.reset();
  EXPECT_EQ(&kx::Engine::Current(), b.get());
  b->RunFrames(2);
  EXPECT_EQ(kx::Time::FrameCount(), 2);
  b.reset();
  EXPECT_FALSE(kx::Engine::HasCurrent()) << "no way back to an engine that has gone";
  kx::Time::SetTimeScale(0.5f);
  EXPECT_EQ(kx::Time::TimeScale(), 0.5f) << "the process default serves without an engine";
  // The scale set above lives in the process default, so it would carry over into later tests
  // without this.
  kx::Time::Reset();
}

}  // namespace
