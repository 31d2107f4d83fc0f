#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kx {

class Engine;

/// The clock behind Time.
struct ClockState {
  float delta = 0.0f;
  float unscaledDelta = 0.0f;
  double gameTime = 0.0;
  /// Time of the last physics step; it trails game time by less than one step.
  double physicsTime = 0.0;
  double unscaledTime = 0.0;
  float scale = 1.0f;
  int64_t frames = 0;
  bool inPhysicsStep = false;
};

/// The state that the engine's facades (Time, PhysicsLayers, Input, Screen, Cursor,
/// Listener, StoredSettings, ...) read and write. Each Engine owns one and makes it current
/// while it lives, so a second engine (a session run inside another) starts from a clean
/// state and hands the previous one back when it goes. With no engine alive a process
/// default context serves. Not thread-safe: the engine runs on one thread.
class EngineContext {
 public:
  // Constant: the process default is ready before any other static needs it.
  constexpr EngineContext() = default;
  ~EngineContext();
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  /// The context in use: the current engine's, or the process default. One pointer to
  /// follow, as the clock is read all the time.
  static EngineContext& Current() { return *_current; }
  /// The context used while no engine is alive.
  static EngineContext& Default() { return _default; }

  /// The engine that owns this context (nullptr for the default one).
  Engine* Owner() const { return _owner; }
  ClockState& Clock() { return _clock; }
  /// Grows whenever a transform's pose changes (see Transform::ChangeCount).
  uint64_t& TransformChanges() { return _transformChanges; }
  /// Grows whenever an object's layer changes (see SceneObject::LayerChangeCount).
  uint64_t& LayerChanges() { return _layerChanges; }

  /// The state of type S that a library keeps here (platform, audio, storage: core does not
  /// know them), made on first use with S's default constructor and destroyed with the context.
  template <class S>
  S& Slot() {
    const size_t id = SlotId<S>();
    if (id >= _slots.size() || !_slots[id]) {
      MakeSlot(id, std::make_unique<SlotOf<S>>());
    }
    return static_cast<SlotOf<S>&>(*_slots[id]).value;
  }

 private:
  friend class Engine;
  friend class ContextScope;
  struct SlotBase {
    virtual ~SlotBase() = default;
  };
  template <class S>
  struct SlotOf final : SlotBase {
    S value{};
  };
  // Slot ids number the slot types of the process, not state: each type gets one at first use.
  static size_t NextSlotId();
  template <class S>
  static size_t SlotId() {
    static const size_t id = NextSlotId();
    return id;
  }
  void MakeSlot(size_t id, std::unique_ptr<SlotBase> slot);

  // Engine's side: becomes current on creation and hands back on destruction.
  void Enter(Engine& owner);
  void Leave();

  static EngineContext _default;
  // The one process-wide pointer of the engine's state.
  static inline EngineContext* _current = &_default;
  Engine* _owner = nullptr;
  EngineContext* _previous = nullptr;
  ClockState _clock;
  uint64_t _transformChanges = 0;
  uint64_t _layerChanges = 0;
  std::vector<std::unique_ptr<SlotBase>> _slots;
  std::vector<size_t> _slotOrder;
};

/// Makes a context current for a scope (an engine's frame, build or teardown) and puts the
/// one before it back.
class ContextScope {
 public:
  explicit ContextScope(EngineContext& context) : _before(EngineContext::_current) {
    EngineContext::_current = &context;
  }
  ~ContextScope() { EngineContext::_current = _before; }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  EngineContext* _before;
};

}  // namespace kx
