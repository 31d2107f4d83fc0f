#pragma once

// SQLite details of the settings store, shared by the store and its repair. Engine-private.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kx::detail {

/// The one table of a store.
inline constexpr const char* kSettingsSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

/// What kind of failure an SQLite call met. Only Damage may set a store aside.
enum class StoreFault { None, Damage, Busy, Full, ReadOnly, CantOpen, Io };

/// A failure and SQLite's own words for it.
struct StoreFailure {
  StoreFault fault = StoreFault::None;
  std::string why;
  explicit operator bool() const { return fault != StoreFault::None; }
};

/// Classifies a result code of a call on db; the message is read at once, before any
/// statement is finalised or the handle closed.
StoreFailure FailureOf(sqlite3* db, int rc);

/// Rows of the settings table as they are stored.
using StoredRows = std::vector<std::pair<std::string, int32_t>>;

/// Every row of the store at path that reads as a 32-bit integer (stored as one, or as text
/// that spells one), read-only. Waits up to busyMs for a lock.
StoredRows Salvage(const std::filesystem::path& path, int busyMs);

/// The file a repair writes before it swaps it in.
std::filesystem::path RescuePath(const std::filesystem::path& store);

/// Writes rows into a new store at rescue in one transaction and flushes it to disk.
StoreFailure WriteRescue(const std::filesystem::path& rescue, const StoredRows& rows);

/// True when rescue is a whole rescued store (its transaction committed).
bool RescueComplete(const std::filesystem::path& rescue);

/// Keeps the store (and its write-ahead log) under a new name beside it and renames the
/// rescued file into its place; at every moment one whole store is at the store's name.
/// aside is the name the old store is kept under (empty when there was none); false with
/// error when the swap could not be made (the old store is then still in place).
bool SwapInRescue(const std::filesystem::path& store, const std::filesystem::path& rescue,
                  std::filesystem::path& aside, std::string& error);

/// Removes a file and the journal beside it, if any.
void RemoveWithJournal(const std::filesystem::path& file);

}  // namespace kx::detail
