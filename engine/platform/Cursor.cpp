/*
 * Keeps the pointer's lock mode and visibility in a slot of the current EngineContext and mirrors
 * each change to SDL while its video is running. The getters answer from the slot, so they work
 * without a window too.
 */
#include "engine/platform/Cursor.h"

#include <SDL2/SDL.h>

#include "engine/core/EngineContext.h"

namespace kx {

namespace {
struct CursorState {
  CursorLockMode lock = CursorLockMode::None;
  bool visible = true;
};
CursorState& State() { return EngineContext::Current().Slot<CursorState>(); }

// Only touch SDL's mouse when a window (and so SDL video) exists.
bool HasVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

void Cursor::SetLockState(CursorLockMode mode) {
  State().lock = mode;
  if (HasVideo()) {
    SDL_SetRelativeMouseMode(mode == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
  }
}

CursorLockMode Cursor::LockState() { return State().lock; }

void Cursor::SetVisible(bool visible) {
  State().visible = visible;
  if (HasVideo()) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }
}

bool Cursor::Visible() { return State().visible; }

// Replaces the stored state only; SDL is not called here.
void Cursor::Reset() { State() = CursorState{}; }

}  // namespace kx
