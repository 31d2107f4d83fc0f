#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kx {

class AnimationClip;
class AnimationSystem;
class Transform;

/// Plays one clip at a time on the transforms below its object (a rotor, a door, a sliding
/// panel); track paths are relative to the object. Events call the named operation on the
/// object's components.
class ClipPlayer : public Component {
 public:
  /// Adds a clip it can play; the first one added is the default.
  void AddClip(std::shared_ptr<const AnimationClip> clip);
  /// Makes a clip already added the default.
  void SetDefaultClip(std::string_view name);
  /// Plays the default clip when the player is enabled (on by default).
  void SetPlayAutomatically(bool play) { _playAutomatically = play; }

  /// Plays the default clip from its start; false without clips.
  bool Play();
  /// Plays a clip by name from its start; false (and an error line) for an unknown name.
  bool Play(std::string_view name);
  /// Stops where it is.
  void Stop();
  /// True while a clip runs (a clip that does not loop stops at its end).
  bool IsPlaying() const { return _playing; }
  /// True while the named clip runs.
  bool IsPlaying(std::string_view name) const;
  /// Time into the clip, seconds.
  float Time() const { return _time; }
  /// Playback speed factor.
  void SetSpeed(float speed) { _speed = speed; }
  const AnimationClip* CurrentClip() const { return _current; }

  void OnEnable() override;
  void OnDisable() override;

  /// The system's side: advances by dt seconds (scaled) and poses the transforms.
  void Advance(float dt);

 private:
  struct Binding {
    Ref<Transform> target;
    int track;
  };
  void Bind();
  void Pose(float clipTime);

  std::vector<std::shared_ptr<const AnimationClip>> _clips;
  std::vector<Binding> _bindings;
  const AnimationClip* _current = nullptr;
  AnimationSystem* _system = nullptr;
  int _default = 0;
  float _time = 0.0f;
  float _speed = 1.0f;
  bool _playing = false;
  bool _bound = false;
  bool _playAutomatically = true;
  bool _autoPlayPending = false;
};

}  // namespace kx
