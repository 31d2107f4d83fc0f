#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace kx {

/// Writes the fields a component publishes into one JSON object of the runner's trace.
class TraceWriter {
 public:
  void Field(std::string_view key, double value);
  void Field(std::string_view key, float value) { Field(key, static_cast<double>(value)); }
  void Field(std::string_view key, int value) { Field(key, static_cast<int64_t>(value)); }
  void Field(std::string_view key, int64_t value);
  void Field(std::string_view key, bool value);
  void Field(std::string_view key, std::string_view value);
  void Field(std::string_view key, const char* value) { Field(key, std::string_view(value)); }
  void Field(std::string_view key, const Vec3& value);
  void Field(std::string_view key, const Vec2& value);

  /// Starts a nested object under a key; EndObject closes it.
  void BeginObject(std::string_view key);
  void EndObject();

  /// A point to roll back to (for a component that ends up writing nothing).
  struct Mark {
    size_t size;
    int fields;
    int outerFields;
  };
  Mark Save() const { return Mark{_out.size(), _fields, _outerFields}; }
  void Restore(const Mark& m) {
    _out.resize(m.size);
    _fields = m.fields;
    _outerFields = m.outerFields;
  }

  /// Number of fields written at the current level.
  int FieldCount() const { return _fields; }
  std::string& Buffer() { return _out; }
  void Clear();

  /// JSON string escaping.
  static void AppendEscaped(std::string& out, std::string_view text);

 private:
  void Key(std::string_view key);
  std::string _out;
  int _fields = 0;
  int _outerFields = 0;
};

}  // namespace kx
