/*
 * Formats coin balances, adds to them without overflow and keeps the addresses behind the menu's
 * links. The addresses live in one table for the run, set by SetStoreLinkAddress and read by
 * OpenStoreLink.
 */
#include "game/menu/MenuText.h"

#include <array>
#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace Korvex {

namespace {
// Built on the first call, so it is ready even if an address is set while other statics are still
// being built. StoreLink values are the indices, so the size and kLinkNames must follow that enum.
std::array<std::string, 4>& Addresses() {
  static std::array<std::string, 4> addresses;
  return addresses;
}
constexpr std::array<const char*, 4> kLinkNames = {"rating page", "developer page", "social page",
                                                   "other game page"};
}  // namespace

std::string GroupedNumber(int32_t value) {
  // Through 64 bits: the lowest 32-bit value has no positive counterpart.
  int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (value < 0) {
    out.push_back('-');
  }
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where a multiple of three digits remains: for 12500 at i = 2, 5 - 2 = 3
    // gives 12,500.
    if (i > 0 && (digits.size() - i) % 3 == 0) {
      out.push_back(',');
    }
    out.push_back(digits[i]);
  }
  return out;
}

int32_t SaturatingAdd(int32_t value, int32_t add) {
  // 2147483000 + 1500 is 2147484500 in 64 bits, above 2147483647, so the maximum is returned.
  const int64_t sum = static_cast<int64_t>(value) + add;
  if (sum > std::numeric_limits<int32_t>::max()) {
    return std::numeric_limits<int32_t>::max();
  }
  if (sum < std::numeric_limits<int32_t>::min()) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(sum);
}

const std::string& StoreLinkAddress(StoreLink link) { return Addresses()[static_cast<size_t>(link)]; }

void SetStoreLinkAddress(StoreLink link, std::string_view address) {
  Addresses()[static_cast<size_t>(link)] = std::string(address);
}

void OpenStoreLink(StoreLink link) {
  const std::string& address = StoreLinkAddress(link);
  if (address.empty()) {
    kx::Log::Info(std::string("Menu: no address is set for the ") + kLinkNames[static_cast<size_t>(link)] +
                  "; nothing opened.");
    return;
  }
  kx::Application::OpenUrl(address);
}

}  // namespace Korvex
