/*
 * Opens web addresses through SDL and passes quit requests to the running engine. OpenUrl checks
 * scheme and characters, records the address in a slot of the current EngineContext, and launches
 * it only when SDL video is up. LastOpenedUrl reads that same slot.
 */
#include "engine/platform/Application.h"

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

namespace kx {

namespace {
struct LastUrl {
  std::string url;
};
std::string& Last() { return EngineContext::Current().Slot<LastUrl>().url; }

// Folds only the text, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    if (c != prefix[i]) {
      return false;
    }
  }
  return true;
}
}  // namespace

bool Application::OpenUrl(std::string_view url) {
  const bool web = (StartsWithNoCase(url, "http://") && url.size() > 7) ||
                   (StartsWithNoCase(url, "https://") && url.size() > 8);
  // A space or control character could smuggle arguments to the system's opener.
  bool clean = true;
  for (char c : url) {
    // Where char is signed, bytes from 0x80 up would be negative and fail this test without the
    // cast.
    clean = clean && static_cast<unsigned char>(c) > ' ' && c != 0x7f;
  }
  if (!web || !clean) {
    Log::Error("Application: refused to open \"" + std::string(url) +
               "\": only http and https addresses are opened.");
    return false;
  }
  std::string& last = Last();
  last = std::string(url);
  // Headless runs have no desktop to show a browser on.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    Log::Info("Application: would open " + last);
    return true;
  }
  if (SDL_OpenURL(last.c_str()) != 0) {
    Log::Error("Application: could not open " + last + ": " + SDL_GetError());
  }
  return true;
}

const std::string& Application::LastOpenedUrl() { return Last(); }

void Application::Quit() {
  if (Engine::HasCurrent()) {
    Engine::Current().RequestQuit();
  }
}

}  // namespace kx
