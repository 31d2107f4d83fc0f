#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace kx::test {

/// A fresh engine with one empty scene, a quiet log and a temporary data folder.
/// Tests build their objects into Scene() and step the real frame loop.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  kx::Scene& TestScene() { return *_engine.ActiveScene(); }
  kx::Engine& TestEngine() { return _engine; }
  /// Runs frames of a fixed length (1/60 s by default).
  void Step(int frames = 1, float dt = 1.0f / 60.0f) { _engine.RunFrames(frames, dt); }
  const std::filesystem::path& DataDir() const { return _dataDir; }

 private:
  std::filesystem::path _dataDir;
  kx::Engine _engine;
};

/// A temporary folder removed at the end of the test.
std::filesystem::path MakeTempDir(const std::string& tag);

/// The first object of that name anywhere below root, depth first; null when none.
SceneObject* FindUnder(SceneObject& root, std::string_view name);

}  // namespace kx::test
