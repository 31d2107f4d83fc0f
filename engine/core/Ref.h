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

/// The shared liveness of one scene object or component. Single-threaded, so the count is
/// a plain integer.
class LifeToken {
 public:
  /// A fresh token, alive, owned by the caller.
  static LifeToken* Make() { return new LifeToken(); }
  void Retain() { ++_refs; }
  void Release() {
    if (--_refs == 0) {
      delete this;
    }
  }
  bool Alive() const { return _alive; }
  /// Marks the target as gone; every Ref to it reads null from now on.
  void Kill() { _alive = false; }

 private:
  LifeToken() = default;
  uint32_t _refs = 1;
  bool _alive = true;
};

class Component;
class SceneObject;
class Transform;

LifeToken* TokenOf(const Component* c);
LifeToken* TokenOf(const SceneObject* o);
LifeToken* TokenOf(const Transform* t);

[[noreturn]] void ThrowMissing(bool wasSet);

/// A reference from one component to another object or component (or an interface that a
/// component implements). It reads null once its target is removed; dereferencing a null
/// Ref throws MissingObjectError.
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
  Ref(LifeToken* token, T* target) : _token(target ? token : nullptr), _ptr(target) {
    if (_token) {
      _token->Retain();
    }
  }

  Ref(const Ref& o) : Ref(o._token, o._ptr) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(o.Token(), o.GetUnchecked()) {}
  Ref(Ref&& o) noexcept : _token(std::exchange(o._token, nullptr)), _ptr(std::exchange(o._ptr, nullptr)) {}
  Ref& operator=(Ref o) noexcept {
    std::swap(_token, o._token);
    std::swap(_ptr, o._ptr);
    return *this;
  }
  ~Ref() {
    if (_token) {
      _token->Release();
    }
  }

  /// The target, or nullptr once it is gone.
  T* Get() const { return Alive() ? _ptr : nullptr; }
  /// True while the target exists.
  bool Alive() const { return _token && _token->Alive(); }
  explicit operator bool() const { return Alive(); }

  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  bool operator==(const Ref& o) const { return _ptr == o._ptr; }
  bool operator==(const T* p) const { return Get() == p; }

  /// The raw target even if it is gone; only for identity comparison.
  T* GetUnchecked() const { return _ptr; }
  LifeToken* Token() const { return _token; }

 private:
  T& Checked() const {
    if (!Alive()) {
      ThrowMissing(_ptr != nullptr);
    }
    return *_ptr;
  }

  LifeToken* _token = nullptr;
  T* _ptr = nullptr;
};

}  // namespace kx
