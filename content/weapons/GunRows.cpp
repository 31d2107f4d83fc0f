/*
 * Holds the constant table of the player's guns and hands out its rows by index. A row joins a
 * gun's names, the function that builds its model, its handling, round and sound, so building a
 * gun's look and equipping it both start from the same index. Values are filled in by position and
 * must follow the field order of GunRow and its nested structs. Saved indices rely on row order,
 * so moving a row would make them mean another gun. A scope field of view above zero must go with
 * a model that sets hasScope, because only then does the gun object get the ScopeEye child that
 * equipping looks up.
 */
#include "content/weapons/GunRows.h"

#include <array>
#include <cassert>

#include "content/weapons/GunModels.h"

namespace content::weapons {

namespace {

// From a light pistol to a slow, hard-kicking scoped rifle.
const std::array<GunRow, kGunCount> kGuns = {{
    {"Pistol",
     "Pistol",
     PistolLook,
     true,
     {12, 48, 0.25f, 0.3f, 0.6f, 0.15f, 1.5f},
     {"PistolRound", 250.0f, 20.0f, 0.008f, 0.35f, 6},
     {0.3f, 0.05f, 180.0f, 0.8f, 0.2f, 11},
     0.0f},
    {"HeavyPistol",
     "Heavy pistol",
     HeavyPistolLook,
     true,
     {7, 35, 0.4f, 0.8f, 1.4f, 0.3f, 3.0f},
     {"HeavyPistolRound", 280.0f, 45.0f, 0.012f, 0.4f, 4},
     {0.45f, 0.08f, 110.0f, 0.7f, 0.3f, 12},
     0.0f},
    {"CompactSmg",
     "Compact SMG",
     CompactSmgLook,
     false,
     {30, 120, 0.08f, 0.1f, 0.25f, 0.15f, 1.5f},
     {"SmgRound", 260.0f, 14.0f, 0.006f, 0.35f, 16},
     {0.25f, 0.04f, 160.0f, 0.75f, 0.15f, 13},
     0.0f},
    {"AssaultRifle",
     "Assault rifle",
     AssaultRifleLook,
     false,
     {30, 90, 0.12f, 0.15f, 0.35f, 0.1f, 2.5f},
     {"RifleRound", 360.0f, 25.0f, 0.004f, 0.5f, 12},
     {0.4f, 0.07f, 120.0f, 0.7f, 0.3f, 14},
     0.0f},
    {"BattleRifle",
     "Battle rifle",
     BattleRifleLook,
     false,
     {20, 80, 0.18f, 0.3f, 0.6f, 0.15f, 3.0f},
     {"BattleRifleRound", 420.0f, 34.0f, 0.009f, 0.55f, 8},
     {0.5f, 0.09f, 100.0f, 0.7f, 0.35f, 15},
     0.0f},
    {"PumpShotgun",
     "Pump shotgun",
     PumpShotgunLook,
     false,
     {6, 30, 0.8f, 1.5f, 2.5f, 0.5f, 4.0f},
     {"ShotgunSlug", 220.0f, 70.0f, 0.03f, 0.3f, 3},
     {0.6f, 0.12f, 80.0f, 0.5f, 0.4f, 16},
     0.0f},
    {"LightMachineGun",
     "Light machine gun",
     LightMachineGunLook,
     false,
     {100, 200, 0.09f, 0.12f, 0.3f, 0.2f, 2.0f},
     {"MachineGunRound", 380.0f, 22.0f, 0.005f, 0.5f, 14},
     {0.4f, 0.07f, 110.0f, 0.65f, 0.3f, 17},
     0.0f},
    {"MarksmanRifle",
     "Marksman rifle",
     MarksmanRifleLook,
     false,
     {10, 40, 0.35f, 0.6f, 1.0f, 0.1f, 2.5f},
     {"MarksmanRound", 480.0f, 55.0f, 0.01f, 0.6f, 4},
     {0.55f, 0.1f, 95.0f, 0.8f, 0.4f, 18},
     30.0f},
    {"SniperRifle",
     "Sniper rifle",
     SniperRifleLook,
     false,
     {5, 25, 1.2f, 2.0f, 3.0f, 0.2f, 4.0f},
     {"SniperRound", 650.0f, 100.0f, 0.012f, 0.7f, 3},
     {0.8f, 0.15f, 70.0f, 0.9f, 0.5f, 19},
     18.0f},
}};

}  // namespace

const GunRow& Gun(int index) {
  // The caller must keep the index in range, since the assert vanishes under NDEBUG and the
  // array's operator[] makes no promise to check.
  assert(index >= 0 && index < GunCount() && "a gun index is 0..GunCount()-1");
  return kGuns[static_cast<size_t>(index)];
}

}  // namespace content::weapons
