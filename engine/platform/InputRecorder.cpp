#include "engine/platform/InputRecorder.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/InputTimeline.h"

namespace kx {

InputRecorder::InputRecorder(std::filesystem::path path) : _path(std::move(path)) {
  _text = "# recorded input timeline\n";
}

InputRecorder::~InputRecorder() { Flush(); }

void InputRecorder::Record(int64_t frame, const InputEvent& event) {
  _text += InputTimeline::FormatLine(TimedInputEvent{frame, event});
  _text += '\n';
}

bool InputRecorder::Flush() {
  if (_path.empty() || _flushed == _text.size()) {
    return true;
  }
  // The first write starts the file afresh; later ones append what is new.
  std::ofstream out(_path,
                    _truncated ? std::ios::binary | std::ios::app : std::ios::binary | std::ios::trunc);
  if (out) {
    out.write(_text.data() + _flushed, static_cast<std::streamsize>(_text.size() - _flushed));
  }
  if (!out) {
    Log::Error("Input recorder: cannot write " + _path.string());
    _path.clear();
    return false;
  }
  _truncated = true;
  _flushed = _text.size();
  return true;
}

}  // namespace kx
