/*
 * Pages through a list of locations, showing one entry with its picture and text, and records the
 * scene index of the chosen one before turning the menu to the shop. _currentLocation is the
 * shared state: the paging methods change it and UpdateLocation redraws the panel from it.
 */
#include "game/menu/LocationPreview.h"

#include <string>

#include "engine/core/Log.h"
#include "game/flow/Shown.h"
#include "game/menu/LocationInformation.h"
#include "game/menu/MenuPreview.h"

namespace Korvex {

void LocationPreview::OnValidate() {
  for (size_t i = 0; i < _locations.size(); ++i) {
    kx::SceneObject* entry = _locations[i].Get();
    if (entry && !entry->GetComponent<LocationInformation>()) {
      kx::Log::Error("LocationPreview: Location element " + std::to_string(i) +
                     " does not have LocationInformation script.");
      // The slot is emptied, not erased, so the later entries keep their indices; the other
      // methods test for an empty slot.
      _locations[i] = nullptr;
    }
  }
}

void LocationPreview::OnStart() {
  _currentLocation = 0;
  UpdateLocation();
  Object().SetActive(false);
}

void LocationPreview::Click() {
  if (kx::AudioSource* c = _click.Get()) {
    c->Play();
  }
}

void LocationPreview::UpdateLocation() {
  // The entries go off first, so the one left from the last page does not stay beside the new one.
  SetAllShown(_locations, false);
  const int count = static_cast<int>(_locations.size());
  if (_currentLocation >= 0 && _currentLocation < count) {
    if (kx::SceneObject* entry = _locations[static_cast<size_t>(_currentLocation)].Get()) {
      entry->SetActive(true);
      if (auto* info = entry->GetComponent<LocationInformation>()) {
        if (kx::SceneObject* image = info->AvailableSceneImage()) {
          image->SetActive(true);
        }
        if (kx::UiText* text = _locationInformationText.Get()) {
          text->SetText(info->Information());
        }
      }
    }
  }
  SetShown(_previousButton, true);
  SetShown(_nextButton, true);
  if (_currentLocation == 0) {
    SetShown(_previousButton, false);
  } else if (_currentLocation == count - 1) {
    SetShown(_nextButton, false);
  }
}

void LocationPreview::NextLocation() {
  const int count = static_cast<int>(_locations.size());
  _currentLocation = _currentLocation + 1 >= count ? 0 : _currentLocation + 1;
  UpdateLocation();
  Click();
}

void LocationPreview::PreviousLocation() {
  const int count = static_cast<int>(_locations.size());
  // With three entries, 0 goes back to 2. With an empty list this gives -1, which the next test
  // turns to 0.
  _currentLocation = _currentLocation == 0 ? count - 1 : _currentLocation - 1;
  if (_currentLocation < 0) {
    _currentLocation = 0;
  }
  UpdateLocation();
  Click();
}

void LocationPreview::ShowBuyWeaponPreview() {
  Click();
  const size_t i = static_cast<size_t>(_currentLocation);
  if (i < _locations.size() && _locations[i]) {
    if (auto* info = _locations[i]->GetComponent<LocationInformation>()) {
      // An empty slot or an index past the list keeps the scene chosen earlier, and the shop opens
      // all the same.
      _downloadedScene = info->SceneIndex();
    }
  }
  if (MenuPreview* menu = _menuScript.Get()) {
    menu->BuyWeaponPreviewOn();
  }
}

}  // namespace Korvex
