/*
 * Reads and writes input timelines as text, one event per line: the frame, the kind, then its
 * arguments; a line may instead give the run's seed. Parse splits each line into tokens and hands
 * event lines to ParseLine, where an empty string means success and anything else is the error
 * text. A bad line is logged and skipped while the rest still loads. Parse and Add keep the events
 * sorted by frame, which LastFrame and TakeFrame depend on. FormatLine writes an event in the form
 * Parse reads, and InputRecorder builds its recordings from it.
 */
#include "engine/platform/InputTimeline.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace kx {

namespace {
// The longest fixed form, touch, takes six tokens. Seven leave a key name room for up to four
// words between "key" and the direction.
constexpr int kMaxTokens = 7;

// The tokens are views into the line, so the text must outlive them.
struct Tokens {
  std::string_view t[kMaxTokens];
  int count = 0;
};

// Splits on blanks; a '#' ends the line. Returns false when there are too many tokens.
bool Split(std::string_view line, Tokens& out) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
      ++i;
    }
    if (i >= line.size() || line[i] == '#') {
      break;
    }
    // A '#' ends a token even without a blank before it: "up#note" gives "up".
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' && line[j] != '#') {
      ++j;
    }
    // Tested only once a further token is found, so blanks or a comment after the seventh do no
    // harm.
    if (out.count == kMaxTokens) {
      return false;
    }
    out.t[out.count++] = line.substr(i, j - i);
    i = j;
  }
  return true;
}

// The whole token must be the number: for "12a" from_chars stops at the 'a', short of the end, and
// the result is false. A value too large for int64_t fails too.
bool ParseInt(std::string_view s, int64_t& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

// from_chars also reads "inf" and "nan" as floats, so callers test with isfinite afterwards.
bool ParseFloat(std::string_view s, float& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Pixels a mouse step or a touch position may be: far past any screen, short of what
// would throw the camera or a control out of the world.
constexpr float kMaxPixels = 100000.0f;

// Parses two pixel values; "" or what is wrong with them.
std::string ParsePixels(std::string_view xs, std::string_view ys, float& x, float& y, const char* what) {
  for (auto [text, v] : {std::pair{xs, &x}, std::pair{ys, &y}}) {
    if (!ParseFloat(text, *v)) {
      return std::string("bad ") + what;
    }
    // Needs its own test, as a NaN would slip past the limit below: NaN > kMaxPixels is false.
    if (!std::isfinite(*v)) {
      return std::string(what) + " " + Quoted(text) + " is not a finite number";
    }
    if (std::fabs(*v) > kMaxPixels) {
      return std::string(what) + " " + Quoted(text) + " is beyond 100000 pixels";
    }
  }
  return {};
}

// Parses "pad axis <name> <value>" or "pad button <name> down|up" (tokens from 2 on).
std::string ParsePad(const Tokens& tk, TimedInputEvent& e) {
  // Only two tokens are certain here; the third is read only if it exists, and the count check
  // then rejects the short line.
  const std::string_view what = tk.count > 2 ? tk.t[2] : std::string_view();
  if (tk.count != 5 || (what != "axis" && what != "button")) {
    return "expected \"pad axis <name> <value>\" or \"pad button <name> down|up\"";
  }
  const std::string_view name = tk.t[3];
  const std::string_view last = tk.t[4];
  if (what == "button") {
    const PadButton b = Input::PadButtonFromName(name);
    if (b == PadButton::Count) {
      return "unknown pad button " + Quoted(name);
    }
    if (last != "down" && last != "up") {
      return "expected down or up, got " + Quoted(last);
    }
    e.event = InputEvent::PadButtonEvent(b, last == "down");
    return {};
  }
  const PadAxis a = Input::PadAxisFromName(name);
  if (a == PadAxis::Count) {
    return "unknown pad axis " + Quoted(name);
  }
  float v = 0.0f;
  if (!ParseFloat(last, v)) {
    return "bad pad axis value " + Quoted(last);
  }
  if (!std::isfinite(v)) {
    return "pad axis value " + Quoted(last) + " is not a finite number";
  }
  // A value out of range is an error in a timeline, while InputState::Apply clamps it for any
  // event it gets.
  const bool trigger = a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger;
  if (v > 1.0f || v < (trigger ? 0.0f : -1.0f)) {
    return "pad axis value " + Quoted(last) + (trigger ? " is outside 0..1" : " is outside -1..1");
  }
  e.event = InputEvent::PadAxisEvent(a, v);
  return {};
}

// Parses one line into e; returns "" or what is wrong with it.
std::string ParseLine(const Tokens& tk, TimedInputEvent& e) {
  // On a later error e keeps its frame but has no event set; Parse adds e only when the returned
  // string is empty.
  if (!ParseInt(tk.t[0], e.frame) || e.frame < 0) {
    return "bad frame number " + Quoted(tk.t[0]);
  }
  if (tk.count < 2) {
    return "missing event";
  }
  const std::string_view kind = tk.t[1];
  // Checks the exact token count before the caller indexes the arguments.
  auto need = [&](int n, const char* form) -> std::string {
    return tk.count == n ? std::string() : std::string("expected ") + form;
  };
  if (kind == "key" || kind == "button") {
    const bool key = kind == "key";
    // Key names may hold a space ("left shift"): the name is everything before the direction.
    if (key ? tk.count < 4 : tk.count != 4) {
      return key ? "expected \"key <name> down|up\"" : "expected \"button left|right|middle down|up\"";
    }
    const std::string_view dir = tk.t[tk.count - 1];
    if (dir != "down" && dir != "up") {
      return "expected down or up, got " + Quoted(dir);
    }
    if (key) {
      const std::string_view last = tk.t[tk.count - 2];
      // The name runs from the start of the third token to the end of the one before the
      // direction. In "5 key left shift down" that is "left shift", one view across two tokens,
      // which works because both point into the same line. Blanks between the words stay in the
      // name as typed.
      const std::string_view name(tk.t[2].data(),
                                  static_cast<size_t>(last.data() + last.size() - tk.t[2].data()));
      const KeyCode code = Input::KeyFromName(name);
      if (code == KeyCode::None) {
        return "unknown key " + Quoted(name);
      }
      e.event = InputEvent::KeyEvent(code, dir == "down");
      return {};
    }
    const std::string_view b = tk.t[2];
    // The numbers are those InputEvent::button uses; -1 marks an unknown word.
    const int button = b == "left" ? 0 : b == "right" ? 1 : b == "middle" ? 2 : -1;
    if (button < 0) {
      return "unknown button " + Quoted(b);
    }
    e.event = InputEvent::ButtonEvent(button, dir == "down");
    return {};
  }
  if (kind == "mouse") {
    if (auto err = need(4, "\"mouse <dx> <dy>\""); !err.empty()) {
      return err;
    }
    float dx = 0.0f;
    float dy = 0.0f;
    if (auto err = ParsePixels(tk.t[2], tk.t[3], dx, dy, "mouse movement"); !err.empty()) {
      return err;
    }
    e.event = InputEvent::MouseEvent(dx, dy);
    return {};
  }
  if (kind == "touch") {
    if (auto err = need(6, "\"touch <id> down|move|up|cancel <x> <y>\""); !err.empty()) {
      return err;
    }
    int64_t id = 0;
    // The upper limit keeps the cast to int below exact. Negative ids are refused, as InputState
    // reserves -1 for the mouse and ignores touches below 0.
    if (!ParseInt(tk.t[2], id) || id < 0 || id > 1000000) {
      return "bad finger id " + Quoted(tk.t[2]);
    }
    const std::string_view a = tk.t[3];
    // Already right for "down"; the last branch below only catches unknown words.
    TouchAction action = TouchAction::Down;
    if (a == "move") {
      action = TouchAction::Move;
    } else if (a == "up") {
      action = TouchAction::Up;
    } else if (a == "cancel") {
      action = TouchAction::Cancel;
    } else if (a != "down") {
      return "expected down, move, up or cancel, got " + Quoted(a);
    }
    float x = 0.0f;
    float y = 0.0f;
    if (auto err = ParsePixels(tk.t[4], tk.t[5], x, y, "touch position"); !err.empty()) {
      return err;
    }
    e.event = InputEvent::TouchEvent(static_cast<int>(id), action, x, y);
    return {};
  }
  if (kind == "pad") {
    return ParsePad(tk, e);
  }
  return "unknown event " + Quoted(kind);
}

// to_chars without a precision writes the shortest text that reads back as the same float, so a
// recorded value survives the round trip exactly: 0.1f becomes "0.1". It does not depend on the
// locale either.
void AppendFloat(std::string& out, float v) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, ec == std::errc() ? p : buf);
}
}  // namespace

// A file that cannot be opened is logged and gives an empty timeline. Binary mode may leave a '\r'
// at line ends, which Split treats as a blank.
InputTimeline InputTimeline::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Input timeline: cannot read " + path.string());
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}

InputTimeline InputTimeline::Parse(std::string_view text) {
  InputTimeline timeline;
  int lineNumber = 0;
  size_t start = 0;
  // The <= lets the text end with or without a newline. After a final newline one empty line is
  // read and skipped, then start is past the size and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank and comment lines are skipped, so the numbers in the log match the
    // file.
    ++lineNumber;
    Tokens tk;
    std::string error;
    if (!Split(line, tk)) {
      error = "too many fields";
    } else if (tk.count == 0) {
      continue;
    } else if (tk.t[0] == "seed") {
      // A missing number leaves v empty and fails the check below. Repeating the same seed is
      // accepted.
      uint64_t seed = 0;
      const std::string_view v = tk.count > 1 ? tk.t[1] : std::string_view();
      const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (tk.count != 2 || ec != std::errc() || p != v.data() + v.size()) {
        error = "expected \"seed <whole number from 0 to 18446744073709551615>\"";
      } else if (timeline._seed && *timeline._seed != seed) {
        // Two seeds cannot both hold; the first one stays.
        error = "a second seed " + Quoted(v) + "; the seed stays " + std::to_string(*timeline._seed);
      } else {
        timeline._seed = seed;
      }
    } else {
      TimedInputEvent e;
      error = ParseLine(tk, e);
      if (error.empty()) {
        timeline._events.push_back(e);
      }
    }
    if (!error.empty()) {
      Log::Error("Input timeline: line " + std::to_string(lineNumber) + ": " + error);
    }
  }
  // Lines may come in any order; events of one frame keep theirs.
  std::stable_sort(timeline._events.begin(), timeline._events.end(),
                   [](const TimedInputEvent& a, const TimedInputEvent& b) { return a.frame < b.frame; });
  return timeline;
}

// upper_bound finds the place after all events of the same frame, so they stay in the order they
// were added. With frames 1, 3, 3, 5, a new 3 goes in at index 3.
void InputTimeline::Add(const TimedInputEvent& e) {
  auto at = std::upper_bound(_events.begin(), _events.end(), e.frame,
                             [](int64_t f, const TimedInputEvent& x) { return f < x.frame; });
  _events.insert(at, e);
}

// The list is sorted, so the last event has the highest frame. An empty timeline gives 0, the same
// as one whose events are all in frame 0.
int64_t InputTimeline::LastFrame() const { return _events.empty() ? 0 : _events.back().frame; }

// Returns a half-open index range and moves the caller's cursor past it. Events of earlier frames
// not yet taken are included, so a skipped frame loses none: with frames 1, 3, 3, 5 and the cursor
// at 1, frame 3 gives {1, 3}. An Add that inserts before the cursor shifts the indexes it counts
// on.
std::pair<size_t, size_t> InputTimeline::TakeFrame(int64_t frame, size_t& cursor) const {
  const size_t begin = cursor;
  while (cursor < _events.size() && _events[cursor].frame <= frame) {
    ++cursor;
  }
  return {begin, cursor};
}

// The line has no newline at the end; InputRecorder::Record adds it.
std::string InputTimeline::FormatLine(const TimedInputEvent& te) {
  const InputEvent& e = te.event;
  std::string out = std::to_string(te.frame);
  switch (e.type) {
    case InputEventType::Key:
      out += " key ";
      out += Input::KeyName(e.key);
      out += e.down ? " down" : " up";
      break;
    case InputEventType::Button:
      out += e.button == 0 ? " button left" : e.button == 1 ? " button right" : " button middle";
      out += e.down ? " down" : " up";
      break;
    case InputEventType::Mouse:
      out += " mouse ";
      AppendFloat(out, e.x);
      out += ' ';
      AppendFloat(out, e.y);
      break;
    case InputEventType::Touch: {
      // Indexed by the action, so the words must stay in the order of TouchAction.
      static constexpr const char* kActions[] = {"down", "move", "up", "cancel"};
      out += " touch " + std::to_string(e.finger) + " " + kActions[static_cast<int>(e.action)] + " ";
      // Written as the event holds it, origin top left; the flip happens later, in
      // InputState::Apply.
      AppendFloat(out, e.x);
      out += ' ';
      AppendFloat(out, e.y);
      break;
    }
    case InputEventType::PadAxis:
      out += " pad axis ";
      // The axis number is held in button, as PadAxisEvent stores it. Replay needs this name to be
      // one that PadAxisFromName finds.
      out += Input::PadAxisName(static_cast<PadAxis>(e.button));
      out += ' ';
      AppendFloat(out, e.x);
      break;
    case InputEventType::PadButton:
      out += " pad button ";
      out += Input::PadButtonName(static_cast<PadButton>(e.button));
      out += e.down ? " down" : " up";
      break;
  }
  return out;
}

}  // namespace kx
