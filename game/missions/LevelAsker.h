#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/missions/SoldierTrigger.h"

/// The soldier-trigger script of one-soldier missions: done as soon as any one soldier of
/// its list is gone. It has no banner to hide.
class LevelAsker : public SoldierTrigger {
 public:
  kx::Ref<kx::SceneObject> finish;
  std::vector<kx::Ref<kx::SceneObject>> askerler;

 private:
  void ActivateSoldiers() override;
  void Pass() override;
};
