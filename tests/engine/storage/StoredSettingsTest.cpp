/*
 * Checks a store of named integers against real files in a temporary folder, including files that
 * are damaged, empty or impossible to create. Most tests put a file in place through the store,
 * raw bytes or SQLite, open a SettingsStore on it, then read both its values and the error lines
 * in kx::Log. The log is shared by the whole process, so it has to be cleared before the step
 * whose lines are counted. A second store on the same path shows what reached the file, not just
 * what the first object answers. The last test uses the static kx::StoredSettings, whose file
 * moves with the data folder.
 */
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "engine/core/DataFolder.h"
#include "engine/storage/StoredSettings.h"
#include "tests/engine/storage/StoreFixtures.h"
#include "tests/support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

class StoredSettingsTest : public ::testing::Test {
 protected:
  // The log outlives each test, so lines left by an earlier one would upset the exact error counts
  // below.
  StoredSettingsTest() : dir(kx::test::MakeTempDir("settings")), path(dir / "settings.db") {
    kx::Log::SetEcho(false);
    kx::Log::Clear();
  }
  // The static store is closed before its folder is deleted, and the override is replaced so that
  // a later test does not inherit a path into a folder that is gone.
  ~StoredSettingsTest() override {
    kx::StoredSettings::Close();
    kx::DataFolder::SetOverride({});
    fs::remove_all(dir);
  }
  // A search pinned to position 0 can match only at the start of the name, which makes this a
  // prefix test. The directory's order is unspecified, so callers look only at how many files
  // match.
  std::vector<fs::path> FilesLike(const std::string& prefix) const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) {
      if (e.path().filename().string().rfind(prefix, 0) == 0) {
        out.push_back(e.path());
      }
    }
    return out;
  }
  // Must stay above path: members are initialised in declaration order, and path is built from
  // dir.
  fs::path dir;
  fs::path path;
};

TEST_F(StoredSettingsTest, MissingKeysReadAsZeroOrTheCallersDefault) {
  kx::SettingsStore s(path);
  EXPECT_EQ(s.GetInt("Coins"), 0);
  EXPECT_EQ(s.GetInt("Sesler", 1), 1);
  EXPECT_FALSE(s.HasKey("Coins"));
  s.SetInt("Coins", -5);
  EXPECT_TRUE(s.HasKey("Coins"));
  // The caller's default stands in only for a missing key: the stored -5 wins over 7.
  EXPECT_EQ(s.GetInt("Coins", 7), -5);
  s.DeleteKey("Coins");
  EXPECT_FALSE(s.HasKey("Coins"));
}

TEST_F(StoredSettingsTest, AWriteSurvivesAProcessThatDiesWithoutClosing) {
  // The parent opens its own store only after the child has ended, so no SQLite connection is
  // carried across the fork.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    kx::SettingsStore s(path);
    s.SetInt("Coins", 1200);
    s.SetInt("LevelsNew", 7);
    s.SetInt("Coins", 1600);
    _exit(0);  // no destructors, no close: as if the game crashed here
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  kx::SettingsStore again(path);
  EXPECT_EQ(again.GetInt("Coins"), 1600);
  EXPECT_EQ(again.GetInt("LevelsNew"), 7);
  EXPECT_TRUE(again.Persistent());
  EXPECT_TRUE(kx::Log::Errors().empty());
}

TEST_F(StoredSettingsTest, ACorruptFileIsKeptAsideAndAFreshStoreIsUsed) {
  {
    // The scope closes the stream, which flushes the bytes before the store opens the file.
    std::ofstream junk(path, std::ios::binary);
    junk << "this is not a database, just the bytes of a broken file";
  }
  kx::SettingsStore s(path);
  ASSERT_EQ(kx::Log::Errors().size(), 1u);
  EXPECT_NE(kx::Log::Errors()[0].find("StoredSettings: the settings store"), std::string::npos);
  EXPECT_NE(kx::Log::Errors()[0].find("a fresh store is used."), std::string::npos);
  EXPECT_EQ(FilesLike("settings.db.damaged-").size(), 1u) << "the broken file is kept for inspection";
  EXPECT_FALSE(s.HasKey("Coins"));
  s.SetInt("Coins", 400);
  // The first store is still open here, so the value has to come from the fresh file and not from
  // its closing.
  kx::SettingsStore reopened(path);
  EXPECT_EQ(reopened.GetInt("Coins"), 400);
}

TEST_F(StoredSettingsTest, ReadableRowsOfAStoreWithAnotherShapeAreRecovered) {
  // A file whose table has no unique key and an extra column: the current code cannot write to it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The extra column is NOT NULL with no default, so an insert of only a key and a value is
  // refused.
  sqlite3_exec(db, "CREATE TABLE settings (key TEXT, value INTEGER, extra TEXT NOT NULL)", nullptr, nullptr,
               nullptr);
  sqlite3_exec(db, "INSERT INTO settings VALUES ('Coins', 2400, 'a'), ('LevelsNew', 12, 'b')", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);

  kx::SettingsStore s(path);
  // Writes need the two-column shape; the old rows survive into the fresh store.
  s.SetInt("Coins", 2800);
  EXPECT_EQ(s.GetInt("Coins"), 2800);
  EXPECT_EQ(s.GetInt("LevelsNew"), 12);
  kx::SettingsStore reopened(path);
  EXPECT_EQ(reopened.GetInt("Coins"), 2800);
  EXPECT_EQ(reopened.GetInt("LevelsNew"), 12);
}

// Each kind of damage: its line names SQLite's own reason, the file is kept aside, what
// still reads as a 32-bit integer is rescued, and every later write reads back.
TEST_F(StoredSettingsTest, DamageIsNamedAndWhatReadsIsRescuedIntoAStoreThatWorks) {
  const kx::test::StoreValues stored = {{"Coins", 2400}, {"LevelsNew", 12}, {"silah4", 1}};
  // make builds the file at path. says is how the reason in the log line begins, so it can stop
  // before details that vary. An empty rescued list means that no values are compared.
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string says;
    kx::test::StoreValues rescued;
  };
  const Case cases[] = {
      {"not a database",
       [&] { std::ofstream(path, std::ios::binary) << std::string(5000, 'k'); },
       "(file is not a database)",
       {}},
      {"a broken page of another table",
       [&] {
         kx::test::MakeStore(path, stored);
         kx::test::DamageAnotherTable(path);
       },
       "(integrity check: ", stored},
      {"a malformed schema",
       [&] {
         // Only the entry for junk is broken, but SQLite parses the whole schema when a connection
         // first needs it, so an ordinary read of the settings table fails too.
         kx::test::MakeStore(path, stored);
         kx::test::RunSql(path,
                          "CREATE TABLE junk (x); PRAGMA writable_schema=ON; "
                          "UPDATE sqlite_master SET sql = 'CREATE TABLE junk (' WHERE name = 'junk'");
       },
       "(malformed database schema (junk)", stored},
      {"a value column declared text",
       [&] {
         // The text '2400' and '1' must come back as integers. 'abc' is no number and 99999999999
         // is above 2147483647, so Name and Huge must be left behind.
         kx::test::RunSql(path,
                          "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
                          "INSERT INTO settings VALUES ('Coins', '2400'), ('LevelsNew', 12), ('silah4', '1'),"
                          "('Name', 'abc'), ('Huge', '99999999999')");
       },
       "(its table has other columns: key TEXT, value TEXT)", stored},
      {"cut short",
       [&] {
         kx::test::MakeStore(path, stored);
         // The filler is added after the settings rows, so that the half cut off the end is taken
         // from it and the rows can still be read.
         kx::test::RunSql(path, "CREATE TABLE filler (x); INSERT INTO filler VALUES (zeroblob(20000))");
         fs::resize_file(path, fs::file_size(path) / 2);
       },
       "(database disk image is malformed)", stored},
      {"another program's database",
       [&] {
         kx::test::RunSql(path,
                          "CREATE TABLE users (name TEXT, age INTEGER); CREATE TABLE orders (id INTEGER);"
                          "INSERT INTO users VALUES ('Coins', 2400)");
       },
       "(it is another program's database, with the tables orders, users)",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one path: a damaged copy kept from the case before would spoil the count of
    // one below.
    for (auto& e : fs::directory_iterator(dir)) {
      fs::remove(e.path());
    }
    c.make();
    // Cleared only after the file is made, because making it may itself open a store.
    kx::Log::Clear();
    {
      kx::SettingsStore s(path);
      ASSERT_EQ(kx::Log::Errors().size(), 1u);
      const std::string line = kx::Log::Errors()[0];
      EXPECT_EQ(
          line.rfind("StoredSettings: the settings store " + path.string() + " cannot be used " + c.says, 0),
          0u)
          << line;
      EXPECT_NE(line.find("a fresh store is used."), std::string::npos) << line;
      EXPECT_EQ(FilesLike("settings.db.damaged-").size(), 1u) << "the damaged file is kept for inspection";
      EXPECT_TRUE(FilesLike("settings.db.rescue").empty());
      // No case stores -1, so a lost key cannot pass for a rescued one.
      for (const auto& [key, value] : c.rescued) {
        EXPECT_EQ(s.GetInt(key, -1), value) << key;
      }
      EXPECT_FALSE(s.HasKey("Name"));
      EXPECT_FALSE(s.HasKey("Huge"));
      s.SetInt("Coins", 2800);
      s.SetInt("Extra2", 1);
    }
    kx::Log::Clear();
    kx::SettingsStore reopened(path);
    // The message is evaluated only on failure, when there is at least one line, so the index is
    // valid. A repaired store must open without a new complaint.
    EXPECT_TRUE(kx::Log::Errors().empty()) << kx::Log::Errors()[0];
    EXPECT_TRUE(reopened.Persistent());
    EXPECT_EQ(reopened.GetInt("Coins"), 2800);
    EXPECT_EQ(reopened.GetInt("Extra2"), 1);
  }
}

// SQLite makes the file before the first write: a kill in between leaves it empty, and that
// is a store with nothing in it yet, not damage.
TEST_F(StoredSettingsTest, AnEmptyFileIsAStoreWithNothingInIt) {
  // Opening for output creates the file, and nothing is written to it.
  std::ofstream(path, std::ios::binary).flush();
  ASSERT_EQ(fs::file_size(path), 0u);
  {
    kx::SettingsStore s(path);
    EXPECT_TRUE(kx::Log::Errors().empty()) << kx::Log::Errors()[0];
    EXPECT_TRUE(s.Persistent());
    EXPECT_FALSE(s.HasKey("Coins"));
    s.SetInt("Coins", 400);
  }
  EXPECT_TRUE(FilesLike("settings.db.damaged-").empty());
  EXPECT_EQ(kx::SettingsStore(path).GetInt("Coins"), 400);
}

TEST_F(StoredSettingsTest, AValueThatIsNotA32BitIntegerReadsAsNeverWritten) {
  {
    kx::SettingsStore s(path);
    s.SetInt("Coins", 10);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // These rows bypass the store while the table keeps its shape, so the trouble shows at the read
  // and not at the opening. 9999999999 does not fit in 32 bits, and 'abc' stays text.
  sqlite3_exec(db, "INSERT INTO settings VALUES ('Big', 9999999999), ('Text', 'abc')", nullptr, nullptr,
               nullptr);
  sqlite3_close(db);
  kx::SettingsStore s(path);
  EXPECT_EQ(s.GetInt("Coins"), 10);
  EXPECT_EQ(s.GetInt("Big", -1), -1);
  EXPECT_EQ(s.GetInt("Text", -1), -1);
  EXPECT_EQ(kx::Log::Errors().size(), 2u);
}

TEST_F(StoredSettingsTest, AFolderThatCannotHoldAStoreKeepsValuesForTheRun) {
  // Nobody can create a folder under /proc, not even root, so this fails whichever user runs the
  // tests.
  kx::SettingsStore s("/proc/korvex-no-such-place/settings.db");
  EXPECT_FALSE(s.Persistent());
  s.SetInt("Coins", 5);
  EXPECT_EQ(s.GetInt("Coins"), 5);
  EXPECT_FALSE(kx::Log::Errors().empty());
}

TEST_F(StoredSettingsTest, TheGamesStoreFollowsTheDataFolder) {
  kx::DataFolder::SetOverride(dir / "a");
  kx::StoredSettings::SetInt("Coins", 1);
  kx::DataFolder::SetOverride(dir / "b");
  // Folder b has a store of its own. Going back to a must find the 1 written there before the
  // switch.
  EXPECT_FALSE(kx::StoredSettings::HasKey("Coins"));
  kx::DataFolder::SetOverride(dir / "a");
  EXPECT_EQ(kx::StoredSettings::GetInt("Coins"), 1);
  EXPECT_TRUE(fs::exists(dir / "a" / "settings.db"));
}

}  // namespace
