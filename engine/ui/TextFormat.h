#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

/// One argument of a format pattern: a number or a piece of text, held without copying.
class FormatArg {
 public:
  enum class Kind { Integer, Real, Text };

  /// Integers, reals (float keeps its own shortest digits) and texts.
  FormatArg(int v) : _kind(Kind::Integer), _integer(v) {}
  FormatArg(long v) : _kind(Kind::Integer), _integer(v) {}
  FormatArg(long long v) : _kind(Kind::Integer), _integer(v) {}
  FormatArg(unsigned v) : _kind(Kind::Integer), _integer(v) {}
  FormatArg(unsigned long v) : _kind(Kind::Integer), _integer(static_cast<int64_t>(v)) {}
  FormatArg(float v) : _kind(Kind::Real), _real(v), _single(true) {}
  FormatArg(double v) : _kind(Kind::Real), _real(v) {}
  FormatArg(const char* v) : _kind(Kind::Text), _text(v) {}
  FormatArg(std::string_view v) : _kind(Kind::Text), _text(v) {}
  FormatArg(const std::string& v) : _kind(Kind::Text), _text(v) {}

  /// Appends the argument in its plain form, or with the "#,##0" spec when grouped.
  void AppendTo(std::string& out, bool grouped) const;

 private:
  Kind _kind;
  int64_t _integer = 0;
  double _real = 0.0;
  bool _single = false;
  std::string_view _text;
};

/// Text formatting for labels. Placeholders are numbered: "{0}/{1}"; "{0:#,##0}" groups a
/// number; "{{" and "}}" are literal braces. An unknown index is kept as written.
class TextFormat {
 public:
  /// Writes the formatted text into out, reusing its capacity (the per-frame form).
  template <class... Args>
  static void FormatTo(std::string& out, std::string_view pattern, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    FormatList(out, pattern, list, sizeof...(Args));
  }
  /// The formatted text as a new string.
  template <class... Args>
  static std::string Format(std::string_view pattern, const Args&... args) {
    std::string out;
    FormatTo(out, pattern, args...);
    return out;
  }
  /// FormatTo over an array of count arguments.
  static void FormatList(std::string& out, std::string_view pattern, const FormatArg* args, size_t count);

  /// Appends a number as "#,##0": rounded half away from zero, commas between thousands.
  static void AppendGrouped(std::string& out, double value);
  /// AppendGrouped into a new string.
  static std::string Grouped(double value);

  /// Appends the plain decimal form: the shortest digits that read back as the same value,
  /// never an exponent; whole values have no decimal point.
  static void AppendNumber(std::string& out, double value);
  static void AppendNumber(std::string& out, float value);
  /// AppendNumber into a new string.
  static std::string Number(double value);
  static std::string Number(float value);
};

/// Shorthand for TextFormat::Format.
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  return TextFormat::Format(pattern, args...);
}

}  // namespace kx
