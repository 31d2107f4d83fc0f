/*
 * Checks an image, encodes it to PNG in memory and then writes the bytes to disk, so an image that
 * cannot be encoded leaves the path untouched.
 */
#include "engine/render/detail/PngFile.h"

// stb keeps every writer in this one file; the ones we do not call are fine unused.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/render/ImageData.h"

namespace kx::detail {

bool WritePngFile(const std::string& path, const ImageData& image, std::string& why) {
  // The width is widened before the product, so large sizes do not overflow int: 2 by 2 pixels
  // need 16 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
    why = "no image";
    return false;
  }
  // Encoded in memory first: stb's own file writer does not check its writes.
  std::vector<unsigned char> png;
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(),
                              image.width * 4)) {
    why = "cannot encode the image";
    return false;
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    why = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(png.data(), 1, png.size(), out) == png.size() && std::fflush(out) == 0;
  // Saved now, since fclose may change errno.
  int error = ok ? 0 : errno;
  // Closing can be the first call to report a failed write; an earlier error keeps its place.
  if (std::fclose(out) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    why = std::strerror(error);
    std::error_code ec;
    // A path that names a device, such as /dev/full, is left alone.
    if (std::filesystem::is_regular_file(path, ec)) {
      std::filesystem::remove(path, ec);
    }
  }
  return ok;
}

}  // namespace kx::detail
