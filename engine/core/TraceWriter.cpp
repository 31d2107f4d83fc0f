/*
 * Builds the inside of a JSON object as text in one growing buffer. Each field goes through Key,
 * which writes the separating comma, the escaped name and the colon, before its value is appended.
 * The field count decides on the comma, so a nested object starts a count of its own and closing
 * it brings the outer one back. The braces of the top level are left to the caller.
 */
#include "engine/core/TraceWriter.h"

#include <cmath>
#include <cstdio>

namespace kx {

namespace {
void AppendNumber(std::string& out, double v) {
  // JSON has no NaN or infinity, so null stands in and the text still parses.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  out += buf;
}
}  // namespace

void TraceWriter::AppendEscaped(std::string& out, std::string_view text) {
  out += '"';
  for (char ch : text) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fall under the 0x20
    // test.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void TraceWriter::Key(std::string_view key) {
  if (_fields++ > 0) {
    _out += ',';
  }
  AppendEscaped(_out, key);
  _out += ':';
}

void TraceWriter::Field(std::string_view key, double value) {
  Key(key);
  AppendNumber(_out, value);
}

void TraceWriter::Field(std::string_view key, int64_t value) {
  Key(key);
  _out += std::to_string(value);
}

void TraceWriter::Field(std::string_view key, bool value) {
  Key(key);
  _out += value ? "true" : "false";
}

void TraceWriter::Field(std::string_view key, std::string_view value) {
  Key(key);
  AppendEscaped(_out, value);
}

void TraceWriter::Field(std::string_view key, const Vec3& v) {
  Key(key);
  _out += '[';
  AppendNumber(_out, v.x);
  _out += ',';
  AppendNumber(_out, v.y);
  _out += ',';
  AppendNumber(_out, v.z);
  _out += ']';
}

void TraceWriter::Field(std::string_view key, const Vec2& v) {
  Key(key);
  _out += '[';
  AppendNumber(_out, v.x);
  _out += ',';
  AppendNumber(_out, v.y);
  _out += ']';
}

void TraceWriter::BeginObject(std::string_view key) {
  Key(key);
  _out += '{';
  // Key has already counted this object in the outer level. One outer count is kept, so close an
  // object before opening another.
  _outerFields = _fields;
  _fields = 0;
}

void TraceWriter::EndObject() {
  _out += '}';
  _fields = _outerFields;
}

void TraceWriter::Clear() {
  _out.clear();
  _fields = 0;
  _outerFields = 0;
}

}  // namespace kx
