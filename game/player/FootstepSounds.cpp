#include "game/player/FootstepSounds.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TraceWriter.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Terrain.h"

namespace Korvex {

namespace {
// Footsteps are at least this far apart; contacts inside it are dropped.
constexpr float kLockout = 0.15f;
// The ray starts one unit above the feet, so ground up to 0.3 below them still counts.
constexpr float kRayLength = 1.3f;

// The nearest weight-map sample along one axis, clamped onto the map: a contact just off the
// edge (or a nonsense position) reads the edge rather than memory past it.
int SampleIndex(float local, float cell, int resolution) {
  const float f = local / cell;
  if (!(f >= 0.0f)) {
    return 0;
  }
  if (!(f < static_cast<float>(resolution - 1))) {
    return resolution - 1;
  }
  return static_cast<int>(f + 0.5f);
}
}  // namespace

void FootstepSounds::OnCreate() { Named("PlayFootstepSound", &FootstepSounds::PlayFootstepSound); }

void FootstepSounds::PlayFootstepSound() {
  if (!canBePlayed) {
    return;
  }
  StartRoutine(ElapseTime());
  const kx::Transform& t = GetTransform();
  kx::RaycastHit hit;
  if (!kx::Physics::Raycast(t.Position() + t.Up(), kx::Vec3(0.0f, -1.0f, 0.0f), hit, kRayLength, _layers)) {
    return;
  }
  if (const auto* r = hit.object->GetComponent<kx::MeshRenderer>()) {
    PlayMeshSound(*r);
  } else if (const auto* terrain = hit.object->GetComponent<kx::Terrain>()) {
    PlayTerrainSound(*terrain, hit.point);
  }
}

kx::Routine FootstepSounds::ElapseTime() {
  canBePlayed = false;
  elapsedTime = kLockout;
  for (;;) {
    if (elapsedTime < 0.0f) {
      canBePlayed = true;
      co_return;
    }
    // Game time, not frames: the lockout is as long at 30 frames a second as at 120.
    elapsedTime -= kx::Time::DeltaTime();
    co_await kx::NextFrame();
  }
}

void FootstepSounds::PlayMeshSound(const kx::MeshRenderer& r) {
  PlayKindOf(r.GetMaterial().surface, 0.9f, 1.0f);
}

void FootstepSounds::PlayTerrainSound(const kx::Terrain& t, const kx::Vec3& hitPoint) {
  if (_textureTypes.empty() || !t.Data()) {
    return;
  }
  PlayKindOf(t.Data()->layerSurfaces[GetMainTexture(t, hitPoint)], 0.9f, 1.1f);
}

void FootstepSounds::PlayKindOf(const char* surface, float pitchMin, float pitchMax) {
  kx::AudioSource* source = _audioSource.Get();
  bool played = false;
  for (size_t k = 0; k < _textureTypes.size(); ++k) {
    const TextureType& kind = _textureTypes[k];
    if (kind.footstepSounds.empty()) {
      break;
    }
    for (const std::string& texture : kind.textures) {
      if (!surface || texture != surface) {
        continue;
      }
      // Several kinds may list the surface: each plays, and the last one is what is heard.
      const int last = static_cast<int>(kind.footstepSounds.size()) - 1;
      const auto& clip = kind.footstepSounds[static_cast<size_t>(_random.RangeInclusive(0, last))];
      if (source) {
        PlaySound(*source, clip, true, pitchMin, pitchMax);
      }
      _lastKind = static_cast<int>(k);
      played = true;
    }
  }
  if (played) {
    ++_steps;
  }
}

kx::Vec4 FootstepSounds::GetTextureMix(const kx::Terrain& t, const kx::Vec3& worldPos) {
  const kx::TerrainData* data = t.Data().get();
  if (!data || data->layerWeights.empty()) {
    return kx::Vec4(0.0f);
  }
  const kx::Vec3 local = worldPos - t.GetTransform().Position();
  const float cell = data->CellSize();
  const int x = SampleIndex(local.x, cell, data->resolution);
  const int z = SampleIndex(local.z, cell, data->resolution);
  return data->layerWeights[static_cast<size_t>(z * data->resolution + x)];
}

int FootstepSounds::GetMainTexture(const kx::Terrain& t, const kx::Vec3& worldPos) {
  const kx::Vec4 mix = GetTextureMix(t, worldPos);
  int best = 0;
  for (int i = 1; i < 4; ++i) {
    if (mix[i] > mix[best]) {
      best = i;
    }
  }
  return best;
}

void FootstepSounds::PlaySound(kx::AudioSource& audioS, const std::shared_ptr<kx::AudioClip>& clip,
                               bool randomizePitch, float randomPitchMin, float randomPitchMax) {
  audioS.SetClip(clip);
  if (randomizePitch) {
    audioS.SetPitch(_random.Range(randomPitchMin, randomPitchMax));
  }
  audioS.Play();
}

void FootstepSounds::OnTrace(kx::TraceWriter& trace) const {
  trace.Field("steps", _steps);
  const TextureType* kind = LastKind();
  trace.Field("surface", kind ? std::string_view(kind->name) : std::string_view());
}

}  // namespace Korvex
