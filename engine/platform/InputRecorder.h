#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/platform/InputEvent.h"

namespace kx {

/// Writes live input events as an input timeline, so a played session replays headless.
class InputRecorder {
 public:
  InputRecorder() = default;
  /// Records to a file, written at Flush and on destruction (with a line saying where).
  explicit InputRecorder(std::filesystem::path path);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  /// Adds one event of a frame.
  void Record(int64_t frame, const InputEvent& event);
  /// The recorded lines so far (the file starts with a header that holds the run's seed).
  const std::string& Text() const { return _text; }
  /// Writes the text to the file (if one was given). On any failed write or close: one
  /// error line, the partial file is removed and recording to the file stops.
  bool Flush();

 private:
  std::filesystem::path _path;
  std::string _text;
  size_t _flushed = 0;
  bool _truncated = false;
};

}  // namespace kx
