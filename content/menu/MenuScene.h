#pragma once

#include <array>

namespace kx {
class Canvas;
class Scene;
class SceneObject;
class UiText;
}  // namespace kx

class Extra;
class Fps;
class Genel;
class LevelsScript;

namespace Korvex {
class BoughtWeaponPreview;
class LocationPreview;
class MenuPreview;
class SettingsPreview;
}  // namespace Korvex

namespace content {

class OptionsApplier;
class OptionsPanel;

/// Build index of the menu scene, where the game opens.
inline constexpr int kMenuBuildIndex = 0;

/// The menu's parts, for tests and the runner.
struct MenuParts {
  kx::Canvas* canvas = nullptr;
  Korvex::MenuPreview* menu = nullptr;
  Korvex::SettingsPreview* settings = nullptr;
  OptionsPanel* options = nullptr;
  OptionsApplier* applier = nullptr;
  Korvex::LocationPreview* locations = nullptr;
  Korvex::BoughtWeaponPreview* shop = nullptr;
  LevelsScript* missions = nullptr;
  Extra* extras = nullptr;
  Genel* switches = nullptr;
  Fps* coins = nullptr;
  kx::SceneObject* home = nullptr;
  kx::SceneObject* settingsPanel = nullptr;
  kx::SceneObject* locationPanel = nullptr;
  kx::SceneObject* shopPanel = nullptr;
  kx::SceneObject* missionPanel = nullptr;
  kx::SceneObject* extrasPanel = nullptr;
  kx::SceneObject* loadingPanel = nullptr;
};

/// Builds the scene "Menu": home, settings, location chooser, weapon shop with the guns
/// turning on a stand, mission select, extras, loading panel, click sounds and music.
MenuParts BuildMenuParts(kx::Scene& scene);
/// The scene builder registered under "Menu".
void BuildMenu(kx::Scene& scene);

}  // namespace content
