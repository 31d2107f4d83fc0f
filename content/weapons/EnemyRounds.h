#pragma once

#include <memory>

#include "engine/math/Math.h"

namespace kx {
class Mesh;
class SceneObject;
struct ObjectTemplate;
}  // namespace kx

namespace content::weapons {

/// The layer of every round, "Round": it collides with no layer, so a round's kinematic body
/// and trigger stay out of the physics world and only its ray meets anything.
inline constexpr int kRoundLayer = 30;

/// An enemy rifle round: a small tracer with a kinematic body, a trigger collider and an
/// EnemyBullet (speed 120 m/s, damage 5).
const kx::ObjectTemplate& EnemyRifleRound();
/// What every round is made of, on the round layer: a body of the given mass (kg), a 2 cm
/// collider and a glowing tracer that casts no shadow; the bullet component comes on top.
void AddRoundBody(kx::SceneObject& root, std::shared_ptr<const kx::Mesh> tracer, const kx::Vec4& glow,
                  float mass);

}  // namespace content::weapons
