#include <gtest/gtest.h>

#include <limits>

#include "engine/ui/TextFormat.h"

namespace kx {
namespace {

TEST(TextFormatTest, GroupedNumbers) {
  const struct {
    double value;
    const char* expect;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {-1000, "-1,000"},
      {1234567, "1,234,567"},
      {999999.5, "1,000,000"},  // rounds up into a new group
      {2.5, "3"},               // half away from zero, not to even
      {-2.5, "-3"},
      {0.49, "0"},
      {-0.4, "0"},  // no negative zero
      {12345.678, "12,346"},
      {100000, "100,000"},
      {-999.5, "-1,000"},
      {1e15, "1,000,000,000,000,000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextFormat::Grouped(c.value), c.expect) << c.value;
  }
}

TEST(TextFormatTest, PlainNumbers) {
  EXPECT_EQ(TextFormat::Number(3.0), "3");
  EXPECT_EQ(TextFormat::Number(-42.0), "-42");
  EXPECT_EQ(TextFormat::Number(0.5), "0.5");
  EXPECT_EQ(TextFormat::Number(-0.0), "0");
  EXPECT_EQ(TextFormat::Number(1e20), "100000000000000000000");
  EXPECT_EQ(TextFormat::Number(0.0001), "0.0001");
  EXPECT_EQ(TextFormat::Number(0.1f), "0.1");  // shortest for a float, not its double digits
  EXPECT_EQ(TextFormat::Number(1.25f), "1.25");
  EXPECT_EQ(TextFormat::Number(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(TextFormat::Number(-std::numeric_limits<float>::infinity()), "-Infinity");
}

TEST(TextFormatTest, NumberedPlaceholders) {
  EXPECT_EQ(Format("{0}/{1}", 12, 30), "12/30");
  EXPECT_EQ(Format("{1} of {0}, {1}!", "x", std::string("y")), "y of x, y!");
  EXPECT_EQ(Format("{0} coins", 1234567.0), "1234567 coins");
  EXPECT_EQ(Format("{0:#,##0} coins", 1234567), "1,234,567 coins");
  EXPECT_EQ(Format("FPS {0}", 59.5f), "FPS 59.5");
  EXPECT_EQ(Format("{{0}} is {0}", -3), "{0} is -3");
  // Kept as written: an index without an argument, a bad index, an unknown spec, an open brace.
  EXPECT_EQ(Format("{0}{2}", 1, 2), "1{2}");
  EXPECT_EQ(Format("{x}{0:0.00}", 1), "{x}{0:0.00}");
  EXPECT_EQ(Format("tail {0", 1), "tail {0");
  EXPECT_EQ(Format("no args"), "no args");
}

TEST(TextFormatTest, FormatToReusesTheBuffer) {
  std::string out;
  out.reserve(64);
  const char* before = out.data();
  for (int i = 0; i < 100; ++i) {
    TextFormat::FormatTo(out, "{0}/{1}", i, 100);
  }
  EXPECT_EQ(out, "99/100");
  EXPECT_EQ(out.data(), before);
}

}  // namespace
}  // namespace kx
