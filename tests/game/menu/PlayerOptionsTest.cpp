/*
 * Checks that player options and key bindings reach the store, come back from it unchanged, and
 * are put right when a stored value is bad. A test either sets options through PlayerOptions or
 * plants raw values in StoredSettings, then calls PlayerOptions::Load and compares the object, the
 * store and the error log with what is expected. StoredSettings::Close between two loads stands
 * for leaving the game, so the second load has to work from what was stored.
 */
#include "game/menu/PlayerOptions.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"
#include "game/menu/OptionKeys.h"
#include "game/menu/StoredKeys.h"
#include "tests/support/TestEngine.h"

namespace Korvex {
namespace {

using kx::KeyCode;
using kx::StoredSettings;
using PlayerOptionsTest = kx::test::EngineTest;

TEST_F(PlayerOptionsTest, EveryOptionStartsAtItsDefaultAndSurvivesARestart) {
  struct Case {
    Option option;
    int32_t fallback;
    int32_t changed;
  };
  const Case cases[] = {
      {Option::MouseSensitivity, 40, 75}, {Option::PadSensitivity, 100, 160}, {Option::InvertMouse, 0, 1},
      {Option::InvertPad, 0, 1},          {Option::InvertTouch, 0, 1},        {Option::FieldOfView, 62, 82},
      {Option::MasterVolume, 100, 35},    {Option::EffectsVolume, 100, 0},    {Option::MusicVolume, 100, 64},
      {Option::Graphics, 1, 0},           {Option::FrameCap, 60, 0},          {Option::ShowFrameRate, 0, 1},
      {Option::LeftHanded, 0, 1},         {Option::LeftShoulder, 0, 1},       {Option::HideKeyHelp, 0, 1},
      {Option::HitFeedback, 1, 0},        {Option::AimAssist, 1, 0},
  };
  // A new option fails here until it gets a row. Only the number of rows is compared, so keep
  // exactly one row for each option.
  ASSERT_EQ(std::size(cases), static_cast<size_t>(kOptionCount));
  PlayerOptions options = PlayerOptions::Load();
  for (const Case& c : cases) {
    EXPECT_EQ(options.Get(c.option), c.fallback) << PlayerOptions::Info(c.option).key;
    // No save call follows, so Set itself has to pass the value on for the load after Close to
    // find it.
    options.Set(c.option, c.changed);
  }
  options.SetKey(DesktopAction::Jump, KeyCode::J);
  options.SetKey(DesktopAction::Forward, KeyCode::Up);

  // Closed and opened again, as a new start of the game does.
  StoredSettings::Close();
  const PlayerOptions again = PlayerOptions::Load();
  for (const Case& c : cases) {
    EXPECT_EQ(again.Get(c.option), c.changed) << PlayerOptions::Info(c.option).key;
  }
  EXPECT_EQ(again.Keys().Key(DesktopAction::Jump), KeyCode::J);
  EXPECT_EQ(again.Keys().Key(DesktopAction::Forward), KeyCode::Up);
  EXPECT_EQ(again.Keys().Key(DesktopAction::Crouch), KeyCode::C) << "untouched keys keep their default";
  EXPECT_TRUE(kx::Log::Errors().empty());
  // The game's own keys are not among them.
  for (std::string_view key : StoredKeys::kAll) {
    EXPECT_FALSE(StoredSettings::HasKey(key)) << key;
  }
}

TEST_F(PlayerOptionsTest, BadStoredValuesArePutRightWithOneLineEach) {
  struct Case {
    std::string_view key;
    int32_t stored;
    int32_t kept;
    std::string line;
  };
  // A number outside a range moves to the nearest end: 500 becomes 90 and -3 becomes 5. Flags, the
  // frame cap and keys go back to their own default instead, which is 0 for InvertPad but 1 for
  // AimAssist, and 60 for a stored cap of 45.
  const Case cases[] = {
      {OptionKeys::kFieldOfView, 500, 90,
       "Options: stored \"OptFieldOfView\" was 500, out of range; clamped to 90."},
      {OptionKeys::kMouseSensitivity, -3, 5,
       "Options: stored \"OptMouseSensitivity\" was -3, out of range; clamped to 5."},
      {OptionKeys::kMusicVolume, 101, 100,
       "Options: stored \"OptMusicVolume\" was 101, out of range; clamped to 100."},
      {OptionKeys::kGraphics, 7, 2, "Options: stored \"OptGraphics\" was 7, out of range; clamped to 2."},
      {OptionKeys::kInvertPad, 2, 0,
       "Options: stored \"OptInvertPad\" was 2, not a valid value; reset to 0."},
      {OptionKeys::kAimAssist, -1, 1,
       "Options: stored \"OptAimAssist\" was -1, not a valid value; reset to 1."},
      {OptionKeys::kFrameCap, 45, 60,
       "Options: stored \"OptFrameCap\" was 45, not a valid value; reset to 60."},
      {OptionKeys::kKeys[static_cast<int>(DesktopAction::Jump)], 9999, static_cast<int32_t>(KeyCode::Space),
       "Options: stored \"OptKeyJump\" was 9999, not a key an action can take; reset to Space."},
      // The digits pick guns.
      {OptionKeys::kKeys[static_cast<int>(DesktopAction::Reload)], static_cast<int32_t>(KeyCode::Alpha3),
       static_cast<int32_t>(KeyCode::R),
       "Options: stored \"OptKeyReload\" was 30, not a key an action can take; reset to R."},
  };
  for (const Case& c : cases) {
    StoredSettings::SetInt(c.key, c.stored);
  }
  // Emptied after the bad values are stored and just before the load, so the lines compared below
  // come from Load alone.
  kx::Log::Clear();
  const PlayerOptions options = PlayerOptions::Load();
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    expected.push_back(c.line);
    // Reads the store, not the options, because Load has to write the mended value back as well as
    // use it.
    EXPECT_EQ(StoredSettings::GetInt(c.key), c.kept) << c.key << ": the mended value is stored";
  }
  std::vector<std::string> errors = kx::Log::Errors();
  // Sorting leaves the order of the lines open, while a line missing or reported twice still fails
  // the comparison.
  std::sort(errors.begin(), errors.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(errors, expected);
  EXPECT_EQ(options.Get(Option::FieldOfView), 90);
  EXPECT_EQ(options.Get(Option::FrameCap), 60);
  EXPECT_EQ(options.Keys().Key(DesktopAction::Jump), KeyCode::Space);

  // Mended once: the next start says nothing.
  kx::Log::Clear();
  PlayerOptions::Load();
  EXPECT_TRUE(kx::Log::Errors().empty());
}

TEST_F(PlayerOptionsTest, AKeyTwoActionsShareShowsOnBothUntilOneMoves) {
  PlayerOptions options = PlayerOptions::Load();
  for (int i = 0; i < kDesktopActionCount; ++i) {
    EXPECT_FALSE(options.Keys().InConflict(static_cast<DesktopAction>(i)))
        << "the defaults are all different";
  }
  // C is the default of Crouch, so this makes a clash. SetKey accepts a key that is already taken
  // and leaves the other action's binding alone.
  options.SetKey(DesktopAction::Jump, KeyCode::C);
  const KeyBindings& keys = options.Keys();
  EXPECT_EQ(keys.ConflictWith(DesktopAction::Jump), DesktopAction::Crouch);
  EXPECT_EQ(keys.ConflictWith(DesktopAction::Crouch), DesktopAction::Jump);
  for (int i = 0; i < kDesktopActionCount; ++i) {
    const auto a = static_cast<DesktopAction>(i);
    // Exactly the two actions that share C may be marked; a conflict must not spread to the rest.
    EXPECT_EQ(keys.InConflict(a), a == DesktopAction::Jump || a == DesktopAction::Crouch) << i;
  }
  // A conflict is the player's to settle; it is kept as chosen.
  StoredSettings::Close();
  EXPECT_TRUE(PlayerOptions::Load().Keys().InConflict(DesktopAction::Crouch));

  // Moving either one is enough. Jump still has C here, but no other action has it any more.
  options.SetKey(DesktopAction::Crouch, KeyCode::X);
  EXPECT_FALSE(options.Keys().InConflict(DesktopAction::Jump));
  // A refused key leaves the binding as it was, so Use still has its F.
  options.SetKey(DesktopAction::Use, KeyCode::Alpha5);
  EXPECT_EQ(options.Keys().Key(DesktopAction::Use), KeyCode::F) << "a gun digit is refused";

  options.ResetKeys();
  EXPECT_EQ(options.Keys(), KeyBindings::Defaults());
  // The reset has to reach the store too, or the next load would bring back C for Jump and X for
  // Crouch.
  StoredSettings::Close();
  EXPECT_EQ(PlayerOptions::Load().Keys(), KeyBindings::Defaults());
}

}  // namespace
}  // namespace Korvex
