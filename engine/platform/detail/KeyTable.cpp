/*
 * Lists the supported keys with their script names and SDL scancodes, and answers lookups by
 * scancode. The table's order is checked during the build, and a reverse map made from it on first
 * use serves KeyFromScancode.
 */
#include "engine/platform/detail/KeyTable.h"

#include <array>

#include <SDL2/SDL_scancode.h>

namespace kx::detail {

namespace {
// Scancodes, not key symbols: movement keys stay where the fingers are on any layout.
constexpr std::array<KeyEntry, kKeyCount - 1> kKeys{{
    {KeyCode::A, "a", SDL_SCANCODE_A},
    {KeyCode::B, "b", SDL_SCANCODE_B},
    {KeyCode::C, "c", SDL_SCANCODE_C},
    {KeyCode::D, "d", SDL_SCANCODE_D},
    {KeyCode::E, "e", SDL_SCANCODE_E},
    {KeyCode::F, "f", SDL_SCANCODE_F},
    {KeyCode::G, "g", SDL_SCANCODE_G},
    {KeyCode::H, "h", SDL_SCANCODE_H},
    {KeyCode::I, "i", SDL_SCANCODE_I},
    {KeyCode::J, "j", SDL_SCANCODE_J},
    {KeyCode::K, "k", SDL_SCANCODE_K},
    {KeyCode::L, "l", SDL_SCANCODE_L},
    {KeyCode::M, "m", SDL_SCANCODE_M},
    {KeyCode::N, "n", SDL_SCANCODE_N},
    {KeyCode::O, "o", SDL_SCANCODE_O},
    {KeyCode::P, "p", SDL_SCANCODE_P},
    {KeyCode::Q, "q", SDL_SCANCODE_Q},
    {KeyCode::R, "r", SDL_SCANCODE_R},
    {KeyCode::S, "s", SDL_SCANCODE_S},
    {KeyCode::T, "t", SDL_SCANCODE_T},
    {KeyCode::U, "u", SDL_SCANCODE_U},
    {KeyCode::V, "v", SDL_SCANCODE_V},
    {KeyCode::W, "w", SDL_SCANCODE_W},
    {KeyCode::X, "x", SDL_SCANCODE_X},
    {KeyCode::Y, "y", SDL_SCANCODE_Y},
    {KeyCode::Z, "z", SDL_SCANCODE_Z},
    {KeyCode::Alpha0, "0", SDL_SCANCODE_0},
    {KeyCode::Alpha1, "1", SDL_SCANCODE_1},
    {KeyCode::Alpha2, "2", SDL_SCANCODE_2},
    {KeyCode::Alpha3, "3", SDL_SCANCODE_3},
    {KeyCode::Alpha4, "4", SDL_SCANCODE_4},
    {KeyCode::Alpha5, "5", SDL_SCANCODE_5},
    {KeyCode::Alpha6, "6", SDL_SCANCODE_6},
    {KeyCode::Alpha7, "7", SDL_SCANCODE_7},
    {KeyCode::Alpha8, "8", SDL_SCANCODE_8},
    {KeyCode::Alpha9, "9", SDL_SCANCODE_9},
    {KeyCode::Space, "space", SDL_SCANCODE_SPACE},
    {KeyCode::LeftShift, "left shift", SDL_SCANCODE_LSHIFT},
    {KeyCode::RightShift, "right shift", SDL_SCANCODE_RSHIFT},
    {KeyCode::LeftCtrl, "left ctrl", SDL_SCANCODE_LCTRL},
    {KeyCode::Escape, "escape", SDL_SCANCODE_ESCAPE},
    {KeyCode::Return, "return", SDL_SCANCODE_RETURN},
    {KeyCode::Tab, "tab", SDL_SCANCODE_TAB},
    {KeyCode::Backspace, "backspace", SDL_SCANCODE_BACKSPACE},
    {KeyCode::Up, "up", SDL_SCANCODE_UP},
    {KeyCode::Down, "down", SDL_SCANCODE_DOWN},
    {KeyCode::Left, "left", SDL_SCANCODE_LEFT},
    {KeyCode::Right, "right", SDL_SCANCODE_RIGHT},
    {KeyCode::F1, "f1", SDL_SCANCODE_F1},
    {KeyCode::F2, "f2", SDL_SCANCODE_F2},
    {KeyCode::F3, "f3", SDL_SCANCODE_F3},
    {KeyCode::F4, "f4", SDL_SCANCODE_F4},
    {KeyCode::F5, "f5", SDL_SCANCODE_F5},
    {KeyCode::F6, "f6", SDL_SCANCODE_F6},
    {KeyCode::F7, "f7", SDL_SCANCODE_F7},
    {KeyCode::F8, "f8", SDL_SCANCODE_F8},
    {KeyCode::F9, "f9", SDL_SCANCODE_F9},
    {KeyCode::F10, "f10", SDL_SCANCODE_F10},
    {KeyCode::F11, "f11", SDL_SCANCODE_F11},
    {KeyCode::F12, "f12", SDL_SCANCODE_F12},
}};

// Entry i must hold code i + 1, because None, which has no row, takes 0: A at index 0 has code 1,
// B at index 1 has code 2. The array's size is fixed by kKeyCount, so a forgotten row leaves a
// zero-filled entry at the end, which fails this check too.
constexpr bool InKeyCodeOrder() {
  for (size_t i = 0; i < kKeys.size(); ++i) {
    if (static_cast<size_t>(kKeys[i].code) != i + 1) {
      return false;
    }
  }
  return true;
}
// A new KeyCode therefore needs its row at the matching place in the table, or the build stops.
static_assert(InKeyCodeOrder(), "the key table must list every key in KeyCode order");

// Starts with each scancode at zero, which is None, then fills in the listed ones. SDL_SCANCODE_A
// is 4, so map[4] becomes KeyCode::A, while the right ctrl key has no row and stays None.
std::array<KeyCode, SDL_NUM_SCANCODES> MakeScancodeMap() {
  std::array<KeyCode, SDL_NUM_SCANCODES> map{};
  for (const KeyEntry& k : kKeys) {
    map[static_cast<size_t>(k.scancode)] = k.code;
  }
  return map;
}
}  // namespace

// The span views a constant array with static lifetime, so callers may keep it.
std::span<const KeyEntry> KeyTable() { return kKeys; }

// The map is built once, on the first call, and each lookup after that is a single array read.
KeyCode KeyFromScancode(int scancode) {
  static const std::array<KeyCode, SDL_NUM_SCANCODES> map = MakeScancodeMap();
  // Guards the index below: a negative scancode would turn into a huge one when cast to size_t.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
    return KeyCode::None;
  }
  return map[static_cast<size_t>(scancode)];
}

}  // namespace kx::detail
