#include "content/weapons/GunModels.h"

#include "content/weapons/GunRows.h"

#include <array>
#include <cassert>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace content::weapons {

using kx::Mesh;
using kx::MeshBuilder;
using kx::Vec2;
using kx::Vec3;
using kx::Vec4;

namespace {

const Vec4 kMetal(0.15f, 0.16f, 0.17f, 1.0f);
const Vec4 kBlack(0.07f, 0.07f, 0.08f, 1.0f);
const Vec4 kTan(0.55f, 0.47f, 0.34f, 1.0f);
const Vec4 kSteel(0.55f, 0.56f, 0.58f, 1.0f);
const Vec4 kLens(0.25f, 0.45f, 0.6f, 1.0f);
// Each gun's own finish, so that the one in hand reads even seen from behind the player.
const Vec4 kOliveDrab(0.3f, 0.33f, 0.22f, 1.0f);
const Vec4 kChrome(0.7f, 0.71f, 0.74f, 1.0f);
const Vec4 kSand(0.7f, 0.6f, 0.42f, 1.0f);
const Vec4 kKhaki(0.44f, 0.46f, 0.27f, 1.0f);
const Vec4 kLightWood(0.62f, 0.36f, 0.15f, 1.0f);
const Vec4 kUrban(0.28f, 0.34f, 0.43f, 1.0f);
const Vec4 kSnowCamo(0.78f, 0.78f, 0.75f, 1.0f);
const Vec4 kForest(0.17f, 0.31f, 0.19f, 1.0f);
const Vec4 kRedDot(0.95f, 0.15f, 0.1f, 1.0f);
const Vec4 kGreenGlass(0.3f, 0.85f, 0.55f, 1.0f);

// Long guns all carry the bore this high over the grip.
constexpr float kBore = 0.06f;

void Block(Mesh& m, const Vec3& center, const Vec3& size, const Vec4& color, const Vec3& euler = Vec3(0.0f)) {
  MeshBuilder::Append(m, MeshBuilder::Box(size, color), MeshBuilder::Trs(center, euler));
}

// A cylinder from z0 to z1 around (x, y).
void Tube(Mesh& m, float x, float y, float z0, float z1, float radius, const Vec4& color, int sides = 8) {
  MeshBuilder::Append(m, MeshBuilder::Cylinder(radius, z1 - z0, sides, color),
                      MeshBuilder::Trs(Vec3(x, y, (z0 + z1) * 0.5f), Vec3(90.0f, 0.0f, 0.0f)));
}

// A side outline given as (z, y) points, extruded across x with the given width.
void Profile(Mesh& m, const std::vector<Vec2>& zy, float width, const Vec4& color, float x = 0.0f) {
  MeshBuilder::Append(m, MeshBuilder::Extrude(zy, width, color),
                      MeshBuilder::Trs(Vec3(x, 0.0f, 0.0f), Vec3(0.0f, -90.0f, 0.0f)));
}

// The trigger hand's grip, centred on the origin, raked back toward its base.
void Grip(Mesh& m, const Vec4& color, float scale = 1.0f) {
  std::vector<Vec2> zy = {{0.022f, 0.04f}, {-0.018f, 0.04f}, {-0.048f, -0.068f}, {-0.012f, -0.074f}};
  for (Vec2& p : zy) {
    p *= scale;
  }
  Profile(m, zy, 0.03f * scale, color);
}

void TriggerGuard(Mesh& m, float z0, float z1, float top) {
  Block(m, Vec3(0.0f, top - 0.035f, (z0 + z1) * 0.5f), Vec3(0.01f, 0.006f, z1 - z0), kMetal);
  Block(m, Vec3(0.0f, top - 0.018f, z1), Vec3(0.01f, 0.034f, 0.006f), kMetal);
  Block(m, Vec3(0.0f, top - 0.015f, (z0 + z1) * 0.5f), Vec3(0.004f, 0.022f, 0.004f), kBlack,
        Vec3(-15.0f, 0, 0));
}

// A shoulder stock from frontZ back to rearZ; drop lowers the butt for wooden stocks.
void Stock(Mesh& m, float frontZ, float rearZ, float drop, const Vec4& color, float width = 0.042f) {
  const float top = kBore + 0.012f;
  Profile(m,
          {{frontZ, top},
           {rearZ + 0.02f, top - drop},
           {rearZ, top - drop - 0.005f},
           {rearZ, kBore - 0.115f - drop},
           {rearZ + 0.03f, kBore - 0.118f - drop},
           {frontZ, kBore - 0.04f}},
          width, color);
  Block(m, Vec3(0.0f, kBore - 0.053f - drop, rearZ - 0.006f), Vec3(width + 0.002f, 0.13f, 0.012f), kBlack);
}

void Receiver(Mesh& m, float z0, float z1, float height, float width, const Vec4& color) {
  Block(m, Vec3(0.0f, kBore - 0.005f, (z0 + z1) * 0.5f), Vec3(width, height, z1 - z0), color);
}

void Rail(Mesh& m, float z0, float z1, float y) {
  Block(m, Vec3(0.0f, y, (z0 + z1) * 0.5f), Vec3(0.022f, 0.01f, z1 - z0), kBlack);
  for (float z = z0 + 0.01f; z < z1 - 0.005f; z += 0.02f) {
    Block(m, Vec3(0.0f, y + 0.007f, z), Vec3(0.022f, 0.005f, 0.008f), kBlack);
  }
}

// A box magazine hanging below y at z, bent forward by bend degrees per section.
void Magazine(Mesh& m, float z, float y, float length, float depth, float width, float bend,
              const Vec4& color) {
  const int sections = bend > 0.0f ? 3 : 1;
  const float part = depth / static_cast<float>(sections);
  Vec3 at(0.0f, y, z);
  float angle = 0.0f;
  for (int i = 0; i < sections; ++i) {
    kx::Quat q = kx::Euler(-angle, 0.0f, 0.0f);
    Vec3 down = q * Vec3(0.0f, -1.0f, 0.0f);
    Block(m, at + down * (part * 0.5f), Vec3(width, part + 0.004f, length), color, Vec3(-angle, 0.0f, 0.0f));
    at += down * part;
    angle += bend;
  }
}

// A boxy sight on the rail at z, its lens pane facing the eye in a bright accent colour: the
// top of the gun is what shows over the player's shoulder.
void ReflexSight(Mesh& m, float z, float railTop, const Vec3& size, const Vec4& body, const Vec4& lens) {
  Block(m, Vec3(0.0f, railTop + size.y * 0.5f, z), size, body);
  Block(m, Vec3(0.0f, railTop + size.y * 0.6f, z - size.z * 0.5f - 0.001f),
        Vec3(size.x * 0.75f, size.y * 0.6f, 0.002f), lens);
}

struct Scope {
  float z0, z1, radius, objective, axisY;
};

void AddScope(Mesh& m, const Scope& s, float mountTop) {
  const float len = s.z1 - s.z0;
  Tube(m, 0.0f, s.axisY, s.z0 + 0.06f * len, s.z1 - 0.22f * len, s.radius, kBlack, 10);
  // Objective bell, stepped out to the big front lens.
  Tube(m, 0.0f, s.axisY, s.z1 - 0.22f * len, s.z1 - 0.14f * len, (s.radius + s.objective) * 0.5f, kBlack, 10);
  Tube(m, 0.0f, s.axisY, s.z1 - 0.14f * len, s.z1, s.objective, kBlack, 10);
  Tube(m, 0.0f, s.axisY, s.z1, s.z1 + 0.003f, s.objective * 0.85f, kLens, 10);
  // Eyepiece.
  Tube(m, 0.0f, s.axisY, s.z0, s.z0 + 0.06f * len, s.radius * 1.25f, kBlack, 10);
  Tube(m, 0.0f, s.axisY, s.z0 - 0.003f, s.z0, s.radius * 1.05f, kLens, 10);
  // Turrets.
  Block(m, Vec3(0.0f, s.axisY + s.radius + 0.008f, s.z0 + 0.45f * len), Vec3(0.02f, 0.016f, 0.02f), kMetal);
  Block(m, Vec3(s.radius + 0.008f, s.axisY, s.z0 + 0.45f * len), Vec3(0.016f, 0.02f, 0.02f), kMetal);
  // Rings down to the mount.
  for (float f : {0.3f, 0.62f}) {
    const float z = s.z0 + f * len;
    const float h = s.axisY - mountTop;
    Block(m, Vec3(0.0f, mountTop + h * 0.5f, z), Vec3(0.016f, h, 0.018f), kMetal);
  }
}

Vec3 EyeBehind(const Scope& s) { return Vec3(0.0f, s.axisY, s.z0 - 0.08f); }

GunLook Pistol(float s, bool heavy) {
  GunLook g;
  Mesh& m = g.mesh;
  const float bore = 0.075f * s;
  const float rear = -0.045f * s, front = 0.145f * s;
  // The heavy pistol's slide is bright steel on black; the light one is black on olive.
  const Vec4 slide = heavy ? kChrome : kBlack;
  const Vec4 frame = heavy ? kBlack : kOliveDrab;
  Block(m, Vec3(0.0f, bore, (rear + front) * 0.5f), Vec3(0.028f, 0.032f, front - rear) * Vec3(1.0f, s, 1.0f),
        slide);
  // Serrations at the back of the slide.
  for (int i = 0; i < 4; ++i) {
    const float z = rear + (0.008f + 0.006f * static_cast<float>(i)) * s;
    Block(m, Vec3(0.0f, bore, z), Vec3(0.03f, 0.026f * s, 0.002f), kMetal);
  }
  Block(m, Vec3(0.0f, bore - 0.027f * s, (rear + front) * 0.5f + 0.002f),
        Vec3(0.026f, 0.022f * s, front - rear - 0.025f * s), frame);
  if (heavy) {
    // Full-length lug under the barrel.
    Block(m, Vec3(0.0f, bore - 0.03f * s, front - 0.03f * s), Vec3(0.024f, 0.024f * s, 0.06f * s), slide);
  }
  const float muzzle = front + 0.008f * s;
  Tube(m, 0.0f, bore, front - 0.01f, muzzle, 0.0075f * s, kBlack);
  Block(m, Vec3(0.0f, bore + 0.018f * s, front - 0.012f * s), Vec3(0.004f, 0.006f, 0.006f), kBlack);
  Block(m, Vec3(0.0f, bore + 0.018f * s, rear + 0.012f * s), Vec3(0.02f, 0.006f, 0.006f), kBlack);
  TriggerGuard(m, 0.012f * s, 0.06f * s, bore - 0.036f * s);
  Grip(m, frame, s);
  Block(m, Vec3(0.0f, -0.076f * s, -0.03f * s), Vec3(0.032f * s, 0.008f, 0.04f * s), kBlack,
        Vec3(-12.0f, 0, 0));
  g.muzzle = Vec3(0.0f, bore, muzzle);
  // The support hand cups the trigger hand from the left.
  g.leftHandGrip = Vec3(-0.02f, -0.02f, 0.01f) * s;
  g.scopeEye = Vec3(0.0f, bore + 0.021f * s, rear - 0.35f);
  return g;
}

}  // namespace

GunLook PistolLook() { return Pistol(1.0f, false); }

GunLook HeavyPistolLook() { return Pistol(1.22f, true); }

GunLook CompactSmgLook() {
  GunLook g;
  Mesh& m = g.mesh;
  // Sand-coloured, short, with a red-dot sight on its rail.
  Receiver(m, -0.06f, 0.15f, 0.065f, 0.042f, kSand);
  Rail(m, -0.04f, 0.13f, kBore + 0.032f);
  Block(m, Vec3(0.0f, kBore - 0.005f, 0.195f), Vec3(0.046f, 0.055f, 0.09f), kSand);
  Tube(m, 0.0f, kBore, 0.24f, 0.3f, 0.009f, kBlack);
  Tube(m, 0.0f, kBore, 0.3f, 0.32f, 0.012f, kBlack);
  // Vertical foregrip for the support hand.
  Profile(m, {{0.2f, 0.025f}, {0.175f, 0.025f}, {0.172f, -0.05f}, {0.198f, -0.052f}}, 0.026f, kSand);
  Grip(m, kSand);
  TriggerGuard(m, 0.01f, 0.06f, 0.025f);
  Magazine(m, 0.105f, 0.02f, 0.032f, 0.15f, 0.024f, 0.0f, kSand);
  // Folding wire stock, opened.
  Tube(m, 0.014f, kBore + 0.005f, -0.27f, -0.06f, 0.005f, kMetal, 6);
  Tube(m, -0.014f, kBore + 0.005f, -0.27f, -0.06f, 0.005f, kMetal, 6);
  Block(m, Vec3(0.0f, kBore - 0.025f, -0.275f), Vec3(0.04f, 0.1f, 0.012f), kBlack);
  ReflexSight(m, 0.03f, kBore + 0.037f, Vec3(0.03f, 0.036f, 0.045f), kBlack, kRedDot);
  g.muzzle = Vec3(0.0f, kBore, 0.32f);
  g.leftHandGrip = Vec3(0.0f, -0.01f, 0.186f);
  g.scopeEye = Vec3(0.0f, kBore + 0.045f, -0.15f);
  return g;
}

GunLook AssaultRifleLook() {
  GunLook g;
  Mesh& m = g.mesh;
  // Black with tan furniture, a curved magazine and a sight with a green glass.
  Receiver(m, -0.08f, 0.2f, 0.07f, 0.045f, kBlack);
  Rail(m, -0.06f, 0.2f, kBore + 0.035f);
  Block(m, Vec3(0.0f, kBore - 0.002f, 0.34f), Vec3(0.052f, 0.058f, 0.28f), kTan);
  for (float z = 0.23f; z < 0.46f; z += 0.04f) {
    Block(m, Vec3(0.0f, kBore - 0.002f, z), Vec3(0.054f, 0.02f, 0.014f), kBlack);
  }
  Tube(m, 0.0f, kBore, 0.48f, 0.6f, 0.009f, kBlack);
  Tube(m, 0.0f, kBore, 0.6f, 0.64f, 0.012f, kMetal);
  // Front sight tower.
  Block(m, Vec3(0.0f, kBore + 0.028f, 0.5f), Vec3(0.008f, 0.045f, 0.014f), kBlack);
  Grip(m, kTan);
  TriggerGuard(m, 0.01f, 0.065f, 0.025f);
  Magazine(m, 0.11f, 0.025f, 0.034f, 0.16f, 0.026f, 9.0f, kTan);
  Stock(m, -0.08f, -0.3f, 0.0f, kTan);
  ReflexSight(m, 0.02f, kBore + 0.04f, Vec3(0.04f, 0.045f, 0.07f), kBlack, kGreenGlass);
  g.muzzle = Vec3(0.0f, kBore, 0.64f);
  g.leftHandGrip = Vec3(0.0f, kBore - 0.02f, 0.33f);
  g.scopeEye = Vec3(0.0f, kBore + 0.05f, -0.14f);
  return g;
}

GunLook BattleRifleLook() {
  GunLook g;
  Mesh& m = g.mesh;
  // Long and khaki, with a straight box magazine and tall iron sights.
  Receiver(m, -0.1f, 0.22f, 0.075f, 0.048f, kKhaki);
  Block(m, Vec3(0.0f, kBore + 0.039f, 0.06f), Vec3(0.02f, 0.008f, 0.3f), kMetal);
  Block(m, Vec3(0.0f, kBore - 0.004f, 0.37f), Vec3(0.056f, 0.062f, 0.3f), kKhaki);
  Tube(m, 0.0f, kBore, 0.52f, 0.66f, 0.01f, kBlack);
  Tube(m, 0.0f, kBore + 0.025f, 0.5f, 0.58f, 0.006f, kMetal, 6);
  Tube(m, 0.0f, kBore, 0.66f, 0.7f, 0.013f, kMetal);
  Block(m, Vec3(0.0f, kBore + 0.05f, 0.57f), Vec3(0.01f, 0.04f, 0.014f), kBlack);
  Block(m, Vec3(0.0f, kBore + 0.055f, -0.06f), Vec3(0.03f, 0.03f, 0.016f), kBlack);
  Grip(m, kKhaki);
  TriggerGuard(m, 0.01f, 0.065f, 0.022f);
  Magazine(m, 0.12f, 0.022f, 0.045f, 0.12f, 0.03f, 0.0f, kBlack);
  Stock(m, -0.1f, -0.3f, 0.0f, kKhaki, 0.045f);
  g.muzzle = Vec3(0.0f, kBore, 0.7f);
  g.leftHandGrip = Vec3(0.0f, kBore - 0.025f, 0.36f);
  g.scopeEye = Vec3(0.0f, kBore + 0.05f, -0.16f);
  return g;
}

GunLook PumpShotgunLook() {
  GunLook g;
  Mesh& m = g.mesh;
  Receiver(m, -0.05f, 0.16f, 0.07f, 0.045f, kMetal);
  // Bright wood and a steel barrel over its magazine tube.
  Tube(m, 0.0f, kBore + 0.005f, 0.16f, 0.72f, 0.011f, kChrome);
  Tube(m, 0.0f, kBore - 0.02f, 0.16f, 0.68f, 0.01f, kSteel);
  Block(m, Vec3(0.0f, kBore - 0.0075f, 0.675f), Vec3(0.012f, 0.03f, 0.01f), kMetal);
  // Ribbed wooden pump around the magazine tube.
  Block(m, Vec3(0.0f, kBore - 0.022f, 0.38f), Vec3(0.042f, 0.04f, 0.2f), kLightWood);
  for (float z = 0.3f; z < 0.47f; z += 0.025f) {
    Block(m, Vec3(0.0f, kBore - 0.022f, z), Vec3(0.045f, 0.032f, 0.008f), kLightWood * 0.8f);
  }
  Tube(m, 0.0f, kBore + 0.018f, 0.705f, 0.71f, 0.003f, kSteel, 6);
  Block(m, Vec3(0.024f, kBore + 0.01f, 0.06f), Vec3(0.004f, 0.02f, 0.07f), kBlack);
  Grip(m, kLightWood);
  TriggerGuard(m, 0.01f, 0.06f, 0.025f);
  Stock(m, -0.05f, -0.36f, 0.025f, kLightWood, 0.04f);
  g.muzzle = Vec3(0.0f, kBore + 0.005f, 0.72f);
  g.leftHandGrip = Vec3(0.0f, kBore - 0.03f, 0.38f);
  g.scopeEye = Vec3(0.0f, kBore + 0.03f, -0.15f);
  return g;
}

GunLook LightMachineGunLook() {
  GunLook g;
  Mesh& m = g.mesh;
  // Bulky and blue-grey, a khaki ammunition box at its side and a tall carry handle.
  Receiver(m, -0.1f, 0.24f, 0.09f, 0.058f, kUrban);
  Block(m, Vec3(0.0f, kBore + 0.05f, 0.1f), Vec3(0.06f, 0.016f, 0.2f), kMetal);
  Rail(m, -0.08f, 0.0f, kBore + 0.045f);
  Block(m, Vec3(0.0f, kBore - 0.01f, 0.33f), Vec3(0.058f, 0.07f, 0.18f), kUrban);
  Tube(m, 0.0f, kBore, 0.42f, 0.78f, 0.012f, kBlack);
  Tube(m, 0.0f, kBore, 0.78f, 0.82f, 0.015f, kMetal);
  // Carry handle on the barrel and a folded bipod under it.
  Block(m, Vec3(0.0f, kBore + 0.075f, 0.48f), Vec3(0.014f, 0.014f, 0.12f), kBlack);
  Block(m, Vec3(0.0f, kBore + 0.04f, 0.43f), Vec3(0.012f, 0.07f, 0.012f), kBlack);
  Block(m, Vec3(0.0f, kBore + 0.04f, 0.53f), Vec3(0.012f, 0.07f, 0.012f), kBlack);
  Block(m, Vec3(0.0f, kBore - 0.018f, 0.66f), Vec3(0.03f, 0.014f, 0.02f), kMetal);
  Tube(m, 0.013f, kBore - 0.022f, 0.5f, 0.66f, 0.005f, kMetal, 6);
  Tube(m, -0.013f, kBore - 0.022f, 0.5f, 0.66f, 0.005f, kMetal, 6);
  Block(m, Vec3(0.0f, kBore + 0.04f, 0.7f), Vec3(0.008f, 0.035f, 0.012f), kBlack);
  Grip(m, kBlack);
  TriggerGuard(m, 0.01f, 0.065f, 0.02f);
  // Ammunition box under the feed.
  Block(m, Vec3(-0.01f, -0.04f, 0.13f), Vec3(0.08f, 0.11f, 0.11f), kKhaki);
  Block(m, Vec3(-0.01f, 0.018f, 0.13f), Vec3(0.07f, 0.01f, 0.09f), kBlack);
  Stock(m, -0.1f, -0.33f, 0.0f, kUrban, 0.05f);
  g.muzzle = Vec3(0.0f, kBore, 0.82f);
  g.leftHandGrip = Vec3(0.0f, kBore - 0.03f, 0.33f);
  g.scopeEye = Vec3(0.0f, kBore + 0.07f, -0.16f);
  return g;
}

GunLook MarksmanRifleLook() {
  GunLook g;
  Mesh& m = g.mesh;
  // In white winter finish under a black scope.
  Receiver(m, -0.08f, 0.2f, 0.068f, 0.044f, kSnowCamo);
  Rail(m, -0.06f, 0.2f, kBore + 0.034f);
  Block(m, Vec3(0.0f, kBore - 0.01f, 0.34f), Vec3(0.05f, 0.062f, 0.28f), kSnowCamo);
  Tube(m, 0.0f, kBore, 0.48f, 0.7f, 0.009f, kBlack);
  Tube(m, 0.0f, kBore, 0.7f, 0.74f, 0.012f, kMetal);
  Grip(m, kSnowCamo);
  TriggerGuard(m, 0.01f, 0.065f, 0.025f);
  Magazine(m, 0.11f, 0.025f, 0.038f, 0.08f, 0.026f, 0.0f, kBlack);
  Stock(m, -0.08f, -0.32f, 0.012f, kSnowCamo);
  // Cheek rest.
  Block(m, Vec3(0.0f, kBore + 0.012f, -0.2f), Vec3(0.04f, 0.02f, 0.12f), kSnowCamo * 0.9f);
  const Scope s{-0.04f, 0.2f, 0.014f, 0.02f, kBore + 0.075f};
  AddScope(m, s, kBore + 0.044f);
  g.muzzle = Vec3(0.0f, kBore, 0.74f);
  g.leftHandGrip = Vec3(0.0f, kBore - 0.03f, 0.33f);
  g.scopeEye = EyeBehind(s);
  g.hasScope = true;
  return g;
}

GunLook SniperRifleLook() {
  GunLook g;
  Mesh& m = g.mesh;
  // Forest green, the longest, under a big scope. Round bolt-action receiver with the bolt
  // handle on the right.
  Tube(m, 0.0f, kBore, -0.07f, 0.18f, 0.02f, kMetal, 10);
  Tube(m, 0.035f, kBore - 0.005f, 0.02f, 0.035f, 0.008f, kMetal, 6);
  Block(m, Vec3(0.022f, kBore, 0.025f), Vec3(0.03f, 0.008f, 0.008f), kMetal);
  Block(m, Vec3(0.0f, kBore + 0.024f, 0.05f), Vec3(0.022f, 0.01f, 0.2f), kBlack);
  // One-piece stock: fore-end, grip and butt with a raised comb.
  Profile(m,
          {{0.52f, kBore - 0.008f},
           {0.52f, kBore - 0.045f},
           {0.07f, kBore - 0.05f},
           {0.03f, 0.03f},
           {-0.045f, -0.07f},
           {-0.085f, -0.06f},
           {-0.11f, kBore - 0.075f},
           {-0.4f, kBore - 0.125f},
           {-0.4f, kBore + 0.012f},
           {-0.13f, kBore + 0.012f},
           {-0.09f, kBore - 0.015f},
           {-0.07f, kBore - 0.008f}},
          0.046f, kForest);
  Block(m, Vec3(0.0f, kBore - 0.055f, -0.406f), Vec3(0.048f, 0.14f, 0.012f), kBlack);
  TriggerGuard(m, 0.012f, 0.06f, kBore - 0.048f);
  Tube(m, 0.0f, kBore, 0.18f, 0.8f, 0.011f, kBlack);
  // Slotted muzzle brake.
  Block(m, Vec3(0.0f, kBore, 0.83f), Vec3(0.032f, 0.026f, 0.06f), kMetal);
  Block(m, Vec3(0.0f, kBore, 0.825f), Vec3(0.034f, 0.01f, 0.012f), kBlack);
  Block(m, Vec3(0.0f, kBore, 0.845f), Vec3(0.034f, 0.01f, 0.012f), kBlack);
  // Folded bipod under the fore-end.
  Block(m, Vec3(0.0f, kBore - 0.055f, 0.48f), Vec3(0.03f, 0.014f, 0.02f), kMetal);
  Tube(m, 0.012f, kBore - 0.06f, 0.3f, 0.48f, 0.005f, kMetal, 6);
  Tube(m, -0.012f, kBore - 0.06f, 0.3f, 0.48f, 0.005f, kMetal, 6);
  const Scope s{-0.06f, 0.26f, 0.016f, 0.026f, kBore + 0.072f};
  AddScope(m, s, kBore + 0.029f);
  g.muzzle = Vec3(0.0f, kBore, 0.86f);
  g.leftHandGrip = Vec3(0.0f, kBore - 0.03f, 0.32f);
  g.scopeEye = EyeBehind(s);
  g.hasScope = true;
  return g;
}

namespace {

// Built once per gun and shared, so every object of one gun draws the same uploaded mesh.
const GunLook& SharedLook(int index, std::shared_ptr<const Mesh>& mesh) {
  assert(index >= 0 && index < kGunCount && "a gun index is 0..GunCount()-1");
  static std::array<GunLook, kGunCount> looks;
  static std::array<std::shared_ptr<const Mesh>, kGunCount> meshes;
  if (!meshes[index]) {
    looks[index] = BuildGunLook(index);
    meshes[index] = std::make_shared<const Mesh>(looks[index].mesh);
  }
  mesh = meshes[index];
  return looks[index];
}

void AddPoint(kx::Scene& scene, kx::Transform& gun, const char* name, const Vec3& at) {
  kx::SceneObject& o = scene.CreateObject(name, &gun);
  o.GetTransform().SetLocalPosition(at);
}

}  // namespace

GunLook BuildGunLook(int index) {
  const GunRow& row = Gun(index);
  GunLook g = row.model();
  g.name = row.name;
  g.rightHandGrip = Vec3(0.0f);
  g.mesh = MeshBuilder::FlatShaded(g.mesh);
  g.mesh.MarkChanged();
  return g;
}

kx::SceneObject& CreateGunObject(kx::Scene& scene, int index, kx::Transform* parent) {
  std::shared_ptr<const Mesh> mesh;
  const GunLook& look = SharedLook(index, mesh);
  kx::SceneObject& gun = scene.CreateObject(look.name, parent);
  gun.AddComponent<kx::MeshRenderer>(mesh, kx::Material{});
  AddPoint(scene, gun.GetTransform(), "Muzzle", look.muzzle);
  AddPoint(scene, gun.GetTransform(), "LeftHandGrip", look.leftHandGrip);
  if (look.hasScope) {
    AddPoint(scene, gun.GetTransform(), "ScopeEye", look.scopeEye);
  }
  return gun;
}

}  // namespace content::weapons
