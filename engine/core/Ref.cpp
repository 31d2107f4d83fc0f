/*
 * Deletes life tokens and throws the error for dereferencing a removed or unset reference.
 */
#include "engine/core/Ref.h"

namespace kx {

void LifeToken::Free() { delete this; }

void ThrowMissing(bool wasSet) {
  if (wasSet) {
    throw MissingObjectError("the object has been removed but is still being used");
  }
  throw MissingObjectError("the reference has not been set");
}

}  // namespace kx
