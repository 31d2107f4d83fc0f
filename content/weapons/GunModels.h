#pragma once

#include "content/weapons/GunRows.h"
#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace kx {
class Scene;
class SceneObject;
class Transform;
}  // namespace kx

namespace content::weapons {

/// How a gun looks and where hands, eye and muzzle go, in the gun's own frame: +z along the
/// barrel, +y up, the right-hand grip at the origin, metres.
struct GunLook {
  /// The row's name, also the name of the object CreateGunObject makes.
  const char* name = "";
  /// Flat-shaded, vertex-coloured mesh.
  kx::Mesh mesh;
  /// Front end of the barrel, on the bore's axis, m.
  kx::Vec3 muzzle{0.0f};
  /// Where the supporting hand holds the gun, m.
  kx::Vec3 leftHandGrip{0.0f};
  /// Where the trigger hand holds the gun (the origin), m.
  kx::Vec3 rightHandGrip{0.0f};
  /// Where the eye sits to aim: behind the scope, or behind the iron sights without one, m.
  kx::Vec3 scopeEye{0.0f};
  /// Whether the gun carries a telescopic sight.
  bool hasScope = false;
};

/// The models of the guns' rows, as built, before flat shading.
GunLook PistolLook();
GunLook HeavyPistolLook();
GunLook CompactSmgLook();
GunLook AssaultRifleLook();
GunLook BattleRifleLook();
GunLook PumpShotgunLook();
GunLook LightMachineGunLook();
GunLook MarksmanRifleLook();
GunLook SniperRifleLook();

/// Builds the look of gun index (0..GunCount()-1): its row's model, flat-shaded, named.
GunLook BuildGunLook(int index);
/// Makes the gun's object (named after it) with a MeshRenderer and the children "Muzzle",
/// "LeftHandGrip" and, when scoped, "ScopeEye" at the look's points. The mesh is shared
/// between all objects of the same gun.
kx::SceneObject& CreateGunObject(kx::Scene& scene, int index, kx::Transform* parent = nullptr);

}  // namespace content::weapons
