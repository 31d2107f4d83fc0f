/*
 * Builds the military world with the play rig in front of the bunker stairs, holds the forward key
 * and checks that the player ends up standing on the roof. The platform service is added first,
 * since the key press is injected through it.
 */
#include <gtest/gtest.h>

#include "content/military/MilitaryWorld.h"
#include "content/military/PlayRig.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/platform/InputEvent.h"
#include "engine/platform/PlatformService.h"
#include "tests/support/TestEngine.h"

namespace content {
namespace {

using kx::Vec3;

class BunkerStairsTest : public kx::test::EngineTest {};

TEST_F(BunkerStairsTest, ThePlayerWalksUpTheBunkerStairsToTheRoof) {
  auto& platform = TestEngine().AddService<kx::PlatformService>(kx::PlatformOptions{});
  kx::Scene& s = TestScene();
  Vec3 foot;
  {
    kx::SceneBuildScope build(s);
    BuildMilitaryWorld(s);
    // The flight climbs +z from its object; the player starts 1.5 m before it, facing it.
    kx::Transform& stairs = s.Find("BaseStairs")->GetTransform();
    foot = stairs.Position() - stairs.Forward() * 1.5f;
    BuildPlayRig(s, PlayerPose{foot.x, foot.y, foot.z, 0.0f});
  }
  Step(2);
  kx::SceneObject& player = *s.FindWithTag("Player");
  // No release follows, so the key stays down for all 330 steps.
  platform.Inject(kx::InputEvent::KeyEvent(kx::KeyCode::W, true));
  Step(330);
  const Vec3 p = player.GetTransform().Position();
  EXPECT_NEAR(p.y, kMilitaryPlateauHeight + 3.5f, 0.05f) << "stopped " << p.z - foot.z << " m on";
  // The height alone could also be met in mid-air; being grounded shows that he stands there.
  EXPECT_TRUE(player.GetComponent<kx::CharacterCapsule>()->IsGrounded());
  EXPECT_TRUE(kx::Log::Errors().empty()) << kx::Log::Errors().front();
}

}  // namespace
}  // namespace content
