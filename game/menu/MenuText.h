#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Korvex {

/// A balance as the menu labels show it: thousands grouped with commas ("12,500", "-3,000").
std::string GroupedNumber(int32_t value);

/// value + add without wrapping past the ends of a 32-bit integer (a damaged store may hold
/// anything).
int32_t SaturatingAdd(int32_t value, int32_t add);

/// Where the menu's links lead. The addresses are settings of the build or the player's
/// platform, empty by default.
enum class StoreLink { RateGame, DeveloperPage, SocialPage, OtherGame };

/// The address of a link ("" when none is set).
const std::string& StoreLinkAddress(StoreLink link);
/// Sets the address of a link for the rest of the run.
void SetStoreLinkAddress(StoreLink link, std::string_view address);
/// Opens the link's page; an empty address opens nothing and writes one line that says so.
void OpenStoreLink(StoreLink link);

}  // namespace Korvex
