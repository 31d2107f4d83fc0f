#pragma once

namespace Korvex {

/// A player option's stored switch: 0 off, 1 on, on when never stored. Any other value is
/// reported in one error line naming the owner and taken as on.
bool StoredOptionOn(const char* owner, const char* key);

}  // namespace Korvex
