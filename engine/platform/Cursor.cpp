#include "engine/platform/Cursor.h"

#include <SDL2/SDL.h>

namespace kx {

namespace {
CursorLockMode gLock = CursorLockMode::None;
bool gVisible = true;

// Only touch SDL's mouse when a window (and so SDL video) exists.
bool HasVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

void Cursor::SetLockState(CursorLockMode mode) {
  gLock = mode;
  if (HasVideo()) {
    SDL_SetRelativeMouseMode(mode == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
  }
}

CursorLockMode Cursor::LockState() { return gLock; }

void Cursor::SetVisible(bool visible) {
  gVisible = visible;
  if (HasVideo()) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }
}

bool Cursor::Visible() { return gVisible; }

void Cursor::Reset() {
  gLock = CursorLockMode::None;
  gVisible = true;
}

}  // namespace kx
