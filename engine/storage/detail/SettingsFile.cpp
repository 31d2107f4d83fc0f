#include "engine/storage/detail/SettingsFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>

namespace kx::detail {

namespace {

// Marks a rescued store whose one transaction committed; a rescue without it is half made.
constexpr int kRescuedMark = 0x4b585253;

bool InInt32(sqlite3_int64 v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

bool ParseInt32(const char* text, int size, int32_t& out) {
  return size > 0 && std::from_chars(text, text + size, out) == std::from_chars_result{text + size, {}};
}

bool Fsync(const std::filesystem::path& path, bool directory) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (directory ? O_DIRECTORY : 0));
  if (fd < 0) {
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

std::filesystem::path Folder(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, const char* suffix) {
  std::filesystem::path out = p;
  out += suffix;
  return out;
}

std::string Stamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// A name for the kept copy that no earlier repair used.
std::filesystem::path AsideName(const std::filesystem::path& store) {
  const std::filesystem::path base = WithSuffix(store, (".damaged-" + Stamp()).c_str());
  std::filesystem::path aside = base;
  std::error_code ec;
  for (int n = 2;
       std::filesystem::exists(aside, ec) || std::filesystem::exists(WithSuffix(aside, "-wal"), ec); ++n) {
    aside = WithSuffix(base, ("-" + std::to_string(n)).c_str());
  }
  return aside;
}

// A second name for a file, so the original stays in place; a copy where links are not had.
bool KeepAs(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  if (::link(from.c_str(), to.c_str()) == 0) {
    return true;
  }
  std::error_code ec;
  if (std::filesystem::copy_file(from, to, ec) && Fsync(to, false)) {
    return true;
  }
  error = "cannot keep " + from.filename().string() + ": " + (ec ? ec.message() : std::strerror(errno));
  return false;
}

}  // namespace

StoreFailure FailureOf(sqlite3* db, int rc) {
  StoreFailure f;
  const int primary = rc & 0xff;
  if (primary == SQLITE_OK || primary == SQLITE_ROW || primary == SQLITE_DONE) {
    return f;
  }
  f.why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  switch (primary) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      f.fault = StoreFault::Damage;
      break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      f.fault = StoreFault::Busy;
      break;
    case SQLITE_FULL:
      f.fault = StoreFault::Full;
      break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      f.fault = StoreFault::ReadOnly;
      break;
    case SQLITE_CANTOPEN:
      f.fault = StoreFault::CantOpen;
      break;
    case SQLITE_IOERR: {
      // A full disk often shows as an I/O error (the shared-memory file cannot grow).
      const int err = db ? sqlite3_system_errno(db) : 0;
      f.fault = err == ENOSPC || err == EFBIG || err == EDQUOT ? StoreFault::Full : StoreFault::Io;
      if (f.fault == StoreFault::Full) {
        f.why += std::string(", ") + std::strerror(err);
      }
      break;
    }
    default:
      f.fault = StoreFault::Io;
      break;
  }
  return f;
}

namespace {

// Reads what it can; the result code of the query, so a caller can tell "unreadable here"
// from "nothing there".
int SalvageFrom(const std::string& name, int flags, int busyMs, StoredRows& rows) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    return rc;
  }
  sqlite3_busy_timeout(db, busyMs);
  // Lets a table be read past a malformed entry of another in the schema.
  sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  if ((rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &st, nullptr)) == SQLITE_OK) {
    // A damaged table stops the scan part way; the rows before it are kept.
    while (sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* key = sqlite3_column_text(st, 0);
      if (!key) {
        continue;
      }
      int32_t v = 0;
      const int type = sqlite3_column_type(st, 1);
      if (type == SQLITE_INTEGER && InInt32(sqlite3_column_int64(st, 1))) {
        v = static_cast<int32_t>(sqlite3_column_int64(st, 1));
      } else if (type != SQLITE_TEXT || !ParseInt32(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                                    sqlite3_column_bytes(st, 1), v)) {
        continue;
      }
      rows.emplace_back(reinterpret_cast<const char*>(key), v);
    }
  }
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  return rc;
}

}  // namespace

StoredRows Salvage(const std::filesystem::path& path, int busyMs) {
  StoredRows rows;
  const int rc = SalvageFrom(path.string(), SQLITE_OPEN_READONLY, busyMs, rows);
  // On a read-only disk even a reader cannot make the log's index file; nobody can write
  // there either, so the file is read as it stands. Not when busy: another writer's log
  // would be missed and stale values kept.
  if (rows.empty() && (rc == SQLITE_CANTOPEN || rc == SQLITE_READONLY || (rc & 0xff) == SQLITE_IOERR)) {
    std::string uri = "file:";
    for (const char c : path.string()) {
      // The three characters a file name URI must escape.
      uri += c == '%' ? "%25" : c == '?' ? "%3f" : c == '#' ? "%23" : std::string(1, c);
    }
    SalvageFrom(uri + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, busyMs, rows);
  }
  return rows;
}

std::filesystem::path RescuePath(const std::filesystem::path& store) { return WithSuffix(store, ".rescue"); }

void RemoveWithJournal(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  std::filesystem::remove(WithSuffix(file, "-journal"), ec);
}

StoreFailure WriteRescue(const std::filesystem::path& rescue, const StoredRows& rows) {
  RemoveWithJournal(rescue);
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  StoreFailure f;
  auto step = [&](int rc) {
    if (!f) {
      f = FailureOf(db, rc);
    }
    return !f;
  };
  // A rollback journal, not a write-ahead log: the committed rescue is one self-contained file.
  if (step(sqlite3_open_v2(rescue.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)) &&
      step(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr)) &&
      step(sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) &&
      step(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr)) &&
      step(sqlite3_exec(db, kSettingsSchema, nullptr, nullptr, nullptr)) &&
      step(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", -1, &insert,
                              nullptr))) {
    for (const auto& [key, value] : rows) {
      sqlite3_reset(insert);
      sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int64(insert, 2, value);
      if (!step(sqlite3_step(insert))) {
        break;
      }
    }
    const std::string mark = "PRAGMA user_version=" + std::to_string(kRescuedMark);
    if (!f && step(sqlite3_exec(db, mark.c_str(), nullptr, nullptr, nullptr))) {
      step(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    }
  }
  sqlite3_finalize(insert);
  sqlite3_close_v2(db);
  if (!f && (!Fsync(rescue, false) || !Fsync(Folder(rescue), true))) {
    f = {StoreFault::Io, std::string("cannot flush the rescued store: ") + std::strerror(errno)};
  }
  if (f) {
    RemoveWithJournal(rescue);
  }
  return f;
}

bool RescueComplete(const std::filesystem::path& rescue) {
  sqlite3* db = nullptr;
  bool complete = false;
  // Read-write, so that a half-made rescue's journal is rolled back before the mark is read.
  if (sqlite3_open_v2(rescue.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      complete = sqlite3_column_int(st, 0) == kRescuedMark;
    }
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return complete;
}

bool SwapInRescue(const std::filesystem::path& store, const std::filesystem::path& rescue,
                  std::filesystem::path& aside, std::string& error) {
  std::error_code ec;
  aside.clear();
  if (std::filesystem::exists(store, ec)) {
    aside = AsideName(store);
    if (!KeepAs(store, aside, error)) {
      return false;
    }
  }
  // The old log must not meet the new file: kept aside with its store, then removed.
  for (const char* journal : {"-wal", "-journal"}) {
    const std::filesystem::path side = WithSuffix(store, journal);
    if (!std::filesystem::exists(side, ec)) {
      continue;
    }
    const bool empty = std::filesystem::file_size(side, ec) == 0 && !ec;
    if (!aside.empty() && !empty && !KeepAs(side, WithSuffix(aside, journal), error)) {
      return false;
    }
    std::filesystem::remove(side, ec);
  }
  std::filesystem::remove(WithSuffix(store, "-shm"), ec);
  std::filesystem::rename(rescue, store, ec);
  if (ec) {
    error = "cannot rename the rescued store into place: " + ec.message();
    return false;
  }
  Fsync(Folder(store), true);
  return true;
}

}  // namespace kx::detail
