#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiText.h"

/// The menu's sound switch (every sound of the game) and music switch (the menu music).
class Genel : public kx::Component {
 public:
  kx::Ref<kx::AudioSource> tick;
  kx::Ref<kx::AudioSource> muzikSes;
  kx::Ref<kx::UiText> butontext1;
  kx::Ref<kx::UiText> butontext2;
  bool ses = false;
  bool musicc = false;

  /// Music plays at this volume while on.
  static constexpr float kMusicVolume = 0.3f;

  void OnStart() override;
  void Sound();
  void Music();

 private:
  void ShowSound(bool off);
  void ShowMusic(bool off);
};
