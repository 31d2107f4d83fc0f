#include "content/menu/Weather.h"

#include "content/ExecutionOrder.h"
#include "content/audio/GameSounds.h"
#include "content/effects/ParticlePresets.h"
#include "content/missions/CameraFollower.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleEffect.h"
#include "game/menu/HavaDurumu.h"

namespace content {

namespace {
// The rain falls from a sheet above the view, a little ahead of it.
const kx::Vec3 kRainAbove{0.0f, 12.0f, 0.0f};
constexpr float kRainLead = 10.0f;
constexpr float kRainVolume = 0.5f;
}  // namespace

HavaDurumu& BuildWeather(kx::Scene& scene, int kind) {
  auto& root = scene.CreateObject("HavaDurumu");
  auto& weather = root.AddComponent<HavaDurumu>();
  weather.yazi = kind;
  // Before everything, the mission set-up too: a snow mission's own light is the one that stays.
  weather.SetExecutionOrder(order::kInput - 200);

  auto& rain = scene.CreateObject("Rain", &root.GetTransform());
  rain.GetTransform().SetRotation(kx::Euler(90.0f, 0.0f, 0.0f));
  rain.AddComponent<kx::ParticleEffect>(effects::Rain());
  rain.AddComponent<missions::CameraFollower>(kRainAbove, kRainLead);
  rain.SetActive(false);
  weather.rain = &rain;

  auto& rainSound = scene.CreateObject("RainSound", &root.GetTransform());
  auto& loop = rainSound.AddComponent<kx::AudioSource>();
  loop.SetClip(sounds::Rain());
  loop.SetLoop(true);
  loop.SetSpatialBlend(0.0f);
  loop.SetVolume(kRainVolume);
  loop.SetPlayOnCreate(true);
  rainSound.SetActive(false);
  weather.rainSes = &rainSound;

  auto& thunder = scene.CreateObject("Thunder", &root.GetTransform()).AddComponent<kx::AudioSource>();
  thunder.SetClip(sounds::Thunder());
  thunder.SetSpatialBlend(0.0f);
  weather.ThunderSes = &thunder;
  return weather;
}

}  // namespace content
