#pragma once

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/StoredSettings.h"

namespace kx::test {

using StoreValues = std::vector<std::pair<std::string, int32_t>>;

/// A store holding values, written through the store and closed.
inline void MakeStore(const std::filesystem::path& path, const StoreValues& values) {
  SettingsStore s(path);
  for (const auto& [key, value] : values) {
    s.SetInt(key, value);
  }
}

/// Runs SQL on a file directly, as another program would.
inline void RunSql(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

/// Breaks the page of another table in the file: the integrity check fails, while every
/// row of the settings table still reads.
inline void DamageAnotherTable(const std::filesystem::path& path) {
  RunSql(path, "CREATE TABLE junk (x BLOB); INSERT INTO junk VALUES (randomblob(300)), (randomblob(300))");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  int root = 0;
  int pageSize = 0;
  ASSERT_EQ(
      sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'junk'", -1, &st, nullptr),
      SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  root = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  pageSize = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  ASSERT_FALSE(std::filesystem::exists(path.string() + "-wal")) << "the log must be folded into the file";
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(root - 1) * pageSize);
  const std::string garbage(64, '\xee');
  f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

/// A file's bytes.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Files of a folder whose names start with prefix.
inline std::vector<std::filesystem::path> FilesLike(const std::filesystem::path& dir,
                                                    const std::string& prefix) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().filename().string().rfind(prefix, 0) == 0) {
      out.push_back(e.path());
    }
  }
  return out;
}

}  // namespace kx::test
