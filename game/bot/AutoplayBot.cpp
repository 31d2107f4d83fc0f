#include "game/bot/AutoplayBot.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TraceWriter.h"
#include "engine/navigation/NavMeshScene.h"
#include "engine/physics/Physics.h"
#include "engine/platform/InputEvent.h"
#include "engine/platform/InputState.h"
#include "engine/platform/PlatformService.h"
#include "engine/render/Camera.h"
#include "game/camera/TPSCamera.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/flow/Tags.h"
#include "game/input/DesktopInputController.h"
#include "game/input/PadInput.h"
#include "game/missions/Level2Heli.h"
#include "game/player/PlayerBehaviour.h"
#include "game/player/PlayerHP.h"
#include "game/weapons/PlayerWeapon.h"

namespace Korvex {

namespace {
// Where on a soldier the bot aims, above his feet, metres.
constexpr float kChestHeight = 1.3f;
constexpr float kHeadHeight = 1.65f;
// The longest sight line the bot tests, metres.
constexpr float kSightRange = 300.0f;
// Taps (reload, crouch, use, jump) are spaced so each is taken as its own press, seconds.
constexpr float kTapSpacing = 0.3f;
// Moving less than this in kStuckSeconds while the stick is pushed means the way is blocked.
constexpr float kStuckMetres = 0.4f;
constexpr float kStuckSeconds = 1.5f;
// Sooner than that, a sideways step that gets nowhere turns the other way.
constexpr float kBlockedSeconds = 0.4f;
constexpr int kMaxSoldiers = 256;
constexpr int kMaxCorners = 256;
}  // namespace

void AutoplayBot::OnStart() {
  kx::Scene& scene = GetScene();
  _player = scene.FindComponentWithTag<PlayerBehaviour>(Tags::Player);
  if (!_player) {
    kx::Log::Error("AutoplayBot: no PlayerBehaviour found in the game.");
    return;
  }
  _playerHp = _player->Object().GetComponent<PlayerHP>();
  _camera = _player->CameraBehaviour();
  _input = scene.FindObjectOfType<DesktopInputController>();
  if (kx::Engine::HasCurrent()) {
    _platform = kx::Engine::Current().Service<kx::PlatformService>();
  }
  if (!_camera || !_input || !_platform) {
    kx::Log::Error(
        "AutoplayBot: the bot needs the camera, the keyboard and mouse controls and the platform.");
    return;
  }
  _shootingLayers = _input->_shootingLayers;
  // Baked as the scene starts; a scene without one leaves the bot walking straight.
  _navigation = scene.FindSystem<kx::NavMeshScene>();
  _found.reserve(kMaxSoldiers);
  _soldiers.reserve(kMaxSoldiers);
  _views.reserve(kMaxSoldiers);
  _corners.reserve(kMaxCorners);
  FindMissionObjects();
  GatherSoldiers();
  _startTime = kx::Time::GameTime();
  _stuckFrom = _player->GetTransform().Position();
  _ready = true;
}

void AutoplayBot::FindMissionObjects() {
  // Found once by kind: the finish menus whose showing is the win, and the finish zones
  // that lead to them. Missions add their own prompts through AddUsePrompt.
  for (kx::Component* c : GetScene().AllComponents()) {
    const std::string kind = c->TypeName();
    if (kind == "FinishMenu") {
      AddFinishMenu(c->Object());
    } else if (kind == "Finish") {
      AddGoal(c->Object());
    } else if (auto* board = dynamic_cast<Level2Heli*>(c)) {
      // The boarding door is a place to go once shown, and its prompt is answered with use.
      AddGoal(board->Object());
      if (kx::SceneObject* prompt = board->bin.Get()) {
        AddUsePrompt(*prompt);
      }
    } else if (kind == "WannaRateUs") {
      _modalPrompts.emplace_back(&c->Object());
    }
  }
}

void AutoplayBot::GatherSoldiers() {
  _found.clear();
  GetScene().FindObjectsOfType<EnemyBehaviour>(_found);
  _soldiers.clear();
  for (EnemyBehaviour* e : _found) {
    _soldiers.emplace_back(e);
  }
}

bool AutoplayBot::SoldierAlive(const EnemyBehaviour* soldier) const {
  return soldier && soldier->Object().ActiveInHierarchy() && soldier->IsAlive() && soldier->HP() > 0.0f;
}

bool AutoplayBot::AnyShown(const std::vector<kx::Ref<kx::SceneObject>>& objects, kx::Vec3* where) {
  for (const auto& o : objects) {
    if (o && o->ActiveInHierarchy()) {
      if (where) {
        *where = o->GetTransform().Position();
      }
      return true;
    }
  }
  return false;
}

bool AutoplayBot::Clear(const kx::Vec3& from, const kx::Vec3& to, const kx::SceneObject& soldier) const {
  kx::RaycastHit hit;
  return !kx::Physics::Linecast(from, to, hit, _shootingLayers) || Hits(hit.object, soldier);
}

bool AutoplayBot::Hits(const kx::SceneObject* hit, const kx::SceneObject& soldier) const {
  // Hit zones are colliders on the soldier's bones, below his root.
  for (const kx::Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) {
    if (&t->Object() == &soldier) {
      return true;
    }
  }
  return false;
}

void AutoplayBot::Plan(const kx::Vec3& destination, bool force) {
  const kx::Vec3 moved = destination - _plannedFor;
  if (!force && _replanClock > 0.0f && moved.x * moved.x + moved.z * moved.z < 1.0f) {
    return;
  }
  _replanClock = _replanSeconds;
  _plannedFor = destination;
  _corners.clear();
  _corner = 0;
  const kx::NavMeshScene* nav = _navigation;
  if (nav && nav->Mesh()) {
    // A partial path still leads toward him; no path leaves the corners empty.
    nav->FindPath(_player->GetTransform().Position(), destination, _corners);
  }
}

kx::Vec3 AutoplayBot::SteerPoint(const kx::Vec3& destination) {
  const kx::Vec3 at = _player->GetTransform().Position();
  const float reach = _brain._settings.cornerReach;
  while (_corner < _corners.size()) {
    const kx::Vec3 d = _corners[_corner] - at;
    if (d.x * d.x + d.z * d.z > reach * reach) {
      return _corners[_corner];
    }
    ++_corner;
  }
  return destination;
}

void AutoplayBot::Sense(BotSenses& s) {
  PlayerBehaviour& player = *_player;
  s.dt = kx::Time::DeltaTime();
  s.playerPosition = player.GetTransform().Position();
  s.health = Health();
  s.view = kx::Vec2(_camera->_newX, _camera->_newY);
  s.crouching = player._isCrouching;
  s.blocked = _stuckClock > kBlockedSeconds;
  if (const PlayerWeapon* gun = player.CurrentWeaponBehaviour()) {
    s.bulletsInMag = gun->BulletsInMag();
    s.magCapacity = gun->MagCapacity();
    s.bulletsAmount = gun->BulletsAmount();
    s.reloading = player._isReloading || gun->IsReloading();
  }
  if (s.bulletsInMag <= 0 && s.bulletsAmount <= 0) {
    s.loadedWeapon = LoadedWeapon();
  }
  s.promptShown = AnyShown(_usePrompts);

  const kx::Transform* cam = _camera->_mainCamera ? &_camera->_mainCamera->GetTransform() : nullptr;
  s.cameraPosition = cam ? cam->Position() : s.playerPosition;

  _views.clear();
  int current = -1;
  kx::RaycastHit hit;
  for (const auto& e : _soldiers) {
    BotSoldier v{e ? e->GetTransform().Position() : kx::Vec3(0.0f), SoldierAlive(e.Get())};
    if (v.alive) {
      // What a player sees on the screen: a soldier with nothing between him and the view.
      const kx::Vec3 d = v.position - s.cameraPosition;
      v.seen = d.x * d.x + d.y * d.y + d.z * d.z < kSightRange * kSightRange &&
               (Clear(s.cameraPosition, v.position + kx::Vec3(0.0f, kChestHeight, 0.0f), e->Object()) ||
                Clear(s.cameraPosition, v.position + kx::Vec3(0.0f, kHeadHeight, 0.0f), e->Object()));
    }
    if (e.Get() == _target.Get()) {
      current = static_cast<int>(_views.size());
    }
    _views.push_back(v);
  }
  const int picked = BotBrain::PickTarget(s.playerPosition, _views, current, _brain._settings.engageRange);
  EnemyBehaviour* target = picked >= 0 ? _soldiers[static_cast<size_t>(picked)].Get() : nullptr;
  if (target != _target.Get()) {
    _target = target;
    _replanClock = 0.0f;
  }
  if (!target) {
    s.hasGoal = AnyShown(_goals, &s.goal);
    if (s.hasGoal) {
      Plan(s.goal, false);
      s.steerPoint = SteerPoint(s.goal);
    }
    return;
  }
  s.hasTarget = true;
  const kx::Vec3 feet = target->GetTransform().Position();
  Plan(feet, false);
  s.steerPoint = SteerPoint(feet);

  // The rounds leave from the muzzle, lower than the view: over a crest the view clears and
  // they strike the ground, which a player sees and so moves on.
  const PlayerWeapon* gun = player.CurrentWeaponBehaviour();
  const kx::Transform* muzzle = gun ? gun->_bulletPosition.Get() : nullptr;
  const kx::Vec3 from = muzzle ? muzzle->Position() : s.cameraPosition;
  // At his chest, or at his head when only that shows over his cover.
  s.targetChest = feet + kx::Vec3(0.0f, kChestHeight, 0.0f);
  s.lineOfSight = Clear(s.cameraPosition, s.targetChest, target->Object()) &&
                  Clear(from, s.targetChest, target->Object());
  const kx::Vec3 head = feet + kx::Vec3(0.0f, kHeadHeight, 0.0f);
  if (!s.lineOfSight && Clear(s.cameraPosition, head, target->Object()) &&
      Clear(from, head, target->Object())) {
    s.targetChest = head;
    s.lineOfSight = true;
  }
  if (cam && kx::Physics::Raycast(s.cameraPosition, cam->Forward(), hit, kSightRange, _shootingLayers)) {
    s.crosshairOnTarget = Hits(hit.object, target->Object());
  }
}

int AutoplayBot::LoadedWeapon() const {
  // Looked for only once the gun in hand is dry, which is seldom.
  const auto& guns = _player->WeaponSettings().AllWeapons();
  int best = -1;
  int most = 0;
  for (size_t i = 0; i < guns.size() && i < 9; ++i) {
    const PlayerWeapon* gun = guns[i] ? guns[i]->GetComponent<PlayerWeapon>() : nullptr;
    const int rounds = gun ? gun->BulletsInMag() + gun->BulletsAmount() : 0;
    if (rounds > most) {
      most = rounds;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void AutoplayBot::CountShots() {
  const PlayerWeapon* gun = _player->CurrentWeaponBehaviour();
  const int mag = gun ? gun->BulletsInMag() : 0;
  // A round gone from the same magazine is a shot; a new gun or a reload is not.
  if (gun == _lastWeapon && mag < _lastMag) {
    _shots += _lastMag - mag;
  }
  _lastWeapon = gun;
  _lastMag = mag;
}

void AutoplayBot::Send(const BotIntent& intent) {
  kx::PlatformService& p = *_platform;
  // The stick's dead zone is undone, so the player gets the push the bot chose.
  kx::Vec2 stick(0.0f);
  const float length = std::sqrt(intent.move.x * intent.move.x + intent.move.y * intent.move.y);
  if (length > 1e-3f) {
    const float travel = PadInput::kMoveDeadZone + (1.0f - PadInput::kMoveDeadZone) * std::fmin(length, 1.0f);
    stick = intent.move / length * travel;
  }
  if (std::fabs(stick.x - _stick.x) > 1e-3f) {
    p.Inject(kx::InputEvent::PadAxisEvent(kx::PadAxis::LeftX, stick.x));
  }
  if (std::fabs(stick.y - _stick.y) > 1e-3f) {
    p.Inject(kx::InputEvent::PadAxisEvent(kx::PadAxis::LeftY, -stick.y));
  }
  _stick = stick;

  // The camera turns by the mouse axis times the sensitivity, degrees a pixel.
  const float degreesPerPixel = kx::InputState::kMouseAxisScale * _input->_mouseSensitivity;
  if (degreesPerPixel > 0.0f && (intent.turn.x != 0.0f || intent.turn.y != 0.0f)) {
    // A player who inverted the mouse moves it the other way for the same turn.
    const float up = _input->_invertMouseY ? -1.0f : 1.0f;
    p.Inject(
        kx::InputEvent::MouseEvent(intent.turn.x / degreesPerPixel, up * intent.turn.y / degreesPerPixel));
  }
  if (intent.fire != _fireHeld) {
    p.Inject(kx::InputEvent::ButtonEvent(0, intent.fire));
    _fireHeld = intent.fire;
  }
  if (intent.run != _runHeld) {
    p.Inject(kx::InputEvent::KeyEvent(_input->_runKeyCode, intent.run));
    _runHeld = intent.run;
  }

  // The controls take one request a frame: one tap at a time, most needed first.
  kx::KeyCode tap = kx::KeyCode::None;
  if (intent.weapon >= 0 && intent.weapon < 9) {
    // The digit keys pick guns 1 to 9.
    tap = static_cast<kx::KeyCode>(static_cast<int>(kx::KeyCode::Alpha1) + intent.weapon);
  } else if (intent.reload) {
    tap = _input->_reloadKeyCode;
  } else if (intent.use) {
    tap = _input->_useKeyCode;
  } else if (intent.crouch != _player->_isCrouching) {
    tap = _input->_crouchKeyCode;
  } else if (_stuckClock >= kStuckSeconds) {
    tap = _input->_jumpKeyCode;
    _stuckClock = 0.0f;
  }
  if (tap != kx::KeyCode::None && _tapCooldown <= 0.0f) {
    p.Inject(kx::InputEvent::KeyEvent(tap, true));
    p.Inject(kx::InputEvent::KeyEvent(tap, false));
    _tapCooldown = kTapSpacing;
  }
}

void AutoplayBot::OnLateUpdate() {
  if (!_ready || _done) {
    return;
  }
  // A prompt that holds the game is answered with the return key, as a player would.
  if (AnyShown(_modalPrompts)) {
    _modalKeyDown = !_modalKeyDown;
    _platform->Inject(kx::InputEvent::KeyEvent(kx::KeyCode::Return, _modalKeyDown));
    return;
  }
  const float dt = kx::Time::DeltaTime();
  if (dt <= 0.0f) {
    return;  // paused or frozen: nothing a player could do moves the game
  }
  CountShots();
  if (AnyShown(_finishMenus)) {
    Finish(true);
    return;
  }
  if (!_player->IsAlive() || Health() <= 0.0f) {
    Finish(false);
    return;
  }
  _refreshClock -= dt;
  _replanClock -= dt;
  _tapCooldown -= dt;
  if (_refreshClock <= 0.0f) {
    _refreshClock = _refreshSeconds;
    GatherSoldiers();
  }

  BotSenses senses;
  Sense(senses);
  if (!senses.hasTarget && _finishMenus.empty()) {
    _clearClock += dt;
    if (_clearClock >= _clearedSeconds) {
      Finish(true);
      return;
    }
  } else {
    _clearClock = 0.0f;
  }

  _intent = _brain.Decide(senses);
  const kx::Vec3 at = senses.playerPosition;
  const kx::Vec3 moved = at - _stuckFrom;
  const bool pushing = std::fabs(_intent.move.x) + std::fabs(_intent.move.y) > 0.5f;
  if (!pushing || moved.x * moved.x + moved.z * moved.z > kStuckMetres * kStuckMetres) {
    _stuckFrom = at;
    _stuckClock = 0.0f;
  } else {
    _stuckClock += dt;
  }
  Send(_intent);
}

void AutoplayBot::Finish(bool won) {
  _done = true;
  _won = won;
  _endTime = kx::Time::GameTime();
  // Let go of everything, so nothing keeps firing or walking after the end.
  Send(BotIntent{});
}

double AutoplayBot::Seconds() const { return (_done ? _endTime : kx::Time::GameTime()) - _startTime; }

// Damage can take the health below zero; what is left is never less than nothing.
float AutoplayBot::Health() const { return _playerHp ? std::fmax(_playerHp->_hp, 0.0f) : 0.0f; }

std::string AutoplayBot::Summary() const {
  char line[128];
  std::snprintf(line, sizeof line, "autoplay: won=%d seconds=%.1f health=%.0f shots=%d", _won ? 1 : 0,
                Seconds(), static_cast<double>(Health()), _shots);
  return line;
}

void AutoplayBot::OnTrace(kx::TraceWriter& trace) const {
  trace.Field("done", _done);
  trace.Field("won", _won);
  trace.Field("seconds", Seconds());
  trace.Field("health", Health());
  trace.Field("shots", _shots);
  trace.Field("target", _target ? std::string_view(_target->Object().Name()) : std::string_view());
  trace.Field("fire", _intent.fire);
  if (_done) {
    trace.Field("summary", Summary());
  }
}

}  // namespace Korvex
