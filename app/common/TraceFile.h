#pragma once

#include <fstream>
#include <string>

#include "engine/core/TraceWriter.h"

namespace kx {
class Scene;
}

namespace app {

/// The --trace file of both binaries: one JSON line a frame with the frame, game time,
/// scene and what each publishing component writes under "<object>/<component>" (a
/// repeated name gets "#2", "#3", ...). The same run gives the same lines in either binary.
class TraceFile {
 public:
  /// Opens path for writing; false (and a message) when it cannot be.
  bool Open(const std::string& path, const char* program);
  bool IsOpen() const { return _out.is_open(); }
  /// Writes the frame just run.
  void WriteFrame(kx::Scene& scene);
  /// Flushes and closes; false (and a message) when the file was not written whole.
  bool Close();

 private:
  std::ofstream _out;
  std::string _path;
  const char* _program = "";
  kx::TraceWriter _writer;
};

}  // namespace app
