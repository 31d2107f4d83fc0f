/*
 * Reads an option's integer with 1 as the fallback and tests it against zero, so a stray 5 logs an
 * error and still reads as on.
 */
#include "game/player/PlayerOptions.h"

#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"

namespace Korvex {

bool StoredOptionOn(const char* owner, const char* key) {
  const int32_t v = kx::StoredSettings::GetInt(key, 1);
  if (v != 0 && v != 1) {
    kx::Log::Error(std::string(owner) + ": the stored " + key + " is " + std::to_string(v) +
                   ", not 0 or 1; the option stays on.");
  }
  return v != 0;
}

}  // namespace Korvex
