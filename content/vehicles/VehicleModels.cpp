/*
 * Models cars and a helicopter from coloured primitives. The pieces of a rigid part are merged
 * into one mesh, while wheels and rotors get meshes and objects of their own so that they can
 * turn. Car meshes are kept in a Layout together with the measurements that place the wheels and
 * the body box. Layouts and meshes are made on first use and then shared by later copies, so
 * building another vehicle only creates objects and renderers.
 */
#include "content/vehicles/VehicleModels.h"

#include <memory>
#include <string>

#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace content::vehicles {

namespace {

using kx::Mesh;
using kx::MeshBuilder;
using kx::Vec3;
using kx::Vec4;
using MeshPtr = std::shared_ptr<const Mesh>;

const Vec4 kGlass(0.16f, 0.22f, 0.28f, 1.0f);
const Vec4 kTyre(0.1f, 0.1f, 0.1f, 1.0f);
const Vec4 kRim(0.55f, 0.56f, 0.55f, 1.0f);
const Vec4 kBumper(0.2f, 0.2f, 0.21f, 1.0f);
const Vec4 kLamp(0.95f, 0.92f, 0.75f, 1.0f);
const Vec4 kTailLamp(0.75f, 0.1f, 0.08f, 1.0f);

void Box(Mesh& into, const Vec3& size, const Vec4& color, const Vec3& at, const Vec3& euler = Vec3(0.0f)) {
  MeshBuilder::Append(into, MeshBuilder::Box(size, color), MeshBuilder::Trs(at, euler));
}

// Cross-section of a sloped cabin (z back to front, y up), extruded across x.
void Cabin(Mesh& into, float width, float z0, float z1, float y0, float y1, float slope, const Vec4& color) {
  // The profile is drawn with z along the mesh's x axis, and the -90 degree yaw turns that axis to
  // +z. Slope pulls the front of the roof back: the jeep's windscreen runs from z 0.55 at the
  // bottom to 0.30 at the top.
  Mesh cabin = MeshBuilder::Extrude({{z0, y0}, {z1, y0}, {z1 - slope, y1}, {z0 + 0.1f, y1}}, width, color);
  MeshBuilder::Append(into, cabin, MeshBuilder::Trs(Vec3(0.0f), Vec3(0.0f, -90.0f, 0.0f)));
  // Windows as dark panes just proud of the sides, the windscreen and the back.
  float mid = (y0 + y1) * 0.5f + 0.05f, h = (y1 - y0) * 0.55f;
  // The side panes are one box through the whole cabin, showing 2 cm on each side. Its length
  // leaves out the slope and a margin for the pillars: 2.4 - 0.25 - 0.35 = 1.8 for the jeep. A
  // cabin must be longer than slope plus 0.35.
  float len = z1 - z0 - slope - 0.35f;
  Box(into, Vec3(width + 0.04f, h, len), kGlass, Vec3(0.0f, mid, (z0 + z1 - slope) * 0.5f));
  // The angle of the sloped front edge from upright, about 17 degrees for the jeep. It is negated
  // below because a negative turn about x leans the top backwards.
  float tilt = kx::kRad2Deg * std::atan2(slope, y1 - y0);
  Box(into, Vec3(width - 0.2f, (y1 - y0) * 0.8f, 0.04f), kGlass, Vec3(0.0f, mid, z1 - slope * 0.5f + 0.02f),
      Vec3(-tilt, 0.0f, 0.0f));
  Box(into, Vec3(width - 0.3f, h, 0.04f), kGlass, Vec3(0.0f, mid, z0 + 0.08f));
}

// Bumpers, lamps and a radiator grille at the two ends of a body.
void Ends(Mesh& into, float width, float front, float back, float y) {
  // Front and back are the z of the body's end faces. Each bumper sinks 2 cm into its face, so no
  // gap shows.
  Box(into, Vec3(width + 0.1f, 0.22f, 0.2f), kBumper, Vec3(0.0f, y, front + 0.08f));
  Box(into, Vec3(width + 0.1f, 0.22f, 0.2f), kBumper, Vec3(0.0f, y, back - 0.08f));
  for (float side : {-1.0f, 1.0f}) {
    Box(into, Vec3(0.24f, 0.16f, 0.05f), kLamp, Vec3(side * (width * 0.5f - 0.22f), y + 0.32f, front));
    Box(into, Vec3(0.2f, 0.14f, 0.05f), kTailLamp, Vec3(side * (width * 0.5f - 0.18f), y + 0.3f, back));
  }
  Box(into, Vec3(width * 0.45f, 0.28f, 0.05f), kBumper, Vec3(0.0f, y + 0.34f, front));
}

// A tyre with a rim and hub, its axle along x.
MeshPtr WheelMesh(float radius, float width) {
  // Cylinders stand along y; the 90 degree roll lays the axle along x. The rim is 2 cm wider than
  // the tyre, so it stands out 1 cm on each side instead of sharing the tyre's flat face.
  Mesh m = MeshBuilder::Transformed(MeshBuilder::Cylinder(radius, width, 12, kTyre),
                                    MeshBuilder::Trs(Vec3(0.0f), Vec3(0.0f, 0.0f, 90.0f)));
  MeshBuilder::Append(m, MeshBuilder::Cylinder(radius * 0.6f, width + 0.02f, 8, kRim),
                      MeshBuilder::Trs(Vec3(0.0f), Vec3(0.0f, 0.0f, 90.0f)));
  // A tread block shows that the wheel turns.
  Box(m, Vec3(width + 0.03f, radius * 0.25f, radius * 0.25f), kBumper, Vec3(0.0f, radius * 0.55f, 0.0f));
  return std::make_shared<const Mesh>(std::move(m));
}

// Measurements of one car, taken with the ground at y = 0 and no lift. Track is the distance
// between the left and right wheel centres, and the axles are z positions.
struct Layout {
  MeshPtr body;
  float wheelRadius, wheelWidth, track, frontAxle, rearAxle;
  Vec3 bodyCenter, bodySize;
  // Must stay below wheelRadius and wheelWidth: members are initialised in order and this one
  // reads both. The car functions leave it out of their lists, so it is always made from their own
  // figures.
  MeshPtr wheel = WheelMesh(wheelRadius, wheelWidth);
};

// The arches are centred on the axles at z 1.25 and -1.25 and reach x 1.0, covering tyres that
// reach 0.95. Move them along with the axles or the track.
Layout Jeep() {
  const Vec4 paint(0.34f, 0.38f, 0.24f, 1.0f), top(0.26f, 0.27f, 0.2f, 1.0f);
  Mesh m;
  Box(m, Vec3(1.8f, 0.6f, 3.9f), paint, Vec3(0.0f, 0.75f, 0.0f));
  Box(m, Vec3(1.7f, 0.12f, 1.4f), paint, Vec3(0.0f, 1.07f, 1.2f), Vec3(-3.0f, 0.0f, 0.0f));  // bonnet
  Cabin(m, 1.7f, -1.85f, 0.55f, 1.05f, 1.85f, 0.25f, top);
  // Wheel arches, spare wheel and a jerry can on the back.
  for (float side : {-1.0f, 1.0f}) {
    Box(m, Vec3(0.16f, 0.12f, 1.0f), paint, Vec3(side * 0.92f, 1.02f, 1.25f));
    Box(m, Vec3(0.16f, 0.12f, 1.0f), paint, Vec3(side * 0.92f, 1.02f, -1.25f));
  }
  MeshBuilder::Append(m, MeshBuilder::Cylinder(0.38f, 0.24f, 10, kTyre),
                      MeshBuilder::Trs(Vec3(0.0f, 1.05f, -2.08f), Vec3(90.0f, 0.0f, 0.0f)));
  Box(m, Vec3(0.3f, 0.45f, 0.15f), Vec4(0.3f, 0.34f, 0.2f, 1.0f), Vec3(0.65f, 1.05f, -2.0f));
  Ends(m, 1.8f, 1.95f, -1.95f, 0.5f);
  // Values follow the field order of Layout. The body box is centred at 1.1 and 1.5 high, so its
  // top meets the roof at 1.85.
  return {std::make_shared<const Mesh>(std::move(m)),
          0.4f,
          0.3f,
          1.6f,
          1.25f,
          -1.25f,
          Vec3(0.0f, 1.1f, 0.0f),
          Vec3(1.8f, 1.5f, 4.1f)};
}

// The rear axle sits under the middle of the bed, at z -1.5, and the bed's sides end where the
// cabin's back begins, at -0.55.
Layout Pickup() {
  const Vec4 paint(0.72f, 0.7f, 0.64f, 1.0f), bed(0.35f, 0.34f, 0.32f, 1.0f);
  Mesh m;
  Box(m, Vec3(1.9f, 0.55f, 4.9f), paint, Vec3(0.0f, 0.8f, 0.0f));
  Box(m, Vec3(1.85f, 0.2f, 1.5f), paint, Vec3(0.0f, 1.15f, 1.65f));  // bonnet
  Cabin(m, 1.85f, -0.55f, 0.95f, 1.05f, 1.9f, 0.4f, paint);
  // The open bed: floor and three sides.
  Box(m, Vec3(1.8f, 0.08f, 1.85f), bed, Vec3(0.0f, 1.1f, -1.5f));
  for (float side : {-1.0f, 1.0f}) {
    Box(m, Vec3(0.08f, 0.45f, 1.9f), paint, Vec3(side * 0.91f, 1.3f, -1.5f));
  }
  Box(m, Vec3(1.9f, 0.45f, 0.08f), paint, Vec3(0.0f, 1.3f, -2.42f));
  Ends(m, 1.9f, 2.45f, -2.45f, 0.55f);
  return {std::make_shared<const Mesh>(std::move(m)),
          0.42f,
          0.3f,
          1.66f,
          1.55f,
          -1.5f,
          Vec3(0.0f, 1.15f, 0.0f),
          Vec3(1.9f, 1.5f, 5.0f)};
}

Layout Truck() {
  const Vec4 paint(0.3f, 0.36f, 0.26f, 1.0f), canvas(0.42f, 0.43f, 0.32f, 1.0f);
  Mesh m;
  Box(m, Vec3(1.5f, 0.35f, 6.8f), kBumper, Vec3(0.0f, 0.75f, 0.0f));  // chassis
  // A flat-nosed cab up front, a canvas-covered cargo box behind.
  Box(m, Vec3(2.3f, 1.0f, 1.9f), paint, Vec3(0.0f, 1.4f, 2.4f));
  Cabin(m, 2.3f, 1.45f, 3.35f, 1.9f, 2.95f, 0.15f, paint);
  Box(m, Vec3(2.45f, 0.3f, 4.4f), paint, Vec3(0.0f, 1.1f, -1.15f));
  Box(m, Vec3(2.45f, 1.9f, 4.3f), canvas, Vec3(0.0f, 2.2f, -1.15f));
  // Four hoops at z -3.0, -1.78, -0.56 and 0.66. They stand slightly above and wider than the
  // canvas, so they show as ribs.
  for (int i = 0; i < 4; ++i) {
    Box(m, Vec3(2.5f, 0.08f, 0.1f), paint, Vec3(0.0f, 3.16f, -3.0f + 1.22f * static_cast<float>(i)));
  }
  for (float side : {-1.0f, 1.0f}) {
    Box(m, Vec3(0.25f, 0.35f, 0.1f), kBumper, Vec3(side * 1.22f, 2.5f, 3.3f));  // mirrors
  }
  Ends(m, 2.3f, 3.4f, -3.4f, 0.65f);
  return {std::make_shared<const Mesh>(std::move(m)),
          0.55f,
          0.42f,
          1.95f,
          2.3f,
          -2.0f,
          Vec3(0.0f, 1.7f, 0.0f),
          Vec3(2.45f, 2.5f, 6.9f)};
}

const Layout& LayoutOf(CarModel model) {
  // All three layouts are built on the first call for any model and last until the program ends,
  // so references to them stay valid.
  static const Layout jeep = Jeep(), pickup = Pickup(), truck = Truck();
  switch (model) {
    case CarModel::Jeep:
      return jeep;
    case CarModel::Pickup:
      return pickup;
    default:
      return truck;
  }
}

// The default material is enough because the colours were given to the mesh. Passing the pointer
// shares the mesh rather than copying its geometry.
kx::SceneObject& Part(kx::Scene& scene, kx::SceneObject& parent, const char* name, MeshPtr mesh,
                      const Vec3& at) {
  kx::SceneObject& o = scene.CreateObject(name, &parent.GetTransform());
  o.GetTransform().SetLocalPosition(at);
  o.AddComponent<kx::MeshRenderer>(std::move(mesh), kx::Material{});
  return o;
}

}  // namespace

CarParts BuildCarModel(kx::Scene& scene, kx::SceneObject& root, CarModel model, float lift) {
  const Layout& l = LayoutOf(model);
  Part(scene, root, "Body", l.body, Vec3(0.0f, -lift, 0.0f));
  CarParts parts;
  parts.wheelRadius = l.wheelRadius;
  // The lift is taken off every part's height. With the jeep's 0.55, the box centre goes from 1.1
  // to 0.55 and the wheel centres from 0.4 to -0.15, still touching the ground 0.55 below the
  // root.
  parts.bodyCenter = l.bodyCenter - Vec3(0.0f, lift, 0.0f);
  parts.bodySize = l.bodySize;
  const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (int i = 0; i < 4; ++i) {
    // Even indices are left and the first two are front, matching the names: for the jeep, 0 is at
    // x -0.8, z 1.25 and 3 is at x 0.8, z -1.25.
    float x = (i % 2 == 0 ? -0.5f : 0.5f) * l.track;
    float z = i < 2 ? l.frontAxle : l.rearAxle;
    parts.wheels[static_cast<size_t>(i)] =
        &Part(scene, root, names[i], l.wheel, Vec3(x, l.wheelRadius - lift, z));
  }
  return parts;
}

const kx::ObjectTemplate& WheelTemplate(CarModel model) {
  // Entries must keep the order of CarModel, whose value is the index; a new model needs an entry
  // here, as there is no fallback. Being static, a template can be kept by address, as a car's
  // wheel drive does.
  static const kx::ObjectTemplate templates[] = {
      {"JeepWheel",
       [](kx::SceneObject& root) {
         root.AddComponent<kx::MeshRenderer>(LayoutOf(CarModel::Jeep).wheel, kx::Material{});
       }},
      {"PickupWheel",
       [](kx::SceneObject& root) {
         root.AddComponent<kx::MeshRenderer>(LayoutOf(CarModel::Pickup).wheel, kx::Material{});
       }},
      {"TruckWheel",
       [](kx::SceneObject& root) {
         root.AddComponent<kx::MeshRenderer>(LayoutOf(CarModel::Truck).wheel, kx::Material{});
       }},
  };
  return templates[static_cast<int>(model)];
}

HelicopterParts BuildHelicopterModel(kx::Scene& scene, kx::SceneObject& root) {
  static const MeshPtr airframe = [] {
    const Vec4 paint(0.3f, 0.35f, 0.25f, 1.0f), dark(0.2f, 0.22f, 0.18f, 1.0f);
    Mesh m;
    // Fuselage: a cabin with a rounded glazed nose, the engine hump on top.
    Box(m, Vec3(2.2f, 2.0f, 4.2f), paint, Vec3(0.0f, 1.9f, 0.0f));
    // The sphere is centred on the fuselage's front face, so its rear half is hidden inside and
    // only a rounded nose shows.
    MeshBuilder::Append(m, MeshBuilder::Sphere(1.1f, 1, kGlass),
                        MeshBuilder::Trs(Vec3(0.0f, 1.85f, 2.1f), Vec3(0.0f), Vec3(1.0f, 0.9f, 1.2f)));
    Box(m, Vec3(1.4f, 0.6f, 2.4f), dark, Vec3(0.0f, 3.15f, -0.4f));
    for (float side : {-1.0f, 1.0f}) {
      Box(m, Vec3(0.04f, 0.8f, 1.4f), kGlass, Vec3(side * 1.12f, 2.2f, 0.9f));  // side windows
      Box(m, Vec3(0.04f, 1.4f, 1.2f), dark, Vec3(side * 1.12f, 1.85f, -0.8f));  // doors
    }
    // Tail boom tapering back to the fin and the stabiliser.
    MeshBuilder::Append(
        m, MeshBuilder::Cone(0.55f, 6.5f, 8, paint),
        MeshBuilder::Trs(Vec3(0.0f, 2.4f, -5.0f), Vec3(-90.0f, 0.0f, 0.0f), Vec3(1.0f, 1.0f, 1.0f)));
    Box(m, Vec3(0.12f, 1.6f, 0.9f), paint, Vec3(0.0f, 3.1f, -7.8f), Vec3(-20.0f, 0.0f, 0.0f));
    Box(m, Vec3(1.8f, 0.08f, 0.5f), paint, Vec3(0.0f, 2.45f, -6.8f));
    // Mast and skids on their struts.
    MeshBuilder::Append(m, MeshBuilder::Cylinder(0.12f, 0.5f, 6, dark),
                        MeshBuilder::Trs(Vec3(0.0f, 3.6f, 0.0f)));
    for (float side : {-1.0f, 1.0f}) {
      // The centre height equals the skid's radius, 0.07, which rests its underside on y = 0.
      MeshBuilder::Append(m, MeshBuilder::Cylinder(0.07f, 4.6f, 6, dark),
                          MeshBuilder::Trs(Vec3(side * 1.25f, 0.07f, 0.2f), Vec3(90.0f, 0.0f, 0.0f)));
      for (float z : {-1.0f, 1.3f}) {
        Box(m, Vec3(0.08f, 0.95f, 0.08f), dark, Vec3(side * 1.12f, 0.5f, z), Vec3(0.0f, 0.0f, side * -18.0f));
      }
    }
    return std::make_shared<const Mesh>(std::move(m));
  }();
  static const MeshPtr blades = [] {
    const Vec4 blade(0.14f, 0.14f, 0.14f, 1.0f);
    Mesh m = MeshBuilder::Cylinder(0.3f, 0.25f, 8, blade);
    for (int i = 0; i < 4; ++i) {
      // Blades point along the diagonals. Each is 5.4 long and centred 2.8 out, so it runs from
      // 0.1, inside the hub, to a tip at 5.5.
      float yaw = 45.0f + 90.0f * static_cast<float>(i);
      Vec3 out(std::sin(yaw * kx::kDeg2Rad), 0.0f, std::cos(yaw * kx::kDeg2Rad));
      Box(m, Vec3(0.32f, 0.05f, 5.4f), blade, out * 2.8f, Vec3(0.0f, yaw, 0.0f));
    }
    return std::make_shared<const Mesh>(std::move(m));
  }();
  static const MeshPtr tailBlades = [] {
    const Vec4 blade(0.14f, 0.14f, 0.14f, 1.0f);
    Mesh m;
    // Two crossed bars, thin along x and centred on the origin, so that turning about x spins them
    // in place.
    Box(m, Vec3(0.05f, 1.5f, 0.16f), blade, Vec3(0.0f));
    Box(m, Vec3(0.05f, 0.16f, 1.5f), blade, Vec3(0.0f));
    return std::make_shared<const Mesh>(std::move(m));
  }();
  Part(scene, root, "Airframe", airframe, Vec3(0.0f));
  HelicopterParts parts;
  parts.rotor = &Part(scene, root, "Rotor", blades, Vec3(0.0f, 3.9f, 0.0f));
  // The sideways 0.2 holds the blades clear of the fin, which is only 0.06 thick on each side of
  // the centre line.
  parts.tailRotor = &Part(scene, root, "TailRotor", tailBlades, Vec3(0.2f, 3.2f, -7.9f));
  return parts;
}

}  // namespace content::vehicles
