#include "content/military/PlayRigParts.h"

#include <cmath>
#include <cstdint>

#include "content/ExecutionOrder.h"
#include "content/audio/GameSounds.h"
#include "content/ui/GunNameLabel.h"
#include "content/weapons/PlayerGuns.h"
#include "content/weapons/PlayerRounds.h"
#include "content/world/LastSafeSpot.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/render/ImageData.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "game/ads/BannerAdsNew.h"
#include "game/flow/PlayerBehaviourGN.h"
#include "game/player/PlayerAim.h"
#include "game/player/PlayerBehaviour.h"
#include "game/player/PlayerHP.h"
#include "game/player/PlayerHitFeedback.h"
#include "game/player/PlayerHitMarker.h"
#include "game/vehicles/PlayerVehicleAbility.h"

namespace content::playrig {

namespace {

// A hit marker: a red arc at the top of a ring around the screen centre; turned round the
// centre, it points at the shooter. The image holds the arc alone (a ring-sized quad would
// blend its empty middle over the view while it shows).
const kx::ObjectTemplate& HitMarkerTemplate() {
  // The ring: radius 50..60 texels round a centre 64 texels in from the left and the top of
  // a 128-texel square, drawn 300 units across; the arc spans 28 degrees to each side. A
  // power-of-two size shares the rasteriser's compiled sampling with the other images.
  constexpr int kLeft = 32, kTop = 0, kWidth = 64, kHeight = 32;
  constexpr float kUnitsPerTexel = 300.0f / 128.0f;
  static const kx::ImageData arc = [] {
    kx::ImageData img;
    img.width = kWidth;
    img.height = kHeight;
    img.rgba.assign(static_cast<size_t>(img.width * img.height * 4), 0);
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        // Rows run top to bottom: the arc bows upwards.
        float dx = static_cast<float>(x + kLeft) - 63.5f, dy = 63.5f - static_cast<float>(y + kTop);
        float r = std::sqrt(dx * dx + dy * dy);
        float angle = std::atan2(dx, dy) * kx::kRad2Deg;
        if (r > 50.0f && r < 60.0f && std::fabs(angle) < 28.0f) {
          uint8_t* p = &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
          p[0] = 235;
          p[1] = 40;
          p[2] = 30;
          p[3] = 230;
        }
      }
    }
    return img;
  }();
  static const kx::ObjectTemplate t{"HitMarker", [](kx::SceneObject& root) {
                                      auto& r = root.AddComponent<kx::UiRect>();
                                      // The pivot is the ring's centre, below the arc.
                                      const kx::Vec2 pivot(
                                          (64.0f - kLeft) / kWidth,
                                          -(64.0f - static_cast<float>(kTop + kHeight)) / kHeight);
                                      r.Place(kx::Vec2(0.5f), kx::Vec2(0.5f), pivot, kx::Vec2(0),
                                              kx::Vec2(kWidth, kHeight) * kUnitsPerTexel);
                                      auto& image = root.AddComponent<kx::UiImage>();
                                      image.SetSprite(&arc);
                                      image.SetRaycastTarget(false);
                                    }};
  return t;
}

}  // namespace

Korvex::PlayerBehaviour& BuildPlayer(kx::Scene& scene, const PlayerPose& start) {
  kx::SceneObject& playerObject = CreatePlayer(scene, start);
  auto& player = *playerObject.GetComponent<Korvex::PlayerBehaviour>();
  player._sounds._jumpSound = sounds::Footstep(sounds::FootstepSurface::Dirt, 1);
  player._sounds._landSound = sounds::Footstep(sounds::FootstepSurface::Dirt, 2);
  // The gun the weapon shop stored goes into his hands.
  playerObject.AddComponent<Korvex::PlayerBehaviourGN>()._useSavedData = true;
  // He gets into the cars; his body and guns go while he drives.
  auto& driver = playerObject.AddComponent<Korvex::PlayerVehicleAbility>();
  if (kx::Transform* body = playerObject.GetTransform().Find("Body")) {
    driver._skin = &body->Object();
  }
  // Where to put him back should he ever fall out of the world.
  playerObject.AddComponent<LastSafeSpot>();
  // The nine guns in the right hand, the grenade in the left.
  if (auto* rig = playerObject.GetComponent<kx::HumanoidRig>()) {
    weapons::EquipPlayerGuns(player, rig->Bone(kx::HumanBone::WeaponSocket),
                             rig->Bone(kx::HumanBone::LeftHand));
    weapons::LoadPlayerRounds(player);
  }
  auto& pain = playerObject.AddComponent<kx::AudioSource>();
  pain.SetClip(sounds::PainGrunt());
  pain.SetSpatialBlend(0.0f);
  auto& hp = playerObject.AddComponent<Korvex::PlayerHP>();
  hp._painSound = &pain;
  playerObject.AddComponent<Korvex::PlayerHitMarker>()._damageImgPrefab = &HitMarkerTemplate();
  return player;
}

void WirePlayerToHud(Korvex::PlayerBehaviour& player, const Hud& hud) {
  kx::Scene& scene = player.GetScene();
  kx::SceneObject& playerObject = player.Object();
  player._weaponSettings._bulletCountText = hud.bulletCount;
  playerObject.GetComponent<Korvex::PlayerBehaviourGN>()->_disappearingUI = {hud.crosshair, hud.help};
  playerObject.GetComponent<Korvex::PlayerVehicleAbility>()->_disappearingUI = {
      hud.crosshair, hud.bulletPanel, hud.gunPanel};
  // Health, hit markers and the crosshair switch; the banner hides when the player dies.
  auto& banner = scene.CreateObject("Banner").AddComponent<BannerAdsNew>();
  auto& hp = *playerObject.GetComponent<Korvex::PlayerHP>();
  hp._healthBarSlider = hud.healthBar;
  hp._disappearingUI = {hud.crosshair, hud.help, &hud.healthBar->Object(), hud.bulletPanel, hud.gunPanel};
  hp.script = &banner;
  playerObject.GetComponent<Korvex::PlayerHitMarker>()->_damageImgParent = hud.markerParent;
  auto& name = hud.gunName->Object().AddComponent<GunNameLabel>();
  name._player = &player;
  name._text = hud.gunName;
  auto& feedback = scene.CreateObject("HitFeedback").AddComponent<Korvex::PlayerHitFeedback>();
  feedback._playerHP = &hp;
  feedback._edgeFlash = hud.hitFlash;
  feedback._hitTick = hud.hitTick;
  InBand(feedback.Object(), order::kHud);
  auto& aimSwitch = scene.CreateObject("Aim").AddComponent<Korvex::PlayerAim>();
  aimSwitch._peacefulAim = hud.peacefulAim;
  aimSwitch._enemyAim = hud.enemyAim;
  InBand(banner.Object(), order::kHud);
  InBand(aimSwitch.Object(), order::kHud);
}

}  // namespace content::playrig
