/*
 * Plays one clip at a time by sampling its tracks onto transforms at or below the object. Play
 * only selects a clip and rewinds it; the visible work happens in Advance, which the
 * AnimationSystem drives between OnEnable and OnDisable. Advance binds track paths to transforms
 * on first need, moves the clock, poses, then sends the events passed in that step. The bindings
 * are kept until another clip is chosen or the component is enabled again.
 */
#include "engine/animation/ClipPlayer.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace kx {

void ClipPlayer::AddClip(std::shared_ptr<const AnimationClip> clip) {
  if (clip) {
    // Null clips are dropped here, so the other methods dereference entries unchecked. The list
    // also owns the clip that _current points to, so an entry must not be removed while it plays.
    _clips.push_back(std::move(clip));
  }
}

void ClipPlayer::SetDefaultClip(std::string_view name) {
  for (size_t i = 0; i < _clips.size(); ++i) {
    if (_clips[i]->Name() == name) {
      _default = static_cast<int>(i);
      return;
    }
  }
  Log::Error("ClipPlayer: no clip '" + std::string(name) + "' on '" + Object().Name() + "'.");
}

bool ClipPlayer::Play() {
  if (_clips.empty()) {
    return false;
  }
  return Play(_clips[static_cast<size_t>(_default)]->Name());
}

bool ClipPlayer::Play(std::string_view name) {
  for (const auto& c : _clips) {
    if (c->Name() == name) {
      // Replaying the current clip only rewinds it; its bindings still fit and are kept.
      if (_current != c.get()) {
        _current = c.get();
        _bound = false;
      }
      _time = 0.0f;
      _playing = true;
      return true;
    }
  }
  Log::Error("ClipPlayer: no clip '" + std::string(name) + "' on '" + Object().Name() + "'.");
  return false;
}

void ClipPlayer::Stop() { _playing = false; }

bool ClipPlayer::IsPlaying(std::string_view name) const {
  return _playing && _current && _current->Name() == name;
}

void ClipPlayer::OnEnable() {
  _system = &GetScene().System<AnimationSystem>();
  _system->Add(*this);
  // Clips are usually added after the component, so the default starts on the next advance.
  _autoPlayPending = _playAutomatically;
  // Bindings are references of one life: a pooled copy handed out again binds anew.
  _bound = false;
}

void ClipPlayer::OnDisable() {
  if (_system) {
    _system->Remove(*this);
  }
}

void ClipPlayer::Bind() {
  _bindings.clear();
  const auto& tracks = _current->Tracks();
  for (size_t i = 0; i < tracks.size(); ++i) {
    Transform* t = tracks[i].path.empty() ? &GetTransform() : GetTransform().Find(tracks[i].path);
    if (!t) {
      // A missing transform costs only its own track. _bound is still set below, so the error
      // appears once per binding, not on every advance.
      Log::Error("ClipPlayer: clip '" + _current->Name() + "' animates '" + tracks[i].path + "', which '" +
                 Object().Name() + "' does not have.");
      continue;
    }
    // The track index is stored because skipped tracks leave the bindings shorter than the track
    // list.
    _bindings.push_back(Binding{Ref<Transform>(t), static_cast<int>(i)});
  }
  _bound = true;
}

void ClipPlayer::Pose(float clipTime) {
  const auto& tracks = _current->Tracks();
  for (const Binding& b : _bindings) {
    Transform* t = b.target.Get();
    if (!t) {
      continue;
    }
    const AnimationClip::Track& track = tracks[static_cast<size_t>(b.track)];
    // Only keyed channels are written, so a rotation-only track leaves the position as it was.
    if (track.HasRotation()) {
      t->SetLocalRotation(track.SampleRotation(clipTime));
    }
    if (track.HasPosition()) {
      t->SetLocalPosition(track.SamplePosition(clipTime));
    }
  }
}

void ClipPlayer::Advance(float dt) {
  if (_autoPlayPending) {
    _autoPlayPending = false;
    // A clip already chosen through Play(name) wins over the default.
    if (!_current) {
      Play();
    }
  }
  if (!_playing || !_current || dt == 0.0f) {
    return;
  }
  if (!_bound) {
    Bind();
  }
  const AnimationClip& clip = *_current;
  const float len = clip.Length();
  const float from = _time;
  _time += dt * _speed;
  bool finished = !clip.Loop() && _time >= len;
  if (finished) {
    _time = len;
  }
  Pose(clip.WrapTime(clip.Loop() ? _time : std::min(_time, len)));
  // Cleared before the events go out, so a handler that calls Play is not stopped again
  // afterwards.
  if (finished) {
    _playing = false;
  }
  // Wrapped only after posing; from keeps the unwrapped start for the event window below.
  if (clip.Loop() && _time >= len) {
    _time = Repeat(_time, len);
  }

  if (!clip.Events().empty()) {
    // Events at [from, to) on the unwrapped timeline; the end of a one-shot clip is included.
    const float to = finished ? std::numeric_limits<float>::infinity() : from + dt * _speed;
    const AnimationClip* playing = _current;
    // Later passes are tested too. With length 1, from 0.9 and to 1.2, loops is 1, and an event at
    // 0.1 fires as 1.1 in pass k = 1. The cap of 8 bounds the work after a very long step.
    const int loops = clip.Loop() ? std::min(static_cast<int>(to / len), 8) : 0;
    for (int k = 0; k <= loops; ++k) {
      for (const AnimationEvent& e : clip.Events()) {
        const float at = static_cast<float>(k) * len + e.time;
        if (at >= from && at < to) {
          Object().SendMessage(e.name);
          // A handler may switch clips or disable the player; the remaining events of the old clip
          // are then dropped.
          if (_current != playing || !IsActiveAndEnabled()) {
            return;
          }
        }
      }
    }
  }
}

}  // namespace kx
