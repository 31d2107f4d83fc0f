/*
 * Gives a test its own data folder, a cleared log and one loaded empty scene, then drops the
 * folder override and deletes the folder when the test ends.
 */
#include "tests/support/TestEngine.h"

#include <unistd.h>
#include <atomic>

#include "engine/core/DataFolder.h"

namespace kx::test {

std::filesystem::path MakeTempDir(const std::string& tag) {
  static std::atomic<int> counter{0};
  // The process id separates test programs running side by side, the counter the folders within
  // one.
  auto dir = std::filesystem::temp_directory_path() /
             ("korvex-test-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

EngineTest::EngineTest() : _dataDir(MakeTempDir("data")) {
  kx::Log::SetEcho(false);
  kx::Log::Clear();
  kx::DataFolder::SetOverride(_dataDir);
  _engine.RegisterScene("Test", 0, [](kx::Scene&) {});
  _engine.LoadSceneNow("Test");
}

EngineTest::~EngineTest() {
  kx::DataFolder::SetOverride({});
  // With an error code a failed delete is ignored and cannot throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(_dataDir, ec);
}

SceneObject* FindUnder(SceneObject& root, std::string_view name) {
  for (Transform* c : root.GetTransform().Children()) {
    if (c->Object().Name() == name) {
      return &c->Object();
    }
    if (SceneObject* found = FindUnder(c->Object(), name)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace kx::test
