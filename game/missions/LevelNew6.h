#pragma once

#include "game/missions/FixedSoldierTrigger.h"

/// Done once every one of its 6 soldiers is gone.
class LevelNew6 : public FixedSoldierTrigger {
 public:
  kx::Ref<kx::SceneObject> asker1;
  kx::Ref<kx::SceneObject> asker2;
  kx::Ref<kx::SceneObject> asker3;
  kx::Ref<kx::SceneObject> asker4;
  kx::Ref<kx::SceneObject> asker5;
  kx::Ref<kx::SceneObject> asker6;

  LevelNew6() { Soldiers(asker1, asker2, asker3, asker4, asker5, asker6); }
};
