#pragma once

#include <array>
#include <span>

#include "engine/math/Math.h"

namespace Korvex {

/// One soldier as the bot sees it.
struct BotSoldier {
  kx::Vec3 position{0.0f};
  bool alive = false;
  /// Nothing stands between the player's view and him.
  bool seen = false;
};

/// What the bot knows of one frame: gathered by AutoplayBot from the scene, read by BotBrain.
struct BotSenses {
  /// Frame time, seconds.
  float dt = 0.0f;
  kx::Vec3 playerPosition{0.0f};
  float health = 100.0f;
  /// The view the camera is asked for: yaw (x) and pitch (y, positive looks down), degrees.
  kx::Vec2 view{0.0f};
  kx::Vec3 cameraPosition{0.0f};
  bool hasTarget = false;
  /// Where the bot aims on its soldier.
  kx::Vec3 targetChest{0.0f};
  /// A straight line from the camera to the chest meets nothing else.
  bool lineOfSight = false;
  /// The ray through the screen centre ends on the soldier.
  bool crosshairOnTarget = false;
  /// The next corner of the planned path (the soldier's spot when there is no path).
  kx::Vec3 steerPoint{0.0f};
  int bulletsInMag = 0;
  int magCapacity = 0;
  /// Rounds in reserve beside the magazine.
  int bulletsAmount = 0;
  bool reloading = false;
  /// With the gun in hand dry (nothing in the magazine or the reserve): the player's gun
  /// with the most rounds, as an index of the weapon list; -1 when none has any.
  int loadedWeapon = -1;
  bool crouching = false;
  /// The stick has been pushed for a while without the player getting anywhere.
  bool blocked = false;
  /// A mission prompt wants "use".
  bool promptShown = false;
  /// Where the bot should walk when no soldier is left (a finish zone), if anywhere.
  bool hasGoal = false;
  kx::Vec3 goal{0.0f};
};

/// What the bot asks for in one frame, in the terms of a player's controls.
struct BotIntent {
  /// Stick: x right, y forward, relative to the view, each -1..1.
  kx::Vec2 move{0.0f};
  /// View turn this frame: yaw (x) and pitch (y, positive down), degrees.
  kx::Vec2 turn{0.0f};
  bool fire = false;
  bool reload = false;
  bool run = false;
  /// The stance wanted; the bot presses crouch when the player's differs.
  bool crouch = false;
  bool use = false;
  /// A gun to take in hand, an index of the weapon list; -1 keeps the one in hand.
  int weapon = -1;
};

/// The tuning of the bot.
struct BotSettings {
  /// Fastest view turn, degrees a second (a quick player with a mouse).
  float turnRate = 220.0f;
  /// Rounds are held back until the aim is this close, degrees.
  float fireCone = 4.0f;
  /// A burst lasts this long and is followed by this pause, seconds.
  float burstSeconds = 0.4f;
  float burstPauseSeconds = 0.25f;
  /// Closer than this with a clear line, the bot shoots back, metres: out past a sniper's
  /// reach, since walking up to him under fire costs more than trading shots on the move.
  float engageRange = 95.0f;
  /// Out of sight it reloads once the magazine is below this share.
  float topUpShare = 0.5f;
  /// Corners nearer than this count as reached, metres.
  float cornerReach = 0.6f;
  /// Farther than this from an unseen soldier it runs, metres.
  float runDistance = 12.0f;
  /// Shooting, it steps sideways, turning back after each leg: a soldier's aim is set a
  /// moment before his shot, so a player on the move is missed. Uneven legs, so the turns
  /// do not fall into step with his shots, seconds.
  std::array<float, 6> strafeLegs{1.3f, 0.9f, 1.6f, 1.1f, 1.9f, 1.0f};
  /// Nearer than this to a soldier out of its line, it steps sideways to open one, metres.
  float sidestepRange = 4.0f;
};

/// The decisions of the autoplay bot. Pure: the same senses give the same intent, so
/// runs replay and the decisions are tested without a scene.
class BotBrain {
 public:
  BotSettings _settings;

  /// The index of the nearest living soldier to from, or -1 when none lives.
  static int PickNearest(const kx::Vec3& from, std::span<const BotSoldier> soldiers);
  /// The soldier to fight: one a few metres off, seen or not; else the nearest one in sight
  /// within range, since he is the one who can shoot back; the one fought now while he stays
  /// so and is not much farther than that; with none so, the nearest. -1 when none lives.
  static int PickTarget(const kx::Vec3& from, std::span<const BotSoldier> soldiers, int current, float range);
  /// Yaw (x) and pitch (y, positive down) of the direction from one point to another, degrees.
  static kx::Vec2 ViewAngles(const kx::Vec3& from, const kx::Vec3& to);
  /// The turn from view toward wanted, the short way round, no longer than maxDegrees.
  static kx::Vec2 BoundedTurn(const kx::Vec2& view, const kx::Vec2& wanted, float maxDegrees);

  /// This frame's intent; keeps the burst rhythm between calls.
  BotIntent Decide(const BotSenses& senses);

 private:
  // Moves toward a point with the stick, relative to the view's yaw.
  static kx::Vec2 StickToward(const BotSenses& s, const kx::Vec3& point);
  // Sideways stick toward the current strafe side, relative to the view.
  kx::Vec2 Strafe(const BotSenses& s);
  float _burstClock = 0.0f;
  float _strafeClock = 0.0f;
  size_t _strafeLeg = 0;
  float _strafeSide = 1.0f;
};

}  // namespace Korvex
