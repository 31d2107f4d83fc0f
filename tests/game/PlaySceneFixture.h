#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "engine/platform/InputEvent.h"
#include "engine/platform/PlatformService.h"
#include "game/camera/TPSCamera.h"
#include "game/flow/DesktopInputControllerGN.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerBehaviourGN.h"
#include "game/input/DesktopInputController.h"
#include "game/input/MobileInputController.h"
#include "game/player/PlayerBehaviour.h"
#include "tests/game/ScriptedInput.h"
#include "tests/support/TestEngine.h"

namespace kx {
class Canvas;
}

namespace Korvex::test {

/// A small play scene built the way the game's scene is: flat ground, the player with its
/// capsule and animator (parameters only, no clips), the desktop input controller, the
/// camera rig, the flow controller with its three panels, and the two adapters.
class PlaySceneTest : public kx::test::EngineTest {
 protected:
  PlaySceneTest();

  /// Builds the scene; call after changing what the builder reads.
  void Build();
  /// Queues an input event for the next frame.
  void Press(kx::KeyCode key) { _platform->Inject(kx::InputEvent::KeyEvent(key, true)); }
  void Release(kx::KeyCode key) { _platform->Inject(kx::InputEvent::KeyEvent(key, false)); }
  void Tap(kx::KeyCode key) {
    Press(key);
    Release(key);
  }
  void Mouse(float dx, float dy) { _platform->Inject(kx::InputEvent::MouseEvent(dx, dy)); }
  /// With withInput off: an input controller the test sets by hand, tagged as the game's.
  ScriptedInput& AddScriptedInput();
  /// Builds the scene with an input controller the test sets by hand in the desktop one's place.
  ScriptedInput& BuildWithScriptedInput();
  /// Builds the scene with the touch scheme on a 1920 x 1080 screen whose touches the test
  /// sends itself; the canvas is for the test's touch controls.
  kx::Canvas& BuildTouchScreen();

  kx::PlatformService* _platform = nullptr;
  kx::SceneObject* playerObject = nullptr;
  PlayerBehaviour* player = nullptr;
  kx::CharacterCapsule* capsule = nullptr;
  kx::Animator* animator = nullptr;
  DesktopInputController* input = nullptr;
  /// With touchInput set, the touch controller stands in the desktop one's place.
  MobileInputController* touch = nullptr;
  GameManager* gameManager = nullptr;
  TPSCamera* camera = nullptr;
  kx::SceneObject* pivot = nullptr;
  kx::SceneObject* mainCamera = nullptr;
  kx::SceneObject* pausePanel = nullptr;
  kx::SceneObject* gameOverPanel = nullptr;
  kx::SceneObject* loadingPanel = nullptr;
  bool withPlayer = true;
  bool withInput = true;
  bool touchInput = false;
};

}  // namespace Korvex::test
