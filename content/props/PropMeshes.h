#pragma once

#include <memory>
#include <string>

#include "engine/math/Math.h"

namespace kx {
class Mesh;
class Scene;
class SceneObject;
}  // namespace kx

namespace content::props {

/// A steady pseudo-random value 0..1 for a grid point.
float Hash(int x, int z);
/// Smooth value noise 0..1, one lattice cell per world unit of (x, z).
float ValueNoise(float x, float z);
/// 0 below edge0, 1 above edge1, smooth in between (edge0 may exceed edge1).
float SmoothStep(float edge0, float edge1, float x);

/// How finely a prop is built: near, or cheaper for far and very far away.
enum class Detail { Near, Far, Distant };
/// From these distances from the camera on, trees and rocks take their Far and Distant forms, m.
inline constexpr float kFarDistance = 140.0f;
inline constexpr float kDistantDistance = 320.0f;

/// A pine of the given height (m), trunk base at the origin.
kx::Mesh TreeMesh(float height, const kx::Vec4& leaves = kx::Vec4(0.18f, 0.42f, 0.2f, 1.0f),
                  Detail detail = Detail::Near);
/// Small loose props (crates, drums, targets) are not drawn beyond this, m.
inline constexpr float kSmallPropDistance = 250.0f;
/// A wooden crate with corner slats, edge length size (m), centred on the origin.
kx::Mesh CrateMesh(float size = 1.0f);
/// A chipped rock about size (m) across, resting on the origin; seed varies the outline.
kx::Mesh RockMesh(float size, int seed, Detail detail = Detail::Near);
/// A ribbed shipping container of kContainerSize, floor at the origin.
kx::Mesh ContainerMesh(const kx::Vec4& color);
/// Outer size of ContainerMesh, m.
inline const kx::Vec3 kContainerSize{6.0f, 2.6f, 2.4f};
/// A village house 6 m wide and 5 m deep with a pitched roof, door on its -z face, floor at
/// the origin; a plinth reaches plinth metres below the floor for sloping ground.
kx::Mesh HouseMesh(const kx::Vec4& walls, const kx::Vec4& roof, float plinth);
/// An oil drum 0.6 m across and 0.9 m tall, floor at the origin.
kx::Mesh DrumMesh(const kx::Vec4& color);

/// A drawn mesh without a collider, turned by yaw (degrees).
kx::SceneObject& Place(kx::Scene& scene, std::string name, std::shared_ptr<const kx::Mesh> mesh,
                       const kx::Vec3& position, float yaw);
/// A drawn mesh with a static collider made of the same triangles, tagged with its surface kind.
kx::SceneObject& PlaceSolid(kx::Scene& scene, std::string name, std::shared_ptr<const kx::Mesh> mesh,
                            const kx::Vec3& position, float yaw, const char* surfaceTag);
/// A drawn box of the given size and colour with a matching box collider, centred on position.
kx::SceneObject& PlaceSolidBox(kx::Scene& scene, std::string name, const kx::Vec3& center,
                               const kx::Vec3& size, float yaw, const kx::Vec4& color,
                               const char* surfaceTag);
/// A drawn mesh with a box collider of boxSize around boxCenter (local units), for box-like props.
kx::SceneObject& PlaceBoxed(kx::Scene& scene, std::string name, std::shared_ptr<const kx::Mesh> mesh,
                            const kx::Vec3& position, float yaw, const kx::Vec3& boxCenter,
                            const kx::Vec3& boxSize, const char* surfaceTag);

}  // namespace content::props
