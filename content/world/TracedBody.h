#pragma once

#include "engine/core/Component.h"

namespace content {

/// Publishes where a loose prop is in the runner's trace, so that a timeline can show what
/// a blast or a car did to it.
class TracedBody : public kx::Component {
 public:
  void OnTrace(kx::TraceWriter& trace) const override;
};

}  // namespace content
