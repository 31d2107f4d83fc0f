#pragma once

#include "game/missions/FixedSoldierTrigger.h"

/// Done once every one of its 4 soldiers is gone.
class Level8Asker : public FixedSoldierTrigger {
 public:
  kx::Ref<kx::SceneObject> asker1;
  kx::Ref<kx::SceneObject> asker2;
  kx::Ref<kx::SceneObject> asker3;
  kx::Ref<kx::SceneObject> asker4;

  Level8Asker() { Soldiers(asker1, asker2, asker3, asker4); }
};
