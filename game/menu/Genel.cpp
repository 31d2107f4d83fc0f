/*
 * Keeps the sound and music switches in step with the labels, the volumes and the stored settings.
 * ShowSound and ShowMusic apply a state; Sound and Music flip it, apply it and store it.
 */
#include "game/menu/Genel.h"

#include "engine/audio/Listener.h"
#include "engine/storage/StoredSettings.h"
#include "game/menu/StoredKeys.h"

namespace keys = Korvex::StoredKeys;

void Genel::OnStart() {
  // The stored flag means off: 1 mutes, and any other value leaves the sound on.
  ShowSound(kx::StoredSettings::GetInt(keys::kSesler) == 1);
  ShowMusic(kx::StoredSettings::GetInt(keys::kMusics) == 1);
}

void Genel::ShowSound(bool off) {
  if (kx::UiText* t = butontext1.Get()) {
    t->SetText(off ? "Sounds: OFF" : "Sounds: ON");
  }
  kx::Listener::SetVolume(off ? 0.0f : 1.0f);
  ses = off;
}

void Genel::ShowMusic(bool off) {
  if (kx::UiText* t = butontext2.Get()) {
    t->SetText(off ? "Music: OFF" : "Music: ON");
  }
  if (kx::AudioSource* m = muzikSes.Get()) {
    m->SetVolume(off ? 0.0f : kMusicVolume);
  }
  musicc = off;
}

void Genel::Sound() {
  if (kx::AudioSource* t = tick.Get()) {
    t->Play();
  }
  const bool off = !ses;
  ShowSound(off);
  kx::StoredSettings::SetInt(keys::kSesler, off ? 1 : 0);
}

void Genel::Music() {
  if (kx::AudioSource* t = tick.Get()) {
    t->Play();
  }
  const bool off = !musicc;
  ShowMusic(off);
  kx::StoredSettings::SetInt(keys::kMusics, off ? 1 : 0);
}
