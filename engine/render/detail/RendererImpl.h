#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Frustum.h"
#include "engine/render/ImageData.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/detail/GpuContext.h"

namespace kx {

class Camera;
class DirectionalLight;
class Mesh;
class MeshRenderer;
class RenderScene;
class SkinnedMeshRenderer;
struct Material;
struct RenderSettings;

/// The renderer's GL side: context, framebuffers, programs and upload caches.
struct Renderer::Impl {
  struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    uint32_t version = 0;
    GLsizei indexCount = 0;
    int64_t lastUsed = 0;
    /// Laid out with bone influences (attributes 4 and 5).
    bool skinned = false;
  };
  struct GpuTexture {
    GLuint texture = 0;
    uint32_t version = 0;
    int width = 0;
    int height = 0;
  };
  struct BillboardVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
  };
  struct LitProgram {
    GLuint id = 0;
    GLint model, normalMatrix, viewProj, shadowMatrix, color, texture, unlit, lightDir, lightColor, ambient,
        shadowMap, shadowStrength, fog, fogColor, cameraPos, opacity;
    /// The bone matrices of the skinned variant (-1 in the others).
    GLint bones = -1;
  };
  struct ShadowProgram {
    GLuint id = 0;
    GLint model, viewProj;
    GLint bones = -1;
  };
  struct SkyProgram {
    GLuint id = 0;
    GLint viewProj, cameraPos, horizon, zenith;
  };
  struct BillboardProgram {
    GLuint id = 0;
    GLint viewProj, additive, fog, fogColor, cameraPos;
  };
  struct UiProgram {
    GLuint id = 0;
    GLint screen, texture;
  };
  /// What one frame of the world needs to know about the camera and the sun.
  struct FrameView {
    Vec3 cameraPosition;
    Vec3 cameraForward;
    Vec3 cameraRight;
    Vec3 cameraUp;
    Mat4 viewProj;
    Frustum frustum;
    float farPlane;
    /// Screen pixels that one world unit covers at one unit from the eye.
    float pixelsPerUnit = 1.0f;
    bool shadows = false;
    Mat4 shadowViewProj{1.0f};
    Frustum shadowFrustum;
    /// Casters further than this from the eye throw no shadow where one is drawn, world units.
    float shadowReach = 0.0f;
  };

  bool Init(const RendererOptions& options);
  void Shutdown();
  void EnsureFramebuffer(int width, int height);
  /// Reads the frame buffer bound for reading, rows top to bottom.
  void ReadFrame(ImageData& out, int width, int height) const;
  void SizeTarget(GLuint target, GLuint color, GLuint depth, int width, int height, const char* what);
  /// The shadow map at the quality's size.
  void EnsureShadowSize();
  /// The sky's colour at the horizon: the fog's when there is fog, so the far ground melts into it.
  static Vec3 SkyHorizon(const RenderSettings& s);
  /// The sky dome's buffers, made once.
  void BuildSkyDome();
  /// Where the world is drawn this frame: the frame itself, or at a render scale below 1 a
  /// buffer of the world's size, cleared.
  GLuint BeginWorldTarget(const Vec4& clear);
  /// Stretches the scaled world over the whole frame, in one pass.
  void UpscaleWorld();
  void EnsureQuadIndices(size_t quads);

  GpuMesh& Upload(const Mesh& mesh);
  GLuint TextureFor(const ImageData* image);
  void DropTextures();
  void SweepMeshes();

  void DrawWorld(Scene& scene, RenderScene& lists, Camera& camera, RenderStats& stats);
  void ShadowPass(RenderScene& lists, const DirectionalLight& light, FrameView& view, RenderStats& stats);
  void SkyPass(const RenderSettings& settings, const Camera& camera, const FrameView& view,
               RenderStats& stats);
  void OpaquePass(RenderScene& lists, const RenderSettings& settings, const DirectionalLight* light,
                  const FrameView& view, RenderStats& stats);
  void SetLitFrameUniforms(const LitProgram& program, const RenderSettings& settings,
                           const DirectionalLight* light, const FrameView& view);
  void DrawLit(const LitProgram& program, const Mesh& mesh, const Mat4& model, const Material& material,
               RenderStats& stats);
  bool InitLitProgram(LitProgram& program, const char* name, const char* defines);
  /// Builds the skinned programs on the first frame that draws a skinned mesh (the textured
  /// one when a textured skinned material first shows); false when they do not build.
  bool EnsureSkinPrograms(bool textured = false);
  /// The skinned lit program for a material (textured or not) drawn whole or dithered; made
  /// on first use, nullptr when it cannot be.
  const LitProgram* SkinnedLitFor(bool textured, bool dithered);
  /// Follows the poses of the skinned renderers and keeps those with something to draw.
  void GatherSkinned(RenderScene& lists);
  void SkinnedShadowPass(const Mat4& lightViewProj, const FrameView& view, RenderStats& stats);
  void SkinnedOpaquePass(const RenderSettings& settings, const DirectionalLight* light, const FrameView& view,
                         RenderStats& stats);
  void EffectsPass(Scene& scene, RenderScene& lists, const RenderSettings& settings, const FrameView& view,
                   RenderStats& stats);
  void DrawBillboards(size_t firstQuad, size_t quads, RenderStats& stats);
  void UiPass(RenderScene& lists, RenderStats& stats);
  /// One shadow caster, its far side culled unless it is two-sided.
  void DrawCaster(const GpuMesh& g, const Mat4& model, bool doubleSided);
  /// Fills the bound array buffer with new storage of at least the bytes given (capacity
  /// grows to fit), so that no draw still reading the old storage is waited for.
  void StreamVertices(const void* data, size_t bytes, size_t& capacity);
  void SetFogUniforms(GLint fog, GLint fogColor, GLint cameraPos, const RenderSettings& settings,
                      const Vec3& cameraPosition);

  detail::GpuContext context;
  std::string deviceName;
  bool ready = false;
  int64_t frame = 0;

  GLuint fbo = 0, colorBuffer = 0, depthBuffer = 0;
  int fbWidth = 0, fbHeight = 0;
  /// Where the frame is drawn: the offscreen buffer, or a window's own back buffer (0), so
  /// that no full-size copy sits between the frame and the screen.
  GLuint frameTarget = 0;
  /// A window's frame read back before it was presented, when one was asked for.
  bool keepNextFrame = false;
  ImageData keptFrame;
  int64_t keptFrameNumber = -1;
  GLuint shadowFbo = 0, shadowTexture = 0;
  int shadowSize = 2048;
  RenderQuality quality;
  /// The world's drawing size this frame (the frame's size at render scale 1).
  int worldWidth = 0, worldHeight = 0;
  /// The world at a render scale below 1, stretched over the frame under the user interface.
  GLuint scaleFbo = 0, scaleColor = 0, scaleDepth = 0;
  int scaleWidth = 0, scaleHeight = 0;
  /// The frame buffer the world pass draws into.
  GLuint worldTarget = 0;

  LitProgram lit;
  /// The lit program for materials with a texture.
  LitProgram texturedLit;
  /// The lit program built for the ground: facet normals and colours, no texture.
  LitProgram terrainLit;
  /// The lit programs with the screen-door pattern, for meshes drawn part see-through.
  LitProgram ditherLit;
  LitProgram ditherTexturedLit;
  ShadowProgram shadow;
  /// Skinned variants of the lit, textured and shadow programs.
  LitProgram skinnedLit;
  LitProgram skinnedTexturedLit;
  LitProgram skinnedDitherLit;
  LitProgram skinnedDitherTexturedLit;
  bool skinDitherTried[2] = {false, false};
  ShadowProgram skinnedShadow;
  bool skinProgramsTried = false;
  bool skinTexturedTried = false;
  /// The skinned renderers with something to draw this frame.
  std::vector<SkinnedMeshRenderer*> skinned;
  SkyProgram sky;
  BillboardProgram billboard;
  UiProgram ui;
  GLuint emptyVao = 0;
  /// The sky dome's unit directions and its triangles.
  GLuint skyVao = 0, skyVbo = 0, skyIbo = 0;
  GLsizei skyIndexCount = 0;
  GLuint whiteTexture = 0;

  GLuint quadIndices = 0;
  size_t quadCapacity = 0;
  GLuint billboardVao = 0, billboardVbo = 0;
  size_t billboardVboCapacity = 0;
  GLuint uiVao = 0, uiVbo = 0;
  size_t uiVboCapacity = 0;

  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::unordered_map<const ImageData*, GpuTexture> textures;
  std::vector<float> uploadScratch;
  std::vector<BillboardVertex> billboards;
  /// A mesh renderer that passed culling this frame, with the mesh drawn at its distance.
  struct OpaqueItem {
    float distance;
    /// Place in the scene's list, which breaks ties.
    uint32_t order;
    const MeshRenderer* renderer;
    const Mesh* mesh;
  };
  std::vector<OpaqueItem> opaqueItems;
  /// A terrain chunk in view: the grid drawn at its distance and the terrain's corner.
  struct TerrainItem {
    float distance;
    uint32_t order;
    const Mesh* mesh;
    Vec3 corner;
  };
  std::vector<TerrainItem> terrainItems;
  /// Every user-interface list of the frame, one after another, for one upload.
  std::vector<UiVertex> uiVertices;
};

}  // namespace kx
