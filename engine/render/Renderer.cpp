/*
 * Draws a scene with OpenGL ES 3 into a window or an offscreen frame buffer, and owns the GPU
 * objects this takes. Init builds the programs and fixed buffers; Render then clears the frame,
 * draws the world, enlarges it if it was drawn at a reduced scale, and puts the user interface on
 * top at full size. Upload and TextureFor copy meshes and images to the GPU on first use and again
 * when their version changes. Capture reads a finished frame back. The ready flag gates this work,
 * and the context must be current before GL calls.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageData.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderScene.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/detail/PngFile.h"
#include "engine/render/detail/RendererImpl.h"
#include "engine/render/detail/Shaders.h"

namespace kx {

namespace {
// Position 3, normal 3, colour 4 and texture coordinates 2: 48 bytes. The skinned layout below has
// 17 floats, 68 bytes. Upload's attribute sizes and its values array must agree with these
// numbers.
constexpr size_t kFloatsPerVertex = 12;
// A skinned vertex adds four bone indices packed in one float's room, and four weights.
constexpr size_t kFloatsPerSkinnedVertex = kFloatsPerVertex + 5;
// Meshes not drawn for this many frames give their buffers back.
constexpr int64_t kMeshIdleFrames = 600;
}  // namespace

// Builds one variant of the shared lit shader pair, chosen by the defines. A uniform that the
// variant does not use gets location -1, which glUniform calls ignore, so the same lookup serves
// all variants.
bool Renderer::Impl::InitLitProgram(LitProgram& p, const char* name, const char* defines) {
  p.id = detail::BuildProgram(name, detail::kLitVertex, detail::kLitFragment, defines);
  if (!p.id) {
    return false;
  }
  auto loc = [&p](const char* n) { return glGetUniformLocation(p.id, n); };
  p.model = loc("uModel");
  p.normalMatrix = loc("uNormalMatrix");
  p.viewProj = loc("uViewProj");
  p.shadowMatrix = loc("uShadowMatrix");
  p.color = loc("uColor");
  p.texture = loc("uTexture");
  p.unlit = loc("uUnlit");
  p.lightDir = loc("uLightDir");
  p.lightColor = loc("uLightColor");
  p.ambient = loc("uAmbient");
  p.shadowMap = loc("uShadowMap");
  p.shadowStrength = loc("uShadowStrength");
  p.fog = loc("uFog");
  p.fogColor = loc("uFogColor");
  p.cameraPos = loc("uCameraPos");
  p.opacity = loc("uOpacity");
  p.bones = loc("uBones");
  // Sampler units belong to the program and are set on the one in use, so this comes first. They
  // are set once here: the colour texture on unit 0, the shadow map on unit 1.
  glUseProgram(p.id);
  glUniform1i(p.texture, 0);
  glUniform1i(p.shadowMap, 1);
  return true;
}

// Creates the context first, since the GL calls need one, then the programs, then the textures and
// buffers. A failed step returns false before ready is set, and the constructor then leaves the
// renderer idle.
bool Renderer::Impl::Init(const RendererOptions& options) {
  bool made = options.backend == RenderBackend::Window
                  ? context.CreateForWindow(options.sdlWindow, options.vsync)
                  : context.CreateOffscreen();
  if (!made) {
    Log::Error("Renderer: no OpenGL ES 3 context: " + context.Error());
    return false;
  }
  // glGetString may return null, and a std::string must not be built from that.
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  deviceName = name ? name : "unknown";

  shadow.id = detail::BuildProgram("shadow", detail::kShadowVertex, detail::kShadowFragment);
  sky.id = detail::BuildProgram("sky", detail::kSkyVertex, detail::kSkyFragment);
  billboard.id = detail::BuildProgram("billboard", detail::kBillboardVertex, detail::kBillboardFragment);
  ui.id = detail::BuildProgram("ui", detail::kUiVertex, detail::kUiFragment);
  if (!InitLitProgram(lit, "lit", "") || !InitLitProgram(texturedLit, "textured", "#define TEXTURED 1\n") ||
      !InitLitProgram(terrainLit, "terrain", "#define TERRAIN 1\n") ||
      !InitLitProgram(ditherLit, "dithered", "#define DITHER 1\n") ||
      !InitLitProgram(ditherTexturedLit, "dithered textured", "#define DITHER 1\n#define TEXTURED 1\n") ||
      !shadow.id || !sky.id || !billboard.id || !ui.id) {
    return false;
  }
  auto loc = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  shadow.model = loc(shadow.id, "uModel");
  shadow.viewProj = loc(shadow.id, "uViewProj");
  sky.viewProj = loc(sky.id, "uViewProj");
  sky.cameraPos = loc(sky.id, "uCameraPos");
  sky.horizon = loc(sky.id, "uHorizon");
  sky.zenith = loc(sky.id, "uZenith");
  billboard.viewProj = loc(billboard.id, "uViewProj");
  billboard.additive = loc(billboard.id, "uAdditive");
  billboard.fog = loc(billboard.id, "uFog");
  billboard.fogColor = loc(billboard.id, "uFogColor");
  billboard.cameraPos = loc(billboard.id, "uCameraPos");
  ui.screen = loc(ui.id, "uScreen");
  ui.texture = loc(ui.id, "uTexture");
  glUseProgram(ui.id);
  glUniform1i(ui.texture, 0);

  glGenVertexArrays(1, &emptyVao);
  BuildSkyDome();
  // A single white texel that TextureFor hands out when there is no usable image, so that a shader
  // can sample a texture in that case too.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture);
  glBindTexture(GL_TEXTURE_2D, whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // Both sizes get the clamped value, so EnsureShadowSize finds nothing to do until SetQuality
  // changes it.
  shadowSize = std::clamp(options.shadowMapSize, 256, 4096);
  quality.shadowMapSize = shadowSize;
  glGenTextures(1, &shadowTexture);
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a lookup returns the result of the depth test instead of the depth: it
  // passes where the reference is at or nearer than the stored value. ES 3 allows linear filtering
  // of a depth texture only in this mode, and it then blends neighbouring test results.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
  // The shadow pass writes depth alone. There is no colour attachment, so drawing to and reading
  // from colour are switched off for this frame buffer.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("Renderer: shadow framebuffer incomplete");
    return false;
  }

  // One index buffer serves both billboards and user interface, as both draw quads of four
  // vertices. Each vertex array records the buffer's name, not its contents, so when
  // EnsureQuadIndices refills it later, both see the longer list without being set up again.
  glGenBuffers(1, &quadIndices);
  glGenVertexArrays(1, &billboardVao);
  glGenBuffers(1, &billboardVbo);
  glBindVertexArray(billboardVao);
  glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
  // Attributes 0, 1 and 2 are position, texture coordinates and colour. Offsets come from the
  // struct itself, so reordering its fields is harmless, but changing a field's type or size means
  // changing the counts here.
  GLsizei bs = sizeof(BillboardVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, bs,
                        reinterpret_cast<void*>(offsetof(BillboardVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, bs, reinterpret_cast<void*>(offsetof(BillboardVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, bs,
                        reinterpret_cast<void*>(offsetof(BillboardVertex, color)));
  glGenVertexArrays(1, &uiVao);
  glGenBuffers(1, &uiVbo);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
  GLsizei us = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);
  EnsureQuadIndices(4096);
  billboards.reserve(8192);
  uiVertices.reserve(8192);
  opaqueItems.reserve(1024);
  terrainItems.reserve(1024);
  skinned.reserve(256);

  // GL's default front face is counter-clockwise; here triangles wound clockwise count as front.
  glFrontFace(GL_CW);
  ready = true;
  return true;
}

// Deletes the GL objects while their context is current. Clearing ready at the end makes a second
// call do nothing. The glDelete calls skip the name 0, so targets that were never needed, such as
// the scaled one, require no test.
void Renderer::Impl::Shutdown() {
  if (!ready) {
    return;
  }
  context.MakeCurrent();
  for (auto& [id, m] : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  meshes.clear();
  DropTextures();
  // The counts in the calls below are written by hand: a name added to one of these arrays also
  // needs its count raised.
  GLuint buffers[] = {quadIndices, billboardVbo, uiVbo, skyVbo, skyIbo};
  glDeleteBuffers(5, buffers);
  GLuint arrays[] = {emptyVao, billboardVao, uiVao, skyVao};
  glDeleteVertexArrays(4, arrays);
  GLuint tex[] = {whiteTexture, shadowTexture};
  glDeleteTextures(2, tex);
  glDeleteFramebuffers(1, &shadowFbo);
  glDeleteFramebuffers(1, &fbo);
  glDeleteFramebuffers(1, &scaleFbo);
  glDeleteRenderbuffers(1, &scaleColor);
  glDeleteRenderbuffers(1, &scaleDepth);
  glDeleteRenderbuffers(1, &colorBuffer);
  glDeleteRenderbuffers(1, &depthBuffer);
  for (GLuint p : {lit.id, texturedLit.id, terrainLit.id, ditherLit.id, ditherTexturedLit.id, shadow.id,
                   sky.id, billboard.id, ui.id}) {
    glDeleteProgram(p);
  }
  // Init does not build these programs. An id that is still 0 is ignored by glDeleteProgram.
  for (GLuint p : {skinnedLit.id, skinnedTexturedLit.id, skinnedDitherLit.id, skinnedDitherTexturedLit.id,
                   skinnedShadow.id}) {
    glDeleteProgram(p);
  }
  ready = false;
}

// A colour and depth target of the given size; says so once it cannot be drawn into.
void Renderer::Impl::SizeTarget(GLuint target, GLuint color, GLuint depth, int width, int height,
                                const char* what) {
  // New storage discards the old contents, so the target has to be drawn again after a resize.
  // Failure is only logged and the caller carries on. The target is left bound as the current
  // frame buffer.
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error(std::string("Renderer: ") + what + " incomplete");
  }
}

// Chooses where the finished frame goes. A window has its own frame buffer, number 0, so only the
// size is noted. Offscreen, the names are created once and their storage is renewed just when the
// size changes; otherwise the earlier frameTarget stays valid.
void Renderer::Impl::EnsureFramebuffer(int width, int height) {
  if (context.IsWindow()) {
    fbWidth = width;
    fbHeight = height;
    frameTarget = 0;
    return;
  }
  if (fbo && width == fbWidth && height == fbHeight) {
    return;
  }
  if (!fbo) {
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &colorBuffer);
    glGenRenderbuffers(1, &depthBuffer);
  }
  SizeTarget(fbo, colorBuffer, depthBuffer, width, height, "frame buffer");
  fbWidth = width;
  fbHeight = height;
  frameTarget = fbo;
}

// Reads whatever is bound as GL_READ_FRAMEBUFFER, so the caller binds the source first and has the
// context current.
void Renderer::Impl::ReadFrame(ImageData& out, int width, int height) const {
  out.width = width;
  out.height = height;
  size_t row = static_cast<size_t>(width) * 4;
  out.rgba.resize(row * height);
  // Rows are packed without padding, which the row size of width * 4 bytes relies on.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  // GL reads bottom up; images run top down.
  std::vector<uint8_t> swap(row);
  // Swaps rows from the outside in. With height 5, rows 0 and 4 and rows 1 and 3 change places,
  // and the middle row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = &out.rgba[static_cast<size_t>(y) * row];
    uint8_t* b = &out.rgba[static_cast<size_t>(height - 1 - y) * row];
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  // A new version makes TextureFor upload the pixels again if this image is also used as a
  // texture.
  ++out.version;
}

void Renderer::Impl::BuildSkyDome() {
  // Rings of equal height, close together near the horizon where the gradient turns fastest.
  // The upper half only, with a skirt of the horizon's colour: the frame is cleared to that
  // colour, so the pixels under the world are not touched twice.
  static constexpr float kHeights[] = {-0.05f, 0.0f, 0.02f, 0.06f, 0.12f, 0.22f, 0.36f, 0.55f, 0.78f};
  constexpr int kRings = static_cast<int>(std::size(kHeights));
  constexpr int kSides = 32;
  std::vector<Vec3> directions;
  // Nine rings of 32 give 288 directions, and the top makes 289, well within 16-bit indices. The
  // top's index is taken after the rings are filled, so it is 288.
  directions.reserve(kRings * kSides + 2);
  for (float y : kHeights) {
    // This radius keeps each direction at length 1: at height 0.6 it would be 0.8.
    const float r = std::sqrt(1.0f - y * y);
    for (int i = 0; i < kSides; ++i) {
      const float a = static_cast<float>(i) * 2.0f * kPi / kSides;
      directions.emplace_back(r * std::cos(a), y, r * std::sin(a));
    }
  }
  const auto top = static_cast<uint16_t>(directions.size());
  directions.emplace_back(0.0f, 1.0f, 0.0f);
  std::vector<uint16_t> indices;
  // The side wraps round, so side 32 is side 0 again and the last strip closes the ring without
  // duplicate vertices.
  auto at = [](int ring, int side) { return static_cast<uint16_t>(ring * kSides + side % kSides); };
  // Each side yields eight bands of two triangles and one triangle up to the top: 51 indices, 1632
  // in all.
  for (int i = 0; i < kSides; ++i) {
    for (int ring = 0; ring + 1 < kRings; ++ring) {
      indices.insert(indices.end(), {at(ring, i), at(ring, i + 1), at(ring + 1, i + 1)});
      indices.insert(indices.end(), {at(ring, i), at(ring + 1, i + 1), at(ring + 1, i)});
    }
    indices.insert(indices.end(), {at(kRings - 1, i), at(kRings - 1, i + 1), top});
  }
  glGenVertexArrays(1, &skyVao);
  glGenBuffers(1, &skyVbo);
  glGenBuffers(1, &skyIbo);
  glBindVertexArray(skyVao);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(directions.size() * sizeof(Vec3)), directions.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
               indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
  glBindVertexArray(0);
  skyIndexCount = static_cast<GLsizei>(indices.size());
}

// Replaces the storage under the same texture name. The texture therefore stays attached to the
// shadow frame buffer and keeps its filter and comparison settings; only the old depth contents
// are lost.
void Renderer::Impl::EnsureShadowSize() {
  if (quality.shadowMapSize == shadowSize) {
    return;
  }
  shadowSize = quality.shadowMapSize;
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
}

// Returns the frame buffer the world is drawn into. At full scale that is the frame itself, which
// Render has already bound and cleared. Otherwise it is a separate target, resized when needed,
// bound and cleared here: a 1280 by 720 frame at scale 0.5 gets 640 by 360.
GLuint Renderer::Impl::BeginWorldTarget(const Vec4& clear) {
  if (worldWidth == fbWidth && worldHeight == fbHeight) {
    return frameTarget;
  }
  if (!scaleFbo) {
    glGenFramebuffers(1, &scaleFbo);
    glGenRenderbuffers(1, &scaleColor);
    glGenRenderbuffers(1, &scaleDepth);
  }
  if (scaleWidth != worldWidth || scaleHeight != worldHeight) {
    SizeTarget(scaleFbo, scaleColor, scaleDepth, worldWidth, worldHeight, "scaled world's frame buffer");
    scaleWidth = worldWidth;
    scaleHeight = worldHeight;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, scaleFbo);
  glViewport(0, 0, worldWidth, worldHeight);
  glClearColor(clear.x, clear.y, clear.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return scaleFbo;
}

// Stretches the reduced world over the whole frame. Only colour is copied, so the frame's own
// depth stays as Render cleared it. The frame is then bound again at full viewport, ready for the
// user interface.
void Renderer::Impl::UpscaleWorld() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, scaleFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameTarget);
  glBlitFramebuffer(0, 0, worldWidth, worldHeight, 0, 0, fbWidth, fbHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
  glViewport(0, 0, fbWidth, fbHeight);
}

// Grows the shared index list so that it covers at least the given number of quads. Capacity at
// least doubles, so slowly rising demand does not rebuild it each time: from 4096, a request for
// 5000 gives 8192.
void Renderer::Impl::EnsureQuadIndices(size_t quads) {
  if (quads <= quadCapacity) {
    return;
  }
  size_t capacity = std::max(quads, quadCapacity * 2);
  std::vector<uint32_t> indices(capacity * 6);
  for (size_t q = 0; q < capacity; ++q) {
    // Quad q owns vertices 4q to 4q + 3, split along the diagonal from its first to its third.
    // Quad 2 gives 8, 9, 10 and 8, 10, 11, so callers must write the corners in order around the
    // quad.
    uint32_t b = static_cast<uint32_t>(q * 4);
    uint32_t* i = &indices[q * 6];
    i[0] = b;
    i[1] = b + 1;
    i[2] = b + 2;
    i[3] = b;
    i[4] = b + 2;
    i[5] = b + 3;
  }
  // The index buffer binding is part of the bound vertex array. Without this, a mesh's array left
  // bound by Upload would have its own index buffer replaced by this one. Callers bind their own
  // array afterwards.
  glBindVertexArray(0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  quadCapacity = capacity;
}

// Returns the GPU copy of a mesh, found by its id and refreshed when its version differs. Marking
// it as used on every call keeps SweepMeshes away from it. An up-to-date mesh returns without
// binding anything, so callers cannot count on its vertex array being bound.
Renderer::Impl::GpuMesh& Renderer::Impl::Upload(const Mesh& mesh) {
  GpuMesh& g = meshes[mesh.Id()];
  g.lastUsed = frame;
  if (g.vao && g.version == mesh.Version()) {
    return g;
  }
  size_t n = mesh.positions.size();
  // Bones count only if every vertex has both indices and weights. Otherwise the mesh is laid out
  // as an unskinned one, and the copy loop below never reads past the end of a shorter array.
  bool skin = mesh.IsSkinned() && mesh.boneIndices.size() == n && mesh.boneWeights.size() == n;
  size_t floats = skin ? kFloatsPerSkinnedVertex : kFloatsPerVertex;
  bool fresh = !g.vao;
  // The index buffer is bound once while the new vertex array is current, which records it. Later
  // uploads get it back just by binding the array, and the index upload at the end relies on that.
  if (fresh) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  } else {
    glBindVertexArray(g.vao);
  }
  // Unlike the index buffer, this binding is not part of the vertex array, so it is made on each
  // upload. The attribute pointers below also capture the buffer bound at this moment.
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  // The stride depends on whether the mesh is skinned, so a mesh that gains or loses its bones
  // needs all its pointers set again. The four common attributes start at bytes 0, 12, 24 and 40.
  if (fresh || skin != g.skinned) {
    GLsizei stride = static_cast<GLsizei>(floats * sizeof(float));
    const GLint sizes[4] = {3, 3, 4, 2};
    size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offset * sizeof(float)));
      offset += static_cast<size_t>(sizes[a]);
    }
    if (skin) {
      glEnableVertexAttribArray(4);
      // Four bytes at offset 48, not normalized, so a bone index of 7 reaches the shader as 7.0.
      // The weights follow at byte 52.
      glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                            reinterpret_cast<void*>(kFloatsPerVertex * sizeof(float)));
      glEnableVertexAttribArray(5);
      glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>((kFloatsPerVertex + 1) * sizeof(float)));
    } else {
      // An earlier skinned version may have switched these on, and the shorter layout has no data
      // for them.
      glDisableVertexAttribArray(4);
      glDisableVertexAttribArray(5);
    }
    g.skinned = skin;
  }
  // The scratch buffer is kept between uploads to reuse its memory. Missing normals point up,
  // missing colours are white and missing texture coordinates are zero, so a mesh may supply
  // positions and indices alone.
  uploadScratch.resize(n * floats);
  for (size_t i = 0; i < n; ++i) {
    float* v = &uploadScratch[i * floats];
    const Vec3& p = mesh.positions[i];
    Vec3 nn = i < mesh.normals.size() ? mesh.normals[i] : kVecUp;
    Vec4 c = i < mesh.colors.size() ? mesh.colors[i] : Vec4(1.0f);
    Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0.0f);
    const float values[kFloatsPerVertex] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.x, c.y, c.z, c.w, uv.x, uv.y};
    std::memcpy(v, values, sizeof(values));
    if (skin) {
      // The four index bytes are copied as they are into one float's room; they are never treated
      // as a float on the way.
      std::memcpy(v + kFloatsPerVertex, &mesh.boneIndices[i], 4);
      std::memcpy(v + kFloatsPerVertex + 1, &mesh.boneWeights[i], sizeof(Vec4));
    }
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploadScratch.size() * sizeof(float)),
               uploadScratch.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  g.indexCount = static_cast<GLsizei>(mesh.indices.size());
  g.version = mesh.Version();
  return g;
}

// Returns the GPU texture of an image, or the white one if the image is null, empty or has fewer
// bytes than its size asks for: 64 by 64 needs 16384. Entries are keyed by the image's address,
// which is why OnSceneUnloading drops them.
GLuint Renderer::Impl::TextureFor(const ImageData* image) {
  if (!image || image->width <= 0 || image->height <= 0 ||
      image->rgba.size() < static_cast<size_t>(image->width) * image->height * 4) {
    return whiteTexture;
  }
  GpuTexture& t = textures[image];
  // Pixels are not compared, so whoever edits an image in place must raise its version. The filter
  // is also read only on upload, so a change of linear alone goes unnoticed until then.
  if (t.texture && t.version == image->version && t.width == image->width && t.height == image->height) {
    return t.texture;
  }
  if (!t.texture) {
    glGenTextures(1, &t.texture);
  }
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image->rgba.data());
  GLint filter = image->linear ? GL_LINEAR : GL_NEAREST;
  // Only the base level is uploaded. GL's default minifying filter expects mipmaps and would leave
  // the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  t.version = image->version;
  t.width = image->width;
  t.height = image->height;
  return t.texture;
}

void Renderer::Impl::DropTextures() {
  for (auto& [image, t] : textures) {
    glDeleteTextures(1, &t.texture);
  }
  textures.clear();
}

// Frees meshes idle for more than kMeshIdleFrames; one that is drawn again later is simply
// uploaded afresh. Render calls this every 300 frames, so a mesh last drawn in frame 300 is kept
// at 900, where the gap is exactly 600, and goes at 1200.
void Renderer::Impl::SweepMeshes() {
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (frame - it->second.lastUsed > kMeshIdleFrames) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
}

// Never throws on a failed Init: the object exists, but Ready is false and Render does nothing. A
// window's real size takes precedence over the requested one.
Renderer::Renderer(const RendererOptions& options)
    : _impl(std::make_unique<Impl>()),
      _width(std::max(1, options.width)),
      _height(std::max(1, options.height)) {
  if (!_impl->Init(options)) {
    _impl->ready = false;
    return;
  }
  int w = 0, h = 0;
  if (_impl->context.WindowSize(w, h) && w > 0 && h > 0) {
    _width = w;
    _height = h;
  } else {
    // Offscreen, the frame is the screen: the user interface lays itself out to Screen.
    Screen::SetResolution(_width, _height, false);
  }
  _impl->EnsureFramebuffer(_width, _height);
}

Renderer::~Renderer() { _impl->Shutdown(); }

bool Renderer::Ready() const { return _impl->ready; }

const std::string& Renderer::DeviceName() const { return _impl->deviceName; }

// Notes the size and tells Screen; the frame buffer itself is remade by the next Render. A
// window's size is not set from here, so the call is then ignored.
void Renderer::Resize(int width, int height) {
  if (_impl->context.IsWindow()) {
    return;
  }
  _width = std::max(1, width);
  _height = std::max(1, height);
  Screen::SetResolution(_width, _height, false);
}

void Renderer::OnRender(Scene& scene) { Render(scene); }

void Renderer::OnSceneUnloading(Scene& scene) {
  (void)scene;
  // Images belong to the scene's objects; their addresses may be reused by the next scene.
  if (_impl->ready) {
    _impl->context.MakeCurrent();
    _impl->DropTextures();
  }
}

// Draws and presents one frame. Without a camera the frame is cleared to black and the user
// interface is still drawn; without a RenderScene it is only cleared.
void Renderer::Render(Scene& scene) {
  Impl& g = *_impl;
  if (!g.ready) {
    return;
  }
  g.context.MakeCurrent();
  ++g.frame;
  int w = 0, h = 0;
  if (g.context.WindowSize(w, h) && w > 0 && h > 0) {
    _width = w;
    // Offscreen, Screen decides the size, so a resolution set there by other code takes effect
    // here too.
    _height = h;
  } else if (Screen::Width() > 0 && Screen::Height() > 0) {
    _width = Screen::Width();
    _height = Screen::Height();
  }
  g.EnsureFramebuffer(_width, _height);
  _stats = RenderStats{};

  RenderScene* lists = scene.FindSystem<RenderScene>();
  Camera* camera = lists ? Camera::Main(scene) : nullptr;
  glBindFramebuffer(GL_FRAMEBUFFER, g.frameTarget);
  glViewport(0, 0, _width, _height);
  // The scissor test and the write masks also limit glClear, and a previous pass may have left
  // them changed.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  Vec4 clear = camera ? camera->ClearColor() : Vec4(0.0f, 0.0f, 0.0f, 1.0f);
  if (lists && camera && lists->Settings().sky) {
    // The sky dome covers what lies above the horizon; below it the horizon's colour is the
    // far ground melting into the haze.
    clear = Vec4(Impl::SkyHorizon(lists->Settings()), 1.0f);
  }
  glClearColor(clear.x, clear.y, clear.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Rounded to the nearest pixel and never below 1: a width of 1281 at scale 0.5 gives 641.
  g.worldWidth = std::max(1, static_cast<int>(std::lround(_width * g.quality.renderScale)));
  g.worldHeight = std::max(1, static_cast<int>(std::lround(_height * g.quality.renderScale)));
  if (lists && camera) {
    g.EnsureShadowSize();
    g.worldTarget = g.BeginWorldTarget(clear);
    g.DrawWorld(scene, *lists, *camera, _stats);
    // Enlarged before the user interface is drawn, which therefore stays sharp at any render
    // scale.
    if (g.worldTarget != g.frameTarget) {
      g.UpscaleWorld();
    }
  }
  if (lists) {
    g.UiPass(*lists, _stats);
  }
  if (g.context.IsWindow()) {
    // The back buffer's content is gone once presented: a frame asked for is read first.
    if (g.keepNextFrame) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
      g.ReadFrame(g.keptFrame, _width, _height);
      g.keptFrameNumber = g.frame;
      g.keepNextFrame = false;
    }
    g.context.Swap();
  }
  if (g.frame % 300 == 0) {
    g.SweepMeshes();
  }
}

// Clamps each value and only stores it. The next Render picks up the changes, including the new
// shadow map storage through EnsureShadowSize, so no GL context is needed here.
void Renderer::SetQuality(const RenderQuality& quality) {
  RenderQuality& q = _impl->quality;
  q.shadowMapSize = std::clamp(quality.shadowMapSize, 256, 4096);
  q.drawDistance = std::max(quality.drawDistance, 0.0f);
  q.renderScale = std::clamp(quality.renderScale, 0.25f, 1.0f);
  q.lodScale = std::clamp(quality.lodScale, 1.0f, 4.0f);
}

const RenderQuality& Renderer::Quality() const { return _impl->quality; }

int Renderer::WorldWidth() const { return _impl->worldWidth; }

int Renderer::WorldHeight() const { return _impl->worldHeight; }

void Renderer::Finish() const {
  if (_impl->ready) {
    _impl->context.MakeCurrent();
    glFinish();
  }
}

// Offscreen, the last frame is still in its buffer and can be read at any time after the first
// Render. For a window, KeepNextFrame must be called before the Render in question, and the copy
// counts only until the next Render.
bool Renderer::Capture(ImageData& out) const {
  const Impl& g = *_impl;
  if (!g.ready || g.frame == 0) {
    return false;
  }
  if (g.context.IsWindow()) {
    if (g.keptFrameNumber != g.frame) {
      return false;
    }
    // The copy would bring along the kept frame's version. Continuing from the caller's own number
    // makes sure it changes, so a texture cached for this image is refreshed.
    const uint32_t version = out.version;
    out = g.keptFrame;
    out.version = version + 1;
    return true;
  }
  if (!g.fbo) {
    return false;
  }
  g.context.MakeCurrent();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
  g.ReadFrame(out, g.fbWidth, g.fbHeight);
  return true;
}

void Renderer::KeepNextFrame() { _impl->keepNextFrame = true; }

bool Renderer::WritePng(const std::string& path) const {
  ImageData image;
  if (!Capture(image)) {
    Log::Error("Renderer: no frame to write to " + path);
    return false;
  }
  if (std::string why; !detail::WritePngFile(path, image, why)) {
    Log::Error("Renderer: cannot write " + path + " (" + why + ")");
    return false;
  }
  return true;
}

// Reuses the engine's renderer if there is one, which then keeps the new size, or adds one that
// stays in the engine afterwards.
bool RenderScreenshot(Engine& engine, const std::string& pngPath, int width, int height) {
  if (!engine.ActiveScene()) {
    Log::Error("Renderer: no scene to take a screenshot of");
    return false;
  }
  Renderer* renderer = engine.Service<Renderer>();
  if (!renderer) {
    RendererOptions options;
    options.width = width;
    options.height = height;
    renderer = &engine.AddService<Renderer>(options);
  } else {
    renderer->Resize(width, height);
  }
  if (!renderer->Ready()) {
    return false;
  }
  // Capture fails until a frame has been rendered, so one engine frame is run first, with a fixed
  // step of 1/60 s.
  engine.Frame(1.0f / 60.0f);
  return renderer->WritePng(pngPath);
}

}  // namespace kx
