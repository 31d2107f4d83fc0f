/*
 * Switches the menu between its panels by showing and hiding scene objects, and handles the store
 * link and the exit. No field records the current panel, so each method must hide the panels that
 * may be up when it is called.
 */
#include "game/menu/MenuPreview.h"

#include "engine/platform/Application.h"
#include "game/flow/Shown.h"
#include "game/menu/MenuText.h"
#include "game/menu/SaveLoad.h"

namespace Korvex {

void MenuPreview::OnCreate() {
  SetShown(_homePreview, true);
  SetShown(_settingsPreview, false);
  SetShown(_buyWeaponPreview, true);
  SetShown(_locationPreview, true);
  SetShown(_downloadingPreview, false);
}

void MenuPreview::Click() {
  if (kx::AudioSource* c = _click.Get()) {
    c->Play();
  }
}

void MenuPreview::LocationPreviewOn() {
  Click();
  SetShown(_locationPreview, true);
  SetShown(_homePreview, false);
  SetShown(_buyWeaponPreview, false);
}

void MenuPreview::SettingsPreviewOn() {
  Click();
  // Only home is hidden here; the location and shop panels keep the state they had.
  SetShown(_homePreview, false);
  SetShown(_settingsPreview, true);
}

void MenuPreview::BuyWeaponPreviewOn() {
  Click();
  SetShown(_locationPreview, false);
  SetShown(_buyWeaponPreview, true);
  SetShown(_homePreview, false);
  SetShown(_downloadingPreview, false);
}

void MenuPreview::HomePreviewOn() {
  Click();
  SetShown(_homePreview, true);
  SetShown(_locationPreview, false);
  SetShown(_settingsPreview, false);
  SetShown(_buyWeaponPreview, false);
}

void MenuPreview::Moregames() {
  Click();
  OpenStoreLink(StoreLink::DeveloperPage);
}

void MenuPreview::Exit() {
  Click();
  // A failed save has its line; the player still gets out of the game.
  SaveLoad::SavePlayerPreferences();
  // The save is called before the quit, which may leave no later moment for it.
  kx::Application::Quit();
}

}  // namespace Korvex
