#include "game/bot/BotBrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Korvex {

namespace {
constexpr float kDegrees = 57.29578f;

float Horizontal(const kx::Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
}  // namespace

int BotBrain::PickNearest(const kx::Vec3& from, std::span<const BotSoldier> soldiers) {
  int best = -1;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < soldiers.size(); ++i) {
    if (!soldiers[i].alive) {
      continue;
    }
    const kx::Vec3 d = soldiers[i].position - from;
    const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
    // Strictly nearer: a tie keeps the first, so the choice does not flicker.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

int BotBrain::PickTarget(const kx::Vec3& from, std::span<const BotSoldier> soldiers, int current,
                         float range) {
  // One at arm's length comes first, seen or not: he is round the corner of the cover.
  constexpr float kClose = 8.0f;
  const int nearest = PickNearest(from, soldiers);
  if (nearest >= 0 && glm::length(soldiers[static_cast<size_t>(nearest)].position - from) < kClose) {
    return nearest;
  }
  int best = -1;
  float bestDistance = range;
  for (size_t i = 0; i < soldiers.size(); ++i) {
    if (soldiers[i].alive && soldiers[i].seen) {
      const float distance = glm::length(soldiers[i].position - from);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = static_cast<int>(i);
      }
    }
  }
  if (best < 0) {
    return PickNearest(from, soldiers);
  }
  // Kept while in sight unless another is much nearer, so the aim does not flick between two.
  constexpr float kKeep = 1.4f;
  if (current >= 0 && static_cast<size_t>(current) < soldiers.size()) {
    const BotSoldier& c = soldiers[static_cast<size_t>(current)];
    const float distance = glm::length(c.position - from);
    if (c.alive && c.seen && distance <= range && distance < bestDistance * kKeep) {
      return current;
    }
  }
  return best;
}

kx::Vec2 BotBrain::ViewAngles(const kx::Vec3& from, const kx::Vec3& to) {
  const kx::Vec3 d = to - from;
  const float yaw = std::atan2(d.x, d.z) * kDegrees;
  const float pitch = std::atan2(-d.y, Horizontal(d)) * kDegrees;
  return {yaw, pitch};
}

kx::Vec2 BotBrain::BoundedTurn(const kx::Vec2& view, const kx::Vec2& wanted, float maxDegrees) {
  kx::Vec2 turn(kx::DeltaAngle(view.x, wanted.x), kx::DeltaAngle(view.y, wanted.y));
  const float length = std::sqrt(turn.x * turn.x + turn.y * turn.y);
  // Both axes shrink together, so the crosshair moves straight at the target.
  if (length > maxDegrees && length > 0.0f) {
    turn *= maxDegrees / length;
  }
  return turn;
}

kx::Vec2 BotBrain::StickToward(const BotSenses& s, const kx::Vec3& point) {
  const kx::Vec3 d = point - s.playerPosition;
  if (Horizontal(d) < 1e-3f) {
    return kx::Vec2(0.0f);
  }
  const float a = kx::DeltaAngle(s.view.x, std::atan2(d.x, d.z) * kDegrees) / kDegrees;
  return {std::sin(a), std::cos(a)};
}

kx::Vec2 BotBrain::Strafe(const BotSenses& s) {
  _strafeClock -= s.dt;
  // Blocked: the other way, once this leg has had time to get going.
  const bool stopped = s.blocked && _settings.strafeLegs[_strafeLeg] - _strafeClock > 0.5f;
  if (_strafeClock <= 0.0f || stopped) {
    _strafeSide = -_strafeSide;
    _strafeLeg = (_strafeLeg + 1) % _settings.strafeLegs.size();
    _strafeClock = _settings.strafeLegs[_strafeLeg];
  }
  // At right angles to the line to him, so the aim stays on him.
  const kx::Vec2 toward = StickToward(s, s.targetChest);
  return kx::Vec2(toward.y, -toward.x) * _strafeSide;
}

BotIntent BotBrain::Decide(const BotSenses& s) {
  const BotSettings& k = _settings;
  BotIntent intent;
  const float maxTurn = k.turnRate * s.dt;
  const bool canReload = !s.reloading && s.bulletsAmount > 0 && s.bulletsInMag < s.magCapacity;
  intent.use = s.promptShown;
  if (s.bulletsInMag <= 0 && s.bulletsAmount <= 0 && !s.reloading) {
    intent.weapon = s.loadedWeapon;
  }

  if (!s.hasTarget) {
    _burstClock = 0.0f;
    intent.reload = canReload;
    if (s.hasGoal) {
      const kx::Vec2 wanted(ViewAngles(s.playerPosition, s.steerPoint).x, 0.0f);
      intent.turn = BoundedTurn(s.view, wanted, maxTurn);
      intent.move = StickToward(s, s.steerPoint);
      intent.run = Horizontal(s.goal - s.playerPosition) > k.runDistance;
    }
    return intent;
  }

  const float distance = Horizontal(s.targetChest - s.playerPosition);
  const bool engaged = s.lineOfSight && distance <= k.engageRange;
  const kx::Vec2 aim = ViewAngles(s.cameraPosition, s.targetChest);

  if (engaged) {
    intent.turn = BoundedTurn(s.view, aim, maxTurn);
    const kx::Vec2 left(kx::DeltaAngle(s.view.x + intent.turn.x, aim.x),
                        kx::DeltaAngle(s.view.y + intent.turn.y, aim.y));
    const bool onAim = std::sqrt(left.x * left.x + left.y * left.y) <= k.fireCone;
    const bool ready = s.crosshairOnTarget && onAim && s.bulletsInMag > 0 && !s.reloading;
    if (ready) {
      // Bursts: the gun's kick settles in the pause and the aim is set again.
      const float cycle = k.burstSeconds + k.burstPauseSeconds;
      intent.fire = std::fmod(_burstClock, cycle) < k.burstSeconds;
      _burstClock += s.dt;
    } else {
      _burstClock = 0.0f;
    }
    intent.move = Strafe(s);
    if (s.reloading) {
      // Out of rounds in the open: step back from him as well while the magazine goes in.
      intent.move = (intent.move - StickToward(s, s.targetChest)) * 0.7071f;
    }
  } else {
    _burstClock = 0.0f;
    // Walking: face where the path goes, with the pitch already on him for when he shows.
    const kx::Vec2 wanted(ViewAngles(s.playerPosition, s.steerPoint).x, kx::Clamp(aim.y, -20.0f, 20.0f));
    const kx::Vec2 look = s.lineOfSight ? aim : wanted;
    intent.turn = BoundedTurn(s.view, look, maxTurn);
    intent.move = StickToward(s, s.steerPoint);
    if (distance < k.sidestepRange) {
      // At arm's length with cover between: step round it, not into him.
      intent.move = Strafe(s);
    }
    if (s.reloading && s.lineOfSight) {
      intent.move = -StickToward(s, s.targetChest);
    }
    intent.run = !s.lineOfSight && !s.reloading && distance > k.runDistance;
  }

  const bool empty = s.bulletsInMag <= 0;
  const bool low = s.bulletsInMag < static_cast<int>(k.topUpShare * static_cast<float>(s.magCapacity));
  intent.reload = canReload && (empty || (low && !s.lineOfSight));
  return intent;
}

}  // namespace Korvex
