#include "engine/storage/StoredSettings.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <limits>
#include <vector>

#include "engine/core/DataFolder.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

namespace kx {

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
  std::string Error() const { return handle ? sqlite3_errmsg(handle) : "cannot open the file"; }
  bool Exec(const char* sql) const {
    return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
};

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

// The rows of a damaged database that can still be read, one by one, so that a partly
// broken file loses as little as possible.
std::vector<std::pair<std::string, int32_t>> Salvage(const std::filesystem::path& path) {
  std::vector<std::pair<std::string, int32_t>> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return rows;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* key = sqlite3_column_text(st, 0);
      if (key && sqlite3_column_type(st, 1) == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(st, 1);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
          rows.emplace_back(reinterpret_cast<const char*>(key), static_cast<int32_t>(v));
        }
      }
    }
  }
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  return rows;
}

std::string Stamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path path)
    : _path(std::move(path)), _db(std::make_unique<Db>()) {
  if (!OpenFile()) {
    SetAsideAndStartFresh(_db->Error());
  }
}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::OpenFile() {
  _db->Close();
  if (sqlite3_open_v2(_path.c_str(), &_db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    return false;
  }
  sqlite3_busy_timeout(_db->handle, 2000);
  // A damaged file often opens fine and fails on the first read, so check it whole.
  sqlite3_stmt* check = nullptr;
  bool ok = sqlite3_prepare_v2(_db->handle, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW &&
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  if (!ok) {
    return false;
  }
  // WAL with full sync: a write that returned is on disk, and a crash mid-write loses
  // only that write.
  if (!_db->Exec("PRAGMA journal_mode=WAL") || !_db->Exec("PRAGMA synchronous=FULL") || !_db->Exec(kSchema)) {
    return false;
  }
  if (!Prepare()) {
    return false;
  }
  LoadAll();
  return true;
}

bool SettingsStore::Prepare() {
  return sqlite3_prepare_v2(_db->handle,
                            "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                            -1, &_db->upsert, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(_db->handle, "DELETE FROM settings WHERE key = ?1", -1, &_db->remove, nullptr) ==
             SQLITE_OK;
}

void SettingsStore::LoadAll() {
  _values.clear();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(_db->handle, "SELECT key, value FROM settings", -1, &st, nullptr) != SQLITE_OK) {
    return;
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (!key) {
      continue;
    }
    sqlite3_int64 v = sqlite3_column_int64(st, 1);
    if (sqlite3_column_type(st, 1) != SQLITE_INTEGER || v < std::numeric_limits<int32_t>::min() ||
        v > std::numeric_limits<int32_t>::max()) {
      Log::Error(std::string("StoredSettings: the value of \"") + key +
                 "\" is not a 32-bit integer; it reads as never written.");
      continue;
    }
    _values[key] = static_cast<int32_t>(v);
  }
  sqlite3_finalize(st);
}

void SettingsStore::SetAsideAndStartFresh(const std::string& why) {
  _db->Close();
  auto rows = Salvage(_path);
  std::filesystem::path aside = _path;
  aside += ".damaged-" + Stamp();
  std::error_code ec;
  bool exists = std::filesystem::exists(_path, ec);
  if (exists) {
    std::filesystem::rename(_path, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
      std::filesystem::path side = _path;
      side += suffix;
      std::error_code ignored;
      if (std::filesystem::exists(side, ignored)) {
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        std::filesystem::rename(side, sideAside, ignored);
      }
    }
  }
  Log::Error("StoredSettings: the settings store " + _path.string() + " cannot be used (" + why + ")" +
             (exists && !ec ? "; it is kept as " + aside.string() : std::string()) +
             " and a fresh store is used.");
  if ((exists && ec) || !OpenFile()) {
    OpenInMemory();
  }
  for (const auto& [key, value] : rows) {
    SetInt(key, value);
  }
  if (!rows.empty()) {
    Log::Info("StoredSettings: " + std::to_string(rows.size()) +
              " values were recovered from the damaged store.");
  }
}

void SettingsStore::OpenInMemory() {
  _db->Close();
  _persistent = false;
  Log::Error("StoredSettings: no settings store can be made at " + _path.string() +
             "; values are kept for this run only.");
  if (sqlite3_open_v2(":memory:", &_db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
      SQLITE_OK) {
    _db->Exec(kSchema);
    Prepare();
  }
  _values.clear();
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
  sqlite3_reset(_db->upsert);
  sqlite3_bind_text(_db->upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int64(_db->upsert, 2, value);
  if (sqlite3_step(_db->upsert) != SQLITE_DONE) {
    Log::Error("StoredSettings: \"" + std::string(key) + "\" could not be written (" + _db->Error() +
               "); it is kept for this run.");
  }
  sqlite3_reset(_db->upsert);
}

void SettingsStore::DeleteKey(std::string_view key) {
  if (auto it = _values.find(key); it != _values.end()) {
    _values.erase(it);
  }
  if (!_db->remove) {
    return;
  }
  sqlite3_reset(_db->remove);
  sqlite3_bind_text(_db->remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(_db->remove) != SQLITE_DONE) {
    Log::Error("StoredSettings: \"" + std::string(key) + "\" could not be deleted (" + _db->Error() + ").");
  }
  sqlite3_reset(_db->remove);
}

void SettingsStore::DeleteAll() {
  _values.clear();
  if (_db->handle && !_db->Exec("DELETE FROM settings")) {
    Log::Error("StoredSettings: the store could not be cleared (" + _db->Error() + ").");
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

SettingsStore& StoredSettings::Store() {
  CurrentStore& c = Current();
  if (!c.store || c.generation != DataFolder::Generation()) {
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
