#pragma once

#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace kx::test {

/// Length of each of the arm's two bones, metres.
inline constexpr float kArmSegment = 1.0f;
/// Half the thickness of the arm, metres.
inline constexpr float kArmHalfWidth = 0.15f;

/// A two-bone arm hanging from its object: the upper bone at the object's origin, the lower
/// one a segment below it, and the skin a square tube round both.
struct SkinnedArm {
  Transform* root = nullptr;
  Transform* upper = nullptr;
  Transform* lower = nullptr;
  SkinnedMeshRenderer* renderer = nullptr;
};

/// The arm's tube: rings on the upper bone, one ring split 50/50 at the elbow, rings on the
/// lower bone, and a point at each end.
inline Mesh MakeArmMesh(const Vec4& color) {
  struct Ring {
    float y;
    float toLower;
  };
  const Ring rings[] = {{0.0f, 0.0f}, {-0.6f, 0.0f}, {-1.0f, 0.5f}, {-1.4f, 1.0f}, {-2.0f, 1.0f}};
  Mesh m;
  auto add = [&](const Vec3& p, const Vec3& n, float toLower) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(color);
    m.boneIndices.push_back(glm::u8vec4(0, 1, 0, 0));
    m.boneWeights.push_back(Vec4(1.0f - toLower, toLower, 0.0f, 0.0f));
    return static_cast<uint32_t>(m.positions.size() - 1);
  };
  const float h = kArmHalfWidth;
  const Vec3 corners[4] = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
  for (const Ring& r : rings) {
    for (const Vec3& c : corners) {
      add(c + Vec3(0.0f, r.y * kArmSegment, 0.0f), glm::normalize(c), r.toLower);
    }
  }
  // Sides, wound so that (b - a) x (c - a) points outwards.
  const uint32_t ringCount = sizeof(rings) / sizeof(rings[0]);
  for (uint32_t r = 0; r + 1 < ringCount; ++r) {
    for (uint32_t k = 0; k < 4; ++k) {
      uint32_t a = r * 4 + k, b = r * 4 + (k + 1) % 4, c = a + 4, d = b + 4;
      m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
    }
  }
  uint32_t top = add(Vec3(0.0f, h, 0.0f), kVecUp, 0.0f);
  uint32_t tip = add(Vec3(0.0f, -2.0f * kArmSegment - h, 0.0f), -kVecUp, 1.0f);
  uint32_t last = (ringCount - 1) * 4;
  for (uint32_t k = 0; k < 4; ++k) {
    m.indices.insert(m.indices.end(), {top, k, (k + 1) % 4});
    m.indices.insert(m.indices.end(), {tip, last + (k + 1) % 4, last + k});
  }
  m.MarkChanged();
  return m;
}

/// The vertex at the end of the lower bone.
inline size_t ArmTipVertex(const Mesh& mesh) {
  size_t tip = 0;
  for (size_t v = 1; v < mesh.positions.size(); ++v) {
    if (mesh.positions[v].y < mesh.positions[tip].y) {
      tip = v;
    }
  }
  return tip;
}

/// An unlit arm at a position, turned by yaw degrees, bound where it stands.
inline SkinnedArm MakeSkinnedArm(Scene& scene, const Vec3& position, float yaw, const Vec4& color) {
  SkinnedArm arm;
  SceneObject& root = scene.CreateObject("Arm");
  root.GetTransform().SetPositionAndRotation(position, Euler(0.0f, yaw, 0.0f));
  arm.root = &root.GetTransform();
  arm.upper = &scene.CreateObject("Upper", arm.root).GetTransform();
  arm.lower = &scene.CreateObject("Lower", arm.upper).GetTransform();
  arm.lower->SetLocalPosition(Vec3(0.0f, -kArmSegment, 0.0f));
  Material material;
  material.unlit = true;
  arm.renderer =
      &root.AddComponent<SkinnedMeshRenderer>(std::make_shared<Mesh>(MakeArmMesh(color)), material);
  arm.renderer->SetBones({arm.upper, arm.lower});
  return arm;
}

}  // namespace kx::test
