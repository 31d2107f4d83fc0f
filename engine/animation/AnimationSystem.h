#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/SceneSystem.h"

namespace kx {

class Animator;
class ClipPlayer;

/// The scene's animation service: after the frame updates it evaluates every enabled
/// animator and clip player in registration order.
class AnimationSystem : public SceneSystem {
 public:
  AnimationSystem();

  void Add(Animator& animator);
  void Remove(Animator& animator);
  void Add(ClipPlayer& player);
  void Remove(ClipPlayer& player);
  /// Enabled animators.
  size_t AnimatorCount() const;
  /// Enabled clip players.
  size_t ClipPlayerCount() const;

  void OnAfterUpdate() override;

 private:
  std::vector<Animator*> _animators;
  std::vector<ClipPlayer*> _players;
  bool _iterating = false;
  bool _holes = false;
};

}  // namespace kx
