#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "game/bot/BotBrain.h"

namespace kx {
class NavMeshScene;
class PlatformService;
}  // namespace kx

namespace Korvex {

class DesktopInputController;
class EnemyBehaviour;
class PlayerBehaviour;
class PlayerHP;
class TPSCamera;

/// Plays the play scene as a player would: each late update it looks at the scene, lets
/// BotBrain decide, and sends the keys, mouse and pad events of that decision to the
/// platform, which applies them at the start of the next frame. It never moves the player.
/// Done when a finish menu shows (won), when the player dies, or, in a scene without a
/// finish menu, when no soldier has lived for a while (won).
class AutoplayBot : public kx::Component {
 public:
  BotBrain _brain;
  /// With no finish menu in the scene, the bot has won once no soldier lived this long, seconds.
  float _clearedSeconds = 2.0f;
  /// The soldier list is gathered again this often, and the path planned again, seconds.
  float _refreshSeconds = 0.25f;
  float _replanSeconds = 0.5f;

  /// Objects whose showing is the win (the finish menus).
  void AddFinishMenu(kx::SceneObject& menu) { _finishMenus.emplace_back(&menu); }
  /// Objects the bot walks into once no soldier is left (finish zones) while they show.
  void AddGoal(kx::SceneObject& goal) { _goals.emplace_back(&goal); }
  /// Prompts a mission needs "use" for (a boarding prompt) while they show.
  void AddUsePrompt(kx::SceneObject& prompt) { _usePrompts.emplace_back(&prompt); }

  bool Done() const { return _done; }
  bool Won() const { return _won; }
  /// Game seconds from the bot's first frame to the end (or to now).
  double Seconds() const;
  float Health() const;
  int Shots() const { return _shots; }
  /// "autoplay: won=1 seconds=83.4 health=62 shots=41".
  std::string Summary() const;
  /// The soldier aimed at, or nullptr.
  EnemyBehaviour* Target() const { return _target.Get(); }
  const BotIntent& LastIntent() const { return _intent; }

  void OnStart() override;
  void OnLateUpdate() override;
  void OnTrace(kx::TraceWriter& trace) const override;

 private:
  void FindMissionObjects();
  void GatherSoldiers();
  bool SoldierAlive(const EnemyBehaviour* soldier) const;
  void Sense(BotSenses& senses);
  void Plan(const kx::Vec3& destination, bool force);
  kx::Vec3 SteerPoint(const kx::Vec3& destination);
  bool Hits(const kx::SceneObject* hit, const kx::SceneObject& soldier) const;
  // Nothing but the soldier himself on the line between two points.
  bool Clear(const kx::Vec3& from, const kx::Vec3& to, const kx::SceneObject& soldier) const;
  int LoadedWeapon() const;
  void CountShots();
  void Send(const BotIntent& intent);
  void Finish(bool won);
  static bool AnyShown(const std::vector<kx::Ref<kx::SceneObject>>& objects, kx::Vec3* where = nullptr);

  kx::Ref<PlayerBehaviour> _player;
  kx::Ref<PlayerHP> _playerHp;
  kx::Ref<TPSCamera> _camera;
  kx::Ref<DesktopInputController> _input;
  kx::PlatformService* _platform = nullptr;
  const kx::NavMeshScene* _navigation = nullptr;
  std::vector<kx::Ref<kx::SceneObject>> _finishMenus;
  std::vector<kx::Ref<kx::SceneObject>> _goals;
  std::vector<kx::Ref<kx::SceneObject>> _usePrompts;
  // Prompts that stop the game until answered (the rate-us prompt).
  std::vector<kx::Ref<kx::SceneObject>> _modalPrompts;
  bool _modalKeyDown = false;
  std::vector<EnemyBehaviour*> _found;
  std::vector<kx::Ref<EnemyBehaviour>> _soldiers;
  std::vector<BotSoldier> _views;
  std::vector<kx::Vec3> _corners;
  size_t _corner = 0;
  kx::Ref<EnemyBehaviour> _target;
  kx::Vec3 _plannedFor{0.0f};
  float _refreshClock = 0.0f;
  float _replanClock = 0.0f;
  float _clearClock = 0.0f;
  float _tapCooldown = 0.0f;
  BotIntent _intent;
  // What the devices hold now, so only changes are sent.
  kx::Vec2 _stick{0.0f};
  bool _fireHeld = false;
  bool _runHeld = false;
  kx::Vec3 _stuckFrom{0.0f};
  float _stuckClock = 0.0f;
  const void* _lastWeapon = nullptr;
  int _lastMag = 0;
  int _shots = 0;
  double _startTime = 0.0;
  double _endTime = 0.0;
  bool _ready = false;
  bool _done = false;
  bool _won = false;
  uint32_t _shootingLayers = 0;
};

}  // namespace Korvex
