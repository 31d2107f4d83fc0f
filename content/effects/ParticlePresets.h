#pragma once

#include "engine/render/ParticleEffect.h"

/// The game's particle looks: what a ParticleEffect is made with.
namespace content::effects {

/// A short additive burst at a muzzle.
kx::ParticleSettings MuzzleFlash();
/// Hot sparks off metal, falling and stretched along their flight.
kx::ParticleSettings Sparks();
/// A puff of earth.
kx::ParticleSettings Dust();
/// A spray of blood.
kx::ParticleSettings Blood();
/// A steady column of smoke, looping.
kx::ParticleSettings Smoke();
/// Fire turning into dark smoke.
kx::ParticleSettings Explosion();
/// Rain over a 40 m square round the object, looping.
kx::ParticleSettings Rain();
/// Snow over a 40 m square round the object, looping.
kx::ParticleSettings Snow();

}  // namespace content::effects
