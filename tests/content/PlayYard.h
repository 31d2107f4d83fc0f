#pragma once

#include "content/military/PlayRig.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/InputEvent.h"
#include "engine/platform/PlatformService.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerBehaviour.h"
#include "tests/support/TestEngine.h"

namespace content::test {

/// The play rig on flat ground 400 m across, the player at the origin facing +z; call it
/// inside a build scope so that everything starts together.
inline void BuildPlayYard(kx::Scene& s) {
  auto& ground = s.CreateObject("Ground");
  ground.SetTag("Ground");
  ground.GetTransform().SetPosition(kx::Vec3(0.0f, -0.5f, 0.0f));
  ground.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(400.0f, 1.0f, 400.0f));
  BuildPlayRig(s, PlayerPose{0.0f, 0.0f, 0.0f, 0.0f});
}

/// The play yard with input, started: the player, the flow controller and key presses.
/// A test adds its own things to the yard in BuildMore, inside the same build.
class PlayYardTest : public kx::test::EngineTest {
 protected:
  void SetUp() override {
    platform = &TestEngine().AddService<kx::PlatformService>(kx::PlatformOptions{});
    kx::Scene& s = TestScene();
    {
      kx::SceneBuildScope build(s);
      BuildPlayYard(s);
      BuildMore(s);
    }
    Step(2);
    player = s.FindWithTag("Player")->GetComponent<Korvex::PlayerBehaviour>();
    gm = s.FindWithTag("GameManager")->GetComponent<Korvex::GameManager>();
  }
  virtual void BuildMore(kx::Scene&) {}
  void Key(kx::KeyCode k, bool down) { platform->Inject(kx::InputEvent::KeyEvent(k, down)); }

  kx::PlatformService* platform = nullptr;
  Korvex::PlayerBehaviour* player = nullptr;
  Korvex::GameManager* gm = nullptr;
};

}  // namespace content::test
