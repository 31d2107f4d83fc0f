/*
 * Opens missions by hiding their lock overlays up to the stored progress, and loads the play scene
 * for the one chosen. OnStart and OnTrace both reach the overlays through Locked. Choose stores
 * the mission number before it asks for the scene.
 */
#include "game/menu/LevelsScript.h"

#include <string>
#include "engine/core/TraceWriter.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"
#include "game/flow/Shown.h"
#include "game/menu/StoredKeys.h"

namespace keys = Korvex::StoredKeys;

kx::Ref<kx::SceneObject>& LevelsScript::Locked(int k) {
  kx::Ref<kx::SceneObject>* all[] = {
      &Level2Locked,  &Level3Locked,  &Level4Locked,  &Level5Locked,  &Level6Locked,  &Level7Locked,
      &Level8Locked,  &Level9Locked,  &Level10Locked, &Level11Locked, &Level12Locked, &Level13Locked,
      &Level14Locked, &Level15Locked, &Level16Locked, &Level17Locked, &Level18Locked, &Level19Locked,
      &Level20Locked, &Level21Locked, &Level22Locked, &Level23Locked, &Level24Locked, &Level25Locked,
      &Level26Locked, &Level27Locked, &Level28Locked, &Level29Locked, &Level30Locked, &Level31Locked,
      &Level32Locked, &Level33Locked, &Level34Locked, &Level35Locked, &Level36Locked, &Level37Locked,
      &Level38Locked, &Level39Locked, &Level40Locked};
  // The table starts at mission 2, so k = 2 gives index 0 and k = 40 gives 38; the index is used
  // as it is, so k must stay within 2..40.
  return *all[k - 2];
}

void LevelsScript::OnStart() {
  const int32_t levelsNew = kx::StoredSettings::GetInt(keys::kLevelsNew);
  kx::Log::Info("Levels:" + std::to_string(levelsNew));
  for (int k = 2; k <= kMissionCount; ++k) {
    // Stored progress 5 hides the locks of missions 2 to 5; locks beyond it are left as the scene
    // set them.
    if (levelsNew >= k) {
      Korvex::SetShown(Locked(k), false);
    }
  }
}

void LevelsScript::Choose(int k) {
  kx::StoredSettings::SetInt(keys::kLevelSec, k);
  kx::Scenes::Load("Military");
}

void LevelsScript::OnTrace(kx::TraceWriter& trace) const {
  // Missions a tap reaches: the first, and each whose lock is hidden.
  int open = 1;
  for (int k = 2; k <= kMissionCount; ++k) {
    // Locked is not const, hence the cast; the object is only read here.
    const kx::SceneObject* lock = const_cast<LevelsScript*>(this)->Locked(k).Get();
    open += lock && !lock->ActiveSelf() ? 1 : 0;
  }
  trace.Field("open", open);
}
