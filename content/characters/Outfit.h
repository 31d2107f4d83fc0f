#pragma once

#include <array>
#include <cstdint>

#include "engine/math/Math.h"

namespace content::characters {

/// What a character wears on the head.
enum class Headgear : uint8_t { None, Cap, Helmet, BoonieHat };

/// What a character wears over the jacket.
enum class ChestGear : uint8_t {
  None,
  /// Front and back plates round the chest, magazine pouches in front.
  PlateCarrier,
  /// Pouches across the chest on a harness, the back left open.
  ChestRig,
};

/// The enemy's kinds of soldier.
enum class SoldierRole : uint8_t { Rifleman, Sniper };

/// How a body is dressed: colours (RGBA 0..1) and gear. Two equal outfits on the same rig
/// proportions share one mesh.
struct Outfit {
  kx::Vec4 skin{0.86f, 0.68f, 0.54f, 1.0f};
  kx::Vec4 hair{0.2f, 0.14f, 0.09f, 1.0f};
  kx::Vec4 jacket{0.3f, 0.34f, 0.22f, 1.0f};
  kx::Vec4 trousers{0.3f, 0.34f, 0.22f, 1.0f};
  /// Blotches of up to three colours over the jacket and trousers (and camouflaged headgear).
  bool camouflage = false;
  std::array<kx::Vec4, 3> camo{kx::Vec4(1.0f), kx::Vec4(1.0f), kx::Vec4(1.0f)};
  /// Rough size of one blotch, metres.
  float camoScale = 0.11f;
  /// Gloves of their colour, or bare hands.
  bool gloves = false;
  kx::Vec4 gloveColor{0.12f, 0.12f, 0.12f, 1.0f};
  kx::Vec4 boots{0.14f, 0.12f, 0.1f, 1.0f};
  kx::Vec4 belt{0.13f, 0.12f, 0.1f, 1.0f};
  ChestGear chest = ChestGear::None;
  kx::Vec4 vest{0.35f, 0.3f, 0.22f, 1.0f};
  kx::Vec4 pouches{0.3f, 0.26f, 0.19f, 1.0f};
  Headgear headgear = Headgear::None;
  kx::Vec4 headgearColor{0.1f, 0.1f, 0.1f, 1.0f};
  /// The headgear takes the camouflage blotches.
  bool headgearCamo = false;
  bool backpack = false;
  kx::Vec4 backpackColor{0.3f, 0.28f, 0.2f, 1.0f};
  bool kneePads = false;
  kx::Vec4 kneePadColor{0.12f, 0.12f, 0.12f, 1.0f};

  bool operator==(const Outfit&) const = default;

  /// The player: dark olive jacket, tan trousers, brown vest, black cap and gloves.
  static Outfit Player();
  /// An enemy soldier in grey-blue camouflage; look picks one of a few faces (any value).
  static Outfit Soldier(SoldierRole role, int look = 0);
};

}  // namespace content::characters
