#include "content/weapons/GunRows.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/weapons/GunModels.h"

namespace content::weapons {
namespace {

TEST(GunRowsTest, EveryRowAgreesWithItsModelAndNamesAreUnique) {
  std::set<std::string> names, displayNames, rounds;
  for (int i = 0; i < GunCount(); ++i) {
    const GunRow& row = Gun(i);
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(names.insert(row.name).second);
    EXPECT_TRUE(displayNames.insert(row.displayName).second);
    EXPECT_TRUE(rounds.insert(row.round.name).second);
    EXPECT_FALSE(std::string(row.displayName).empty());
    const GunLook look = BuildGunLook(i);
    EXPECT_EQ(std::string(look.name), row.name);
    // A scope's field of view without a scope's eye point (or the other way) breaks the zoom.
    EXPECT_EQ(look.hasScope, row.scopeFieldOfView > 0.0f);
    // The handgun flag decides where the support hand goes: it must match the model.
    EXPECT_EQ(row.handgun, glm::length(look.leftHandGrip - look.rightHandGrip) < 0.05f);
    EXPECT_GT(row.numbers.magazine, 0);
    EXPECT_GE(row.numbers.reserve, row.numbers.magazine);
    EXPECT_LE(row.numbers.minKick, row.numbers.maxKick);
    EXPECT_GT(row.round.pool, 0);
    // A long burst keeps about a second of its rounds in the air; the pool holds that many.
    EXPECT_GE(static_cast<float>(row.round.pool) * row.numbers.interval, 1.0f) << "pool too small";
  }
}

}  // namespace
}  // namespace content::weapons
