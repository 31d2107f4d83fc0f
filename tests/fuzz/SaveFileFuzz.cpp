// Any bytes at the save file's place: the reader neither crashes nor reads astray, and a
// record it takes is written and read back unchanged.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/menu/PreferencesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Korvex::PreferencesFile;
  const PreferencesFile::ReadResult read = PreferencesFile::Read(std::span<const uint8_t>(data, size));
  if (read.valid == !read.error.empty()) {
    std::abort();
  }
  if (read.valid) {
    const PreferencesFile::ReadResult again = PreferencesFile::Read(PreferencesFile::Write(read.record));
    if (!again.valid || !(again.record == read.record)) {
      std::abort();
    }
  }
  return 0;
}
