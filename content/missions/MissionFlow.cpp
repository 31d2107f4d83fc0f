#include "content/missions/MissionFlow.h"

#include <functional>
#include <memory>
#include <string>

#include "content/ExecutionOrder.h"
#include "content/audio/GameSounds.h"
#include "content/effects/ParticlePresets.h"
#include "content/military/PlayRig.h"
#include "content/missions/CameraFollower.h"
#include "content/missions/MissionMusic.h"
#include "content/ui/UiKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Cursor.h"
#include "engine/platform/Input.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/menu/WannaRateUs.h"
#include "game/missions/Finish.h"
#include "game/missions/FinishMenu.h"
#include "game/missions/LevelsOyun.h"
#include "game/missions/test.h"

namespace content {

namespace {
using kx::Vec2;

// The mission is set up before anything else starts, so the camera and the soldiers begin
// where the mission puts the player.
constexpr int kMissionSetUp = order::kInput - 100;
// Above the HUD: its panels take the pointer first.
constexpr int kCanvasOrder = 10;
// The snowfall hangs this far above the view, a little ahead of it, and falls through it.
const kx::Vec3 kSnowAbove{0.0f, 8.0f, 0.0f};
constexpr float kSnowLead = 8.0f;
constexpr float kMusicVolume = 0.35f;

// One half of the info box's lower row: a caption and the label the set-up writes.
kx::UiText& InfoField(kx::Scene& scene, kx::UiRect& box, const char* name, const char* caption, float left) {
  kx::UiRect& half =
      ui::Element(scene, name, box, Vec2(left, 0), Vec2(left + 0.5f, 0), Vec2(0, 0), Vec2(0, 8), Vec2(0, 52));
  kx::UiRect& cap =
      ui::Element(scene, "Caption", half, Vec2(0), Vec2(0.45f, 1), Vec2(0.5f), Vec2(0), Vec2(0));
  ui::Label(scene, cap, caption, 26, kx::TextAlignH::Right).SetColor(ui::kAccent);
  kx::UiRect& value = ui::Element(scene, "Value", half, Vec2(0.5f, 0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
  return ui::Label(scene, value, "", 34, kx::TextAlignH::Left, kx::FontStyle::Bold);
}

// Title on top, kill target and reward below, at the top centre clear of the radar.
void BuildInfo(kx::Scene& scene, kx::Canvas& canvas, MissionFlow& flow) {
  kx::UiRect& box = ui::Element(scene, "MissionInfo", canvas, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0.5f, 1),
                                Vec2(0, -20), Vec2(480, 120));
  ui::Box(box, ui::kShade).SetRaycastTarget(false);
  kx::UiRect& head =
      ui::Element(scene, "Title", box, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, -6), Vec2(0, 56));
  flow.title = &ui::Label(scene, head, "", 44, kx::TextAlignH::Center, kx::FontStyle::Bold);
  flow.killTarget = &InfoField(scene, box, "Target", "Target", 0.0f);
  flow.reward = &InfoField(scene, box, "Reward", "Reward", 0.5f);
}

// A panel the player answers with the pointer frees the cursor the play had locked; the next
// scene locks it again.
class FreesCursor : public kx::Component {
 public:
  void OnEnable() override {
    kx::Cursor::SetLockState(kx::CursorLockMode::None);
    kx::Cursor::SetVisible(true);
  }
};

// The return key answers a prompt's main button, for players on a keyboard.
class AnswersReturn : public kx::Component {
 public:
  std::function<void()> answer;
  void OnUpdate() override {
    if (answer && kx::Input::GetKeyDown(kx::KeyCode::Return)) {
      answer();
    }
  }
};

struct Overlay {
  kx::SceneObject* root;
  kx::UiRect* panel;
};

// A full-screen shade with a centred panel and a title; hidden.
Overlay BuildOverlay(kx::Scene& scene, kx::Canvas& canvas, const char* name, const char* title,
                     const kx::Vec4& shade, const Vec2& size) {
  kx::UiRect& root = ui::Fill(scene, name, canvas);
  ui::Box(root, shade);
  kx::UiRect& panel = ui::Element(scene, "Panel", root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), size);
  ui::Box(panel, ui::kPanel);
  kx::UiRect& head =
      ui::Element(scene, "Title", panel, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, -30), Vec2(0, 90));
  ui::Label(scene, head, title, 60, kx::TextAlignH::Center, kx::FontStyle::Bold);
  root.Object().SetActive(false);
  return Overlay{&root.Object(), &panel};
}

kx::UiText& Line(kx::Scene& scene, kx::UiRect& panel, const char* text, float y) {
  kx::UiRect& r =
      ui::Element(scene, "Line", panel, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, y), Vec2(-60, 50));
  return ui::Label(scene, r, text, 34, kx::TextAlignH::Center);
}

void BuildFinishMenu(kx::Scene& scene, kx::Canvas& canvas, MissionFlow& flow) {
  Overlay menu = BuildOverlay(scene, canvas, "FinishMenu", "Mission complete", ui::kShade, Vec2(720, 500));
  const std::string paid = "+" + std::to_string(Korvex::kMissionPayment) + " coins";
  Line(scene, *menu.panel, paid.c_str(), -130).SetColor(ui::kAccent);
  LevelsOyun* levels = flow.levels;
  // Pays once: a second press before the scene reloads would pay the win twice.
  auto won = [levels, paid = std::make_shared<bool>(false)] {
    if (!*paid) {
      *paid = true;
      levels->LevelBasarili();
    }
  };
  ui::Button(scene, *menu.panel, "Continue", "Continue", Vec2(0.5f), Vec2(0, -20), Vec2(460, 90), won);
  menu.root->AddComponent<AnswersReturn>().answer = won;
  ui::Button(scene, *menu.panel, "Menu", "Menu", Vec2(0.5f), Vec2(0, -150), Vec2(460, 90),
             [levels] { levels->MainMenu(); });
  menu.root->AddComponent<FinishMenu>();
  menu.root->AddComponent<FreesCursor>();
  flow.finishMenu = menu.root;
}

void BuildRateUs(kx::Scene& scene, kx::Canvas& canvas, MissionFlow& flow) {
  Overlay prompt = BuildOverlay(scene, canvas, "RateUs", "Enjoying Korvex?", ui::kShade, Vec2(760, 420));
  Line(scene, *prompt.panel, "Tell us what you think in a rating.", -140);
  auto& rate = prompt.root->AddComponent<WannaRateUs>();
  prompt.root->AddComponent<FreesCursor>();
  kx::SceneObject* root = prompt.root;
  auto later = [&rate, root] {
    rate.Devam();
    root->SetActive(false);
    // Back to the play: the mouse looks again, as the pause's resume has it.
    if (CurrentControlScheme() == ControlScheme::KeyboardMouse) {
      kx::Cursor::SetLockState(kx::CursorLockMode::Locked);
      kx::Cursor::SetVisible(false);
    }
  };
  ui::Button(scene, *prompt.panel, "Later", "Later", Vec2(0.5f), Vec2(0, -90), Vec2(400, 90), later);
  prompt.root->AddComponent<AnswersReturn>().answer = later;
  flow.rateUs = prompt.root;
}

kx::SceneObject& MusicSource(kx::Scene& scene, const char* name, std::shared_ptr<kx::AudioClip> clip,
                             bool on) {
  auto& o = scene.CreateObject(name);
  // Shown once set up, so that the music source starts with its clip.
  o.SetActive(false);
  auto& source = o.AddComponent<kx::AudioSource>();
  source.SetClip(std::move(clip));
  source.SetLoop(true);
  source.SetSpatialBlend(0.0f);
  source.SetVolume(kMusicVolume);
  source.SetPlayOnCreate(true);
  o.SetActive(on);
  return o;
}

// Flakes fall from a sheet above the camera and drift with a light wind.
kx::SceneObject& BuildSnow(kx::Scene& scene) {
  auto& o = scene.CreateObject("Kar");
  o.SetActive(false);
  o.GetTransform().SetRotation(kx::Euler(90.0f, 0.0f, 0.0f));
  // Denser, bigger and longer-lived than the stock snow, so that flakes read on screen and
  // fall past the view before they fade.
  kx::ParticleSettings s = effects::Snow();
  s.maxParticles = 3600;
  s.rate = 400.0f;
  s.lifetimeMin = 8.0f;
  s.lifetimeMax = 9.0f;
  s.area = {32.0f, 0.0f, 32.0f};
  s.sizeStart = 0.14f;
  s.sizeEnd = 0.12f;
  o.AddComponent<kx::ParticleEffect>(s);
  o.AddComponent<missions::CameraFollower>(kSnowAbove, kSnowLead);
  return o;
}

}  // namespace

MissionFlow BuildMissionFlow(kx::Scene& scene, const MissionFlowParts& parts) {
  MissionFlow flow{};
  auto& canvas = scene.CreateObject("MissionHud").AddComponent<kx::Canvas>();
  canvas.SetSortOrder(kCanvasOrder);
  flow.canvas = &canvas;
  auto& object = scene.CreateObject("LevelsOyun");
  flow.levels = &object.AddComponent<LevelsOyun>();
  BuildInfo(scene, canvas, flow);
  BuildFinishMenu(scene, canvas, flow);
  BuildRateUs(scene, canvas, flow);
  flow.loading =
      BuildOverlay(scene, canvas, "Loading", "Loading...", kx::Vec4(0.0f, 0.0f, 0.0f, 0.92f), Vec2(720, 200))
          .root;
  flow.snow = &BuildSnow(scene);
  flow.music = &MusicSource(scene, "music", sounds::MusicLoop(), true);
  flow.snowMusic = &MusicSource(scene, "snowMusic", missions::SnowMusic(), false);

  LevelsOyun& levels = *flow.levels;
  levels.WannaRateUs = flow.rateUs;
  levels.player = parts.playerRoot;
  levels.levelBelirt = flow.title;
  levels.coin = flow.reward;
  levels.killedEnemy = flow.killTarget;
  levels.Kar = flow.snow;
  levels.music = flow.music;
  levels.snowMusic = flow.snowMusic;
  levels.loading = flow.loading;
  for (int n = 1; n <= Korvex::kMissionCount; ++n) {
    levels.Group(n) = parts.groups[static_cast<size_t>(n - 1)];
  }
  levels.SetExecutionOrder(kMissionSetUp);

  if (parts.playerRoot) {
    // Woken once wired: the facing is set on creation.
    auto& holder = scene.CreateObject("StartFacing", parts.playerRoot);
    holder.SetActive(false);
    flow.facing = &holder.AddComponent<test>();
    flow.facing->karakter = parts.playerRoot;
    holder.SetActive(true);
  }
  return flow;
}

kx::SceneObject& BuildFinishZone(kx::Scene& scene, kx::SceneObject& finishMenu, kx::Transform* parent,
                                 const kx::Vec3& position, const kx::Vec3& size) {
  auto& zone = scene.CreateObject("FinishZone", parent);
  zone.SetActive(false);
  zone.GetTransform().SetLocalPosition(position);
  auto& box = zone.AddComponent<kx::BoxCollider>();
  box.SetSize(size);
  box.SetTrigger(true);
  zone.AddComponent<Finish>().finishMenu = &finishMenu;
  return zone;
}

}  // namespace content
