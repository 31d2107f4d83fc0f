#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Korvex::StoredKeys {

// Every key of the stored settings the game uses. All values are 32-bit integers; a key
// never written reads as 0 unless the reader names another default.

/// Coin balance.
inline constexpr std::string_view kCoins = "Coins";
/// 1 once the first-start coin balance has been set, 0 before.
inline constexpr std::string_view kIlkDefaCoin = "ilkDefaCoin";
/// Progress: the first mission not yet won, 1..41 (41: all won).
inline constexpr std::string_view kLevelsNew = "LevelsNew";
/// The mission chosen on the mission-select screen, 1..40; advanced by one on each win.
inline constexpr std::string_view kLevelSec = "LevelSec";
/// The gun to hold at mission start, an index into the player's weapon list. Read with
/// kNoWeaponIndex as the default: 0 is the first gun, a missing key is no choice.
inline constexpr std::string_view kWeaponIndex = "WeaponIndex";
/// What "WeaponIndex" reads when it was never written.
inline constexpr int32_t kNoWeaponIndex = -1;
/// 1 when gun 1 ... 9 of the shop is owned, else 0; kSilah[0] is "silah1".
inline constexpr std::array<std::string_view, 9> kSilah = {"silah1", "silah2", "silah3", "silah4", "silah5",
                                                           "silah6", "silah7", "silah8", "silah9"};
/// 1 once the rate-the-game extra was taken.
inline constexpr std::string_view kExtra1 = "Extra1";
/// 1 once the follow-on-Instagram extra was taken.
inline constexpr std::string_view kExtra2 = "Extra2";
/// 1 once the follow-on-Twitter extra was taken.
inline constexpr std::string_view kExtra3 = "Extra3";
/// How often the watch-video extra was pressed; 3 or more marks it done.
inline constexpr std::string_view kExtra4 = "Extra4";
/// 1 once the daily-coin extra was taken.
inline constexpr std::string_view kExtra5 = "Extra5";
/// 1: sounds off, 0: sounds on.
inline constexpr std::string_view kSesler = "Sesler";
/// 1: music off, 0: music on.
inline constexpr std::string_view kMusics = "Musics";
/// Cycle counter of the house-advert banner: 1, 2, 0, 1, 2, 0 ...
inline constexpr std::string_view kReklamAds = "reklamAds";

/// Every key above.
inline constexpr std::array<std::string_view, 22> kAll = {
    kCoins,    kIlkDefaCoin, kLevelsNew, kLevelSec, kWeaponIndex, kSilah[0], kSilah[1], kSilah[2],
    kSilah[3], kSilah[4],    kSilah[5],  kSilah[6], kSilah[7],    kSilah[8], kExtra1,   kExtra2,
    kExtra3,   kExtra4,      kExtra5,    kSesler,   kMusics,      kReklamAds};

}  // namespace Korvex::StoredKeys
