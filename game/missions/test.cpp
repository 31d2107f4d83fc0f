#include "game/missions/test.h"

#include "engine/storage/StoredSettings.h"
#include "game/menu/StoredKeys.h"
#include "game/missions/MissionTable.h"

void test::OnCreate() {
  // The same choice as the mission set-up makes, but unclamped: progress 41 faces nowhere.
  const int n = Korvex::FirstMatchingMission(kx::StoredSettings::GetInt(Korvex::StoredKeys::kLevelsNew),
                                             kx::StoredSettings::GetInt(Korvex::StoredKeys::kLevelSec),
                                             Korvex::kMissionCount);
  const Korvex::MissionInfo* m = Korvex::Mission(n);
  kx::Transform* k = karakter.Get();
  if (m && m->yaw && k) {
    k->SetRotation(kx::Euler(0.0f, *m->yaw, 0.0f));
  }
}
