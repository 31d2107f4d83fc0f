/*
 * Registers the light with its scene's RenderScene while it is enabled, and derives its direction
 * from the object's transform on each call.
 */
#include "engine/render/DirectionalLight.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderScene.h"

namespace kx {

Vec3 DirectionalLight::Direction() const { return SafeNormalize(GetTransform().Forward()); }

void DirectionalLight::OnEnable() { GetScene().System<RenderScene>().Add(*this); }

void DirectionalLight::OnDisable() { GetScene().System<RenderScene>().Remove(*this); }

}  // namespace kx
