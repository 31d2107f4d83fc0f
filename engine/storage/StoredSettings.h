#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kx {

/// A store of 32-bit integers by string key in an SQLite database. Every write is
/// committed at once, so what the player earned survives a crash. A store that cannot be
/// opened or is damaged gets one error line, is kept aside under another name, and a fresh
/// one is used with whatever values could still be read from the old one.
class SettingsStore {
 public:
  explicit SettingsStore(std::filesystem::path path);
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
  /// False when no file could be made and values live for this run only.
  bool Persistent() const { return _persistent; }

 private:
  struct Db;
  bool OpenFile();
  void SetAsideAndStartFresh(const std::string& why);
  void OpenInMemory();
  bool Prepare();
  void LoadAll();

  std::filesystem::path _path;
  std::unique_ptr<Db> _db;
  // Transparent hashing: lookups by string_view do not build a string.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
  };
  std::unordered_map<std::string, int32_t, KeyHash, std::equal_to<>> _values;
  bool _persistent = true;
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
