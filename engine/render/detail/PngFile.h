#pragma once

#include <string>

namespace kx {
struct ImageData;
}

namespace kx::detail {

/// Writes RGBA8 pixels (rows top to bottom) as a PNG file. False with why on failure (an
/// image that cannot be encoded, a file that cannot be written whole); a partial file is removed.
bool WritePngFile(const std::string& path, const ImageData& image, std::string& why);

}  // namespace kx::detail
