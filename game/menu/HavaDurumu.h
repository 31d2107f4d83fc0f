#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

/// The weather of a scene, set before its first frame: the ambient light and, for rain, the
/// rain effect and sound and recurring lightning with thunder.
class HavaDurumu : public kx::Component {
 public:
  /// The weather kind: 0, 1, 3 clear, 2 rain and lightning, 4 bluish; other values leave
  /// the scene as it is.
  int yazi = 0;
  kx::Ref<kx::AudioSource> ThunderSes;
  kx::Ref<kx::SceneObject> rain;
  kx::Ref<kx::SceneObject> rainSes;

  /// The ambient lights, red, green, blue (the renderer's ambient light has no alpha).
  static constexpr kx::Vec3 kClear{0.8f, 0.8f, 0.8f};
  static constexpr kx::Vec3 kRain{0.3f, 0.3f, 0.3f};
  static constexpr kx::Vec3 kBluish{0.38f, 0.52f, 0.72f};
  static constexpr kx::Vec3 kBlueFlash{0.317f, 0.4078f, 0.847f};
  static constexpr kx::Vec3 kWhiteFlash{1.0f, 0.9558824f, 0.9558824f};
  /// Seconds from a cycle's start to its first flash, and the whole cycle.
  static constexpr float kFirstFlash = 4.0f;
  static constexpr float kCycle = 25.4f;

  void OnStart() override;
  /// One lightning cycle; it starts the next one at its end.
  kx::Routine Thunder();

 private:
  void SetAmbient(const kx::Vec3& light);
};
