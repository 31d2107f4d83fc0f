/*
 * Turns numbers and text into label strings by appending to a caller's string. FormatList scans
 * the pattern and resolves each placeholder to a FormatArg, which picks the plain or the grouped
 * writer by its kind. Digits come from std::to_chars, so the result does not depend on the locale.
 */
#include "engine/ui/TextFormat.h"

#include <charconv>
#include <cmath>

namespace kx {

namespace {

// Shortest round-trip digits in fixed notation; float and double differ in what is shortest.
template <class T>
void AppendPlain(std::string& out, T value) {
  // std::to_chars would spell these values in lower case, as nan and inf, so they are written by
  // hand.
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-Infinity" : "Infinity";
    return;
  }
  if (value == 0) {
    out += '0';  // also for -0
    return;
  }
  // Fixed notation of a double can exceed 300 characters, for the largest and for the tiniest
  // values, so the buffer has 400.
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
  out.append(buffer, result.ptr);
}

}  // namespace

void FormatArg::AppendTo(std::string& out, bool grouped) const {
  switch (_kind) {
    case Kind::Integer:
      if (grouped) {
        TextFormat::AppendGrouped(out, static_cast<double>(_integer));
      } else {
        char buffer[24];
        auto result = std::to_chars(buffer, buffer + sizeof(buffer), _integer);
        out.append(buffer, result.ptr);
      }
      break;
    case Kind::Real:
      if (grouped) {
        TextFormat::AppendGrouped(out, _real);
      } else if (_single) {
        // Narrowing back restores the float exactly; as a double, 0.1f would print as
        // 0.10000000149011612.
        TextFormat::AppendNumber(out, static_cast<float>(_real));
      } else {
        TextFormat::AppendNumber(out, _real);
      }
      break;
    case Kind::Text:
      out += _text;
      break;
  }
}

void TextFormat::FormatList(std::string& out, std::string_view pattern, const FormatArg* args, size_t count) {
  // Text arguments are views, so none may point into out, which is emptied before they are read.
  out.clear();
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      out += c;
      i += 2;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    const size_t close = pattern.find('}', i);
    // An unclosed brace ends the scan, and the rest of the pattern is kept literally.
    if (close == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    const std::string_view inside = pattern.substr(i + 1, close - i - 1);
    const size_t colon = inside.find(':');
    const std::string_view indexText = inside.substr(0, colon);
    const std::string_view spec =
        colon == std::string_view::npos ? std::string_view() : inside.substr(colon + 1);
    size_t index = 0;
    auto parsed = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
    // The whole index must be digits, so {1x} fails here, as does an index of count or more; {0:}
    // passes as plain.
    const bool valid = !indexText.empty() && parsed.ec == std::errc() &&
                       parsed.ptr == indexText.data() + indexText.size() && index < count &&
                       (spec.empty() || spec == "#,##0");
    if (valid) {
      args[index].AppendTo(out, !spec.empty());
    } else {
      out.append(pattern.substr(i, close - i + 1));
    }
    i = close + 1;
  }
}

void TextFormat::AppendGrouped(std::string& out, double value) {
  if (!std::isfinite(value)) {
    AppendPlain(out, value);
    return;
  }
  double rounded = std::round(value);  // half away from zero
  // Also catches -0.4, which rounds to negative zero and would otherwise print as -0.
  if (rounded == 0.0) {
    out += '0';
    return;
  }
  if (rounded < 0) {
    out += '-';
    rounded = -rounded;
  }
  char digits[400];
  auto result = std::to_chars(digits, digits + sizeof(digits), rounded, std::chars_format::fixed, 0);
  const size_t n = static_cast<size_t>(result.ptr - digits);
  for (size_t k = 0; k < n; ++k) {
    // A comma goes wherever a multiple of three digits remains: 1234567 has n = 7, so commas
    // precede k = 1 and k = 4.
    if (k > 0 && (n - k) % 3 == 0) {
      out += ',';
    }
    out += digits[k];
  }
}

std::string TextFormat::Grouped(double value) {
  std::string out;
  AppendGrouped(out, value);
  return out;
}

void TextFormat::AppendNumber(std::string& out, double value) { AppendPlain(out, value); }
void TextFormat::AppendNumber(std::string& out, float value) { AppendPlain(out, value); }

std::string TextFormat::Number(double value) {
  std::string out;
  AppendNumber(out, value);
  return out;
}

std::string TextFormat::Number(float value) {
  std::string out;
  AppendNumber(out, value);
  return out;
}

}  // namespace kx
