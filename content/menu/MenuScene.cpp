/*
 * Assembles the main menu scene: the view behind the panels, the sound sources, the canvas and the
 * panels with their components. BuildMenuParts passes one MenuParts through the builders, each
 * adding what later ones read, so the order of its calls matters. The buttons mostly call the
 * shared MenuPreview, which gets its panels only after they have all been built. Handlers hold
 * plain addresses of components, so those components must live as long as the buttons do.
 */
#include "content/menu/MenuScene.h"

#include <string>

#include "content/menu/LocationPicture.h"
#include "content/menu/MenuKit.h"
#include "content/menu/MenuPanels.h"
#include "content/menu/OptionsPanel.h"
#include "content/ui/OptionsApplier.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"
#include "game/menu/Fps.h"
#include "game/menu/FpsBelirt.h"
#include "game/menu/Genel.h"
#include "game/menu/LocationInformation.h"
#include "game/menu/LocationPreview.h"
#include "game/menu/MenuPreview.h"
#include "game/menu/SaveLoad.h"
#include "game/menu/SettingsPreview.h"

namespace content {

namespace {
using kx::Vec2;
using kx::Vec3;
using kx::Vec4;

// The alpha sets how much of the stage shows through: 45 percent behind home, 12 percent behind
// the denser panels.
const Vec4 kHomeShade{0.02f, 0.04f, 0.06f, 0.55f};
const Vec4 kPanelShade{0.03f, 0.05f, 0.07f, 0.88f};
const Vec2 kWide{520, 84};
const Vec2 kSmall{300, 90};

// The stand's view: the guns turn in front of the camera, a little below its eye.
void BuildStage(kx::Scene& scene) {
  // This is a reference, so the writes below change the scene's own settings and nothing has to be
  // handed back.
  kx::RenderSettings& look = scene.System<kx::RenderScene>().Settings();
  look.skyHorizon = Vec3(0.42f, 0.46f, 0.50f);
  look.skyZenith = Vec3(0.10f, 0.13f, 0.18f);
  look.ambientLight = Vec3(0.45f, 0.45f, 0.48f);
  auto& eye = scene.CreateObject("MenuCamera");
  eye.SetTag("MainCamera");
  eye.GetTransform().SetPosition(Vec3(0.0f, 0.25f, -1.9f));
  // The direction falls 0.1 over 1.9 units, a tilt of about 3 degrees, so the middle of the view
  // passes y 0.15 at z 0.
  eye.GetTransform().SetRotation(kx::LookRotation(Vec3(0.0f, -0.1f, 1.9f)));
  auto& camera = eye.AddComponent<kx::Camera>();
  camera.SetFieldOfView(40.0f);
  camera.SetNearPlane(0.05f);
  camera.SetFarPlane(50.0f);
  auto& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetRotation(kx::Euler(45.0f, 30.0f, 0.0f));
  auto& light = sun.AddComponent<kx::DirectionalLight>();
  light.SetIntensity(1.1f);
  light.SetShadows(false);
}

// Needs parts.menu to be set already. Leaves parts.switches and parts.coins behind; the extras
// panel reads the latter.
kx::SceneObject& BuildHome(kx::Scene& scene, kx::Canvas& canvas, MenuParts& parts, kx::AudioSource& click,
                           kx::AudioSource& music) {
  kx::UiRect& home = menu::Panel(scene, canvas, "Home", kHomeShade);
  menu::TextAt(scene, home, "GameTitle", "KORVEX", 150, Vec2(0.5f, 1), Vec2(0, -160), Vec2(1200, 170))
      .SetStyle(kx::FontStyle::Bold);
  menu::TextAt(scene, home, "Tagline", "Forty missions. One soldier.", 40, Vec2(0.5f, 1), Vec2(0, -265),
               Vec2(1200, 60))
      .SetColor(ui::kAccent);
  // The handlers copy this pointer instead of capturing parts, which is a local of BuildMenuParts
  // and may be gone when a button is clicked.
  Korvex::MenuPreview* m = parts.menu;
  // The column steps by 100 units with buttons 84 high, leaving 16 between them. The slot at y
  // -100 stays free here because BuildExtras puts its opening button there.
  menu::MenuButton(scene, home, "PlayButton", "Play", Vec2(0.5f), Vec2(0, 100), kWide,
                   [m] { m->LocationPreviewOn(); });
  menu::MenuButton(scene, home, "SettingsButton", "Settings", Vec2(0.5f), Vec2(0, 0), kWide,
                   [m] { m->SettingsPreviewOn(); });
  menu::MenuButton(scene, home, "MoreGamesButton", "More games", Vec2(0.5f), Vec2(0, -200), kWide,
                   [m] { m->Moregames(); });
  menu::MenuButton(scene, home, "ExitButton", "Exit", Vec2(0.5f), Vec2(0, -300), kWide, [m] { m->Exit(); });

  // Coins at the top right.
  kx::UiText& coins = menu::CoinBox(scene, home);

  // The sound and music switches at the bottom left.
  auto& genel = home.Object().AddComponent<Genel>();
  genel.tick = &click;
  genel.muzikSes = &music;
  // Capturing the local reference binds the handler to the component itself, so it stays valid
  // after this function returns.
  kx::SceneObject& sound = menu::MenuButton(scene, home, "SoundButton", "Sounds: ON", Vec2(0, 0),
                                            Vec2(250, 190), Vec2(400, 90), [&genel] { genel.Sound(); });
  kx::SceneObject& musicButton = menu::MenuButton(scene, home, "MusicButton", "Music: ON", Vec2(0, 0),
                                                  Vec2(250, 80), Vec2(400, 90), [&genel] { genel.Music(); });
  // Relies on the label being the button's first child; a child placed ahead of it would hand
  // Genel the wrong object.
  genel.butontext1 = sound.GetTransform().Children()[0]->Object().GetComponent<kx::UiText>();
  genel.butontext2 = musicButton.GetTransform().Children()[0]->Object().GetComponent<kx::UiText>();
  parts.switches = &genel;

  auto& fps = home.Object().AddComponent<Fps>();
  fps.coin = &coins;
  parts.coins = &fps;
  return home.Object();
}

// The panel carries two components, SettingsPreview for the touch sensitivities and OptionsPanel
// for the other pages. Both must exist before BuildOptionPages, which receives them together, and
// parts.applier must be set by then.
kx::SceneObject& BuildSettings(kx::Scene& scene, kx::Canvas& canvas, MenuParts& parts,
                               kx::AudioSource& click) {
  kx::UiRect& panel = menu::Panel(scene, canvas, "Settings", kPanelShade);
  menu::Title(scene, panel, "Settings");
  auto& settings = panel.Object().AddComponent<Korvex::SettingsPreview>();
  settings._click = &click;
  auto& options = panel.Object().AddComponent<OptionsPanel>();
  options._click = &click;
  options._applier = parts.applier;
  menu::BuildOptionPages(scene, panel, options, settings);

  Korvex::MenuPreview* m = parts.menu;
  // Back keeps the changes: they are saved before the home panel shows.
  menu::MenuButton(scene, panel, "BackButton", "Back", Vec2(0.5f, 0), Vec2(-240, 110), kSmall, [m] {
    Korvex::SaveLoad::SavePlayerPreferences();
    m->HomePreviewOn();
  });
  // Undo has to reach both components. ShowValues comes second so that it runs on the state
  // DevamEt has left.
  menu::MenuButton(scene, panel, "UndoButton", "Undo", Vec2(0.5f, 0), Vec2(240, 110), kSmall,
                   [&settings, &options] {
                     settings.DevamEt();
                     options.ShowValues();
                   });
  parts.settings = &settings;
  parts.options = &options;
  return panel.Object();
}

kx::SceneObject& BuildLocations(kx::Scene& scene, kx::Canvas& canvas, MenuParts& parts,
                                kx::AudioSource& click) {
  kx::UiRect& panel = menu::Panel(scene, canvas, "Locations", kPanelShade);
  menu::Title(scene, panel, "Choose a location");
  auto& chooser = panel.Object().AddComponent<Korvex::LocationPreview>();
  chooser._click = &click;
  chooser._menuScript = parts.menu;

  // The entry has no shade of its own; it groups the picture and name of one location so that they
  // can be shown or hidden together. A further location needs its own entry with a
  // LocationInformation, added to _locations.
  kx::UiRect& entry = ui::Fill(scene, "MilitaryZone", panel);
  auto& info = entry.Object().AddComponent<Korvex::LocationInformation>();
  kx::SceneObject& picture = menu::BuildLocationPicture(scene, entry);
  menu::TextAt(scene, entry, "Name", "Military zone", 52, Vec2(0.5f), Vec2(0, -230), Vec2(960, 70))
      .SetStyle(kx::FontStyle::Bold);
  info._availableSceneImage = &picture;
  info._sceneIndex = 1;
  info._information = "A valley with a base, a village and a snowy pass. 40 missions.";
  chooser._locations.emplace_back(&entry.Object());

  // The line hangs on the panel and not on the entry, so one text serves every location. It spans
  // y -270 to -330, just under the name, which ends at -265.
  chooser._locationInformationText =
      &menu::TextAt(scene, panel, "Information", "", 36, Vec2(0.5f), Vec2(0, -300), Vec2(1400, 60));
  Korvex::LocationPreview* c = &chooser;
  // With centres 600 units out and a width of 120, the arrows' inner edges lie at 540, clear of a
  // centred picture 960 wide, whose edges are at 480.
  chooser._previousButton = &menu::MenuButton(scene, panel, "PreviousLocation", "<", Vec2(0.5f),
                                              Vec2(-600, 60), Vec2(120, 160), [c] { c->PreviousLocation(); });
  chooser._nextButton = &menu::MenuButton(scene, panel, "NextLocation", ">", Vec2(0.5f), Vec2(600, 60),
                                          Vec2(120, 160), [c] { c->NextLocation(); });
  Korvex::MenuPreview* m = parts.menu;
  menu::MenuButton(scene, panel, "BackButton", "Back", Vec2(0.5f, 0), Vec2(-300, 100), kSmall,
                   [m] { m->HomePreviewOn(); });
  menu::MenuButton(scene, panel, "ChooseLocation", "Choose", Vec2(0.5f, 0), Vec2(300, 100), kSmall,
                   [c] { c->ShowBuyWeaponPreview(); });
  parts.locations = &chooser;
  return panel.Object();
}

kx::SceneObject& BuildLoading(kx::Scene& scene, kx::Canvas& canvas) {
  kx::UiRect& panel = menu::Panel(scene, canvas, "Loading", Vec4(0.0f, 0.0f, 0.0f, 0.94f));
  menu::TextAt(scene, panel, "Text", "Loading...", 64, Vec2(0.5f), Vec2(0), Vec2(900, 100));
  return panel.Object();
}

}  // namespace

// The returned parts point at objects that belong to the scene, so they are usable only while the
// scene keeps those objects.
MenuParts BuildMenuParts(kx::Scene& scene) {
  MenuParts parts;
  BuildStage(scene);
  kx::AudioSource& click = menu::Sound(scene, "Click", false);
  kx::AudioSource& music = menu::Sound(scene, "MenuMusic", true);
  music.SetVolume(Genel::kMusicVolume);
  music.SetKind(kx::SoundKind::Music);
  music.SetPlayOnCreate(true);
  scene.CreateObject("FpsBelirt").AddComponent<FpsBelirt>();
  // After the frame pacing of FpsBelirt: the player's cap wins.
  parts.applier = &AddOptionsApplier(scene);

  auto& canvas = scene.CreateObject("MenuCanvas").AddComponent<kx::Canvas>();
  parts.canvas = &canvas;
  // Created before the panels because their builders copy parts.menu into button handlers. Its own
  // panel fields are filled at the end of this function, so no panel switch may be asked of it
  // while building.
  auto& switcher = scene.CreateObject("MenuPreview").AddComponent<Korvex::MenuPreview>();
  switcher._click = &click;
  parts.menu = &switcher;

  parts.home = &BuildHome(scene, canvas, parts, click, music);
  parts.settingsPanel = &BuildSettings(scene, canvas, parts, click);
  parts.locationPanel = &BuildLocations(scene, canvas, parts, click);
  parts.shopPanel = &menu::BuildShop(scene, canvas, parts, click);
  parts.missionPanel = &menu::BuildMissionSelect(scene, canvas, parts);
  // Must follow home, where it adds a button and looks up PlayButton. It also copies the coin
  // texts out of parts.coins, so a text assigned there later would miss the refresh after a
  // reward.
  parts.extrasPanel = &menu::BuildExtras(scene, canvas, parts, click);
  parts.loadingPanel = &BuildLoading(scene, canvas);

  // The mission and extras panels are not handed over here; the extras button activates its panel
  // itself.
  switcher._homePreview = parts.home;
  switcher._settingsPreview = parts.settingsPanel;
  switcher._locationPreview = parts.locationPanel;
  switcher._buyWeaponPreview = parts.shopPanel;
  switcher._downloadingPreview = parts.loadingPanel;
  return parts;
}

// The parts can be dropped: the scene holds the objects, and the handlers keep the component
// addresses they need.
void BuildMenu(kx::Scene& scene) { BuildMenuParts(scene); }

}  // namespace content
