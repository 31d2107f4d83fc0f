/*
 * Turns two stored numbers, the progress and the chosen mission, into one mission and dresses the
 * play scene for it. OnStart repairs the progress, picks the mission and either calls SetUp or
 * leaves for the menu. A win raises both numbers and reloads the same scene, so the next mission
 * comes from OnStart running again, not from a direct call. The stored values are thus the only
 * link between one mission and the next.
 */
#include "game/missions/LevelsOyun.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TraceWriter.h"
#include "engine/render/RenderScene.h"
#include "engine/storage/StoredSettings.h"
#include "game/flow/Shown.h"
#include "game/menu/StoredKeys.h"
#include "game/missions/MissionTable.h"

namespace {

using GroupField = kx::Ref<kx::SceneObject> LevelsOyun::*;
// Entry n - 1 must be Level n, since Group indexes by mission number. A missing entry would still
// compile and leave a null member pointer at the end.
constexpr std::array<GroupField, Korvex::kMissionCount> kGroups = {
    &LevelsOyun::Level1,  &LevelsOyun::Level2,  &LevelsOyun::Level3,  &LevelsOyun::Level4,
    &LevelsOyun::Level5,  &LevelsOyun::Level6,  &LevelsOyun::Level7,  &LevelsOyun::Level8,
    &LevelsOyun::Level9,  &LevelsOyun::Level10, &LevelsOyun::Level11, &LevelsOyun::Level12,
    &LevelsOyun::Level13, &LevelsOyun::Level14, &LevelsOyun::Level15, &LevelsOyun::Level16,
    &LevelsOyun::Level17, &LevelsOyun::Level18, &LevelsOyun::Level19, &LevelsOyun::Level20,
    &LevelsOyun::Level21, &LevelsOyun::Level22, &LevelsOyun::Level23, &LevelsOyun::Level24,
    &LevelsOyun::Level25, &LevelsOyun::Level26, &LevelsOyun::Level27, &LevelsOyun::Level28,
    &LevelsOyun::Level29, &LevelsOyun::Level30, &LevelsOyun::Level31, &LevelsOyun::Level32,
    &LevelsOyun::Level33, &LevelsOyun::Level34, &LevelsOyun::Level35, &LevelsOyun::Level36,
    &LevelsOyun::Level37, &LevelsOyun::Level38, &LevelsOyun::Level39, &LevelsOyun::Level40};

// The snow missions' ambient light, every channel.
constexpr float kSnowAmbient = 0.1544118f;

// A counter at the top of its range stays there instead of wrapping round to a negative.
int32_t Plus(int32_t value, int32_t add) {
  // Comparing against the maximum less the addend avoids overflowing in the test itself. Adding
  // 400 to 2147483300 gives 2147483647. The addend must not be negative.
  return value > std::numeric_limits<int32_t>::max() - add ? std::numeric_limits<int32_t>::max()
                                                           : value + add;
}

void SetLabel(const kx::Ref<kx::UiText>& label, const std::string& text) {
  if (kx::UiText* t = label.Get()) {
    t->SetText(text);
  }
}

}  // namespace

// There is no range check: n must be 1 to 40.
kx::Ref<kx::SceneObject>& LevelsOyun::Group(int n) { return this->*kGroups[static_cast<size_t>(n - 1)]; }

void LevelsOyun::OnStart() {
  namespace keys = Korvex::StoredKeys;
  int32_t levelsNew = kx::StoredSettings::GetInt(keys::kLevelsNew);
  kx::Log::Info(std::to_string(levelsNew));
  if (levelsNew < 0) {
    // Only a damaged store holds this; starting over beats playing no mission at all.
    kx::Log::Error("LevelsOyun: stored progress " + std::to_string(levelsNew) +
                   " is out of range; playing from mission 1.");
    levelsNew = 0;
  }
  // Both a fresh store and a negative value reset above arrive here as 0, and 1 is written back so
  // that the next win counts up from mission 1.
  if (levelsNew == 0) {
    levelsNew = 1;
    kx::StoredSettings::SetInt(keys::kLevelsNew, levelsNew);
  } else if (levelsNew > Korvex::kAllMissionsWon) {
    levelsNew = Korvex::kAllMissionsWon;
    kx::StoredSettings::SetInt(keys::kLevelsNew, levelsNew);
  }
  const int32_t levelSec = kx::StoredSettings::GetInt(keys::kLevelSec);
  // The progress is now 1 to 41, so some n always matches. Progress 5 with choice 3 plays 3;
  // progress 41 with choice 0 gives 41, which has no mission and leads to the menu.
  const int n = Korvex::FirstMatchingMission(levelsNew, levelSec, Korvex::kAllMissionsWon);
  if (n == Korvex::kAllMissionsWon) {
    LoadMenu();
    return;
  }
  if (n != 0) {
    // The choice names the mission played, so that a win plays the next one: a player who
    // never chose (0) would otherwise replay mission 1 after winning it.
    if (levelSec != n) {
      kx::StoredSettings::SetInt(keys::kLevelSec, n);
    }
    SetUp(n);
  }
}

void LevelsOyun::SetUp(int n) {
  // The row is dereferenced unchecked, which holds because OnStart has already ruled out 0 and 41.
  const Korvex::MissionInfo& m = *Korvex::Mission(n);
  _mission = n;
  if (m.rate) {
    Korvex::SetShown(WannaRateUs, true);
  }
  // A missing group is only logged; the rest of the set-up still runs.
  if (kx::SceneObject* group = Group(n).Get()) {
    group->SetActive(true);
  } else {
    kx::Log::Error("LevelsOyun: Level" + std::to_string(n) + " is not set in the scene.");
  }
  SetLabel(coin, Korvex::RewardText(m));
  SetLabel(levelBelirt, Korvex::MissionTitle(n));
  SetLabel(killedEnemy, Korvex::KillTargetText(m));
  if (kx::Transform* p = player.Get()) {
    p->SetPosition(m.start);
  }
  // Missions without snow touch none of these settings and keep what the scene came with.
  if (m.snow) {
    kx::RenderSettings& look = GetScene().System<kx::RenderScene>().Settings();
    look.fog = true;
    Korvex::SetShown(Kar, true);
    Korvex::SetShown(music, false);
    Korvex::SetShown(snowMusic, true);
    look.ambientLight = kx::Vec3(kSnowAmbient);
  }
}

void LevelsOyun::OnTrace(kx::TraceWriter& trace) const { trace.Field("mission", _mission); }

void LevelsOyun::LevelBasarili() {
  namespace keys = Korvex::StoredKeys;
  kx::Time::SetTimeScale(1.0f);
  {
    // One write: a kill between the three must not leave the progress paid and not advanced.
    kx::SettingsStore::Batch batch(kx::StoredSettings::Store());
    kx::StoredSettings::SetInt(keys::kLevelsNew, Plus(kx::StoredSettings::GetInt(keys::kLevelsNew), 1));
    kx::StoredSettings::SetInt(keys::kLevelSec, Plus(kx::StoredSettings::GetInt(keys::kLevelSec), 1));
    kx::StoredSettings::SetInt(keys::kCoins,
                               Plus(kx::StoredSettings::GetInt(keys::kCoins), Korvex::kMissionPayment));
    // Progress still at 0 has just become 1, which would play mission 1 again, so it is lifted to
    // 2. This reads back the value written above, inside the same batch.
    if (kx::StoredSettings::GetInt(keys::kLevelsNew) == 1) {
      kx::StoredSettings::SetInt(keys::kLevelsNew, 2);
    }
  }
  Korvex::SetShown(loading, true);
  // Reloading the active scene makes OnStart read the advanced values.
  kx::Scenes::Load(kx::Scenes::ActiveBuildIndex());
}

void LevelsOyun::MainMenu() { LoadMenu(); }

void LevelsOyun::LoadMenu() {
  // The load takes effect after this frame, so asking first changes nothing on success.
  if (!kx::Scenes::Load("Menu")) {
    return;
  }
  kx::Time::SetTimeScale(1.0f);
  Korvex::SetShown(loading, true);
}
