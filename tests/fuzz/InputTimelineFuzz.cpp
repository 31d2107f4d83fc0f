// Any text as an input timeline: the parser neither crashes nor reads astray, and every
// event it takes is written as a line that reads back as the same event.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/InputTimeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kx::Log::SetEcho(false);
  kx::Log::Clear();
  const kx::InputTimeline timeline =
      kx::InputTimeline::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const kx::TimedInputEvent& e : timeline.Events()) {
    const kx::InputTimeline again = kx::InputTimeline::Parse(kx::InputTimeline::FormatLine(e));
    if (again.Events().size() != 1 || !(again.Events()[0] == e)) {
      std::abort();
    }
  }
  return 0;
}
