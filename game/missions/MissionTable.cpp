/*
 * Holds the fixed data of the 40 missions and the small functions that read it.
 * FirstMatchingMission turns the two stored values into a mission number, Mission turns that
 * number into a row, and the text functions format it for the display. Numbers start at 1 while
 * the array starts at 0, and Mission does that shift. Nothing here changes at run time.
 */
#include "game/missions/MissionTable.h"

namespace Korvex {

namespace {
// Marks rows whose yaw is empty; the code that turns the player then leaves the rotation alone.
constexpr std::nullopt_t kKeep = std::nullopt;
}

// The start points stand on the play scene's ground: the base (missions 1-2), the east
// outpost (3-18), the north-east snow region (19-33) and the west camp (34-40).
const std::array<MissionInfo, kMissionCount> kMissions = {{
    {1, 400, {14.66f, 95.173f, 2277.05f}, kKeep, false, false},
    {1, 400, {14.66f, 95.173f, 2277.05f}, 180.0f, false, false},
    {2, 400, {2022.09f, 95.173f, 298.51f}, 0.0f, false, false},
    {3, 400, {2010.8f, 95.173f, 340.25f}, 0.0f, false, false},
    {3, 400, {2010.8f, 95.173f, 406.7f}, 0.0f, false, true},
    {3, 400, {2014.88f, 95.22f, 464.88f}, 0.0f, false, false},
    {4, 400, {2049.35f, 101.395f, 918.98f}, kKeep, false, false},
    {4, 400, {2035.93f, 95.29f, 929.9f}, kKeep, false, false},
    {6, 400, {2035.93f, 95.29f, 929.9f}, kKeep, false, false},
    {1, 400, {1988.04f, 95.29f, 926.2f}, kKeep, false, true},
    {3, 400, {2008.17f, 95.29f, 928.49f}, kKeep, false, false},
    {3, 400, {2083.942f, 105.204f, 927.202f}, 0.0f, false, false},
    {2, 400, {2084.3f, 105.204f, 866.5f}, kKeep, false, false},
    {7, 400, {2017.82f, 95.29f, 870.434f}, 0.0f, false, false},
    {4, 400, {2035.93f, 95.29f, 929.9f}, kKeep, false, false},
    {4, 400, {2035.93f, 95.29f, 929.9f}, kKeep, false, false},
    {4, 300, {2035.93f, 95.29f, 929.9f}, kKeep, false, false},
    {7, 400, {2035.93f, 95.29f, 929.9f}, kKeep, false, false},
    {3, 400, {2119.34f, 95.29f, 2431.73f}, kKeep, true, false},
    {4, 400, {2084.8f, 95.29f, 2396.7f}, 235.0f, true, true},
    {4, 400, {2007.0f, 95.29f, 2346.03f}, 255.0f, true, false},
    {7, 400, {1983.0f, 95.29f, 2339.34f}, 270.0f, true, false},
    {4, 400, {1921.75f, 95.29f, 2333.27f}, 270.0f, true, false},
    {4, 400, {1921.75f, 95.29f, 2333.27f}, 270.0f, true, false},
    {7, 400, {1921.75f, 95.29f, 2333.27f}, 270.0f, true, false},
    {3, 400, {1523.28f, 95.29f, 2223.47f}, 270.0f, true, false},
    {4, 400, {1511.591f, 95.29f, 2208.14f}, 270.0f, true, false},
    {4, 400, {1523.28f, 95.29f, 2223.47f}, 270.0f, true, true},
    {2, 400, {1480.0f, 95.29f, 2223.47f}, 270.0f, true, false},
    {4, 400, {1452.73f, 95.29f, 2223.47f}, 90.0f, true, false},
    {6, 400, {1456.2f, 95.29f, 2264.47f}, 180.0f, true, false},
    {4, 400, {1498.47f, 95.29f, 2207.09f}, 0.0f, true, false},
    {3, 400, {1451.5f, 99.05f, 2224.29f}, 90.0f, true, false},
    {3, 400, {14.3f, 95.29f, 1284.11f}, 45.0f, false, false},
    {3, 400, {14.3f, 95.29f, 1313.19f}, 90.0f, false, false},
    {3, 400, {53.57f, 101.95f, 1306.2f}, 300.0f, false, false},
    {4, 400, {28.38f, 101.95f, 1296.71f}, 90.0f, false, true},
    {6, 400, {28.38f, 101.95f, 1306.13f}, 90.0f, false, false},
    {6, 400, {61.3f, 95.29f, 1328.22f}, 270.0f, false, false},
    {6, 400, {34.56f, 95.29f, 1341.64f}, 180.0f, false, false},
}};

const MissionInfo* Mission(int n) {
  // Mission 1 reads index 0 and mission 40 index 39. Both 0, meaning no match, and 41, meaning all
  // won, give nullptr.
  return n >= 1 && n <= kMissionCount ? &kMissions[static_cast<size_t>(n - 1)] : nullptr;
}

int FirstMatchingMission(int levelsNew, int levelSec, int last) {
  // Values 5 and 3 give 3, and 5 and 0 give 5, because the search starts at 1 and never matches 0.
  // With 41 and 0 the result depends on last: 41 when last is 41, but 0 when it is 40.
  for (int n = 1; n <= last; ++n) {
    if (levelsNew == n || levelSec == n) {
      return n;
    }
  }
  return 0;
}

std::string MissionTitle(int n) { return "Mission " + std::to_string(n); }

// The wording is the same for every count, so one soldier reads "1 Kill".
std::string KillTargetText(const MissionInfo& m) { return std::to_string(m.kills) + " Kill"; }

// Display only: mission 17 shows 300 although a win pays 400.
std::string RewardText(const MissionInfo& m) { return std::to_string(m.rewardShown); }

}  // namespace Korvex
