/*
 * Writes the object's current position into the trace under the field name "position".
 */
#include "content/world/TracedBody.h"

#include "engine/core/TraceWriter.h"
#include "engine/core/Transform.h"

namespace content {

void TracedBody::OnTrace(kx::TraceWriter& trace) const { trace.Field("position", GetTransform().Position()); }

}  // namespace content
