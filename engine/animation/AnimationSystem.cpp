/*
 * Drives the animators and clip players of a scene from two lists of raw pointers. OnAfterUpdate
 * walks the animators first and the clip players second, and Add and Remove may be called from
 * inside that walk. A removal then just blanks its entry, and the blanks are swept out once both
 * walks are done.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace kx {

namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) {
    list.push_back(&item);
  }
}

// While the lists are walked, removals leave holes that are closed afterwards.
template <class T>
void RemoveFrom(std::vector<T*>& list, T& item, bool iterating, bool& holes) {
  auto it = std::find(list.begin(), list.end(), &item);
  if (it == list.end()) {
    return;
  }
  // Erasing here would shift later entries down and make the walk skip one.
  if (iterating) {
    *it = nullptr;
    holes = true;
  } else {
    list.erase(it);
  }
}

}  // namespace

AnimationSystem::AnimationSystem() {
  _animators.reserve(64);
  _players.reserve(32);
}

void AnimationSystem::Add(Animator& animator) { AddOnce(_animators, animator); }
void AnimationSystem::Remove(Animator& animator) { RemoveFrom(_animators, animator, _iterating, _holes); }
void AnimationSystem::Add(ClipPlayer& player) { AddOnce(_players, player); }
void AnimationSystem::Remove(ClipPlayer& player) { RemoveFrom(_players, player, _iterating, _holes); }

// Blank entries left by a removal during the walk are not counted.
size_t AnimationSystem::AnimatorCount() const {
  return static_cast<size_t>(std::count_if(_animators.begin(), _animators.end(), [](auto* a) { return a; }));
}

size_t AnimationSystem::ClipPlayerCount() const {
  return static_cast<size_t>(std::count_if(_players.begin(), _players.end(), [](auto* p) { return p; }));
}

void AnimationSystem::OnAfterUpdate() {
  const float dt = Time::DeltaTime();
  _iterating = true;
  // Ones added during the walk start next frame.
  const size_t animators = _animators.size();
  // Walks by index, because an Add during the walk can reallocate the vector and invalidate
  // iterators.
  for (size_t i = 0; i < animators; ++i) {
    if (Animator* a = _animators[i]) {
      Scene::Guard(*a, "Animator", [&] { a->Evaluate(dt * a->Speed()); });
    }
  }
  const size_t players = _players.size();
  for (size_t i = 0; i < players; ++i) {
    if (ClipPlayer* p = _players[i]) {
      Scene::Guard(*p, "ClipPlayer", [&] { p->Advance(dt); });
    }
  }
  _iterating = false;
  // One flag covers both lists, so both are swept.
  if (_holes) {
    std::erase(_animators, nullptr);
    std::erase(_players, nullptr);
    _holes = false;
  }
}

}  // namespace kx
