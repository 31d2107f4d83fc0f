#pragma once

#include "engine/math/Math.h"

namespace kx {

struct ImageData;

/// How a surface looks: a colour (multiplied with the vertex colours), an optional
/// texture, lit or unlit, and whether back faces are drawn.
struct Material {
  /// RGBA 0..1; alpha below 1 is not blended (the world is opaque).
  Vec4 color{1.0f};
  /// Texture sampled with the mesh's uvs, or nullptr. Not owned.
  const ImageData* texture = nullptr;
  /// Unlit surfaces ignore the sun, ambient light and shadows (fog still applies).
  bool unlit = false;
  /// Draws both sides of every triangle.
  bool doubleSided = false;
  /// What the surface is made of ("Concrete", "Wood"...), for footsteps; nullptr when
  /// nothing cares. Not drawn. Not owned.
  const char* surface = nullptr;
};

}  // namespace kx
