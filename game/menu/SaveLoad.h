#pragma once

#include <string>

#include "game/menu/PlayerPreferences.h"

namespace Korvex {

/// Keeps the one preferences record of the running game and its file,
/// "/playerPreferences.kvrd" in the persistent data folder. The record is loaded from the
/// file when it is first used, so a first save never replaces a file that was not read. A
/// change of the data folder starts over, as a new run would.
class SaveLoad {
 public:
  SaveLoad() = delete;

  /// Writes the record to the file; the old file stays whole until the new one is complete
  /// on disk. False (with one error line) when it could not be written.
  static bool SavePlayerPreferences();
  /// Replaces the record with the file's when the file is there and valid. False (with one
  /// error line, the record unchanged) when the file is there but unreadable or invalid.
  static bool LoadPlayerPreferences();

  static bool IsAutoShoot();
  static void SetIsAutoShoot(bool value);
  static float TouchpadSensitivity();
  static void SetTouchpadSensitivity(float value);
  static float TouchpadAimingSensitivity();
  static void SetTouchpadAimingSensitivity(float value);

  /// The file's full path: the data folder with the file name appended.
  static std::string FilePath();

 private:
  static PlayerPreferences& Current();
  // True when the data folder is new to the record: the record goes back to the defaults.
  static bool StartRun();
  static bool Load();

  static constexpr const char* _playerPreferencesPath = "/playerPreferences.kvrd";
  static inline PlayerPreferences _playerPreferences;
  // The data folder the record belongs to (0: none yet).
  static inline unsigned _folderGeneration = 0;
};

}  // namespace Korvex
