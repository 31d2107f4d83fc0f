// A good store that is busy, on a full disk or on a read-only one is never set aside and loses
// nothing.

#include <poll.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"
#include "tests/engine/storage/StoreFixtures.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TinyDisk.h"

namespace {

namespace fs = std::filesystem;
using kx::test::StoreValues;

// The progress each store starts with. The values are all positive, so none can be mistaken for
// the -1 that ExpectValues uses for a missing key.
const StoreValues kEarned = {{"Coins", 1200}, {"LevelsNew", 7}, {"silah3", 1}};

// Another program with the store open: runs sql, then keeps its connection (and so its
// locks) until the time is up or Release is called.
class LockHolder {
 public:
  // Forks a child that takes the lock and reports back over one pipe, then waits on the other. The
  // constructor returns only after that report, so the lock is already held when the test goes on.
  // A holdMs of -1 makes poll wait without a time limit.
  LockHolder(const fs::path& path, const char* sql, int holdMs = -1) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(_release), 0);
    _child = ::fork();
    // The child drops its own copy of the release pipe's write end; while it kept one open, the
    // parent's close would never reach it as a hang-up.
    if (_child == 0) {
      ::close(ready[0]);
      ::close(_release[1]);
      // Opened after the fork, since an SQLite connection must not be carried across one.
      sqlite3* db = nullptr;
      char ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK
                    ? 'y'
                    : 'n';
      (void)!::write(ready[1], &ok, 1);
      // No byte is ever sent: poll reports the hang-up when the parent closes its end, even though
      // only POLLIN is asked for.
      pollfd wait{_release[0], POLLIN, 0};
      ::poll(&wait, 1, holdMs);
      // Closing rolls back the open transaction, so the 'held' row never reaches the store. The
      // child then leaves through _exit, which skips the exit handlers and static destructors it
      // inherited from the test program.
      sqlite3_close(db);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(_release[0]);
    // Starts as a failure, so a child that dies before writing is reported too: the parent has
    // closed its write end, and the read then returns 0 instead of blocking.
    char ok = 'n';
    EXPECT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y') << "the other program could not take its lock";
    ::close(ready[0]);
  }
  ~LockHolder() { Release(); }
  // Closing the pipe wakes the child, and waitpid holds the caller until it has exited, so the
  // lock is gone on return. Resetting _child makes a second call, such as the destructor's, do
  // nothing.
  void Release() {
    if (_child > 0) {
      ::close(_release[1]);
      ::waitpid(_child, nullptr, 0);
      _child = -1;
    }
  }

 private:
  pid_t _child = -1;
  // After construction the parent keeps only the write end, index 1.
  int _release[2] = {-1, -1};
};

// In SQLite's WAL mode BEGIN EXCLUSIVE alone still lets others read; the exclusive locking mode is
// what shuts readers out as well. No COMMIT follows, so the lock lasts as long as the connection.
constexpr const char* kExclusiveLock =
    "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; INSERT OR REPLACE INTO settings VALUES ('held', 1)";
// Takes only the writer's lock, so other connections can open and read but not write.
constexpr const char* kWriterLock = "BEGIN IMMEDIATE; INSERT OR REPLACE INTO settings VALUES ('held', 1)";

class StoreFaultTest : public ::testing::Test {
 protected:
  // The path is built from dir, so dir has to be declared first. The log is shared by the whole
  // program and is emptied so that a test counts only its own errors.
  StoreFaultTest() : dir(kx::test::MakeTempDir("store-fault")), path(dir / "settings.db") {
    kx::Log::SetEcho(false);
    kx::Log::Clear();
  }
  ~StoreFaultTest() override { fs::remove_all(dir); }

  // Checks the listed keys only; further keys in the store go unnoticed.
  static void ExpectValues(const kx::SettingsStore& s, const StoreValues& values) {
    for (const auto& [key, value] : values) {
      EXPECT_EQ(s.GetInt(key, -1), value) << key;
    }
  }
  static void ExpectNothingSetAside(const fs::path& folder) {
    EXPECT_TRUE(kx::test::FilesLike(folder, "settings.db.damaged").empty());
    EXPECT_TRUE(kx::test::FilesLike(folder, "settings.db.rescue").empty());
  }
  // Reads the file through a fresh store, which shows what really reached the disk and not what an
  // earlier store held in memory. Clearing the log first leaves only errors from this opening.
  static void ExpectReopensWith(const fs::path& file, const StoreValues& values) {
    kx::Log::Clear();
    kx::SettingsStore again(file);
    EXPECT_TRUE(again.Persistent());
    EXPECT_TRUE(kx::Log::Errors().empty()) << kx::Log::Errors()[0];
    ExpectValues(again, values);
  }

  fs::path dir;
  fs::path path;
};

TEST_F(StoreFaultTest, ALockHeldForAFewSecondsIsWaitedOut) {
  kx::test::MakeStore(path, kEarned);
  const auto start = std::chrono::steady_clock::now();
  {
    // Declared before the store, so it is destroyed after it. The lock runs out by itself after
    // 2.5 seconds, while the store's constructor is waiting.
    LockHolder other(path, kExclusiveLock, 2500);
    kx::SettingsStore s(path);
    // The clock started before the lock was taken, so more than two seconds here shows that
    // opening really waited.
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "the lock was not held";
    EXPECT_TRUE(s.Persistent());
    EXPECT_TRUE(kx::Log::Errors().empty()) << kx::Log::Errors()[0];
    ExpectValues(s, kEarned);
    s.SetInt("Coins", 1300);
  }
  ExpectNothingSetAside(dir);
  ExpectReopensWith(path, {{"Coins", 1300}, {"LevelsNew", 7}, {"silah3", 1}});
}

TEST_F(StoreFaultTest, AStoreLockedForLongerIsLeftAloneForTheRun) {
  kx::test::MakeStore(path, kEarned);
  LockHolder other(path, kExclusiveLock);
  {
    // A wait of 200 in place of the default, which the test above shows to outlast a 2.5 second
    // lock.
    kx::SettingsStore s(path, 200);
    EXPECT_EQ(kx::Log::Errors(),
              std::vector<std::string>{"StoredSettings: the settings store " + path.string() +
                                       " is in use by another program (database is locked); it "
                                       "is left as it is and changes are kept for this run only."});
    EXPECT_FALSE(s.Persistent());
    // Readable for the rest of the run, but it must not reach the file: the reopened store below
    // still has 1200 coins.
    s.SetInt("Coins", 5);
    EXPECT_EQ(s.GetInt("Coins"), 5);
    ExpectNothingSetAside(dir);
  }
  // Needed before reopening, or the second store would meet the same lock.
  other.Release();
  ExpectReopensWith(path, kEarned);
}

TEST_F(StoreFaultTest, AWriteBlockedByAnotherWriterIsKeptAndWrittenLater) {
  kx::test::MakeStore(path, kEarned);
  LockHolder other(path, kWriterLock);
  {
    kx::SettingsStore s(path, 200);
    EXPECT_TRUE(kx::Log::Errors().empty()) << "readers are not blocked by a writer";
    ExpectValues(s, kEarned);
    // Both writes fail, yet one line is logged, naming the first key; the second joins the kept
    // changes silently, which makes the unsaved count 2.
    s.SetInt("Coins", 1500);
    s.SetInt("Extra1", 1);
    EXPECT_EQ(
        kx::Log::Errors(),
        std::vector<std::string>{"StoredSettings: \"Coins\" could not be written (database is locked); it is "
                                 "kept for this run and written again with the next change."});
    EXPECT_EQ(s.UnsavedCount(), 2u);
    EXPECT_EQ(s.GetInt("Coins"), 1500);
    other.Release();
    // With the lock gone, this one change also carries the two kept ones to disk, taking the count
    // from 2 to 0.
    s.SetInt("Extra3", 1);
    EXPECT_EQ(s.UnsavedCount(), 0u);
  }
  ExpectNothingSetAside(dir);
  ExpectReopensWith(path, {{"Coins", 1500}, {"LevelsNew", 7}, {"silah3", 1}, {"Extra1", 1}, {"Extra3", 1}});
}

TEST_F(StoreFaultTest, ABatchBlockedByAnotherWriterLandsWholeLater) {
  kx::test::MakeStore(path, kEarned);
  LockHolder other(path, kWriterLock);
  kx::SettingsStore s(path, 200);
  {
    // The changes are written when the batch goes out of scope, so the failure is logged after the
    // inner block and covers both as one.
    kx::SettingsStore::Batch purchase(s);
    s.SetInt("Coins", 900);
    s.SetInt("silah5", 1);
    EXPECT_EQ(s.GetInt("Coins"), 900) << "a batch's values read back at once";
  }
  EXPECT_EQ(kx::Log::Errors(),
            std::vector<std::string>{
                "StoredSettings: 2 changes could not be written (database is locked); they are "
                "kept for this run and written again with the next change."});
  EXPECT_EQ(s.UnsavedCount(), 2u);
  {
    // Another program reading the file now sees neither half of the purchase.
    kx::SettingsStore reader(path, 200);
    // The old coins together with no new item: a reader must never see the item without its price
    // paid, or the reverse.
    EXPECT_EQ(reader.GetInt("Coins"), 1200);
    EXPECT_FALSE(reader.HasKey("silah5"));
  }
  other.Release();
  s.SetInt("Extra1", 1);
  EXPECT_EQ(s.UnsavedCount(), 0u);
  ExpectReopensWith(path, {{"Coins", 900}, {"silah5", 1}, {"Extra1", 1}, {"LevelsNew", 7}});
}

TEST_F(StoreFaultTest, AFullDiskAtOpenSetsNothingAsideAndLosesNothing) {
  fs::create_directories(dir / "disk");
  // The checks run inside a callback, where a failed ASSERT leaves only the callback, so the
  // outcome is read from run.passed afterwards.
  const auto run = kx::test::OnTinyDisk(dir / "disk", 256 * 1024, [](const fs::path& disk) {
    const fs::path store = disk / "settings.db";
    kx::test::MakeStore(store, kEarned);
    // Filled after the store is made, so the store is complete and only its next opening meets the
    // full disk.
    const fs::path filler = kx::test::FillDisk(disk);
    kx::Log::Clear();
    {
      kx::SettingsStore s(store);
      ASSERT_EQ(kx::Log::Errors().size(), 1u);
      // Searching backwards from position 0 tests for a prefix; the reason in brackets is left
      // unchecked.
      EXPECT_EQ(
          kx::Log::Errors()[0].rfind(
              "StoredSettings: the disk holding the settings store " + store.string() + " is full (", 0),
          0u)
          << kx::Log::Errors()[0];
      ExpectValues(s, kEarned);
      s.SetInt("Coins", 1500);
      EXPECT_EQ(s.GetInt("Coins"), 1500);
      EXPECT_EQ(kx::Log::Errors().size(), 1u) << "one line for the full disk, not one per write";
      ExpectNothingSetAside(disk);
      // Room again while playing: the next change writes what was kept.
      fs::remove(filler);
      // Writing the new key also writes the kept Coins, which the reopened store then shows as
      // 1500.
      s.SetInt("Extra5", 1);
      EXPECT_EQ(s.UnsavedCount(), 0u);
    }
    ExpectReopensWith(store, {{"Coins", 1500}, {"LevelsNew", 7}, {"silah3", 1}, {"Extra5", 1}});
  });
  // A machine that cannot make the small disk skips the test instead of failing it.
  if (!run.ran) {
    GTEST_SKIP() << "no small filesystem can be made here: " << run.skipReason;
  }
  EXPECT_TRUE(run.passed) << "a check on the full disk failed (printed above)";
}

TEST_F(StoreFaultTest, AFullDiskAtWriteSetsNothingAsideAndLosesNothing) {
  fs::create_directories(dir / "disk");
  const auto run = kx::test::OnTinyDisk(dir / "disk", 256 * 1024, [](const fs::path& disk) {
    const fs::path store = disk / "settings.db";
    // Lives outside the inner block because the filler is removed only after the store has closed.
    fs::path filler;
    {
      kx::SettingsStore s(store);
      for (const auto& [key, value] : kEarned) {
        s.SetInt(key, value);
      }
      filler = kx::test::FillDisk(disk);
      s.SetInt("Coins", 1500);
      ASSERT_EQ(kx::Log::Errors().size(), 1u);
      EXPECT_EQ(
          kx::Log::Errors()[0],
          "StoredSettings: \"Coins\" could not be written (database or disk is full); it is kept for this "
          "run and written again with the next change.");
      EXPECT_EQ(s.GetInt("Coins"), 1500);
      // A failed write does not end persistence, unlike a store that could not be used when it was
      // opened.
      EXPECT_TRUE(s.Persistent());
      ExpectNothingSetAside(disk);
    }
    // Closed while still full: the kept change is reported lost, the stored values are not.
    EXPECT_EQ(kx::Log::Errors().back(), "StoredSettings: 1 changes could not be written to " +
                                            store.string() + " before it was closed.");
    // Room is made before reopening, so that the full disk causes no error of its own. Coins is
    // back at 1200, as the 1500 was never written.
    fs::remove(filler);
    ExpectReopensWith(store, kEarned);
  });
  if (!run.ran) {
    GTEST_SKIP() << "no small filesystem can be made here: " << run.skipReason;
  }
  EXPECT_TRUE(run.passed) << "a check on the full disk failed (printed above)";
}

TEST_F(StoreFaultTest, AReadOnlyDiskSetsNothingAsideAndKeepsChangesForTheRun) {
  fs::create_directories(dir / "disk");
  const auto run = kx::test::OnTinyDisk(dir / "disk", 256 * 1024, [](const fs::path& disk) {
    const fs::path store = disk / "settings.db";
    kx::test::MakeStore(store, kEarned);
    const std::string before = kx::test::ReadFile(store);
    // A remount sets the mount flags afresh, so nosuid and nodev are given again beside read-only.
    ASSERT_EQ(::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr),
              0);
    kx::Log::Clear();
    {
      kx::SettingsStore s(store);
      ASSERT_EQ(kx::Log::Errors().size(), 1u);
      EXPECT_NE(kx::Log::Errors()[0].find(store.string()), std::string::npos) << kx::Log::Errors()[0];
      EXPECT_FALSE(s.Persistent());
      // The stored values still load from the read-only disk; only saving is off.
      ExpectValues(s, kEarned);
      s.SetInt("Coins", 1500);
      s.SetInt("Extra5", 1);
      EXPECT_EQ(s.GetInt("Coins"), 1500);
      EXPECT_EQ(s.GetInt("Extra5"), 1);
      EXPECT_EQ(kx::Log::Errors().size(), 1u) << "one line for the read-only disk, not one per write";
    }
    ExpectNothingSetAside(disk);
    // Compared byte for byte with the copy taken before the remount.
    EXPECT_EQ(kx::test::ReadFile(store), before) << "the store is left as it was";
  });
  if (!run.ran) {
    GTEST_SKIP() << "no small filesystem can be made here: " << run.skipReason;
  }
  EXPECT_TRUE(run.passed) << "a check on the read-only disk failed (printed above)";
}

}  // namespace
