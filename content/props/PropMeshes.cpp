/*
 * Builds low-poly props out of boxes, cones, cylinders and spheres, and puts meshes into a scene.
 * The mesh functions only return geometry; the placing functions turn a mesh into an object, all
 * of them through Place, and the solid ones then add a tag, a material surface, a layer and a
 * collider. Trees, containers, houses and drums have the ground at y = 0, while a crate is centred
 * on its origin. Variation comes from a hash of the inputs, not from a random generator, so the
 * same arguments give the same shape.
 */
#include "content/props/PropMeshes.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/PhysicsLayers.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace content::props {

using kx::Mesh;
using kx::MeshBuilder;
using kx::Vec3;
using kx::Vec4;

// Repeatable value from 0 to 1, both included: the low 16 bits of the mixed number over 65535. The
// sums are unsigned because they are meant to wrap, which signed integers must not do; negative
// coordinates are fine. Hash(0, 0) is 0.
float Hash(int x, int z) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float ValueNoise(float x, float z) {
  // Floor, not a plain cast, which would round towards zero: -0.25 has to fall in cell -1 with
  // fraction 0.75, not in cell 0 with -0.25.
  int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
  float fx = x - static_cast<float>(ix), fz = z - static_cast<float>(iz);
  // Eases the fraction so that the slope is zero at cell borders and no creases show there; 0.25
  // becomes about 0.156.
  fx = fx * fx * (3.0f - 2.0f * fx);
  fz = fz * fz * (3.0f - 2.0f * fz);
  // Neighbouring cells share these corner values, so the noise is continuous across them. Blending
  // along x and then z keeps the result within 0 to 1.
  float a = Hash(ix, iz), b = Hash(ix + 1, iz), c = Hash(ix, iz + 1), d = Hash(ix + 1, iz + 1);
  return kx::LerpUnclamped(kx::LerpUnclamped(a, b, fx), kx::LerpUnclamped(c, d, fx), fz);
}

// The edges must differ, as their difference is the divisor. Given in falling order they make a
// falling ramp: edges 10 and 5 with x = 6 give t = 0.8 and a result of 0.896.
float SmoothStep(float edge0, float edge1, float x) {
  float t = kx::Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3.0f - 2.0f * t);
}

Mesh TreeMesh(float height, const Vec4& leaves, Detail detail) {
  Mesh tree;
  if (detail == Detail::Distant) {
    // One cone over the height of the three tiers; the trunk is under a pixel wide there.
    return MeshBuilder::Transformed(MeshBuilder::Cone(height * 0.3f, height * 0.75f, 4, leaves * 1.04f),
                                    MeshBuilder::Trs(Vec3(0.0f, height * 0.625f, 0.0f)));
  }
  const bool near = detail == Detail::Near;
  // The trunk reaches 0.35 of the height and the lowest tier starts at 0.25, so the overlap hides
  // the joint.
  MeshBuilder::Append(
      tree, MeshBuilder::Cylinder(0.22f, height * 0.35f, near ? 6 : 3, Vec4(0.4f, 0.27f, 0.15f, 1.0f)),
      MeshBuilder::Trs(Vec3(0.0f, height * 0.175f, 0.0f)));
  // Each tier is narrower, higher and 8 percent brighter than the last. Their centres at 0.45,
  // 0.62 and 0.79 of the height, with cones 0.4 tall, span 0.25 to 0.99, which the distant cone
  // matches.
  for (int i = 0; i < 3; ++i) {
    float f = static_cast<float>(i);
    MeshBuilder::Append(tree,
                        MeshBuilder::Cone(height * (0.3f - 0.06f * f), height * 0.4f, near ? 7 : 4,
                                          leaves * (1.0f + 0.08f * f)),
                        MeshBuilder::Trs(Vec3(0.0f, height * (0.45f + 0.17f * f), 0.0f)));
  }
  return tree;
}

Mesh CrateMesh(float size) {
  const Vec4 wood(0.62f, 0.45f, 0.25f, 1.0f), slat(0.48f, 0.33f, 0.17f, 1.0f);
  // Slats sit on the faces (inside the outer size) so a box collider of that size fits.
  Mesh crate = MeshBuilder::Box(Vec3(0.96f), wood);
  // The crate is built at unit size. A slat centred on the face at 0.48 and 0.04 thick ends
  // exactly at 0.5, the outer edge.
  for (float side : {-0.5f, 0.5f}) {
    MeshBuilder::Append(
        crate, MeshBuilder::Box(Vec3(0.96f, 0.12f, 0.04f), slat),
        MeshBuilder::Trs(Vec3(0.0f, 0.0f, side * 0.96f), Vec3(0.0f, 0.0f, 45.0f), Vec3(0.9f, 1, 1)));
    MeshBuilder::Append(
        crate, MeshBuilder::Box(Vec3(0.04f, 0.12f, 0.96f), slat),
        MeshBuilder::Trs(Vec3(side * 0.96f, 0.0f, 0.0f), Vec3(45.0f, 0.0f, 0.0f), Vec3(1, 1, 0.9f)));
    MeshBuilder::Append(crate, MeshBuilder::Box(Vec3(1.0f, 0.1f, 1.0f), slat),
                        MeshBuilder::Trs(Vec3(0.0f, side * 0.9f, 0.0f)));
  }
  // Scaling comes last, so all the proportions above hold for any size. The origin stays at the
  // centre: on flat ground the crate has to be placed half its size up.
  return MeshBuilder::Transformed(crate, MeshBuilder::Trs(Vec3(0.0f), Vec3(0.0f), Vec3(size)));
}

Mesh RockMesh(float size, int seed, Detail detail) {
  Mesh rock = MeshBuilder::Sphere(1.0f, detail == Detail::Near ? 1 : 0, Vec4(0.5f, 0.49f, 0.47f, 1.0f));
  // Push every corner in or out for a broken, chipped outline.
  for (Vec3& p : rock.positions) {
    // The factor runs from 0.8 to 1.2. It is hashed from the corner's position, not its index, so
    // corners that share a place move together and the surface does not split.
    float k = 0.8f + 0.4f * Hash(static_cast<int>(p.x * 10.0f) + seed * 31,
                                 static_cast<int>(p.z * 10.0f + p.y * 3.0f) - seed * 17);
    p *= k;
  }
  float turn = 360.0f * Hash(seed, 7);
  // Squashes the unit ball and turns it by the seed. Its centre is 0.25 of the size up but its
  // half height is about 0.35, so the underside sinks into the ground.
  rock =
      MeshBuilder::Transformed(rock, MeshBuilder::Trs(Vec3(0.0f, size * 0.25f, 0.0f), Vec3(10.0f, turn, 6.0f),
                                                      Vec3(size * 0.5f, size * 0.35f, size * 0.42f)));
  rock.MarkChanged();
  // Faceting comes after the corners have reached their final places, so that it works on the
  // finished shape.
  return MeshBuilder::FlatShaded(rock);
}

Mesh ContainerMesh(const Vec4& color) {
  const Vec3 s = kContainerSize;
  const Vec4 rib = color * 0.82f, frame = color * 0.7f;
  // The body is kept a little smaller than the outer size, which leaves 0.05 at each end and 0.06
  // at each side for the frames and ribs to stand out.
  Mesh box = MeshBuilder::Box(Vec3(s.x - 0.1f, s.y, s.z - 0.12f), color);
  MeshBuilder::Append(box, MeshBuilder::Box(Vec3(s.x, 0.16f, s.z), frame),
                      MeshBuilder::Trs(Vec3(0.0f, -s.y * 0.5f + 0.08f, 0.0f)));
  MeshBuilder::Append(box, MeshBuilder::Box(Vec3(s.x, 0.12f, s.z), frame),
                      MeshBuilder::Trs(Vec3(0.0f, s.y * 0.5f - 0.06f, 0.0f)));
  for (int i = 0; i < 9; ++i) {
    // Spreads nine ribs evenly, the first and last 0.45 from the ends. Each runs through the full
    // width, so one box shows on both long sides.
    float x = -s.x * 0.5f + 0.45f + static_cast<float>(i) * (s.x - 0.9f) / 8.0f;
    MeshBuilder::Append(box, MeshBuilder::Box(Vec3(0.18f, s.y - 0.3f, s.z), rib),
                        MeshBuilder::Trs(Vec3(x, 0, 0)));
  }
  // Door end: two leaves and their locking bars.
  for (float z : {-0.55f, 0.55f}) {
    MeshBuilder::Append(box, MeshBuilder::Box(Vec3(0.05f, s.y - 0.3f, 1.0f), rib),
                        MeshBuilder::Trs(Vec3(s.x * 0.5f - 0.025f, 0.0f, z)));
    // The bars reach 5 mm past the door leaves, so the two faces do not lie in one plane and
    // flicker.
    MeshBuilder::Append(box, MeshBuilder::Box(Vec3(0.05f, s.y - 0.4f, 0.06f), Vec4(0.3f, 0.3f, 0.3f, 1.0f)),
                        MeshBuilder::Trs(Vec3(s.x * 0.5f - 0.02f, 0.0f, z * 0.5f)));
  }
  return MeshBuilder::Transformed(box, MeshBuilder::Trs(Vec3(0.0f, s.y * 0.5f, 0.0f)));
}

// The ground floor is at y = 0 and the door faces -z. The plinth argument is how far the base goes
// down below that, for ground that falls away.
Mesh HouseMesh(const Vec4& walls, const Vec4& roof, float plinth) {
  Mesh house;
  // The top stays at 0.3 whatever the plinth: with 0.5 the box is 0.8 tall, centred at -0.1, and
  // spans -0.5 to 0.3.
  MeshBuilder::Append(house,
                      MeshBuilder::Box(Vec3(6.2f, plinth + 0.3f, 5.2f), Vec4(0.45f, 0.43f, 0.4f, 1.0f)),
                      MeshBuilder::Trs(Vec3(0.0f, (0.3f - plinth) * 0.5f, 0.0f)));
  MeshBuilder::Append(house, MeshBuilder::Box(Vec3(6.0f, 3.2f, 5.0f), walls),
                      MeshBuilder::Trs(Vec3(0, 1.6f, 0)));
  // The gable is 6.8 wide over walls of 6.0, which leaves eaves of 0.4 on each side; the ridge is
  // at 5.4.
  MeshBuilder::Append(house, MeshBuilder::Extrude({{-3.4f, 0.0f}, {3.4f, 0.0f}, {0.0f, 2.2f}}, 5.6f, roof),
                      MeshBuilder::Trs(Vec3(0.0f, 3.2f, 0.0f)));
  const Vec4 wood(0.35f, 0.22f, 0.12f, 1.0f), glass(0.55f, 0.7f, 0.8f, 1.0f);
  // Centred just outside the wall's face at -2.5, so it stands out by 0.07. Its foot is at 0.3, on
  // top of the plinth, and its head lines up with the windows at 2.3.
  MeshBuilder::Append(house, MeshBuilder::Box(Vec3(1.0f, 2.0f, 0.1f), wood),
                      MeshBuilder::Trs(Vec3(0, 1.3f, -2.52f)));
  for (float x : {-1.9f, 1.9f}) {
    MeshBuilder::Append(house, MeshBuilder::Box(Vec3(0.9f, 0.8f, 0.1f), glass),
                        MeshBuilder::Trs(Vec3(x, 1.9f, -2.52f)));
    MeshBuilder::Append(house, MeshBuilder::Box(Vec3(0.9f, 0.8f, 0.1f), glass),
                        MeshBuilder::Trs(Vec3(x, 1.9f, 2.52f)));
  }
  // Starts at 3.6, well under the roof's slope at this spot, so no gap shows beneath it.
  MeshBuilder::Append(house, MeshBuilder::Box(Vec3(0.6f, 1.6f, 0.6f), Vec4(0.5f, 0.3f, 0.25f, 1.0f)),
                      MeshBuilder::Trs(Vec3(1.6f, 4.4f, 1.0f)));
  return house;
}

Mesh DrumMesh(const Vec4& color) {
  Mesh drum = MeshBuilder::Cylinder(0.28f, 0.9f, 10, color);
  for (float y : {-0.22f, 0.22f}) {
    // The hoops are 2 cm wider than the drum and have the same ten sides, so their corners line
    // up.
    MeshBuilder::Append(drum, MeshBuilder::Cylinder(0.3f, 0.05f, 10, color * 0.75f),
                        MeshBuilder::Trs(Vec3(0.0f, y, 0.0f)));
  }
  return MeshBuilder::Transformed(drum, MeshBuilder::Trs(Vec3(0.0f, 0.45f, 0.0f)));
}

// Makes a visible object only, with no collider; the placing functions below build on it.
kx::SceneObject& Place(kx::Scene& scene, std::string name, std::shared_ptr<const Mesh> mesh,
                       const Vec3& position, float yaw) {
  kx::SceneObject& o = scene.CreateObject(std::move(name));
  o.GetTransform().SetPosition(position);
  o.GetTransform().SetEulerAngles(Vec3(0.0f, yaw, 0.0f));
  o.AddComponent<kx::MeshRenderer>(std::move(mesh), kx::Material{});
  return o;
}

kx::SceneObject& PlaceSolid(kx::Scene& scene, std::string name, std::shared_ptr<const Mesh> mesh,
                            const Vec3& position, float yaw, const char* surfaceTag) {
  // The collider's copies must be taken first: the mesh pointer is moved into Place below and is
  // empty afterwards.
  std::vector<Vec3> vertices = mesh->positions;
  std::vector<int> indices(mesh->indices.begin(), mesh->indices.end());
  kx::SceneObject& o = Place(scene, std::move(name), std::move(mesh), position, yaw);
  o.SetTag(surfaceTag);
  // The tag names what the thing is made of; the feet read it from the material.
  o.GetComponent<kx::MeshRenderer>()->GetMaterial().surface = surfaceTag;
  o.SetLayer(kx::PhysicsLayers::kDefault);
  o.AddComponent<kx::MeshCollider>().SetMesh(std::move(vertices), std::move(indices));
  return o;
}

kx::SceneObject& PlaceSolidBox(kx::Scene& scene, std::string name, const Vec3& center, const Vec3& size,
                               float yaw, const Vec4& color, const char* surfaceTag) {
  // The position is the middle of the box, so the collider needs no offset.
  return PlaceBoxed(scene, std::move(name), std::make_shared<const Mesh>(MeshBuilder::Box(size, color)),
                    center, yaw, Vec3(0.0f), size, surfaceTag);
}

// Box centre and size are in the object's own space and turn with its yaw. A mesh that stands on
// its origin needs a raised centre, such as 0.45 up for a drum 0.9 tall.
kx::SceneObject& PlaceBoxed(kx::Scene& scene, std::string name, std::shared_ptr<const Mesh> mesh,
                            const Vec3& position, float yaw, const Vec3& boxCenter, const Vec3& boxSize,
                            const char* surfaceTag) {
  kx::SceneObject& o = Place(scene, std::move(name), std::move(mesh), position, yaw);
  o.SetTag(surfaceTag);
  o.GetComponent<kx::MeshRenderer>()->GetMaterial().surface = surfaceTag;
  o.SetLayer(kx::PhysicsLayers::kDefault);
  auto& box = o.AddComponent<kx::BoxCollider>();
  box.SetSize(boxSize);
  box.SetCenter(boxCenter);
  return o;
}

}  // namespace content::props
