/*
 * Sets the scene's ambient light by weather kind and shows or hides the rain objects. For rain it
 * also starts Thunder, a routine that flashes the light, returns it to kRain and then starts
 * itself anew.
 */
#include "game/menu/HavaDurumu.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderScene.h"
#include "game/flow/Shown.h"

namespace {
constexpr float kFlashSeconds = 0.2f;
constexpr float kCalmSeconds = 21.0f;
}  // namespace

void HavaDurumu::SetAmbient(const kx::Vec3& light) {
  GetScene().System<kx::RenderScene>().Settings().ambientLight = light;
}

void HavaDurumu::OnStart() {
  switch (yazi) {
    case 0:
    case 1:
    case 3:
    case 4:
      SetAmbient(yazi == 4 ? kBluish : kClear);
      Korvex::SetShown(rain, false);
      Korvex::SetShown(rainSes, false);
      break;
    case 2:
      SetAmbient(kRain);
      Korvex::SetShown(rain, true);
      Korvex::SetShown(rainSes, true);
      StartRoutine(Thunder());
      break;
    default:
      break;
  }
}

kx::Routine HavaDurumu::Thunder() {
  co_await kx::Wait(kFirstFlash);
  SetAmbient(kBlueFlash);
  if (kx::AudioSource* t = ThunderSes.Get()) {
    t->Play();
  }
  co_await kx::Wait(kFlashSeconds);
  SetAmbient(kWhiteFlash);
  co_await kx::Wait(kFlashSeconds);
  SetAmbient(kRain);
  // 4.0 + 0.2 + 0.2 + 21.0 seconds make the 25.4 of kCycle, so a change to one wait must be
  // matched there.
  co_await kx::Wait(kCalmSeconds);
  StartRoutine(Thunder());
}
