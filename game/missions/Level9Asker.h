#pragma once

#include "game/missions/FixedSoldierTrigger.h"

/// Done once every one of its 7 soldiers is gone.
class Level9Asker : public FixedSoldierTrigger {
 public:
  kx::Ref<kx::SceneObject> asker1;
  kx::Ref<kx::SceneObject> asker2;
  kx::Ref<kx::SceneObject> asker3;
  kx::Ref<kx::SceneObject> asker4;
  kx::Ref<kx::SceneObject> asker5;
  kx::Ref<kx::SceneObject> asker6;
  kx::Ref<kx::SceneObject> asker7;

  Level9Asker() { Soldiers(asker1, asker2, asker3, asker4, asker5, asker6, asker7); }
};
