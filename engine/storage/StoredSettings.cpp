/*
 * Keeps integer settings in an SQLite table, with a copy in memory that answers the reads. Opening
 * checks the file, prepares the statements and loads the rows; a damaged store is salvaged into a
 * new file that is swapped in, and a store that cannot be opened for other reasons is read if
 * possible and left alone. A change goes to memory first and then to disk; one that fails or
 * belongs to a batch waits in _unsaved and is written with later ones in one transaction.
 * StoredSettings passes its static calls to one store per engine, reopened when the data folder
 * changes.
 */
#include "engine/storage/StoredSettings.h"

#include <sqlite3.h>

#include <cctype>
#include <limits>

#include "engine/core/DataFolder.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/storage/detail/SettingsFile.h"

namespace kx {

// A null upsert tells the rest of the class that no store takes writes, so Close clears the
// pointers as well as freeing them.
struct SettingsStore::Db {
  sqlite3* handle = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;

  ~Db() { Close(); }
  void Close() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    upsert = nullptr;
    remove = nullptr;
    if (handle) {
      sqlite3_close_v2(handle);
      handle = nullptr;
    }
  }
  detail::StoreFailure Exec(const char* sql) const {
    return detail::FailureOf(handle, sqlite3_exec(handle, sql, nullptr, nullptr, nullptr));
  }
};

namespace {

using detail::StoreFailure;
using detail::StoreFault;

bool InInt32(sqlite3_int64 v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Null gives an empty string. The cast matters because toupper on a negative char is undefined.
std::string Upper(const unsigned char* text) {
  std::string s = text ? reinterpret_cast<const char*>(text) : "";
  for (char& c : s) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return s;
}

// SQLite's affinity rules for a declared column type.
bool IntegerAffinity(const std::string& type) { return type.find("INT") != std::string::npos; }
// INT wins over the others, as in SQLite, so "CHARINT" is an integer type and not a text one.
bool TextAffinity(const std::string& type) {
  return !IntegerAffinity(type) &&
         (type.find("CHAR") != std::string::npos || type.find("CLOB") != std::string::npos ||
          type.find("TEXT") != std::string::npos);
}

}  // namespace

// An interrupted repair is finished before the open, since the open creates a missing file and
// could put an empty store where the rescued one belongs. Damage leads to a repair; other failures
// leave the file in place.
SettingsStore::SettingsStore(std::filesystem::path path, int busyWaitMs)
    : _path(std::move(path)), _busyWaitMs(busyWaitMs), _db(std::make_unique<Db>()) {
  FinishInterruptedRepair();
  StoreFailure failure = OpenFile(false);
  if (failure.fault == StoreFault::Full) {
    // With no room for the shared-memory file, a store held by this program alone still opens.
    const StoreFailure again = OpenFile(true);
    if (!again) {
      Log::Error("StoredSettings: the disk holding the settings store " + _path.string() + " is full (" +
                 failure.why + "); its values are read, and changes are kept until they can be written.");
      // Set without a failed write: NotWritten then stays quiet, and Written reports the first
      // success.
      _writeFailing = true;
      return;
    }
    // Damage found on the second try outweighs the full disk; otherwise the first failure is the
    // one reported.
    if (again.fault == StoreFault::Damage) {
      failure = again;
    }
  }
  if (failure.fault == StoreFault::Damage) {
    Repair(failure.why);
  } else if (failure) {
    KeepForTheRun(failure);
  }
}

SettingsStore::~SettingsStore() {
  if (!_unsaved.empty() && _db->upsert) {
    SaveUnsaved();
  }
  if (!_unsaved.empty()) {
    Log::Error("StoredSettings: " + std::to_string(_unsaved.size()) + " changes could not be written to " +
               _path.string() + " before it was closed.");
  }
}

void SettingsStore::FinishInterruptedRepair() {
  const std::filesystem::path rescue = detail::RescuePath(_path);
  std::error_code ec;
  if (!std::filesystem::exists(rescue, ec)) {
    return;
  }
  // A whole rescue means a repair stopped before or during its swap: finish it. A half-made
  // one is dropped; the damaged store is still in place and is repaired again.
  if (!detail::RescueComplete(rescue)) {
    detail::RemoveWithJournal(rescue);
    return;
  }
  std::filesystem::path aside;
  std::string error;
  if (detail::SwapInRescue(_path, rescue, aside, error)) {
    Log::Info("StoredSettings: an interrupted repair of " + _path.string() + " is finished" +
              (aside.empty() ? std::string(".") : "; the damaged store is kept as " + aside.string() + "."));
  } else {
    Log::Error("StoredSettings: an interrupted repair of " + _path.string() + " cannot be finished (" +
               error + ").");
  }
}

// On failure the connection may stay open, and the callers close it through Repair, KeepForTheRun
// or another OpenFile. On success _values holds the file's rows.
StoreFailure SettingsStore::OpenFile(bool exclusive) {
  _db->Close();
  const int rc =
      sqlite3_open_v2(_path.c_str(), &_db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    StoreFailure f = detail::FailureOf(_db->handle, rc);
    _db->Close();
    return f;
  }
  sqlite3_busy_timeout(_db->handle, _busyWaitMs);
  if (exclusive) {
    // Keeps the log's index in this program's memory instead of a shared file.
    _db->Exec("PRAGMA locking_mode=EXCLUSIVE");
  }
  // A damaged file often opens fine and fails on the first read, so check it whole.
  sqlite3_stmt* check = nullptr;
  // One variable carries the result of the prepare or the step, so FailureOf sees whichever
  // failed. A healthy file gives the single row "ok".
  int step = sqlite3_prepare_v2(_db->handle, "PRAGMA quick_check", -1, &check, nullptr);
  if (step == SQLITE_OK) {
    step = sqlite3_step(check);
  }
  StoreFailure f = detail::FailureOf(_db->handle, step);
  if (step == SQLITE_ROW) {
    const std::string verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    if (verdict != "ok") {
      f = {StoreFault::Damage, "integrity check: " + verdict};
    }
  }
  sqlite3_finalize(check);
  if (f) {
    return f;
  }
  // WAL with full sync: a write that returned is on disk, and a crash mid-write loses only
  // that write. On a full disk the store keeps the journal it has.
  f = _db->Exec("PRAGMA journal_mode=WAL");
  if (f && f.fault != StoreFault::Full) {
    return f;
  }
  // Stops at the first failure. The order counts: CheckShape makes the table in an empty file,
  // Prepare needs the table, and LoadAll reads it.
  if ((f = _db->Exec("PRAGMA synchronous=FULL")) || (f = CheckShape()) || (f = Prepare()) ||
      (f = LoadAll())) {
    return f;
  }
  return {};
}

// Accepts a table with a text primary key "key" and then an integer "value", and makes it in an
// empty database. Another layout comes back as Damage, which sends the file to Repair.
StoreFailure SettingsStore::CheckShape() {
  sqlite3_stmt* st = nullptr;
  std::string kind;
  int rc = sqlite3_prepare_v2(_db->handle, "SELECT type FROM sqlite_master WHERE name = 'settings'", -1, &st,
                              nullptr);
  if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  StoreFailure f = detail::FailureOf(_db->handle, rc);
  sqlite3_finalize(st);
  if (f) {
    return f;
  }
  if (kind.empty()) {
    // Another program's database in our place is not ours to write into: it is kept aside
    // like a damaged store. An empty file (a store that never got its first write) is ours.
    std::string tables;
    // The backslash makes the underscore literal, as a bare one matches any character in LIKE:
    // sqlite_sequence is skipped, while a table called sqliteX is listed.
    rc = sqlite3_prepare_v2(
        _db->handle,
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' ORDER BY name",
        -1, &st, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
      if ((rc = sqlite3_step(st)) != SQLITE_ROW) {
        break;
      }
      tables += (tables.empty() ? "" : ", ") +
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    f = detail::FailureOf(_db->handle, rc);
    sqlite3_finalize(st);
    if (f) {
      return f;
    }
    if (!tables.empty()) {
      return {StoreFault::Damage, "it is another program's database, with the tables " + tables};
    }
    return _db->Exec(detail::kSettingsSchema);
  }
  if (kind != "table") {
    return {StoreFault::Damage, "\"settings\" is a " + kind + ", not a table"};
  }
  // Another shape would take writes it cannot give back (a text value column keeps text).
  std::string columns;
  bool ours = true;
  int count = 0;
  rc = sqlite3_prepare_v2(_db->handle, "PRAGMA table_info(settings)", -1, &st, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    if ((rc = sqlite3_step(st)) != SQLITE_ROW) {
      break;
    }
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const std::string type = Upper(sqlite3_column_text(st, 2));
    const bool primary = sqlite3_column_int(st, 5) == 1;
    columns += (count ? ", " : "") + name + (type.empty() ? std::string() : " " + type);
    // Place counts as well as name: key first, value second, and a third column fails. "value
    // TEXT" fails too, as TEXT holds no INT.
    ours = ours && (count == 0   ? name == "key" && TextAffinity(type) && primary
                    : count == 1 ? name == "value" && IntegerAffinity(type) && !primary
                                 : false);
    ++count;
  }
  f = detail::FailureOf(_db->handle, rc);
  sqlite3_finalize(st);
  if (f) {
    return f;
  }
  if (!ours || count != 2) {
    return {StoreFault::Damage, "its table has other columns: " + columns};
  }
  return {};
}

StoreFailure SettingsStore::Prepare() {
  int rc = sqlite3_prepare_v2(_db->handle,
                              "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                              -1, &_db->upsert, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_prepare_v2(_db->handle, "DELETE FROM settings WHERE key = ?1", -1, &_db->remove, nullptr);
  }
  StoreFailure f = detail::FailureOf(_db->handle, rc);
  // The table passed its shape check, so a statement it refuses is the file's fault.
  if (f && (rc & 0xff) == SQLITE_ERROR) {
    f.fault = StoreFault::Damage;
  }
  return f;
}

StoreFailure SettingsStore::LoadAll() {
  _values.clear();
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(_db->handle, "SELECT key, value FROM settings", -1, &st, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    if ((rc = sqlite3_step(st)) != SQLITE_ROW) {
      break;
    }
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // SQLite lets a text primary key hold NULL unless the column forbids it.
    if (!key) {
      continue;
    }
    const sqlite3_int64 v = sqlite3_column_int64(st, 1);
    // The stored type is tested because SQLite converts on reading: the text "abc" would come back
    // as 0. The skipped row stays in the file.
    if (sqlite3_column_type(st, 1) != SQLITE_INTEGER || !InInt32(v)) {
      Log::Error(std::string("StoredSettings: the value of \"") + key +
                 "\" is not a 32-bit integer; it reads as never written.");
      continue;
    }
    _values[key] = static_cast<int32_t>(v);
  }
  StoreFailure f = detail::FailureOf(_db->handle, rc);
  sqlite3_finalize(st);
  return f;
}

void SettingsStore::Repair(const std::string& why) {
  _db->Close();
  // Rescue into a new file in one transaction, then swap it in: a kill at any moment leaves
  // either the damaged store or the whole rescued one in place, never part of either.
  const detail::StoredRows rows = detail::Salvage(_path, _busyWaitMs);
  const std::filesystem::path rescue = detail::RescuePath(_path);
  std::filesystem::path aside;
  std::string error;
  const StoreFailure written = detail::WriteRescue(rescue, rows);
  // The swap runs just when the rescue was written. With the connection closed, upsert is null, so
  // after a failure here later changes stay in memory.
  if (written || !detail::SwapInRescue(_path, rescue, aside, error)) {
    Log::Error("StoredSettings: the settings store " + _path.string() + " cannot be used (" + why +
               ") and cannot be repaired (" + (written ? written.why : error) +
               "); it is left as it is and its values are kept for this run only.");
    _persistent = false;
    _values.clear();
    _values.insert(rows.begin(), rows.end());
    return;
  }
  Log::Error("StoredSettings: the settings store " + _path.string() + " cannot be used (" + why +
             "); it is kept as " + aside.string() + " and a fresh store is used.");
  // A failure here goes to KeepForTheRun and not back to Repair, so a repair cannot loop.
  if (StoreFailure f = OpenFile(false)) {
    KeepForTheRun(f);
  }
  if (!rows.empty()) {
    Log::Info("StoredSettings: " + std::to_string(rows.size()) +
              " values were recovered from the damaged store.");
  }
}

// Closing the connection is what turns later SetInt and DeleteKey calls into memory-only ones.
// Salvage then fills the values again, since a failed open may have loaded none.
void SettingsStore::KeepForTheRun(const StoreFailure& failure) {
  _db->Close();
  _persistent = false;
  // The file is good or merely out of reach: it is never set aside, only read if it can be.
  const int wait = failure.fault == StoreFault::Busy ? 0 : _busyWaitMs;
  _values.clear();
  for (auto& [key, value] : detail::Salvage(_path, wait)) {
    _values[key] = value;
  }
  const std::string where = "the settings store " + _path.string();
  const std::string what = failure.fault == StoreFault::Busy   ? where + " is in use by another program"
                           : failure.fault == StoreFault::Full ? "the disk holding " + where + " is full"
                                                               : where + " cannot be opened for writing";
  Log::Error("StoredSettings: " + what + " (" + failure.why +
             "); it is left as it is and changes are kept for this run only.");
}

StoreFailure SettingsStore::Write(std::string_view key, int32_t value) {
  // The first reset is needed because a statement still in progress refuses new bindings; the last
  // one ends the statement, which lets go of its lock when no transaction is open.
  sqlite3_reset(_db->upsert);
  sqlite3_bind_text(_db->upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int64(_db->upsert, 2, value);
  StoreFailure f = detail::FailureOf(_db->handle, sqlite3_step(_db->upsert));
  sqlite3_reset(_db->upsert);
  return f;
}

// Called after a write succeeds, but acts just on the first after a failure: it gives back the
// normal wait that NotWritten may have taken away.
void SettingsStore::Written() {
  if (_writeFailing) {
    _writeFailing = false;
    sqlite3_busy_timeout(_db->handle, _busyWaitMs);
    Log::Info("StoredSettings: the changes kept for the run are written to " + _path.string() + ".");
  }
}

// Logs just the first of a run of failures, so a full disk does not fill the log with each change.
void SettingsStore::NotWritten(const std::string& what, bool several, const StoreFailure& f) {
  if (!_writeFailing) {
    Log::Error("StoredSettings: " + what + " could not be written (" + f.why + "); " +
               (several ? "they are" : "it is") +
               " kept for this run and written again with the next change.");
  }
  _writeFailing = true;
  if (f.fault == StoreFault::Busy) {
    // One wait was enough: the frames after it must not stall on the same lock.
    sqlite3_busy_timeout(_db->handle, 0);
  }
}

// True when nothing is left to write. BEGIN IMMEDIATE takes the write lock at once, so a busy
// store fails before any row is written.
bool SettingsStore::SaveUnsaved() {
  if (_unsaved.empty() || !_db->upsert) {
    return _unsaved.empty();
  }
  // One transaction: a batch (or changes kept after a failure) lands whole or not at all.
  StoreFailure f = _db->Exec("BEGIN IMMEDIATE");
  for (auto it = _unsaved.begin(); !f && it != _unsaved.end(); ++it) {
    f = Write(it->first, it->second);
  }
  if (!f) {
    f = _db->Exec("COMMIT");
  }
  if (f) {
    // Autocommit is back on when BEGIN failed or SQLite rolled back by itself, as it can on a full
    // disk; a ROLLBACK would then be an error.
    if (!sqlite3_get_autocommit(_db->handle)) {
      _db->Exec("ROLLBACK");
    }
    const bool several = _unsaved.size() > 1;
    NotWritten(several ? std::to_string(_unsaved.size()) + " changes" : "\"" + _unsaved.begin()->first + "\"",
               several, f);
    return false;
  }
  // Cleared after the commit, so a failure keeps the changes for the next try.
  _unsaved.clear();
  Written();
  return true;
}

void SettingsStore::BeginBatch() { ++_batchDepth; }

void SettingsStore::EndBatch() {
  // Batches nest: with two open, the first end takes the depth from 2 to 1 and writes nothing, the
  // second takes it to 0 and saves. Each BeginBatch needs its EndBatch.
  if (--_batchDepth == 0) {
    SaveUnsaved();
  }
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t fallback) const {
  auto it = _values.find(key);
  return it == _values.end() ? fallback : it->second;
}

bool SettingsStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void SettingsStore::SetInt(std::string_view key, int32_t value) {
  if (auto it = _values.find(key); it != _values.end()) {
    it->second = value;
  } else {
    _values.emplace(std::string(key), value);
  }
  if (!_db->upsert) {
    return;
  }
  // While an older change waits, a new one must not pass it: with "a" = 1 waiting, setting 2
  // replaces the entry, so 1 cannot be written over 2 later.
  if (_batchDepth > 0 || !_unsaved.empty()) {
    // Joins the batch, or the changes still waiting, so that they land together.
    _unsaved[std::string(key)] = value;
    if (_batchDepth == 0) {
      SaveUnsaved();
    }
    return;
  }
  if (const StoreFailure f = Write(key, value)) {
    _unsaved[std::string(key)] = value;
    NotWritten("\"" + std::string(key) + "\"", false, f);
    return;
  }
  // Also clears the failing mark set by a constructor that found the disk full.
  Written();
}

void SettingsStore::DeleteKey(std::string_view key) {
  if (auto it = _values.find(key); it != _values.end()) {
    _values.erase(it);
  }
  // A waiting change must go too, or the next SaveUnsaved would bring the key back.
  if (auto it = _unsaved.find(key); it != _unsaved.end()) {
    _unsaved.erase(it);
  }
  if (!_db->remove) {
    return;
  }
  sqlite3_reset(_db->remove);
  sqlite3_bind_text(_db->remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (const StoreFailure f = detail::FailureOf(_db->handle, sqlite3_step(_db->remove))) {
    Log::Error("StoredSettings: \"" + std::string(key) + "\" could not be deleted (" + f.why + ").");
  }
  sqlite3_reset(_db->remove);
}

void SettingsStore::DeleteAll() {
  _values.clear();
  _unsaved.clear();
  if (!_db->handle) {
    return;
  }
  if (const StoreFailure f = _db->Exec("DELETE FROM settings")) {
    Log::Error("StoredSettings: the store could not be cleared (" + f.why + ").");
  }
}

namespace {
struct CurrentStore {
  std::unique_ptr<SettingsStore> store;
  unsigned generation = 0;
};
// The current engine's store: a new engine opens it afresh.
CurrentStore& Current() { return EngineContext::Current().Slot<CurrentStore>(); }
}  // namespace

// Opens the store on first use, after Close and after a change of data folder. The reference is
// good until the next of those.
SettingsStore& StoredSettings::Store() {
  CurrentStore& c = Current();
  if (!c.store || c.generation != DataFolder::Generation()) {
    // The old store is destroyed first, so it tries to write its waiting changes and closes its
    // file before the new one opens.
    c.store.reset();
    c.store = std::make_unique<SettingsStore>(DataFolder::File("settings.db"));
    c.generation = DataFolder::Generation();
  }
  return *c.store;
}

void StoredSettings::Close() { Current().store.reset(); }

int32_t StoredSettings::GetInt(std::string_view key, int32_t fallback) {
  return Store().GetInt(key, fallback);
}
void StoredSettings::SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
bool StoredSettings::HasKey(std::string_view key) { return Store().HasKey(key); }
void StoredSettings::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void StoredSettings::DeleteAll() { Store().DeleteAll(); }

}  // namespace kx
