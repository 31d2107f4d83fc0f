/*
 * Draws animated characters into the shadow map and the lit world, using shader variants that are
 * compiled on first need. DrawWorld first has GatherSkinned pick the characters with usable
 * bounds, then the two passes here run from within ShadowPass and OpaquePass and inherit the GL
 * state those set. Both send a character's bone matrices before drawing and share DrawCaster and
 * DrawLit with the props. A variant that fails to build is remembered as tried, so characters
 * needing it are skipped without another compile each frame.
 */
#include <string>

#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/detail/RendererImpl.h"
#include "engine/render/detail/Shaders.h"

namespace kx {

namespace {

// Measures as the prop passes do, so characters and props are held to the same shadowReach.
float DistanceToBox(const Vec3& p, const RenderBounds& b) {
  Vec3 d = glm::max(Vec3(0.0f), glm::max(b.min - p, p - b.max));
  return glm::length(d);
}

// Cheaper bodies take over by how large a character looks, as through a 60 degree view: a
// scope's narrow view keeps the fine ones further out.
float DetailScale(const Renderer::Impl::FrameView& view, int height) {
  const float tanHalf60 = 0.57735027f;
  // Gives 1 for a 60 degree view drawn at the full height. A 20 degree view gives 0.176 / 0.577,
  // about 0.31, and a world drawn at half the height gives 2.
  return static_cast<float>(height) / (2.0f * tanHalf60 * view.pixelsPerUnit);
}

}  // namespace

bool Renderer::Impl::EnsureSkinPrograms(bool textured) {
  // The flags record attempts, not success, so a failed build is answered from the ids without
  // compiling again. The textured variant counts only when it was asked for.
  if (skinProgramsTried && (!textured || skinTexturedTried)) {
    return skinnedShadow.id && skinnedLit.id && (!textured || skinnedTexturedLit.id);
  }
  // Scenes without characters never pay for compiling these.
  const std::string defines =
      "#define SKINNED 1\n#define MAX_BONES " + std::to_string(SkinnedMeshRenderer::kMaxBones) + "\n";
  if (!skinProgramsTried) {
    skinProgramsTried = true;
    skinnedShadow.id = detail::BuildProgram("skinned shadow", detail::kShadowVertex, detail::kShadowFragment,
                                            defines.c_str());
    if (skinnedShadow.id && InitLitProgram(skinnedLit, "skinned", defines.c_str())) {
      skinnedShadow.model = glGetUniformLocation(skinnedShadow.id, "uModel");
      skinnedShadow.viewProj = glGetUniformLocation(skinnedShadow.id, "uViewProj");
      skinnedShadow.bones = glGetUniformLocation(skinnedShadow.id, "uBones");
    } else {
      // Shadow and lit programs stand or fall together: clearing this id makes every later call
      // return false. glDeleteProgram ignores an id of 0, so this also covers a failed shadow
      // build.
      glDeleteProgram(skinnedShadow.id);
      skinnedShadow.id = 0;
    }
  }
  if (textured && !skinTexturedTried) {
    skinTexturedTried = true;
    // Without the base programs no character is drawn, so the textured variant is not worth
    // compiling.
    if (skinnedShadow.id) {
      InitLitProgram(skinnedTexturedLit, "skinned textured", (defines + "#define TEXTURED 1\n").c_str());
    }
  }
  return skinnedShadow.id && skinnedLit.id && (!textured || skinnedTexturedLit.id);
}

// Null means this look cannot be drawn; the caller skips that character and carries on. Dithered
// variants also need the matching plain one to have been built.
const Renderer::Impl::LitProgram* Renderer::Impl::SkinnedLitFor(bool textured, bool dithered) {
  if (!EnsureSkinPrograms(textured)) {
    return nullptr;
  }
  if (!dithered) {
    return textured ? &skinnedTexturedLit : &skinnedLit;
  }
  LitProgram& p = textured ? skinnedDitherTexturedLit : skinnedDitherLit;
  // A reference, so that setting it below marks the variant as tried for later frames as well.
  bool& tried = skinDitherTried[textured ? 1 : 0];
  if (!tried) {
    // Only a character the camera comes close to is ever dithered.
    tried = true;
    const std::string defines = "#define SKINNED 1\n#define DITHER 1\n#define MAX_BONES " +
                                std::to_string(SkinnedMeshRenderer::kMaxBones) + "\n" +
                                (textured ? "#define TEXTURED 1\n" : "");
    InitLitProgram(p, textured ? "skinned dithered textured" : "skinned dithered", defines.c_str());
  }
  return p.id ? &p : nullptr;
}

void Renderer::Impl::GatherSkinned(RenderScene& lists) {
  skinned.clear();
  for (SkinnedMeshRenderer* r : lists.SkinnedMeshRenderers()) {
    // Bounds are refreshed once here and both passes then read WorldBounds(). Characters whose
    // update fails appear in neither pass.
    if (r->UpdateBounds()) {
      skinned.push_back(r);
    }
  }
}

void Renderer::Impl::SkinnedShadowPass(const Mat4& lightViewProj, const FrameView& view, RenderStats& stats) {
  if (skinned.empty() || !EnsureSkinPrograms()) {
    return;
  }
  glUseProgram(skinnedShadow.id);
  glUniformMatrix4fv(skinnedShadow.viewProj, 1, GL_FALSE, &lightViewProj[0][0]);
  for (SkinnedMeshRenderer* r : skinned) {
    if (!r->CastShadows()) {
      continue;
    }
    const RenderBounds& bounds = r->WorldBounds();
    float distance = DistanceToBox(view.cameraPosition, bounds);
    // The character's detail scale allows for the view's angle and is multiplied by the quality
    // setting, as in the lit pass.
    const Mesh* mesh = r->ShadowMeshAt(distance, DetailScale(view, fbHeight) * quality.lodScale);
    if (!mesh || distance > view.shadowReach || !view.shadowFrustum.Intersects(bounds)) {
      continue;
    }
    GpuMesh& g = Upload(*mesh);
    const Mat4& model = r->GetTransform().LocalToWorld();
    glUniformMatrix4fv(skinnedShadow.model, 1, GL_FALSE, &model[0][0]);
    // Each bone takes twelve floats. The count must stay within kMaxBones, the array size compiled
    // into the shader.
    glUniformMatrix3x4fv(skinnedShadow.bones, static_cast<GLsizei>(r->BoneCount()), GL_FALSE,
                         r->SkinMatrices(frame));
    glBindVertexArray(g.vao);
    DrawCaster(g, model, r->GetMaterial().doubleSided);
    ++stats.drawCalls;
    ++stats.shadowDrawCalls;
    stats.triangles += g.indexCount / 3;
  }
}

void Renderer::Impl::SkinnedOpaquePass(const RenderSettings& s, const DirectionalLight* light,
                                       const FrameView& view, RenderStats& stats) {
  // The empty check comes first, so a scene without characters does not trigger the compile.
  if (skinned.empty() || !EnsureSkinPrograms()) {
    return;
  }
  // Frame uniforms go only to the variants that draw something this frame.
  bool ready[4] = {false, false, false, false};
  const LitProgram* program = nullptr;
  for (SkinnedMeshRenderer* r : skinned) {
    if (r->Opacity() <= 0.0f) {
      continue;
    }
    const RenderBounds& bounds = r->WorldBounds();
    const Mesh* mesh =
        r->MeshAt(DistanceToBox(view.cameraPosition, bounds), DetailScale(view, fbHeight) * quality.lodScale);
    if (!mesh || !view.frustum.Intersects(bounds)) {
      ++stats.culled;
      continue;
    }
    const Material& material = r->GetMaterial();
    const bool dithered = r->Opacity() < 1.0f;
    // Texture adds 1 and dithering adds 2, which gives every combination its own slot in ready: a
    // textured, half-faded character uses 3.
    const int variant = (material.texture ? 1 : 0) + (dithered ? 2 : 0);
    const LitProgram* wanted = SkinnedLitFor(material.texture != nullptr, dithered);
    if (!wanted) {
      continue;
    }
    // SetLitFrameUniforms also puts the program in use, so this branch needs no glUseProgram.
    // Later characters of the same variant only switch programs when another came between.
    if (!ready[variant]) {
      SetLitFrameUniforms(*wanted, s, light, view);
      ready[variant] = true;
      program = wanted;
    } else if (wanted != program) {
      glUseProgram(wanted->id);
      program = wanted;
    }
    if (dithered) {
      glUniform1f(program->opacity, r->Opacity());
    }
    // On every path above, program now equals wanted and is the one in use, so the bones reach the
    // shader that DrawLit draws with.
    glUniformMatrix3x4fv(program->bones, static_cast<GLsizei>(r->BoneCount()), GL_FALSE,
                         r->SkinMatrices(frame));
    DrawLit(*program, *mesh, r->GetTransform().LocalToWorld(), material, stats);
  }
}

}  // namespace kx
