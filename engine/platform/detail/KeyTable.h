#pragma once

#include <span>

#include "engine/platform/Input.h"

namespace kx::detail {

/// One key: its code, its name in scripts and gameplay, and its SDL scancode.
struct KeyEntry {
  KeyCode code;
  const char* name;
  int scancode;
};

/// Every key but None, in KeyCode order.
std::span<const KeyEntry> KeyTable();
/// The key of an SDL scancode, or None.
KeyCode KeyFromScancode(int scancode);

}  // namespace kx::detail
