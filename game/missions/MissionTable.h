#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/math/Math.h"

namespace Korvex {

/// One row of the mission table: what the play scene sets up for mission n.
struct MissionInfo {
  /// Soldiers to kill, as the heads-up display shows it ("3 Kill").
  int kills;
  /// Reward shown on the heads-up display, coins (the payment is always kMissionPayment).
  int rewardShown;
  /// The player's start point, world units.
  kx::Vec3 start;
  /// The player's start facing, degrees about the up axis; none leaves the scene's facing.
  std::optional<float> yaw;
  /// Snow ambience: fog, snowfall and the snow music.
  bool snow;
  /// Shows the rate-us prompt before the mission starts.
  bool rate;
};

/// Number of missions.
inline constexpr int kMissionCount = 40;
/// What a won mission pays, coins, whatever its row shows.
inline constexpr int kMissionPayment = 400;
/// The progress value once every mission is won.
inline constexpr int kAllMissionsWon = kMissionCount + 1;

/// The 40 rows; kMissions[0] is mission 1.
extern const std::array<MissionInfo, kMissionCount> kMissions;

/// The row of mission n (1..40), or nullptr.
const MissionInfo* Mission(int n);
/// The first n of 1..last, ascending, that equals either stored value; 0 when none does.
/// So the smaller of the two wins whenever both are in range.
int FirstMatchingMission(int levelsNew, int levelSec, int last);

/// Heads-up display texts of mission n: "Mission 7", "4 Kill", "400".
std::string MissionTitle(int n);
std::string KillTargetText(const MissionInfo& m);
std::string RewardText(const MissionInfo& m);

}  // namespace Korvex
