#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/InputEvent.h"

namespace kx {

/// A script of input events by frame, one event a line ('#' starts a comment):
///   <frame> key <name> down|up
///   <frame> button left|right|middle down|up
///   <frame> mouse <dx> <dy>                      (pixels, y down)
///   <frame> touch <id> down|move|up|cancel <x> <y>  (pixels, origin top left)
///   <frame> pad axis leftx|lefty|rightx|righty|lefttrigger|righttrigger <value>
///   <frame> pad button a|b|x|y|back|guide|start|leftstick|rightstick|leftshoulder|
///                      rightshoulder|dpup|dpdown|dpleft|dpright down|up
/// and at most once, anywhere, the run's random seed (a whole number 0..2^64-1):
///   seed <n>
/// Pixel values are finite and within 100000; stick values -1..1 (y down), triggers 0..1. A bad line logs
/// "Input timeline: line N: <what>" and is skipped; the rest of the timeline plays.
class InputTimeline {
 public:
  /// Reads a file; a missing file logs one error line and gives an empty timeline.
  static InputTimeline Load(const std::filesystem::path& path);
  /// Parses text.
  static InputTimeline Parse(std::string_view text);

  /// Events by frame; the lines of one frame keep their file order.
  const std::vector<TimedInputEvent>& Events() const { return _events; }
  /// Inserts an event after the others of its frame.
  void Add(const TimedInputEvent& e);
  /// The seed line's value, when the timeline has one.
  const std::optional<uint64_t>& Seed() const { return _seed; }
  /// True with no events.
  bool Empty() const { return _events.empty(); }
  /// The last frame with an event (0 when empty).
  int64_t LastFrame() const;

  /// The events due by frame from cursor on (late ones of earlier frames included, so
  /// nothing is lost); cursor moves past them. Returns [begin, end) indices into Events().
  std::pair<size_t, size_t> TakeFrame(int64_t frame, size_t& cursor) const;

  /// One event as a timeline line (no newline).
  static std::string FormatLine(const TimedInputEvent& e);

 private:
  std::vector<TimedInputEvent> _events;
  std::optional<uint64_t> _seed;
};

}  // namespace kx
