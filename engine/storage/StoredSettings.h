#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kx {

namespace detail {
struct StoreFailure;
}

/// A store of 32-bit integers by string key in an SQLite database. Every write is
/// committed at once, so what the player earned survives a crash. Only a damaged store
/// (failed integrity check, not a database, a table of another shape) is kept aside: its
/// readable values are rescued into a fresh store that replaces it in one step. A store that
/// is busy, on a full disk or read-only is left as it is, with one error line; its values
/// are read and changes are kept for the run.
class SettingsStore {
 public:
  /// How long opening or writing waits for another program's lock, milliseconds.
  static constexpr int kDefaultBusyWaitMs = 5000;

  explicit SettingsStore(std::filesystem::path path, int busyWaitMs = kDefaultBusyWaitMs);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// The value of a key, or fallback when the key was never written.
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
  /// Writes a value and commits it.
  void SetInt(std::string_view key, int32_t value);
  /// True when the key has been written.
  bool HasKey(std::string_view key) const;
  /// Forgets one key.
  void DeleteKey(std::string_view key);
  /// Forgets every key.
  void DeleteAll();

  /// The database file.
  const std::filesystem::path& Path() const { return _path; }
  /// False when the file cannot be written this run and changes live for this run only.
  bool Persistent() const { return _persistent; }
  /// Changes not written yet (a full disk, a lock, an open batch); each write tries them again.
  size_t UnsavedCount() const { return _unsaved.size(); }

  /// The SetInt calls made while a batch lives land in the file together or not at all (a
  /// purchase: coins down and a gun unlocked). Values read back at once; the file is written
  /// when the outermost batch ends.
  class Batch {
   public:
    explicit Batch(SettingsStore& store) : _store(store) { _store.BeginBatch(); }
    ~Batch() { _store.EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    SettingsStore& _store;
  };

 private:
  struct Db;
  void FinishInterruptedRepair();
  detail::StoreFailure OpenFile(bool exclusive);
  detail::StoreFailure CheckShape();
  detail::StoreFailure Prepare();
  detail::StoreFailure LoadAll();
  void Repair(const std::string& why);
  void KeepForTheRun(const detail::StoreFailure& failure);
  detail::StoreFailure Write(std::string_view key, int32_t value);
  void Written();
  void NotWritten(const std::string& what, bool several, const detail::StoreFailure& failure);
  bool SaveUnsaved();
  void BeginBatch();
  void EndBatch();

  std::filesystem::path _path;
  int _busyWaitMs;
  std::unique_ptr<Db> _db;
  // Transparent hashing: lookups by string_view do not build a string.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
  };
  using Values = std::unordered_map<std::string, int32_t, KeyHash, std::equal_to<>>;
  Values _values;
  Values _unsaved;
  bool _persistent = true;
  // One line for a run of failing writes, not one per write.
  bool _writeFailing = false;
  int _batchDepth = 0;
};

/// The game's stored settings: the store "settings.db" in the persistent data folder.
class StoredSettings {
 public:
  static int32_t GetInt(std::string_view key, int32_t fallback = 0);
  static void SetInt(std::string_view key, int32_t value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  /// The open store (opened on first use, and again when the data folder changes).
  static SettingsStore& Store();
  /// Closes the store; the next call opens it again.
  static void Close();
};

}  // namespace kx
