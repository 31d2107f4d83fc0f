/*
 * Holds the scene references, reward sizes and entry points of the extras panel. The reward
 * methods feed one private Reward, which ties an amount to a stored done key and a marker.
 * ExtraAnim and ExtraAnimTers start the two slide routines.
 */
#pragma once

#include <string_view>

#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"

namespace Korvex {
// A scoped enum has int as its underlying type unless told otherwise, so it can be named here
// without including its definition.
enum class StoreLink;
}

/// The extras panel: one-time coin rewards, each marked done over its button.
class Extra : public kx::Component {
 public:
  kx::Ref<kx::AudioSource> click;
  kx::Ref<kx::SceneObject> done1;
  kx::Ref<kx::SceneObject> done2;
  kx::Ref<kx::SceneObject> done3;
  kx::Ref<kx::SceneObject> done4;
  // A copy of the stored balance from the last ShowCoins; the store holds the real one.
  int coinScore = 0;
  kx::Ref<kx::UiText> coinText;
  kx::Ref<kx::ClipPlayer> extra;
  kx::Ref<kx::SceneObject> ExtraMenu;
  kx::Ref<kx::UiButton> EButton1;
  kx::Ref<kx::UiButton> PButton3;

  static constexpr int kRateCoins = 1500;
  static constexpr int kInstagramCoins = 1500;
  static constexpr int kTwitterCoins = 2000;
  static constexpr int kDailyCoins = 1500;
  /// Presses of the watch-video extra after which it is done.
  static constexpr int kVideoPresses = 3;

  void OnStart() override;
  void RateUs();
  void FollowInstagram();
  void FollowTwitter();
  void DailyCoin();
  void WatchVideo();
  void ExtraAnim();
  void ExtraAnimTers();
  /// Slide in.
  kx::Routine Example2();
  /// Slide out.
  kx::Routine Example();

 private:
  void Reward(const Korvex::StoreLink* link, int coins, std::string_view doneKey,
              kx::Ref<kx::SceneObject>& marker);
  void PlayClick();
  void ShowCoins();
  void SetButtons(bool interactable);
};
