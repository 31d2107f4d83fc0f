#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace kx {

/// Procedural low-poly meshes. Every shape is flat shaded (each face has its own vertices
/// and normal), coloured per vertex and centred on the origin unless noted.
class MeshBuilder {
 public:
  /// A closed box of the given size, world units.
  static Mesh Box(const Vec3& size, const Vec4& color = Vec4(1.0f));
  /// A closed cylinder along y, with the given number of sides.
  static Mesh Cylinder(float radius, float height, int sides, const Vec4& color = Vec4(1.0f));
  /// A closed cone along y, base at -height/2 and tip at +height/2.
  static Mesh Cone(float radius, float height, int sides, const Vec4& color = Vec4(1.0f));
  /// An icosphere: subdivisions 0 is the 20-face icosahedron, each level quadruples the faces.
  static Mesh Sphere(float radius, int subdivisions, const Vec4& color = Vec4(1.0f));
  /// A capsule along y; height is the full length including the caps.
  static Mesh Capsule(float radius, float height, int sides, const Vec4& color = Vec4(1.0f));
  /// A flat grid facing +y, cellsX by cellsZ quads, with uvs 0..1.
  static Mesh Plane(float width, float depth, int cellsX, int cellsZ, const Vec4& color = Vec4(1.0f));
  /// A 2D outline (x, y; either winding, may be concave, not self-crossing) extruded along z
  /// from -depth/2 to +depth/2, with both caps.
  static Mesh Extrude(const std::vector<Vec2>& outline, float depth, const Vec4& color = Vec4(1.0f));

  /// The mesh moved by a matrix (normals by its inverse transpose).
  static Mesh Transformed(const Mesh& mesh, const Mat4& transform);
  /// Appends a copy of part, transformed, to into, bone influences included.
  static void Append(Mesh& into, const Mesh& part, const Mat4& transform = Mat4(1.0f));
  /// One mesh made of all the parts.
  static Mesh Merge(const std::vector<const Mesh*>& parts);
  /// Every triangle with its own three vertices and its face normal.
  static Mesh FlatShaded(const Mesh& mesh);
  /// Paints every vertex with one colour.
  static void SetColor(Mesh& mesh, const Vec4& color);

  /// A translate-rotate-scale matrix (rotation as Euler degrees), for Append and Transformed.
  static Mat4 Trs(const Vec3& position, const Vec3& eulerDegrees = Vec3(0.0f),
                  const Vec3& scale = Vec3(1.0f));
};

}  // namespace kx
