#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kx {

/// The game's log: lines go to stderr and to an in-memory sink that tests read.
class Log {
 public:
  enum class Level { Info, Error };

  struct Line {
    Level level;
    std::string text;
  };

  /// Writes an information line.
  static void Info(std::string_view text);
  /// Writes an error line.
  static void Error(std::string_view text);

  /// Every line kept since the last Clear, oldest first.
  static const std::vector<Line>& Lines();
  /// The error lines kept since the last Clear, oldest first.
  static std::vector<std::string> Errors();
  /// True when a kept line is exactly text.
  static bool Contains(std::string_view text);
  /// Forgets the kept lines.
  static void Clear();
  /// Turns the stderr copy on or off (tests keep stderr quiet).
  static void SetEcho(bool echo);

 private:
  static void Write(Level level, std::string_view text);
};

}  // namespace kx
