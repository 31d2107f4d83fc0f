#include "engine/core/EngineContext.h"

#include <cassert>

namespace kx {

constinit EngineContext EngineContext::_default;

EngineContext::~EngineContext() {
  assert((_current != this || this == &_default) && "an engine's context destroyed while it is current");
  // Last made, first gone: a later slot may have been made from an earlier one's state.
  for (size_t i = _slotOrder.size(); i-- > 0;) {
    _slots[_slotOrder[i]].reset();
  }
}

size_t EngineContext::NextSlotId() {
  static size_t next = 0;
  return next++;
}

void EngineContext::MakeSlot(size_t id, std::unique_ptr<SlotBase> slot) {
  if (id >= _slots.size()) {
    _slots.resize(id + 1);
  }
  _slots[id] = std::move(slot);
  _slotOrder.push_back(id);
}

void EngineContext::Enter(Engine& owner) {
  _owner = &owner;
  _previous = _current;
  _current = this;
}

void EngineContext::Leave() {
  if (_current == this) {
    _current = _previous;
    return;
  }
  // Engines ended out of order: the ones made after this keep their way back past it.
  for (EngineContext* c = _current; c; c = c->_previous) {
    if (c->_previous == this) {
      c->_previous = _previous;
      return;
    }
  }
}

}  // namespace kx
