#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/menu/PlayerPreferences.h"

namespace Korvex {

/// The bytes of the save file: one preferences record as a binary object graph of five
/// records (header, library, class with members and types, member values, message end),
/// little-endian, in the layout a standard reader of that format resolves.
class PreferencesFile {
 public:
  /// The display name of the game's code library, written in the library record.
  static constexpr std::string_view kLibraryName =
      "Korvex, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
  /// The record's class as the file names it.
  static constexpr std::string_view kClassName = "Korvex.PlayerPreferences";
  /// The largest file the reader takes, bytes; a whole file is about 180.
  static constexpr size_t kMaxBytes = 4096;

  /// What reading gave: the record when valid, else why the bytes are no preferences file.
  struct ReadResult {
    bool valid = false;
    PlayerPreferences record;
    std::string error;
  };

  /// The file's bytes for a record.
  static std::vector<uint8_t> Write(const PlayerPreferences& record);
  /// Reads the bytes of a whole file. Takes exactly the five records and nothing else.
  static ReadResult Read(std::span<const uint8_t> bytes);
};

}  // namespace Korvex
