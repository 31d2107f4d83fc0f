#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/missions/FixedSoldierTrigger.h"

/// Done once its one soldier is gone; the guiding arrow goes at the finish.
class Level1Asker : public FixedSoldierTrigger {
 public:
  kx::Ref<kx::SceneObject> asker1;
  kx::Ref<kx::SceneObject> arrow;

  Level1Asker() { Soldiers(asker1); }

 private:
  void BeforeFinish() override;
};
