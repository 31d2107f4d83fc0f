// A small saver for the kill loop (tests/tools/save-kill-loop):
//   korvex-preferences-saver FOLDER save N   N saves (0: until killed), each of the pair
//                                            (s + 1, 2 * (s + 1)) after the stored s
//   korvex-preferences-saver FOLDER check    prints the stored pair; exit 1 when the file
//                                            is invalid or the pair is not one a save wrote

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "game/menu/SaveLoad.h"

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[2] : "";
  if (argc < 3 || (mode == "save" && argc != 4) || (mode != "save" && mode != "check")) {
    std::fprintf(stderr, "usage: korvex-preferences-saver FOLDER save N | FOLDER check\n");
    return 2;
  }
  kx::DataFolder::SetOverride(argv[1]);
  using Korvex::SaveLoad;
  if (mode == "check") {
    if (!SaveLoad::LoadPlayerPreferences()) {
      return 1;
    }
    const float s = SaveLoad::TouchpadSensitivity();
    const float a = SaveLoad::TouchpadAimingSensitivity();
    std::printf("%.0f %.0f\n", s, a);
    return a == 2.0f * s ? 0 : 1;
  }
  const long count = std::strtol(argv[3], nullptr, 10);
  for (long i = 0; count == 0 || i < count; ++i) {
    const float next = SaveLoad::TouchpadSensitivity() + 1.0f;
    SaveLoad::SetTouchpadSensitivity(next);
    SaveLoad::SetTouchpadAimingSensitivity(2.0f * next);
    if (!SaveLoad::SavePlayerPreferences()) {
      return 1;
    }
  }
  return kx::Log::Errors().empty() ? 0 : 1;
}
