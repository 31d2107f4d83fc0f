#include "engine/platform/InputRecorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/InputTimeline.h"

namespace kx {

InputRecorder::InputRecorder(std::filesystem::path path) : _path(std::move(path)) {}

InputRecorder::~InputRecorder() {
  if (!_path.empty() && Flush()) {
    Log::Info("Input recorder: the recording is written to " + _path.string() + ".");
  }
}

void InputRecorder::Record(int64_t frame, const InputEvent& event) {
  _text += InputTimeline::FormatLine(TimedInputEvent{frame, event});
  _text += '\n';
}

bool InputRecorder::Flush() {
  if (_path.empty() || (_truncated && _flushed == _text.size())) {
    return true;
  }
  // The first write starts the file afresh; later ones append what is new. Every step is
  // checked, the close too: a full disk often shows only when the buffer is written out.
  std::FILE* out = std::fopen(_path.c_str(), _truncated ? "ab" : "wb");
  // The seed goes with the input, both together replay the run. It is read at the first
  // write, once the run's seed is settled (a replayed timeline may bring its own).
  const std::string header =
      _truncated ? std::string()
                 : "# recorded input timeline\nseed " + std::to_string(Random::RunSeed()) + "\n";
  const size_t size = _text.size() - _flushed;
  bool ok = out && std::fwrite(header.data(), 1, header.size(), out) == header.size() &&
            std::fwrite(_text.data() + _flushed, 1, size, out) == size && std::fflush(out) == 0;
  int error = ok ? 0 : errno;
  if (out && std::fclose(out) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    Log::Error("Input recorder: cannot write " + _path.string() + " (" + std::strerror(error) +
               "); the recording is lost.");
    // Half a recording would replay as something else: it goes. Only a file of ours goes.
    std::error_code ec;
    if (_truncated || out) {
      if (std::filesystem::is_regular_file(_path, ec)) {
        std::filesystem::remove(_path, ec);
      }
    }
    _path.clear();
    return false;
  }
  _truncated = true;
  _flushed = _text.size();
  return true;
}

}  // namespace kx
