#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace kx {

struct ImageData;

/// One corner of a user-interface quad: screen pixels (origin top left), texture
/// coordinates and a colour.
struct UiVertex {
  Vec2 position;
  Vec2 uv;
  Vec4 color;
};

/// A run of quads that share one image (nullptr: plain colour) and one clip rectangle.
struct UiDrawCommand {
  const ImageData* image = nullptr;
  /// Clip rectangle in screen pixels (x, y, width, height); width 0 means no clip.
  Vec4 clip{0.0f};
  /// First vertex and number of vertices (four per quad) in UiDrawList::vertices.
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
};

/// What the user-interface layer hands the renderer each frame, drawn after the world in
/// list order. Built into reused buffers: Clear keeps the capacity.
struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<UiDrawCommand> commands;

  void Clear() {
    vertices.clear();
    commands.clear();
  }

  /// Adds a quad; corners are top-left, top-right, bottom-right, bottom-left.
  void AddQuad(const ImageData* image, const Vec2 corners[4], const Vec2 uvs[4], const Vec4& color,
               const Vec4& clip = Vec4(0.0f)) {
    if (commands.empty() || commands.back().image != image || commands.back().clip != clip) {
      commands.push_back(UiDrawCommand{image, clip, static_cast<uint32_t>(vertices.size()), 0});
    }
    for (int i = 0; i < 4; ++i) {
      vertices.push_back(UiVertex{corners[i], uvs[i], color});
    }
    commands.back().vertexCount += 4;
  }
};

}  // namespace kx
