/*
 * Checks PreferencesFile in both directions against the byte fixtures. Write must produce the
 * hand-made files exactly and Read must turn them back into equal records, so a mistake made the
 * same way in both cannot cancel out. The other tests feed Read damaged, cut or oversized input
 * and expect valid to be false, in most cases with the exact error text.
 */
#include "game/menu/PreferencesFile.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/game/menu/PreferencesFixtures.h"

namespace Korvex {
namespace {

using test::Bytes;

PlayerPreferences Preferences(bool autoShoot, float sensitivity, float aimingSensitivity) {
  PlayerPreferences p;
  p.SetIsAutoShoot(autoShoot);
  p.SetTouchpadSensitivity(sensitivity);
  p.SetTouchpadAimingSensitivity(aimingSensitivity);
  return p;
}

TEST(PreferencesFileTest, WritesAndReadsTheHandMadeFilesByteForByte) {
  const struct {
    const char* name;
    const Bytes& file;
    PlayerPreferences record;
  } cases[] = {
      {"defaults", test::kDefaultFile, PlayerPreferences()},
      {"50 and 10 with auto-fire", test::k50And10File, Preferences(true, 50.0f, 10.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PreferencesFile::Write(c.record), c.file);
    const PreferencesFile::ReadResult read = PreferencesFile::Read(c.file);
    // The reader's own error is printed when a file that should be accepted is refused.
    EXPECT_TRUE(read.valid) << read.error;
    EXPECT_EQ(read.record, c.record);
  }
}

TEST(PreferencesFileTest, ValuesOfEveryKindComeBackExactly) {
  // These values sit at the edges of a float: a negative zero, a number too small for the normal
  // range, one close to the largest, and fractions with no exact binary form.
  for (const PlayerPreferences& p : {Preferences(true, 0.0f, -0.0f), Preferences(false, 1e-38f, 3.4e38f),
                                     Preferences(true, 0.1f, 99.99f)}) {
    const PreferencesFile::ReadResult read = PreferencesFile::Read(PreferencesFile::Write(p));
    ASSERT_TRUE(read.valid) << read.error;
    EXPECT_EQ(read.record, p);
    // Negative zero compares equal to zero, so the sign is checked apart from the record.
    EXPECT_EQ(std::signbit(read.record.TouchpadAimingSensitivity()),
              std::signbit(p.TouchpadAimingSensitivity()));
  }
}

TEST(PreferencesFileTest, AnyOtherShapeIsRefusedWithWhatIsWrong) {
  for (const test::InvalidFile& f : test::kInvalidFiles) {
    SCOPED_TRACE(f.name);
    const PreferencesFile::ReadResult read = PreferencesFile::Read(f.bytes);
    EXPECT_FALSE(read.valid);
    EXPECT_EQ(read.error, f.why);
  }
}

TEST(PreferencesFileTest, EveryCutOfAWholeFileIsRefused) {
  // Stops one short of the whole file, which is the only length that is valid.
  for (size_t size = 0; size < test::k50And10File.size(); ++size) {
    // A copy of just the prefix, so reading one byte further is caught by the address checks.
    const Bytes cut(test::k50And10File.begin(), test::k50And10File.begin() + static_cast<ptrdiff_t>(size));
    EXPECT_FALSE(PreferencesFile::Read(cut).valid) << "cut at " << size;
  }
}

TEST(PreferencesFileTest, AFileLargerThanAnyPreferencesFileIsRefused) {
  Bytes big = test::kDefaultFile;
  // The padding follows a complete valid file, which would be refused anyway for the bytes after
  // its end. The error text checked below shows that the size limit is what stopped it, at 4097
  // bytes.
  big.resize(PreferencesFile::kMaxBytes + 1);
  const PreferencesFile::ReadResult read = PreferencesFile::Read(big);
  EXPECT_FALSE(read.valid);
  EXPECT_EQ(read.error, "larger than 4096 bytes");
}

}  // namespace
}  // namespace Korvex
