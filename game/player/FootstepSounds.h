#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/PhysicsLayers.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace kx {
class AudioClip;
class AudioSource;
class MeshRenderer;
class Terrain;
}  // namespace kx

namespace Korvex {

/// One kind of ground and the steps heard on it.
struct TextureType {
  /// A label for whoever fills the kinds in; the trace names the kind of a step by it.
  std::string name;
  /// Surface names (a material's, or a painted terrain layer's) that are this kind.
  std::vector<std::string> textures;
  std::vector<std::shared_ptr<kx::AudioClip>> footstepSounds;
};

/// The player's footsteps: the walking and running clips call PlayFootstepSound at each
/// foot contact; it looks down for the ground and plays a step of the surface found there.
class FootstepSounds : public kx::Component {
 public:
  uint32_t _layers = kx::PhysicsLayers::kDefaultRaycastLayers;
  /// The surface kinds, in the order they are tried.
  std::vector<TextureType> _textureTypes;
  kx::Ref<kx::AudioSource> _audioSource;
  /// Lockout left before the next step may sound, seconds of game time.
  float elapsedTime = 0.0f;
  bool canBePlayed = true;

  void OnCreate() override;
  void OnTrace(kx::TraceWriter& trace) const override;

  /// The animation event of a foot contact.
  void PlayFootstepSound();
  kx::Routine ElapseTime();
  void PlayMeshSound(const kx::MeshRenderer& r);
  void PlayTerrainSound(const kx::Terrain& t, const kx::Vec3& hitPoint);
  /// The painted layer weights of the terrain's weight-map sample under a world point (the
  /// nearest sample; points off the terrain take the edge's).
  static kx::Vec4 GetTextureMix(const kx::Terrain& t, const kx::Vec3& worldPos);
  /// The layer painted most under a world point; ties go to the lower layer.
  static int GetMainTexture(const kx::Terrain& t, const kx::Vec3& worldPos);
  void PlaySound(kx::AudioSource& audioS, const std::shared_ptr<kx::AudioClip>& clip, bool randomizePitch,
                 float randomPitchMin, float randomPitchMax);

  /// Steps heard so far.
  int StepCount() const { return _steps; }
  /// The kind of the last step heard, or nullptr before the first.
  const TextureType* LastKind() const {
    return _lastKind >= 0 && _lastKind < static_cast<int>(_textureTypes.size())
               ? &_textureTypes[static_cast<size_t>(_lastKind)]
               : nullptr;
  }

 private:
  // Plays a random clip of every kind listing the surface; a kind without clips ends the search.
  void PlayKindOf(const char* surface, float pitchMin, float pitchMax);

  kx::Random _random{0x5eed5u};
  int _steps = 0;
  int _lastKind = -1;
};

}  // namespace Korvex
