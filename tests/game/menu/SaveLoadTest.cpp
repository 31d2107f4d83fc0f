/*
 * Exercises SaveLoad on real files in a temporary data folder: when the stored file is read, what
 * a save writes, and what happens when reading or writing fails. SaveLoad is used through static
 * calls on one shared record, so the fixture sets the data folder anew to begin a run with nothing
 * loaded. The first use of the record, be it a read, a change or a save, has to bring in the
 * stored file. After a failure, the tests check three things together: the record in memory, the
 * file on disk and the exact log line.
 */
#include "game/menu/SaveLoad.h"

#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "tests/game/menu/PreferencesFixtures.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TinyDisk.h"

namespace Korvex {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::operator+;

void WriteBytes(const fs::path& p, const Bytes& bytes) {
  // The stream is a temporary, so the file is closed and its bytes are handed over by the end of
  // this statement. Earlier content is replaced.
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that cannot be opened gives an empty result instead of an error.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ExpectValues(bool autoShoot, float sensitivity, float aimingSensitivity) {
  // Exact comparison is right for the floats too, as they are stored and returned without any
  // arithmetic.
  EXPECT_EQ(SaveLoad::IsAutoShoot(), autoShoot);
  EXPECT_EQ(SaveLoad::TouchpadSensitivity(), sensitivity);
  EXPECT_EQ(SaveLoad::TouchpadAimingSensitivity(), aimingSensitivity);
}

class SaveLoadTest : public ::testing::Test {
 protected:
  SaveLoadTest() : dir(kx::test::MakeTempDir("prefs")), file(dir / "playerPreferences.kvrd") {
    kx::Log::SetEcho(false);
    NewRun();
  }
  ~SaveLoadTest() override {
    kx::DataFolder::SetOverride({});
    // With an error code the removal does not throw on a file system error, which a destructor
    // must not let out.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // The game started again on the same data folder.
  void NewRun() {
    // Setting the folder again, even to the same path, has to make SaveLoad forget its record. The
    // invalid file test depends on it: 44 set in one case must be back to 30 in the next.
    kx::DataFolder::SetOverride(dir);
    kx::Log::Clear();
  }

  // Must stay declared before file, whose initializer is built from it; members are initialized in
  // the order of declaration.
  fs::path dir;
  fs::path file;
};

TEST_F(SaveLoadTest, WithoutAFileTheDefaultsAreUsedAndTheFirstSaveWritesThem) {
  ExpectValues(false, 30.0f, 14.0f);
  // Reading the values must not create the file; only the save does.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(SaveLoad::SavePlayerPreferences());
  EXPECT_EQ(ReadBytes(file), test::kDefaultFile);
  EXPECT_EQ(SaveLoad::FilePath(), file.string());
  EXPECT_TRUE(kx::Log::Errors().empty());
  EXPECT_FALSE(fs::exists(dir / "playerPreferences.kvrd.tmp"));
}

TEST_F(SaveLoadTest, TheStoredFileIsReadBeforeTheRecordIsFirstUsed) {
  // The saved bytes tell whether the file was read in time. In the last case only the sensitivity
  // may change, to 30. Had the setter worked on the defaults, the flag would be saved as false and
  // the aiming value as 14 instead of 10.
  const struct {
    const char* first;
    std::function<void()> use;
    Bytes saved;
  } cases[] = {
      {"a save", [] { SaveLoad::SavePlayerPreferences(); }, test::k50And10File},
      {"a read", [] { (void)SaveLoad::TouchpadAimingSensitivity(); }, test::k50And10File},
      {"a change", [] { SaveLoad::SetTouchpadSensitivity(30.0f); },
       test::kHeader + test::kLibrary + test::kClassStart + test::kMembers +
           Bytes{0x01, 0x00, 0x00, 0xf0, 0x41, 0x00, 0x00, 0x20, 0x41} + test::kEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    // Written anew for each case, since the save of the case before may have changed it.
    WriteBytes(file, test::k50And10File);
    NewRun();
    c.use();
    SaveLoad::SavePlayerPreferences();
    EXPECT_EQ(ReadBytes(file), c.saved);
    EXPECT_TRUE(kx::Log::Errors().empty());
  }
}

TEST_F(SaveLoadTest, ALoadDropsChangesThatWereNotSaved) {
  WriteBytes(file, test::k50And10File);
  EXPECT_TRUE(SaveLoad::LoadPlayerPreferences());
  ExpectValues(true, 50.0f, 10.0f);
  SaveLoad::SetTouchpadSensitivity(75.0f);
  SaveLoad::SetIsAutoShoot(false);
  EXPECT_TRUE(SaveLoad::LoadPlayerPreferences());
  ExpectValues(true, 50.0f, 10.0f);
  // With the file gone the record in memory stays, silently.
  fs::remove(file);
  // The value 75 is neither the stored 50 nor the default 30, so it shows that a load without a
  // file leaves the record untouched and still counts as a success.
  SaveLoad::SetTouchpadSensitivity(75.0f);
  EXPECT_TRUE(SaveLoad::LoadPlayerPreferences());
  ExpectValues(true, 75.0f, 10.0f);
  EXPECT_TRUE(kx::Log::Errors().empty());
}

TEST_F(SaveLoadTest, AnInvalidFileKeepsTheRecordAndIsReportedOnce) {
  for (const test::InvalidFile& f : test::kInvalidFiles) {
    SCOPED_TRACE(f.name);
    const std::string line = "SaveLoad: " + file.string() + " is not a valid preferences file (" + f.why +
                             "); the preferences in use are kept.";
    // First use of a run: the defaults stay.
    WriteBytes(file, f.bytes);
    NewRun();
    // Reads three values, yet the log below must hold a single line: a failed first read is not
    // tried again on each access.
    ExpectValues(false, 30.0f, 14.0f);
    EXPECT_EQ(kx::Log::Errors(), std::vector<std::string>{line});
    // Later: the record of the run stays, and so does the file until a save replaces it.
    SaveLoad::SetTouchpadSensitivity(44.0f);
    kx::Log::Clear();
    // An explicit load does go back to the file, so it fails and reports afresh after the log was
    // cleared.
    EXPECT_FALSE(SaveLoad::LoadPlayerPreferences());
    EXPECT_EQ(kx::Log::Errors(), std::vector<std::string>{line});
    ExpectValues(false, 44.0f, 14.0f);
    EXPECT_EQ(ReadBytes(file), f.bytes);
  }
}

TEST_F(SaveLoadTest, AFolderInThePlaceOfTheFileIsReportedAndLeftAlone) {
  fs::create_directories(file);
  // This change is the first use of the run, so it triggers the read that fails. The change itself
  // still takes effect, as the last check shows.
  SaveLoad::SetTouchpadSensitivity(20.0f);
  EXPECT_EQ(kx::Log::Errors(),
            std::vector<std::string>{"SaveLoad: cannot read " + file.string() +
                                     " (Is a directory); the preferences in use are kept."});
  kx::Log::Clear();
  EXPECT_FALSE(SaveLoad::SavePlayerPreferences());
  EXPECT_EQ(kx::Log::Errors(),
            std::vector<std::string>{"SaveLoad: cannot save the preferences to " + file.string() +
                                     " (Is a directory); the file there is kept as it was."});
  EXPECT_TRUE(fs::is_directory(file));
  // A save that fails must also clear away its temporary file.
  EXPECT_FALSE(fs::exists(dir / "playerPreferences.kvrd.tmp"));
  EXPECT_EQ(SaveLoad::TouchpadSensitivity(), 20.0f);
}

TEST_F(SaveLoadTest, ASaveThatCannotBeWrittenKeepsTheStoredFile) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    const char* why;
  } cases[] = {
      {"a full disk", [](const fs::path& disk) { kx::test::FillDisk(disk); }, "No space left on device"},
      {"a read-only folder",
       [](const fs::path& disk) {
         // A remount sets the flags anew, so the ones that should stay are named along with
         // read-only. The source and the type are not needed for it.
         ASSERT_EQ(
             ::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr),
             0);
       },
       "Read-only file system"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path mount = dir / "disk";
    fs::create_directories(mount);
    const auto run = kx::test::OnTinyDisk(mount, 64 * 1024, [&](const fs::path& disk) {
      kx::DataFolder::SetOverride(disk);
      const fs::path stored = disk / "playerPreferences.kvrd";
      WriteBytes(stored, test::k50And10File);
      // The setter reads the stored file first, while the disk still works. That is why the record
      // ends up as true, 22 and 10, not as the defaults with 22.
      SaveLoad::SetTouchpadSensitivity(22.0f);
      c.spoil(disk);
      // Leaves only what the failing save reports.
      kx::Log::Clear();
      EXPECT_FALSE(SaveLoad::SavePlayerPreferences());
      EXPECT_EQ(kx::Log::Errors(),
                std::vector<std::string>{"SaveLoad: cannot save the preferences to " + stored.string() +
                                         " (" + c.why + "); the file there is kept as it was."});
      EXPECT_EQ(ReadBytes(stored), test::k50And10File);
      EXPECT_FALSE(fs::exists(disk / "playerPreferences.kvrd.tmp"));
      ExpectValues(true, 22.0f, 10.0f);
    });
    // Ends the whole test, not just this case, where the system does not let the test make a
    // filesystem.
    if (!run.ran) {
      GTEST_SKIP() << "no small filesystem can be made here: " << run.skipReason;
    }
    EXPECT_TRUE(run.passed) << "a check on the spoilt disk failed (printed above)";
  }
}

}  // namespace
}  // namespace Korvex
