/*
 * Turns the scene's render lists into OpenGL ES draws. DrawWorld works out the camera's matrices,
 * frustum and shadow volume once, keeps them in a FrameView and hands that to the passes in a
 * fixed order: shadow map, opaque surfaces, sky, then blended effects. The later passes depend on
 * the depth the earlier ones left, so the order matters as much as the draws. UiPass stands apart
 * and paints the interface over the frame without depth. The passes share the GL state and some
 * member vectors used as per-frame scratch space, and each pass puts back the state that later
 * ones assume, such as depth writes and clockwise front faces.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalSystem.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Terrain.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/detail/RendererImpl.h"

namespace kx {

namespace {

// Casters up to this far behind the shadow volume's centre still throw shadows into it.
constexpr float kShadowBackOff = 100.0f;
// Measured in the shadow map's 0..1 depth, so its size in world units grows with the light's
// range: a volume 200 units deep gives 200 * 0.0004 = 0.08 units.
constexpr float kShadowDepthBias = 0.0004f;
// Casters this tall just outside the shadow distance still reach into it.
constexpr float kTallestCaster = 15.0f;

// An axis adds to the distance only by how far p lies outside the box on it, so a point inside
// gets 0. With a box from 0 to 2 on x and p.x = 5, the x part is max(0, max(-5, 3)) = 3.
float DistanceToBox(const Vec3& p, const RenderBounds& b) {
  Vec3 d = glm::max(Vec3(0.0f), glm::max(b.min - p, p - b.max));
  return glm::length(d);
}

// The axes are half extents, so the quad is twice as long as each. Exactly four corners go in, in
// an order that must suit the shared quad indices; callers also divide the vertex count by 4 to
// count quads.
void Quad(std::vector<Renderer::Impl::BillboardVertex>& out, const Vec3& centre, const Vec3& axisA,
          const Vec3& axisB, const Vec4& color) {
  out.push_back({centre - axisA + axisB, Vec2(0.0f, 1.0f), color});
  out.push_back({centre + axisA + axisB, Vec2(1.0f, 1.0f), color});
  out.push_back({centre + axisA - axisB, Vec2(1.0f, 0.0f), color});
  out.push_back({centre - axisA - axisB, Vec2(0.0f, 0.0f), color});
}

}  // namespace

// The program that owns these locations must already be in use, because glUniform writes to the
// current program. The mode is 0 without fog, 1 for linear fog and 2 for any other fog mode.
void Renderer::Impl::SetFogUniforms(GLint fog, GLint fogColor, GLint cameraPos, const RenderSettings& s,
                                    const Vec3& cameraPosition) {
  float mode = !s.fog ? 0.0f : (s.fogMode == FogMode::Linear ? 1.0f : 2.0f);
  glUniform4f(fog, mode, s.fogStart, s.fogEnd, s.fogDensity);
  glUniform3f(fogColor, s.fogColor.x, s.fogColor.y, s.fogColor.z);
  glUniform3f(cameraPos, cameraPosition.x, cameraPosition.y, cameraPosition.z);
}

void Renderer::Impl::DrawWorld(Scene& scene, RenderScene& lists, Camera& camera, RenderStats& stats) {
  FrameView view;
  const Transform& t = camera.GetTransform();
  Quat rotation = t.Rotation();
  view.cameraPosition = t.Position();
  view.cameraForward = rotation * kVecForward;
  view.cameraRight = rotation * kVecRight;
  view.cameraUp = rotation * kVecUp;
  // The guard on the height avoids a division by zero when the target has no rows.
  float aspect = static_cast<float>(worldWidth) / static_cast<float>(std::max(1, worldHeight));
  // The preset's draw distance pulls the far plane in; culling and the ground follow it.
  const float farPlane =
      quality.drawDistance > 0.0f ? std::min(camera.FarPlane(), quality.drawDistance) : camera.FarPlane();
  Mat4 projection = PerspectiveMatrix(camera.FieldOfView(), aspect, camera.NearPlane(), farPlane);
  view.viewProj = projection * ViewMatrix(view.cameraPosition, rotation);
  view.frustum = Frustum::FromViewProjection(view.viewProj);
  view.farPlane = farPlane;
  // Pixels that one world unit covers at a distance of 1; divide by the distance for anything
  // further. A 720 pixel high target with a 60 degree view gives 720 / (2 * 0.577), about 624, so
  // a unit 10 away covers about 62 pixels.
  view.pixelsPerUnit =
      static_cast<float>(worldHeight) / (2.0f * std::tan(camera.FieldOfView() * 0.5f * kDeg2Rad));

  const RenderSettings& settings = lists.Settings();
  // Must come before both the shadow and the opaque pass, which walk the list it fills.
  GatherSkinned(lists);
  // Only the first light in the list counts, for shading as well as shadows. Without one the
  // pointer stays null and the lit passes fall back to ambient light.
  DirectionalLight* light = lists.Lights().empty() ? nullptr : lists.Lights().front();
  if (light && light->Shadows() && light->ShadowDistance() > 0.0f) {
    // The smallest sphere through the eye and the far corners of the near slice of the view.
    float tanY = std::tan(camera.FieldOfView() * 0.5f * kDeg2Rad);
    float tanX = tanY * aspect;
    float dist = std::min(light->ShadowDistance(), farPlane);
    // Squared sideways offset of a view corner per unit of depth; a corner at depth dist lies
    // sqrt(k2) * dist off the axis.
    float k2 = tanX * tanX + tanY * tanY;
    // Setting the distance to the eye equal to the distance to the far corners gives dist * (1 +
    // k2) / 2. With dist 40 and k2 0.5 the centre is 30 deep and the radius is sqrt(10 * 10 + 0.5
    // * 1600) = 30. Views with k2 above 1 would put the centre past the slice, so it stops at dist
    // and the corners alone set the radius.
    float centreDepth = std::min(dist, dist * (1.0f + k2) * 0.5f);
    float radius =
        std::max(centreDepth, std::sqrt((dist - centreDepth) * (dist - centreDepth) + k2 * dist * dist));
    Vec3 dir = light->Direction();
    // A light shining almost straight up or down is nearly parallel to the up vector, which would
    // leave the rotation about its axis undefined, so the forward vector stands in.
    Quat lightRotation = LookRotation(dir, std::fabs(dir.y) > 0.99f ? kVecForward : kVecUp);
    // Snap the centre to whole texels so the shadow edges do not crawl as the camera moves.
    Vec3 centre = glm::inverse(lightRotation) * (view.cameraPosition + view.cameraForward * centreDepth);
    // World size of one shadow texel: a radius of 30 on a 1536 map gives 60 / 1536, about 0.04
    // units. The radius depends on the lens and the distance but not on where the camera stands or
    // looks, so the snapping grid keeps its step while the camera moves.
    float texel = 2.0f * radius / static_cast<float>(shadowSize);
    centre.x = std::floor(centre.x / texel) * texel;
    centre.y = std::floor(centre.y / texel) * texel;
    Vec3 worldCentre = lightRotation * centre;
    // The eye sits back by the radius plus the extra caster range. With the near plane at 0, the
    // depth range 2 * radius + kShadowBackOff then ends exactly at the far side of the sphere.
    Vec3 eye = worldCentre - dir * (radius + kShadowBackOff);
    Mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + kShadowBackOff);
    Mat4 lightViewProj = lightProj * ViewMatrix(eye, lightRotation);
    view.shadowFrustum = Frustum::FromViewProjection(lightViewProj);
    // Sine of the sun's height above the horizon. The floor of 0.1 keeps the division below finite
    // for a sun at or under the horizon.
    float sunHeight = std::max(-dir.y, 0.1f);
    // Height times cosine over sine gives the length of the shadow on flat ground: with sunHeight
    // 0.6 a caster 15 tall throws 15 * 0.8 / 0.6 = 20 units.
    float shadowLength = kTallestCaster * std::sqrt(1.0f - sunHeight * sunHeight) / sunHeight;
    view.shadowReach = dist + std::min(shadowLength, 2.0f * radius);
    // Takes clip coordinates from -1..1 to the 0..1 range of texture lookups. The bias is
    // subtracted from the receiver's depth, so a surface compares as slightly nearer than its own
    // entry in the map and does not shade itself.
    Mat4 toTexture = glm::translate(Mat4(1.0f), Vec3(0.5f, 0.5f, 0.5f - kShadowDepthBias)) *
                     glm::scale(Mat4(1.0f), Vec3(0.5f));
    view.shadowViewProj = toTexture * lightViewProj;
    ShadowPass(lists, *light, view, stats);
    // SetLitFrameUniforms reads this flag and sends a shadow strength of 0 unless it is set, so it
    // must be set before the opaque pass.
    view.shadows = true;
    glUseProgram(shadow.id);
    glUniformMatrix4fv(shadow.viewProj, 1, GL_FALSE, &lightViewProj[0][0]);
  }
  // The shadow pass leaves its own framebuffer and square viewport bound; both must be switched
  // back before the world is drawn.
  glBindFramebuffer(GL_FRAMEBUFFER, worldTarget);
  glViewport(0, 0, worldWidth, worldHeight);
  OpaquePass(lists, settings, light, view, stats);
  // After the world, so that only the pixels it leaves open are shaded.
  if (settings.sky) {
    SkyPass(settings, camera, view, stats);
  }
  // Last, because blending needs the finished colours behind it, the sky's included.
  EffectsPass(scene, lists, settings, view, stats);
}

void Renderer::Impl::ShadowPass(RenderScene& lists, const DirectionalLight& light, FrameView& view,
                                RenderStats& stats) {
  (void)light;
  // Undoes the texture mapping built in DrawWorld to get the plain light matrix back. A clip depth
  // of 0.2 was stored as 0.6 - 0.0004 = 0.5996; subtracting 0.4996 and doubling gives 0.2 again.
  Mat4 lightViewProj = glm::scale(Mat4(1.0f), Vec3(2.0f)) *
                       glm::translate(Mat4(1.0f), Vec3(-0.5f, -0.5f, -0.5f + kShadowDepthBias)) *
                       view.shadowViewProj;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, shadowSize, shadowSize);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // glClear obeys the depth mask, so writes must be on before the clear or the map would keep the
  // last frame's depth.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Only the faces the sun sees write the map's depth: the far sides of closed meshes would
  // be filled for nothing.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the light, more so on steep slopes, and adds to
  // kShadowDepthBias against surfaces shading themselves.
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(shadow.id);
  glUniformMatrix4fv(shadow.viewProj, 1, GL_FALSE, &lightViewProj[0][0]);
  for (MeshRenderer* r : lists.MeshRenderers()) {
    // The mesh check has to come first, since the bounds below are read from it.
    if (!r->CastShadows() || !r->GetMesh()) {
      continue;
    }
    const Mat4& model = r->GetTransform().LocalToWorld();
    RenderBounds bounds = TransformRenderBounds(r->GetMesh()->LocalBounds(), model);
    // A caster further out than the shadow distance and the longest shadow reaching in from
    // there darkens nothing drawn with shadows; the light's square frustum alone keeps many.
    float distance = DistanceToBox(view.cameraPosition, bounds);
    // Same distance and scale as in OpaquePass, so a prop casts the shadow of the very mesh that
    // is drawn for it.
    const Mesh* mesh = r->MeshAt(distance, quality.lodScale);
    if (!mesh || mesh->indices.empty() || distance > view.shadowReach ||
        !view.shadowFrustum.Intersects(bounds)) {
      continue;
    }
    GpuMesh& g = Upload(*mesh);
    glUniformMatrix4fv(shadow.model, 1, GL_FALSE, &model[0][0]);
    glBindVertexArray(g.vao);
    DrawCaster(g, model, r->GetMaterial().doubleSided);
    ++stats.drawCalls;
    ++stats.shadowDrawCalls;
    stats.triangles += g.indexCount / 3;
  }
  // Runs inside this pass on purpose: it draws with the framebuffer, polygon offset and culling
  // state set above and sets none of them itself.
  SkinnedShadowPass(lightViewProj, view, stats);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// The caller has already bound the program, its uniforms and the vertex array. Clockwise front
// faces and enabled culling are assumed on entry and restored on exit, so casters can follow each
// other in any order.
void Renderer::Impl::DrawCaster(const GpuMesh& g, const Mat4& model, bool doubleSided) {
  // As in the lit pass: a mirroring scale turns the winding round; a two-sided surface casts
  // from either side.
  const bool mirrored = glm::determinant(Mat3(model)) < 0.0f;
  if (mirrored) {
    glFrontFace(GL_CCW);
  }
  if (doubleSided) {
    glDisable(GL_CULL_FACE);
  }
  glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
  if (doubleSided) {
    glEnable(GL_CULL_FACE);
  }
  if (mirrored) {
    glFrontFace(GL_CW);
  }
}

// With fog on, the horizon takes the fog's colour, so distant ground that has faded into fog meets
// the sky without a visible edge.
Vec3 Renderer::Impl::SkyHorizon(const RenderSettings& s) { return s.fog ? s.fogColor : s.skyHorizon; }

void Renderer::Impl::SkyPass(const RenderSettings& s, const Camera& camera, const FrameView& view,
                             RenderStats& stats) {
  (void)camera;
  glEnable(GL_DEPTH_TEST);
  // Lets a fragment pass when its depth equals the value already stored, such as the cleared far
  // depth where nothing was drawn; GL_LESS would reject it there.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky.id);
  glUniformMatrix4fv(sky.viewProj, 1, GL_FALSE, &view.viewProj[0][0]);
  glUniform3f(sky.cameraPos, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
  const Vec3 horizon = SkyHorizon(s);
  glUniform3f(sky.horizon, horizon.x, horizon.y, horizon.z);
  glUniform3f(sky.zenith, s.skyZenith.x, s.skyZenith.y, s.skyZenith.z);
  glBindVertexArray(skyVao);
  glDrawElements(GL_TRIANGLES, skyIndexCount, GL_UNSIGNED_SHORT, nullptr);
  ++stats.drawCalls;
  stats.triangles += skyIndexCount / 3;
  // Depth writes and GL_LESS go back on here; EffectsPass relies on this comparison, as it sets no
  // depth function itself.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

// Leaves p as the program in use, which callers rely on when they track the current program.
// Uniforms stay with their program, so one call per program and frame is enough.
void Renderer::Impl::SetLitFrameUniforms(const LitProgram& p, const RenderSettings& s,
                                         const DirectionalLight* light, const FrameView& view) {
  glUseProgram(p.id);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &view.viewProj[0][0]);
  glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, &view.shadowViewProj[0][0]);
  // Without a light the direction is only a valid placeholder: the colour is black, so it adds
  // nothing.
  Vec3 dir = light ? light->Direction() : Vec3(0.0f, -1.0f, 0.0f);
  Vec3 color = light ? light->Color() * light->Intensity() : Vec3(0.0f);
  glUniform3f(p.lightDir, dir.x, dir.y, dir.z);
  glUniform3f(p.lightColor, color.x, color.y, color.z);
  glUniform3f(p.ambient, s.ambientLight.x, s.ambientLight.y, s.ambientLight.z);
  glUniform1f(p.shadowStrength, view.shadows && light ? light->ShadowStrength() : 0.0f);
  SetFogUniforms(p.fog, p.fogColor, p.cameraPos, s, view.cameraPosition);
}

void Renderer::Impl::OpaquePass(RenderScene& lists, const RenderSettings& s, const DirectionalLight* light,
                                const FrameView& view, RenderStats& stats) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  // Unit 1 keeps the shadow map for the whole pass. Unit 0 must stay active afterwards, because
  // DrawLit binds material textures to whichever unit is active.
  glActiveTexture(GL_TEXTURE0);

  // The characters first and then the props nearest first: a software rasteriser shades
  // nothing that the depth already drawn hides, so whatever is behind them costs little.
  SkinnedOpaquePass(s, light, view, stats);
  opaqueItems.clear();
  for (MeshRenderer* r : lists.MeshRenderers()) {
    if (!r->GetMesh() || r->Opacity() <= 0.0f) {
      continue;
    }
    const Mat4& model = r->GetTransform().LocalToWorld();
    RenderBounds bounds = TransformRenderBounds(r->GetMesh()->LocalBounds(), model);
    float distance = DistanceToBox(view.cameraPosition, bounds);
    const Mesh* mesh = r->MeshAt(distance, quality.lodScale);
    // An empty mesh is dropped uncounted, while a null one, or a box outside the frustum, adds to
    // the culled count.
    if (mesh && mesh->indices.empty()) {
      continue;
    }
    if (!mesh || !view.frustum.Intersects(bounds)) {
      ++stats.culled;
      continue;
    }
    opaqueItems.push_back(OpaqueItem{distance, static_cast<uint32_t>(opaqueItems.size()), r, mesh});
  }
  // In place (a stable sort would take a buffer from the heap); ties keep the scene's order.
  std::sort(opaqueItems.begin(), opaqueItems.end(), [](const OpaqueItem& a, const OpaqueItem& b) {
    // Ties are common, since each box the camera is inside has distance 0. The insertion number
    // settles them, so equal items do not swap places between frames.
    return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
  });

  SetLitFrameUniforms(texturedLit, s, light, view);
  // Set up last so that it is the program in use when the loop starts, matching the initial value
  // of program; otherwise the first untextured mesh would draw with the wrong one.
  SetLitFrameUniforms(lit, s, light, view);
  const LitProgram* program = &lit;
  bool ditherReady = false;
  for (const OpaqueItem& item : opaqueItems) {
    const MeshRenderer* r = item.renderer;
    const Material& material = r->GetMaterial();
    const bool dithered = r->Opacity() < 1.0f;
    if (dithered && !ditherReady) {
      // Few meshes are ever see-through: their programs are set up only in frames that have one.
      SetLitFrameUniforms(ditherTexturedLit, s, light, view);
      SetLitFrameUniforms(ditherLit, s, light, view);
      program = &ditherLit;
      ditherReady = true;
    }
    const LitProgram* wanted = dithered ? (material.texture ? &ditherTexturedLit : &ditherLit)
                                        : (material.texture ? &texturedLit : &lit);
    if (wanted != program) {
      program = wanted;
      glUseProgram(program->id);
    }
    if (dithered) {
      glUniform1f(program->opacity, r->Opacity());
    }
    DrawLit(*program, *item.mesh, r->GetTransform().LocalToWorld(), material, stats);
  }

  // Hands the characters and props to the rasteriser's threads now: a software GL shades
  // a frame only once it is flushed, and it can while the ground is still being sent.
  glFlush();
  // The ground last: the props in front of it are drawn, so what they hide is rejected early.
  if (lists.Terrains().empty()) {
    return;
  }
  SetLitFrameUniforms(terrainLit, s, light, view);
  static const Material kTerrainMaterial{};
  // Nearest chunks first as well: the near slopes hide much of the ground behind them.
  terrainItems.clear();
  for (Terrain* terrain : lists.Terrains()) {
    Vec3 corner = terrain->GetTransform().Position();
    // A terrain without a draw distance of its own reaches to the far plane, which the quality
    // setting may already have pulled in.
    float reach = terrain->DrawDistance() > 0.0f ? terrain->DrawDistance() : view.farPlane;
    float maxError = terrain->LodPixelError() * quality.lodScale;
    for (const Terrain::Chunk& chunk : terrain->Chunks()) {
      // Chunk bounds are relative to the terrain, and only its position is applied, here and in
      // the draw below; rotation and scale play no part.
      RenderBounds b{chunk.bounds.min + corner, chunk.bounds.max + corner};
      float distance = DistanceToBox(view.cameraPosition, b);
      if (distance > reach || !view.frustum.Intersects(b)) {
        ++stats.culled;
        continue;
      }
      // The coarsest grid whose height error stays under the allowed pixels at this distance.
      const Mesh* mesh = &chunk.mesh;
      // Turns the allowed pixels into world units at this distance. With maxError 2, distance 100
      // and 500 pixels per unit, 0.4 units may be off. The floor of 1 keeps a small allowance when
      // the camera is inside the chunk's box.
      float allowed = maxError * std::max(distance, 1.0f) / view.pixelsPerUnit;
      // Stops at the first grid over the limit, so the grids must be ordered from fine to coarse
      // with rising errors. For errors 0.1, 0.3 and 0.9 and a limit of 0.4 the second is chosen. A
      // maxError of 0 keeps the full mesh.
      for (size_t i = 0; maxError > 0.0f && i < chunk.coarse.size() && chunk.coarseError[i] <= allowed; ++i) {
        mesh = &chunk.coarse[i];
      }
      terrainItems.push_back(TerrainItem{distance, static_cast<uint32_t>(terrainItems.size()), mesh, corner});
    }
  }
  std::sort(terrainItems.begin(), terrainItems.end(), [](const TerrainItem& a, const TerrainItem& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
  });
  for (const TerrainItem& item : terrainItems) {
    DrawLit(terrainLit, *item.mesh, glm::translate(Mat4(1.0f), item.corner), kTerrainMaterial, stats);
  }
}

// Shared by props, terrain and characters. The program must be in use with its frame uniforms set;
// only the values of this one mesh are sent here.
void Renderer::Impl::DrawLit(const LitProgram& p, const Mesh& mesh, const Mat4& model, const Material& m,
                             RenderStats& stats) {
  GpuMesh& g = Upload(mesh);
  // The inverse transpose keeps normals perpendicular to their surface under uneven scaling: a
  // scale of (2, 1, 1) halves a normal's x part instead of doubling it.
  Mat3 normalMatrix = glm::transpose(glm::inverse(Mat3(model)));
  glUniformMatrix4fv(p.model, 1, GL_FALSE, &model[0][0]);
  glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
  glUniform4f(p.color, m.color.x, m.color.y, m.color.z, m.color.w);
  glUniform1i(p.unlit, m.unlit ? 1 : 0);
  if (m.texture) {
    glBindTexture(GL_TEXTURE_2D, TextureFor(m.texture));
  }
  // A mirroring scale turns the winding round.
  bool mirrored = glm::determinant(Mat3(model)) < 0.0f;
  glFrontFace(mirrored ? GL_CCW : GL_CW);
  if (m.doubleSided) {
    glDisable(GL_CULL_FACE);
  }
  glBindVertexArray(g.vao);
  glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
  if (m.doubleSided) {
    glEnable(GL_CULL_FACE);
  }
  // Clockwise is the front face between draws, and DrawCaster counts on finding it so.
  glFrontFace(GL_CW);
  ++stats.drawCalls;
  stats.triangles += g.indexCount / 3;
}

void Renderer::Impl::EffectsPass(Scene& scene, RenderScene& lists, const RenderSettings& s,
                                 const FrameView& view, RenderStats& stats) {
  billboards.clear();
  // Decals, then blended particles, then additive ones: one upload, up to three draws.
  if (DecalSystem* decals = scene.FindSystem<DecalSystem>()) {
    for (const DecalSystem::Decal& d : decals->Decals()) {
      if (!d.alive) {
        continue;
      }
      // The cross product vanishes when both vectors are parallel, so decals on floors and
      // ceilings take the right vector instead of up.
      Vec3 tangent = SafeNormalize(glm::cross(d.normal, std::fabs(d.normal.y) < 0.99f ? kVecUp : kVecRight));
      Vec3 bitangent = glm::cross(d.normal, tangent);
      float half = d.size * 0.5f;
      Vec4 color = d.color;
      // Full strength for three quarters of the life, then a linear fade. With lifetime 8, age 2
      // gives 6 / 2 = 3, clamped to 1, and age 7 gives 1 / 2 = 0.5. A lifetime of 0 or less does
      // not fade.
      float fade = d.lifetime > 0.0f ? (d.lifetime - d.age) / (0.25f * d.lifetime) : 1.0f;
      color.w *= Clamp01(fade);
      Quad(billboards, d.position + d.normal * 0.01f, tangent * half, bitangent * half, color);
    }
  }
  // The buffer holds decals, blended and additive quads in that order; these counts are the
  // offsets of the three draws below.
  size_t decalQuads = billboards.size() / 4;
  size_t blendedQuads = 0;
  for (int additive = 0; additive < 2; ++additive) {
    size_t before = billboards.size();
    for (ParticleEffect* effect : lists.Particles()) {
      const ParticleSettings& ps = effect->Settings();
      if (ps.additive != (additive == 1)) {
        continue;
      }
      for (const ParticleEffect::Particle& p : effect->Particles()) {
        float t = Clamp01(p.age / p.lifetime);
        float half = Lerp(ps.sizeStart, ps.sizeEnd, t) * 0.5f;
        Vec4 color = glm::mix(ps.colorStart, ps.colorEnd, t);
        float speed = glm::length(p.velocity);
        if (ps.stretch > 0.0f && speed > 0.01f) {
          Vec3 axis = p.velocity / speed;
          // Perpendicular to both the motion and the line of sight, so the streak turns its broad
          // side to the camera.
          Vec3 side = SafeNormalize(glm::cross(axis, p.position - view.cameraPosition));
          // Speed lengthens the streak but not its width: with size 0.2, speed 10 and stretch 0.05
          // the half length is 0.1 + 0.5 = 0.6.
          Quad(billboards, p.position, side * half, axis * (half + speed * ps.stretch), color);
        } else {
          Quad(billboards, p.position, view.cameraRight * half, view.cameraUp * half, color);
        }
      }
    }
    if (additive == 0) {
      blendedQuads = (billboards.size() - before) / 4;
    }
  }
  size_t totalQuads = billboards.size() / 4;
  if (totalQuads == 0) {
    return;
  }
  EnsureQuadIndices(totalQuads);
  glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
  // Writes to whichever buffer is bound to GL_ARRAY_BUFFER, so the bind above must come first.
  StreamVertices(billboards.data(), billboards.size() * sizeof(BillboardVertex), billboardVboCapacity);

  glUseProgram(billboard.id);
  glUniformMatrix4fv(billboard.viewProj, 1, GL_FALSE, &view.viewProj[0][0]);
  SetFogUniforms(billboard.fog, billboard.fogColor, billboard.cameraPos, s, view.cameraPosition);
  glEnable(GL_DEPTH_TEST);
  // The world still hides effects through the depth test, but effects write no depth and so cannot
  // cut holes in one another.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.5 over 1
  // gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(billboardVao);
  glUniform1f(billboard.additive, 0.0f);
  if (decalQuads > 0) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls decals towards the viewer in depth, on top of their small lift along the normal, so
    // they do not flicker against the surface they lie on.
    glPolygonOffset(-1.0f, -4.0f);
    DrawBillboards(0, decalQuads, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  DrawBillboards(decalQuads, blendedQuads, stats);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glUniform1f(billboard.additive, 1.0f);
  DrawBillboards(decalQuads + blendedQuads, totalQuads - decalQuads - blendedQuads, stats);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Renderer::Impl::DrawBillboards(size_t firstQuad, size_t quads, RenderStats& stats) {
  if (quads == 0) {
    return;
  }
  // Six 4-byte indices make a quad, and the offset is in bytes: starting at quad 10 means 10 * 6 *
  // 4 = 240.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(firstQuad * 6 * sizeof(uint32_t)));
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(quads * 2);
}

// The capacity belongs to the bound buffer and only grows. After an upload of 10000 bytes, one of
// 4000 still allocates 10000 and fills the first 4000; the rest is undefined, so draws must stay
// within the bytes given.
void Renderer::Impl::StreamVertices(const void* data, size_t bytes, size_t& capacity) {
  // Fresh storage each time: a software rasteriser would otherwise wait for the draws still
  // reading the old contents before it let them be overwritten.
  capacity = std::max(bytes, capacity);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void Renderer::Impl::UiPass(RenderScene& lists, RenderStats& stats) {
  if (lists.UiLists().empty()) {
    return;
  }
  // All lists in one upload: writing the buffer again between their draws would stall the
  // frame until the draws before had been rasterised.
  uiVertices.clear();
  for (const UiDrawList* list : lists.UiLists()) {
    uiVertices.insert(uiVertices.end(), list->vertices.begin(), list->vertices.end());
    // Each list starts on a whole quad.
    uiVertices.resize((uiVertices.size() + 3) / 4 * 4);
  }
  if (uiVertices.empty()) {
    return;
  }
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(ui.id);
  // Uses the frame's size and not the world's, so the interface keeps full resolution when the
  // world is drawn smaller.
  glUniform2f(ui.screen, static_cast<float>(fbWidth), static_cast<float>(fbHeight));
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  StreamVertices(uiVertices.data(), uiVertices.size() * sizeof(UiVertex), uiVboCapacity);
  EnsureQuadIndices(uiVertices.size() / 4 + 1);
  // Bound again in case EnsureQuadIndices changed the binding.
  glBindVertexArray(uiVao);
  size_t base = 0;
  for (const UiDrawList* list : lists.UiLists()) {
    const size_t listBase = base;
    // Must repeat the rounding of the upload loop. A first list of 6 vertices takes up 8, so the
    // second starts at vertex 8, which is quad 2.
    base += (list->vertices.size() + 3) / 4 * 4;
    for (const UiDrawCommand& cmd : list->commands) {
      // Skips commands with less than one quad, or whose range runs past their own list and would
      // draw padding or another list's vertices.
      if (cmd.vertexCount < 4 || cmd.firstVertex + cmd.vertexCount > list->vertices.size()) {
        continue;
      }
      // A clip width of 0 or less means no clipping, not an empty area.
      if (cmd.clip.z > 0.0f) {
        glEnable(GL_SCISSOR_TEST);
        GLint x = static_cast<GLint>(std::floor(cmd.clip.x));
        GLint top = static_cast<GLint>(std::floor(cmd.clip.y));
        GLsizei w = static_cast<GLsizei>(std::ceil(cmd.clip.z));
        GLsizei h = static_cast<GLsizei>(std::ceil(cmd.clip.w));
        // Scissor boxes count from the bottom and clip rectangles from the top: in a 720 high
        // frame, top 100 and height 50 give y = 570. A negative size is a GL error, hence the
        // floor of 0.
        glScissor(x, fbHeight - top - h, std::max(0, w), std::max(0, h));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      glBindTexture(GL_TEXTURE_2D, TextureFor(cmd.image));
      // Division rounds down, so a command has to start on a multiple of four. With listBase 8 and
      // firstVertex 4 it begins at quad 3.
      size_t firstQuad = (listBase + cmd.firstVertex) / 4;
      size_t quads = cmd.vertexCount / 4;
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(firstQuad * 6 * sizeof(uint32_t)));
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(quads * 2);
    }
  }
  // The scissor also limits glClear, so leaving it on would clip the clears of the next frame.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

}  // namespace kx
