#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace kx {

/// The engine's missing-object failure: a reference to a removed (or never set) object
/// was dereferenced.
class MissingObjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The shared liveness of one scene object or component, counted in lives: a pooled copy
/// has one life each time it is handed out. Single-threaded, so the counts are plain integers.
class LifeToken {
 public:
  /// What a reference made while its target is built holds: it follows a pooled copy
  /// through all its lives, as the copy's own wiring must.
  static constexpr uint32_t kRecipe = 0;
  /// The token's life while its target is removed or resting in its pool.
  static constexpr uint32_t kGone = 0xFFFFFFFFu;
  /// What a reference made to a gone target holds: it matches no life.
  static constexpr uint32_t kNever = 0xFFFFFFFEu;

  /// A fresh token, alive in the recipe life, owned by the caller.
  static LifeToken* Make() { return new LifeToken(); }
  void Retain() { ++_refs; }
  void Release() {
    if (--_refs == 0) {
      Free();
    }
  }
  /// True while the target is in play (not removed, not resting in its pool).
  bool Alive() const { return _life != kGone; }
  /// True before the target's first life proper: while it is built and set up, and for
  /// good for objects that are never pooled.
  bool InRecipe() const { return _life == kRecipe; }
  /// The life a reference made now holds on to.
  uint32_t Capture() const { return _life == kGone ? kNever : _life; }
  /// True when a reference that holds life reads the target now.
  bool Holds(uint32_t life) const { return _life == life || (life == kRecipe && _life != kGone); }

  /// Marks the target as gone for good; every Ref to it reads null from now on.
  void Kill() { _life = kGone; }
  /// The target goes back to its pool: references made in this life read null from now on.
  void EndLife() { _life = kGone; }
  /// A new life begins; references from earlier lives stay null.
  void BeginLife() {
    _lives = _lives + 1 >= kNever ? 1 : _lives + 1;
    _life = _lives;
  }
  /// Back in the recipe life: a prewarmed copy's first hand-out runs its set-up hooks.
  void ResumeRecipe() { _life = kRecipe; }

 private:
  LifeToken() = default;
  // Out of line: the compiler cannot follow the count and would see a use after every release.
  void Free();
  uint32_t _refs = 1;
  uint32_t _life = kRecipe;
  uint32_t _lives = 0;
};

class Component;
class SceneObject;
class Transform;

LifeToken* TokenOf(const Component* c);
LifeToken* TokenOf(const SceneObject* o);
LifeToken* TokenOf(const Transform* t);

[[noreturn]] void ThrowMissing(bool wasSet);

/// A reference from one component to another object or component (or an interface that a
/// component implements). It reads null once its target is removed, and once a pooled
/// target goes back to its pool: a reference belongs to the life of the target it was made
/// in (references made while a copy is built belong to every life of it). Dereferencing a
/// null Ref throws MissingObjectError. Gone references compare equal to null.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}

  /// A reference to an engine object (a component, scene object or transform).
  template <class U>
  requires std::is_convertible_v<U*, T*> && requires(U* u) { TokenOf(u); }
  Ref(U* target) : Ref(target ? TokenOf(target) : nullptr, target) {}

  template <class U>
  requires std::is_convertible_v<U*, T*> && requires(U* u) { TokenOf(u); }
  Ref(U& target) : Ref(&target) {}

  /// A reference to target whose lifetime is that of the token (used for interfaces).
  Ref(LifeToken* token, T* target) : Ref(target ? token : nullptr, target, token ? token->Capture() : 0, 0) {}

  Ref(const Ref& o) : Ref(o._token, o._ptr, o._life, 0) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o)
      // A gone source is not converted: the cast of a freed object's pointer may read it.
      : Ref(o._token, o.Alive() ? static_cast<T*>(o._ptr) : nullptr, o._life, 0) {}
  Ref(Ref&& o) noexcept
      : _token(std::exchange(o._token, nullptr)), _ptr(std::exchange(o._ptr, nullptr)), _life(o._life) {}
  Ref& operator=(Ref o) noexcept {
    std::swap(_token, o._token);
    std::swap(_ptr, o._ptr);
    std::swap(_life, o._life);
    return *this;
  }
  ~Ref() {
    if (_token) {
      _token->Release();
    }
  }

  /// The target, or nullptr once it is gone.
  T* Get() const { return Alive() ? _ptr : nullptr; }
  /// True while the target exists in the life this reference was made in.
  bool Alive() const { return _token && _token->Holds(_life); }
  explicit operator bool() const { return Alive(); }

  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  /// Equal when both read the same target now; every gone reference equals null.
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }

  /// The raw target even if it is gone; only for identity comparison.
  T* GetUnchecked() const { return _ptr; }
  LifeToken* Token() const { return _token; }

 private:
  template <class>
  friend class Ref;
  Ref(LifeToken* token, T* target, uint32_t life, int) : _token(token), _ptr(target), _life(life) {
    if (_token) {
      _token->Retain();
    }
  }

  T& Checked() const {
    if (!Alive()) {
      ThrowMissing(_token != nullptr);
    }
    return *_ptr;
  }

  LifeToken* _token = nullptr;
  T* _ptr = nullptr;
  uint32_t _life = LifeToken::kNever;
};

}  // namespace kx
