#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/animation/HumanoidRig.h"
#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace content::characters {

/// Up to four bones and their weights (summing to 1), by HumanBone index.
struct Influence {
  glm::u8vec4 bones{0};
  kx::Vec4 weights{1.0f, 0.0f, 0.0f, 0.0f};
};

/// Wholly on one bone.
Influence Rigid(kx::HumanBone bone);
/// Shared by two bones: towardB of it on b, the rest on a.
Influence Blend(kx::HumanBone a, kx::HumanBone b, float towardB);
/// The weighted mix of two influences, keeping the four heaviest bones.
Influence Mix(const Influence& a, const Influence& b, float towardB);

/// A corner of a surface: where it is at the bind pose and which bones carry it.
struct SkinPoint {
  kx::Vec3 position{0.0f};
  Influence influence;
};

/// One loop round a tube: a rounded section in the plane of two unit axes.
struct Ring {
  kx::Vec3 centre{0.0f};
  kx::Vec3 u{1.0f, 0.0f, 0.0f};
  kx::Vec3 v{0.0f, 0.0f, 1.0f};
  /// Half sizes along u and v, metres.
  kx::Vec2 radius{0.05f};
  Influence influence;
  /// Colour of the band from this ring to the next.
  kx::Vec4 color{1.0f};
  /// 2 is an ellipse; larger values square the section off.
  float squareness = 2.0f;
  /// Dents down the middle of the +v and -v sides (a seam, the seat), a share of the radius.
  kx::Vec2 dent{0.0f};
};

/// The colour of one face from its centre (bind pose, root space) and the colour it was
/// given: patterns, soles and hairlines follow the shape this way.
using Paint = std::function<kx::Vec4(const kx::Vec3& centre, const kx::Vec4& base)>;

/// How a surface is shaded and closed.
struct SurfaceStyle {
  /// Normals shared by neighbouring faces (rounded look) or one per face (facets).
  bool smooth = true;
  /// Close the first and last ring of a tube with a point this far beyond it along the tube
  /// (0: a flat cap; below 0: left open).
  float startCap = 0.0f;
  float endCap = 0.0f;
  /// Turns a face's colour; nullptr keeps the band colours.
  const Paint* paint = nullptr;
};

/// Collects the skinned surfaces of a character, then makes one mesh of them in which
/// neighbouring corners that agree in everything are shared.
class SkinBuilder {
 public:
  /// A grid of corners, rows by columns, the columns closing round into a loop; faces are
  /// turned to face away from the line through the rows' middles.
  void Surface(const std::vector<std::vector<SkinPoint>>& rows, const std::vector<kx::Vec4>& rowColors,
               const SurfaceStyle& style);
  /// A tube through rings with sides corners each.
  void Tube(const std::vector<Ring>& rings, int sides, const SurfaceStyle& style);
  /// A box on the given axes (columns of axes, unit length), faceted.
  void Box(const kx::Vec3& centre, const kx::Mat3& axes, const kx::Vec3& halfSize, const Influence& influence,
           const kx::Vec4& color);
  /// One triangle, faceted, turned so that its front faces outward.
  void Triangle(const SkinPoint& a, const SkinPoint& b, const SkinPoint& c, const kx::Vec4& color,
                const kx::Vec3& outward);

  /// For cheaper bodies: tubes of six rings or more keep only every step-th ring (and the last).
  void SetRingStep(int step) { _ringStep = std::max(1, step); }

  size_t TriangleCount() const { return _indices.size() / 3; }
  /// The mesh, corners shared where they can be.
  kx::Mesh Build() const;

 private:
  void Emit(const SkinPoint& p, const kx::Vec3& normal, const kx::Vec4& color, bool smooth);

  std::vector<SkinPoint> _points;
  std::vector<kx::Vec3> _normals;
  std::vector<kx::Vec4> _colors;
  /// The corner's normal is shared with its neighbours (not one face's own).
  std::vector<bool> _smooth;
  std::vector<uint32_t> _indices;
  int _ringStep = 1;
};

/// A point on a ring at an angle, radians (0 along u, a quarter turn along v).
kx::Vec3 RingPoint(const Ring& ring, float angle);

}  // namespace content::characters
