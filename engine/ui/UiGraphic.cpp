/*
 * Links a graphic with the UiRect on its object: a graphic claims the rect only while it has none,
 * and only the claimant clears it.
 */
#include "engine/ui/UiGraphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace kx {

void UiGraphic::OnCreate() {
  _rect = GetComponent<UiRect>();
  if (_rect && !_rect->_graphic) {
    _rect->_graphic = this;
  }
}

void UiGraphic::OnDestroy() {
  if (_rect && _rect->_graphic == this) {
    _rect->_graphic = nullptr;
  }
  _rect = nullptr;
}

}  // namespace kx
