#pragma once

#include <filesystem>
#include <string>

namespace kx {

/// The per-application persistent data folder: the --data-dir option, else KORVEX_DATA_DIR,
/// else $XDG_DATA_HOME/korvex, else ~/.local/share/korvex.
class DataFolder {
 public:
  /// The folder, made if missing.
  static std::filesystem::path Path();
  /// Puts the folder somewhere else (the --data-dir option, tests). Empty clears it.
  static void SetOverride(const std::filesystem::path& folder);
  /// A file inside the folder.
  static std::filesystem::path File(const std::string& name);
  /// Changes each time the override changes, so holders of open files know to reopen.
  static unsigned Generation();
};

}  // namespace kx
