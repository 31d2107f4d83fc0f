#include <algorithm>
#include <vector>

#include "content/camera/CharacterFade.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/InputEvent.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/camera/TPSCamera.h"
#include "game/player/PlayerBehaviour.h"
#include "game/weapons/PlayerWeapon.h"
#include "tests/content/PlayYard.h"

namespace {

using K = kx::KeyCode;

// How the play rig's camera shows the player on the 1280 x 720 screen.
class CameraFramingTest : public content::test::PlayYardTest {
 protected:
  void SetUp() override {
    kx::Screen::SetResolution(1280, 720, false);
    PlayYardTest::SetUp();
    camera = player->CameraBehaviour();
    Step(30);
  }
  struct Extent {
    kx::Vec2 min{1e9f}, max{-1e9f};
  };
  // The screen box round the character's joints, his head's top and the gun's ends, pixels
  // with the origin bottom left.
  Extent Character() const {
    const kx::Camera& view = *kx::Camera::Main();
    auto* rig = player->GetComponent<kx::HumanoidRig>();
    std::vector<kx::Vec3> points;
    for (int b = 0; b < kx::kHumanBoneCount; ++b) {
      points.push_back(rig->Bone(static_cast<kx::HumanBone>(b)).Position());
    }
    kx::Transform& head = rig->Bone(kx::HumanBone::Head);
    points.push_back(head.TransformPoint(kx::Vec3(0.0f, 0.24f, 0.0f)));
    Korvex::PlayerWeapon* gun = player->CurrentWeaponBehaviour();
    points.push_back(gun->_bulletPosition->Position());
    points.push_back(gun->GetTransform().TransformPoint(kx::Vec3(0.0f, 0.0f, -0.3f)));
    Extent e;
    for (const kx::Vec3& p : points) {
      const kx::Vec3 s = view.WorldToScreenPoint(p);
      e.min = glm::min(e.min, kx::Vec2(s));
      e.max = glm::max(e.max, kx::Vec2(s));
    }
    return e;
  }
  void Press(K key) {
    Key(key, true);
    Step(1);
    Key(key, false);
  }

  Korvex::TPSCamera* camera = nullptr;
};

TEST_F(CameraFramingTest, TheCharacterStandsWholeBesideTheCrosshairOverEitherShoulder) {
  ASSERT_TRUE(player->IsAiming());
  struct Side {
    const char* name;
    bool left;
  };
  for (const Side& side : {Side{"right shoulder", false}, Side{"left shoulder", true}, Side{"back", false}}) {
    SCOPED_TRACE(side.name);
    const Extent e = Character();
    // Head to feet on the screen, the feet at most just at the bottom edge.
    EXPECT_GT(e.min.y, -10.0f);
    EXPECT_LT(e.max.y, 720.0f);
    EXPECT_GT(e.max.y - e.min.y, 200.0f) << "big enough to read";
    // The crosshair, at the centre, is over the world, well clear of him and his gun.
    if (side.left) {
      EXPECT_GT(e.min.x, 640.0f + 40.0f);
      EXPECT_LT(e.max.x, 1280.0f);
    } else {
      EXPECT_LT(e.max.x, 640.0f - 40.0f);
      EXPECT_GT(e.min.x, 0.0f);
    }
    Press(K::V);
    Step(30);
  }
}

TEST_F(CameraFramingTest, AWallAtHisBackFadesTheCharacterOutAndHeShowsAgainWhenItGoes) {
  auto* fade = TestScene().Find("CameraRig")->GetComponent<content::CharacterFade>();
  ASSERT_NE(fade, nullptr);
  // His skinned body and the gun in his hand.
  std::vector<kx::SkinnedMeshRenderer*> body;
  player->Object().GetComponentsInChildren(body);
  ASSERT_EQ(body.size(), 1u);
  std::vector<kx::MeshRenderer*> gun;
  player->Object().GetComponentsInChildren(gun);
  ASSERT_FALSE(gun.empty());
  auto all = [&](float lo, float hi) {
    auto within = [&](float opacity) { return opacity >= lo && opacity <= hi; };
    return within(body[0]->Opacity()) &&
           std::all_of(gun.begin(), gun.end(), [&](kx::MeshRenderer* r) { return within(r->Opacity()); });
  };
  EXPECT_TRUE(all(1.0f, 1.0f));

  // A wall half a metre behind the pivot, across the line to the camera.
  kx::Transform& pivot = camera->_pivot->GetTransform();
  const kx::Vec3 back = glm::normalize(camera->_mainCamera->GetTransform().Position() - pivot.Position());
  auto& wall = TestScene().CreateObject("Wall");
  wall.GetTransform().SetPosition(pivot.Position() + back * 0.5f);
  wall.GetTransform().SetRotation(kx::LookRotation(back));
  wall.AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(6.0f, 6.0f, 0.2f));
  Step(1);
  EXPECT_LT(glm::distance(camera->_mainCamera->GetTransform().Position(), pivot.Position()), 0.45f)
      << "the wall pulled the camera in";
  EXPECT_TRUE(all(0.0f, 0.2f)) << "opacity " << fade->Opacity();

  TestScene().Remove(wall);
  Step(30);
  EXPECT_TRUE(all(1.0f, 1.0f)) << "opacity " << fade->Opacity();
}

}  // namespace
