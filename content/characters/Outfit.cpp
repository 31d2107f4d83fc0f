/*
 * Fills in the colours and gear of the player and of the enemy soldiers. Both functions start from
 * a default Outfit and overwrite chosen fields, so whatever they leave out keeps the value given
 * in the header. Equal arguments give equal outfits, which is what lets bodies share a mesh.
 */
#include "content/characters/Outfit.h"

namespace content::characters {

using kx::Vec4;

// Skin and hair are left at their defaults, and camouflage, backpack and knee pads stay off.
Outfit Outfit::Player() {
  Outfit o;
  o.jacket = Vec4(0.25f, 0.29f, 0.17f, 1.0f);
  o.trousers = Vec4(0.64f, 0.55f, 0.39f, 1.0f);
  o.gloves = true;
  o.gloveColor = Vec4(0.1f, 0.1f, 0.1f, 1.0f);
  o.boots = Vec4(0.22f, 0.16f, 0.1f, 1.0f);
  o.belt = Vec4(0.12f, 0.11f, 0.09f, 1.0f);
  o.chest = ChestGear::PlateCarrier;
  o.vest = Vec4(0.44f, 0.31f, 0.18f, 1.0f);
  o.pouches = Vec4(0.37f, 0.26f, 0.15f, 1.0f);
  o.headgear = Headgear::Cap;
  o.headgearColor = Vec4(0.08f, 0.08f, 0.09f, 1.0f);
  return o;
}

Outfit Outfit::Soldier(SoldierRole role, int look) {
  // Skin and hair of the few faces the enemy has.
  static const Vec4 kSkins[] = {{0.84f, 0.66f, 0.52f, 1.0f},
                                {0.7f, 0.52f, 0.38f, 1.0f},
                                {0.9f, 0.75f, 0.62f, 1.0f},
                                {0.55f, 0.39f, 0.28f, 1.0f}};
  static const Vec4 kHairs[] = {{0.12f, 0.1f, 0.08f, 1.0f},
                                {0.08f, 0.07f, 0.06f, 1.0f},
                                {0.4f, 0.3f, 0.18f, 1.0f},
                                {0.05f, 0.05f, 0.05f, 1.0f}};
  // Has to match the length of both tables, since one index reads a skin and its hair together.
  constexpr int kLooks = 4;
  // The remainder of a negative number is negative or zero, hence the second round: look -1 gives
  // -1, then 3, then 3, while look 5 gives 1, then 5, then 1.
  int face = ((look % kLooks) + kLooks) % kLooks;
  Outfit o;
  o.skin = kSkins[face];
  o.hair = kHairs[face];
  o.jacket = Vec4(0.43f, 0.48f, 0.54f, 1.0f);
  o.trousers = o.jacket;
  o.camouflage = true;
  o.camo = {Vec4(0.29f, 0.33f, 0.4f, 1.0f), Vec4(0.57f, 0.6f, 0.64f, 1.0f), Vec4(0.2f, 0.22f, 0.26f, 1.0f)};
  o.gloves = true;
  o.gloveColor = Vec4(0.17f, 0.18f, 0.2f, 1.0f);
  o.boots = Vec4(0.08f, 0.08f, 0.09f, 1.0f);
  o.belt = Vec4(0.16f, 0.17f, 0.19f, 1.0f);
  o.vest = Vec4(0.24f, 0.27f, 0.31f, 1.0f);
  o.pouches = Vec4(0.29f, 0.32f, 0.36f, 1.0f);
  switch (role) {
    case SoldierRole::Rifleman:
      o.chest = ChestGear::PlateCarrier;
      o.headgear = Headgear::Helmet;
      o.headgearColor = Vec4(0.34f, 0.38f, 0.43f, 1.0f);
      o.kneePads = true;
      break;
    case SoldierRole::Sniper:
      o.chest = ChestGear::ChestRig;
      o.headgear = Headgear::BoonieHat;
      o.headgearColor = o.jacket;
      o.headgearCamo = true;
      // Undoes the gloves switched on above for both roles, so the switch must follow the shared
      // settings.
      o.gloves = false;
      o.backpack = true;
      o.backpackColor = Vec4(0.3f, 0.33f, 0.37f, 1.0f);
      break;
  }
  return o;
}

}  // namespace content::characters
