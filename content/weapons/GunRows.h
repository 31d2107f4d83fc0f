#pragma once

#include "engine/audio/SoundSynth.h"

namespace content::weapons {

struct GunLook;

/// How a gun handles: magazine and reserve, seconds between shots, and the kick of each
/// shot (view up, between min and max, and sideways, degrees; camera roll, degrees).
struct GunNumbers {
  int magazine;
  int reserve;
  float interval;
  float minKick;
  float maxKick;
  float sideKick;
  float roll;
};

/// The round a gun fires: speed (m/s), damage, mass (kg; how hard a hit pushes), tracer
/// length (m), and how many of its rounds are alive at once in a long burst.
struct RoundNumbers {
  const char* name;
  float speed;
  float damage;
  float mass;
  float tracerLength;
  int pool;
};

/// One of the player's guns, everything about it in one row. A gun's index (its row's
/// place) is what the shop and the save file keep.
struct GunRow {
  /// Object name and tag of the gun ("AssaultRifle").
  const char* name;
  /// What the player reads on the HUD ("Assault rifle").
  const char* displayName;
  /// Builds its model in the gun's own frame (see GunLook).
  GunLook (*model)();
  /// A handgun: the support hand cups the trigger hand instead of holding a fore-end.
  bool handgun;
  GunNumbers numbers;
  RoundNumbers round;
  kx::GunshotParams sound;
  /// Field of view through its scope, degrees; 0 for a gun without one.
  float scopeFieldOfView;
};

/// Number of guns: pistol, heavy pistol, compact submachine gun, assault rifle, battle rifle,
/// pump shotgun, light machine gun, marksman rifle, scoped sniper rifle.
inline constexpr int kGunCount = 9;
inline constexpr int GunCount() { return kGunCount; }
/// The row of gun index (0..GunCount()-1).
const GunRow& Gun(int index);

}  // namespace content::weapons
