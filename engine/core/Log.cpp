/*
 * Sends both kinds of line through one Write, which appends to a single process-wide list and then
 * copies to stderr if echo is on. The queries scan that same list. List and flag are
 * function-local statics, so they are ready even for logging from other static initialisers.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace kx {

namespace {
// A long run keeps only the newest lines; tests clear the log well before this.
constexpr size_t kMaxKeptLines = 20000;

std::vector<Log::Line>& Kept() {
  static std::vector<Log::Line> lines;
  return lines;
}

bool& Echo() {
  static bool echo = true;
  return echo;
}
}  // namespace

void Log::Info(std::string_view text) { Write(Level::Info, text); }
void Log::Error(std::string_view text) { Write(Level::Error, text); }

void Log::Write(Level level, std::string_view text) {
  auto& kept = Kept();
  // At 20000 lines the oldest 10000 go in one erase, so later writes don't each shift the whole
  // vector.
  if (kept.size() >= kMaxKeptLines) {
    kept.erase(kept.begin(), kept.begin() + kMaxKeptLines / 2);
  }
  kept.push_back(Line{level, std::string(text)});
  if (Echo()) {
    // A string_view need not end in a null, hence the explicit length.
    std::fprintf(stderr, "%s%.*s\n", level == Level::Error ? "error: " : "", static_cast<int>(text.size()),
                 text.data());
  }
}

const std::vector<Log::Line>& Log::Lines() { return Kept(); }

std::vector<std::string> Log::Errors() {
  std::vector<std::string> out;
  for (const auto& l : Kept()) {
    if (l.level == Level::Error) {
      out.push_back(l.text);
    }
  }
  return out;
}

bool Log::Contains(std::string_view text) {
  for (const auto& l : Kept()) {
    if (l.text == text) {
      return true;
    }
  }
  return false;
}

void Log::Clear() { Kept().clear(); }
void Log::SetEcho(bool echo) { Echo() = echo; }

}  // namespace kx
