#pragma once

#include <string>

namespace kx {
struct ImageData;
}

namespace kx::detail {

/// Writes RGBA8 pixels (rows top to bottom) as a PNG file; false on failure.
bool WritePngFile(const std::string& path, const ImageData& image);

}  // namespace kx::detail
