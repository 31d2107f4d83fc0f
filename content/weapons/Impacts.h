#pragma once

namespace kx {
struct ObjectTemplate;
}

namespace content::weapons {

/// What a player's bullet leaves where it strikes, by surface. Each impact is made with its
/// up axis along the surface normal; its particles burst out along that normal.
const kx::ObjectTemplate& GroundImpact();
const kx::ObjectTemplate& MetalImpact();
const kx::ObjectTemplate& ConcreteImpact();
/// A dark mark lying on the struck surface (made with its up axis along the normal).
const kx::ObjectTemplate& BulletHole();

}  // namespace content::weapons
