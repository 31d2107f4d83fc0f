#pragma once

#include "game/missions/FixedSoldierTrigger.h"

/// Done once every one of its 3 soldiers is gone.
class Level6Asker : public FixedSoldierTrigger {
 public:
  kx::Ref<kx::SceneObject> asker1;
  kx::Ref<kx::SceneObject> asker2;
  kx::Ref<kx::SceneObject> asker3;

  Level6Asker() { Soldiers(asker1, asker2, asker3); }
};
