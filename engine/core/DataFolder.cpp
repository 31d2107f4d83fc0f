/*
 * Works out the application's data folder afresh on each call and creates it before returning it.
 * A non-empty override wins, then the environment variables, then a folder under the working
 * directory.
 */
#include "engine/core/DataFolder.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace kx {

namespace {
std::filesystem::path& Override() {
  static std::filesystem::path p;
  return p;
}

std::filesystem::path Resolve() {
  if (!Override().empty()) {
    return Override();
  }
  // A variable that is set but empty counts as unset and falls through to the next choice.
  if (const char* env = std::getenv("KORVEX_DATA_DIR"); env && *env) {
    return env;
  }
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "korvex";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "korvex";
  }
  return std::filesystem::current_path() / "korvex-data";
}
}  // namespace

std::filesystem::path DataFolder::Path() {
  std::filesystem::path p = Resolve();
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
  // Failure is only logged; the caller still gets the path.
  if (ec) {
    Log::Error("DataFolder: cannot make " + p.string() + ": " + ec.message());
  }
  return p;
}

namespace {
unsigned& Gen() {
  static unsigned generation = 1;
  return generation;
}
}  // namespace

void DataFolder::SetOverride(const std::filesystem::path& folder) {
  Override() = folder;
  // Counts each call, even one that sets the same folder again.
  ++Gen();
}

unsigned DataFolder::Generation() { return Gen(); }

std::filesystem::path DataFolder::File(const std::string& name) { return Path() / name; }

}  // namespace kx
