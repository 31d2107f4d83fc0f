#pragma once

#include "game/missions/FixedSoldierTrigger.h"

/// Done once both of its soldiers are gone.
class Level3Asker : public FixedSoldierTrigger {
 public:
  kx::Ref<kx::SceneObject> asker1;
  kx::Ref<kx::SceneObject> asker2;

  Level3Asker() { Soldiers(asker1, asker2); }
};
