/*
 * Writes each frame as one JSON line, built in a single writer that is cleared and reused. A
 * component's object is written first and rolled back to a saved mark when it turns out empty or
 * its key is already taken. Write errors stay in the stream's state and are reported on closing.
 */
#include "app/common/TraceFile.h"

#include <cstdio>
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace app {

bool TraceFile::Open(const std::string& path, const char* program) {
  _path = path;
  _program = program;
  _out.open(path);
  if (!_out) {
    std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
    return false;
  }
  return true;
}

void TraceFile::WriteFrame(kx::Scene& scene) {
  kx::TraceWriter& w = _writer;
  w.Clear();
  w.Field("frame", static_cast<int64_t>(kx::Time::FrameCount()));
  w.Field("time", kx::Time::GameTime());
  w.Field("scene", scene.Name());
  w.BeginObject("objects");
  std::map<std::string, int> seen;
  for (kx::Component* c : scene.AllComponents()) {
    if (!c->IsActiveAndEnabled()) {
      continue;
    }
    kx::TraceWriter::Mark mark = w.Save();
    std::string key = c->Object().Name() + "/" + c->TypeName();
    w.BeginObject(key);
    c->OnTrace(w);
    bool wrote = w.FieldCount() > 0;
    w.EndObject();
    if (!wrote) {
      w.Restore(mark);
      continue;
    }
    // Counted only after something was written, so silent components use up no number.
    int n = ++seen[key];
    if (n > 1) {
      // Same object and component name again: rewrite the key with a count.
      w.Restore(mark);
      w.BeginObject(key + "#" + std::to_string(n));
      // This second call must write the same fields, so OnTrace should not change state.
      c->OnTrace(w);
      w.EndObject();
    }
  }
  w.EndObject();
  _out << '{' << w.Buffer() << "}\n";
}

bool TraceFile::Close() {
  if (!_out.is_open()) {
    return true;
  }
  _out.close();
  // Catches a failed final flush as well as any earlier write error.
  if (!_out) {
    std::fprintf(stderr, "%s: cannot write %s whole\n", _program, _path.c_str());
    return false;
  }
  return true;
}

}  // namespace app
