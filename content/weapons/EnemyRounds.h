#pragma once

namespace kx {
struct ObjectTemplate;
}

namespace content::weapons {

/// An enemy rifle round: a small tracer with a kinematic body, a trigger collider and an
/// EnemyBullet (speed 120 m/s, damage 5).
const kx::ObjectTemplate& EnemyRifleRound();

}  // namespace content::weapons
