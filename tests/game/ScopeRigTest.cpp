/*
 * Tests a scoped rifle in first person: the gun's move from the character's hand onto the camera's
 * hands rig and back, the zoom, the kick of a shot and the sway of the mount. Input comes from a
 * scripted model: a test sets a level, steps frames, then reads transforms, active flags and the
 * count of running routines. The scope press is consumed by the player, while fire and look levels
 * stay until the test changes them. Kick and sway are also run at several frame times, to show
 * that they follow time and not the number of frames.
 */
#include <cmath>
#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/flow/Tags.h"
#include "game/weapons/PlayerWeapon.h"
#include "game/weapons/WeaponSway.h"
#include "tests/game/PlaySceneFixture.h"
#include "tests/game/ScriptedInput.h"

namespace Korvex::test {
namespace {

// The player with a body and one scoped rifle in the hand; under the camera pivot the
// first-person rig: an eye point, a swaying mount with the hands and the gun's place on them.
class ScopeRigTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    scripted = &BuildWithScriptedInput();
    kx::Scene& s = TestScene();

    auto mesh = std::make_shared<kx::Mesh>(kx::MeshBuilder::Box(kx::Vec3(0.05f)));
    body = &s.CreateObject("Body", &playerObject->GetTransform());
    hand = &s.CreateObject("Hand", &playerObject->GetTransform());
    hand->GetTransform().SetLocalPosition(kx::Vec3(0.3f, 1.4f, 0.2f));
    auto& gunObject = s.CreateObject("Sniper", &hand->GetTransform());
    // Far from the pose on the hands, so that taking the gun and giving it back shows in its
    // rotation; the kick test expects these 70 degrees again after leaving the scope.
    gunObject.GetTransform().SetLocalEulerAngles(kx::Vec3(70.0f, 0.0f, 0.0f));
    auto& gunRenderer = gunObject.AddComponent<kx::MeshRenderer>(mesh, kx::Material{});
    auto& muzzle = s.CreateObject("Muzzle", &gunObject.GetTransform());
    muzzle.GetTransform().SetLocalPosition(kx::Vec3(0.0f, 0.0f, 0.8f));

    kx::Transform& pivotT = pivot->GetTransform();
    eye = &s.CreateObject("ScopeEye", &pivotT);
    eye->GetTransform().SetLocalPosition(kx::Vec3(0.1f, 0.05f, 0.1f));
    mount = &s.CreateObject("SwayMount", &pivotT);
    mount->GetTransform().SetLocalPosition(kx::Vec3(0.1f, -0.05f, 0.2f));
    sway = &mount->AddComponent<WeaponSway>();
    hands = &s.CreateObject("Hands", &mount->GetTransform());
    auto& handsRenderer = hands->AddComponent<kx::MeshRenderer>(mesh, kx::Material{});
    // Inactive until the scope shows them; the tests read this flag to tell whether the rig is in
    // use.
    hands->SetActive(false);
    auto& parent = s.CreateObject("WeaponParent", &mount->GetTransform());
    pose = &s.CreateObject("WeaponPose", &parent.GetTransform());
    pose->GetTransform().SetLocalPosition(kx::Vec3(0.0f, -0.02f, 0.15f));
    pose->GetTransform().SetLocalEulerAngles(kx::Vec3(0.0f, 2.0f, 0.0f));

    gun = &gunObject.AddComponent<PlayerWeapon>();
    gun->_bulletPosition = &muzzle.GetTransform();
    gun->_shakeForce = 0.0f;  // no camera roll: the routines counted are the gun's own
    WeaponScopeSettings& scope = gun->_scopeSettings;
    scope._isScopeAvailable = true;
    scope._fieldOfView = 20.0f;
    scope._cameraPosition = &eye->GetTransform();
    scope._useCustomHands = true;
    scope._hands = hands;
    scope._weaponParent = &parent.GetTransform();
    scope._weaponLocalPositionRotation = &pose->GetTransform();
    // The scope turns off the shadows of these renderers; the fixture keeps the same two in order
    // to check them.
    scope._renderers = {&gunRenderer, &handsRenderer};
    renderers = {&gunRenderer, &handsRenderer};

    auto& canvas = s.CreateObject("HUD").AddComponent<kx::Canvas>();
    auto& count = kx::UiRect::Create(s, "Count", &canvas.GetTransform()).Object().AddComponent<kx::UiText>();
    player->_weaponSettings._allWeapons.push_back(&gunObject);
    player->_weaponSettings._currentWeapon = &gunObject;
    player->_weaponSettings._bulletCountText = &count;
    player->_weaponSettings._skin = body;
    // The weapon settings were filled in after the player was built, so its creation step is run
    // by hand to take them in.
    player->OnCreate();
    Step(2);
    kx::Log::Clear();
  }

  void ToggleScope() {
    // Not cleared here: the scripted input never refreshes its levels, so the player has to
    // consume the press, or the next frame would toggle the scope again.
    scripted->_isScopePressed = true;
    Step(1);
  }
  void Shoot() {
    scripted->_isFirePressed = true;
    Step(1);
    // Fire is a held level, so it is let go after a single frame to keep the gun from firing on.
    scripted->_isFirePressed = false;
  }
  // The gun's pitch away from its pose on the hands, degrees.
  float Kick() const {
    // DeltaAngle takes the short way round, so 359 against 1 degree counts as 2. The result is
    // meaningful only while the gun hangs on the rig, because the two local angles then share a
    // parent.
    return std::fabs(
        kx::DeltaAngle(pose->GetTransform().LocalEulerAngles().x, gun->GetTransform().LocalEulerAngles().x));
  }
  float Fov() const { return mainCamera->GetComponent<kx::Camera>()->FieldOfView(); }

  ScriptedInput* scripted = nullptr;
  kx::SceneObject* body = nullptr;
  kx::SceneObject* hand = nullptr;
  kx::SceneObject* eye = nullptr;
  kx::SceneObject* mount = nullptr;
  kx::SceneObject* hands = nullptr;
  kx::SceneObject* pose = nullptr;
  WeaponSway* sway = nullptr;
  PlayerWeapon* gun = nullptr;
  std::vector<kx::MeshRenderer*> renderers;
};

TEST_F(ScopeRigTest, TheScopeMovesTheGunOntoTheHandsHidesTheBodyAndGivesItAllBack) {
  // Kept as the reference for the way back; both values are local to the hand, which the gun
  // leaves while scoped.
  const kx::Vec3 startPosition = gun->GetTransform().LocalPosition();
  const kx::Quat startRotation = gun->GetTransform().LocalRotation();
  ToggleScope();
  ASSERT_TRUE(player->IsScoping());
  EXPECT_EQ(gun->GetTransform().Parent(), gun->ScopeSettings().WeaponParent());
  EXPECT_EQ(gun->GetTransform().LocalPosition(), pose->GetTransform().LocalPosition());
  EXPECT_LT(kx::Angle(gun->GetTransform().LocalRotation(), pose->GetTransform().LocalRotation()), 1e-3f);
  EXPECT_TRUE(hands->ActiveSelf());
  EXPECT_FALSE(body->ActiveSelf());
  for (kx::MeshRenderer* r : renderers) {
    EXPECT_FALSE(r->CastShadows());
  }
  Step(30);
  EXPECT_LT(glm::distance(mainCamera->GetTransform().Position(), eye->GetTransform().Position()), 1e-4f)
      << "the camera sits at the scope's eye point";

  ToggleScope();
  EXPECT_FALSE(player->IsScoping());
  EXPECT_EQ(gun->GetTransform().Parent(), &hand->GetTransform());
  EXPECT_LT(glm::distance(gun->GetTransform().LocalPosition(), startPosition), 1e-5f);
  EXPECT_LT(kx::Angle(gun->GetTransform().LocalRotation(), startRotation), 1e-2f);
  EXPECT_FALSE(hands->ActiveSelf());
  EXPECT_TRUE(body->ActiveSelf());
  for (kx::MeshRenderer* r : renderers) {
    EXPECT_TRUE(r->CastShadows());
  }
  // Exact and in the same frame: leaving the scope puts the camera straight back at its offset,
  // with no glide.
  EXPECT_EQ(mainCamera->GetTransform().LocalPosition(), camera->_playerCameraSettings._camPositionOffset);
}

TEST_F(ScopeRigTest, WithoutCustomHandsTheScopeIsTheCamerasAloneAndTheBodyStays) {
  gun->_scopeSettings._useCustomHands = false;
  kx::Transform* startParent = gun->GetTransform().Parent();
  ToggleScope();
  ASSERT_TRUE(player->IsScoping());
  EXPECT_TRUE(camera->_isScopeActivated);
  EXPECT_EQ(gun->GetTransform().Parent(), startParent);
  EXPECT_FALSE(hands->ActiveSelf());
  EXPECT_TRUE(body->ActiveSelf());
  Shoot();
  // The set-up turns the camera shake off, so a routine counted here could not be the camera's
  // roll.
  EXPECT_EQ(TestScene().RoutineCount(), 0u) << "no kick on the gun, no return";
}

TEST_F(ScopeRigTest, AHandsRigWithoutItsPlacesIsReportedAndTheGunScopesWithoutIt) {
  gun->_scopeSettings._weaponParent = nullptr;
  // The start step already ran with a complete rig, so it is run again to notice the missing
  // parent.
  gun->OnStart();
  EXPECT_TRUE(kx::Log::Contains(
      "PlayerWeapon Sniper: the scope's hands rig has no weapon parent or pose; it scopes without hands."));
  ToggleScope();
  EXPECT_TRUE(player->IsScoping());
  EXPECT_TRUE(body->ActiveSelf()) << "the body stays: there are no hands to show instead";
}

TEST_F(ScopeRigTest, TheZoomReachesTheScopesFieldOfViewAndEasesBack) {
  const float normal = camera->PlayerSettings().NormalFieldOfView();
  ASSERT_FLOAT_EQ(Fov(), normal);
  ToggleScope();
  EXPECT_FLOAT_EQ(Fov(), 20.0f) << "zoom in: 100 x frame time is past 1, one frame";
  ToggleScope();
  const float left = normal - Fov();
  // Zooming out covers 20 x frame time of the way in a frame. With a normal view of 65 degrees,
  // say, the first frame leaves 30 of the 45 degrees.
  EXPECT_NEAR(left, (normal - 20.0f) * (1.0f - 20.0f / 60.0f), 1e-3f) << "zoom out: a third per frame";
  Step(60);
  EXPECT_NEAR(Fov(), normal, 1e-3f);

  camera->SetNormalFieldOfView(75.0f);
  Step(60);
  EXPECT_NEAR(Fov(), 75.0f, 1e-3f) << "the player's own field of view is the one eased back to";
}

TEST_F(ScopeRigTest, AShotKicksTheGunAndItSwingsBackToItsPlaceOnTheHands) {
  ToggleScope();
  Shoot();
  // The kick is set, then the return's first step has been taken this frame.
  EXPECT_NEAR(Kick(), 3.0f * 0.9f, 0.02f);
  Step(30);
  // 31 steps: the one in the shot's own frame and 30 more, which leave about 0.114 degrees.
  EXPECT_NEAR(Kick(), 3.0f * std::pow(0.9f, 31.0f), 0.01f);
  Step(60);
  // Shrinking by a tenth 91 times would still leave about 0.0002 degrees, so an exact zero needs
  // the final snap.
  EXPECT_FLOAT_EQ(Kick(), 0.0f) << "snapped onto its pose at the end";
  EXPECT_EQ(TestScene().RoutineCount(), 0u);

  // Two shots a fire interval apart: the second sets the kicked pose again; two returns run.
  gun->_shootFrequency = 0.14f;
  Shoot();
  // Nine frames are 0.15 s, just past the 0.14 s interval, so the second shot is allowed. By then
  // the first kick is down to about 3 x 0.9^10 = 1.05 degrees.
  Step(9);
  const float between = Kick();
  Shoot();
  EXPECT_GT(Kick(), between);
  EXPECT_GE(TestScene().RoutineCount(), 2u);

  // Leaving the scope mid-return: no snap onto the rig pose, the gun is back at its start.
  ToggleScope();
  // One more frame gives the interrupted returns a chance to write to the gun; its 70 degrees must
  // survive that.
  Step(1);
  EXPECT_EQ(gun->GetTransform().Parent(), &hand->GetTransform());
  EXPECT_NEAR(gun->GetTransform().LocalEulerAngles().x, 70.0f, 0.01f);
}

TEST_F(ScopeRigTest, TheKickSettlesInTheSameTimeAtAnyFrameRate) {
  ToggleScope();
  for (float fps : {30.0f, 60.0f, 144.0f}) {
    SCOPED_TRACE(testing::Message() << fps << " frames per second");
    // Allowed by hand so that the previous rate's shot cannot hold this one back. Shoot() does not
    // fit here because it steps a frame of the default length.
    gun->_canShoot = true;
    scripted->_isFirePressed = true;
    Step(1, 1.0f / fps);
    scripted->_isFirePressed = false;
    // The shot's own frame counts towards the half second, hence one less. At 30 frames a second
    // that makes 15 frames, each worth two tuned ones: 0.81^15 = 0.9^30.
    Step(static_cast<int>(fps / 2.0f) - 1, 1.0f / fps);
    // Half a second is 30 tuned frames of a tenth each.
    EXPECT_NEAR(Kick(), 3.0f * std::pow(0.9f, 30.0f), 0.01f);
    // Two seconds let the return finish, so the next rate starts from the pose.
    Step(static_cast<int>(fps * 2.0f), 1.0f / fps);
  }
}

TEST_F(ScopeRigTest, TheGunSwaysAgainstTheLookAndSettlesWhenItRests) {
  const kx::Vec3 rest = mount->GetTransform().LocalPosition();
  ToggleScope();
  // Looking right and up pushes the gun left and down.
  for (int i = 0; i < 30; ++i) {
    scripted->_horizontalRotationVar = 2.0f;
    scripted->_verticalRotationVar = 1.0f;
    Step(1);
  }
  kx::Vec3 off = mount->GetTransform().LocalPosition() - rest;
  // At 60 frames a second one degree per frame is worth 0.005 units, against the look: 2 degrees
  // give -0.01 and 1 degree gives -0.005.
  EXPECT_NEAR(off.x, -0.01f, 1e-3f);
  EXPECT_NEAR(off.y, -0.005f, 1e-3f);
  EXPECT_FLOAT_EQ(off.z, 0.0f);

  // A flick of ten degrees in one frame aims at the largest offset, not past it.
  scripted->_horizontalRotationVar = 10.0f;
  scripted->_verticalRotationVar = 0.0f;
  for (int i = 0; i < 60; ++i) {
    Step(1);
  }
  // Ten degrees would ask for 0.05; the offset is held at 0.03.
  EXPECT_NEAR(mount->GetTransform().LocalPosition().x - rest.x, -0.03f, 1e-3f);

  scripted->_horizontalRotationVar = 0.0f;
  Step(60);
  EXPECT_LT(glm::distance(mount->GetTransform().LocalPosition(), rest), 1e-4f);
}

TEST_F(ScopeRigTest, TheSwayRestIsRestoredOnceWhenTheScopeEnds) {
  const kx::Vec3 rest = mount->GetTransform().LocalPosition();
  ToggleScope();
  scripted->_horizontalRotationVar = 4.0f;
  Step(5);
  ToggleScope();
  // Exactly at rest in the frame that ends the scope, without easing.
  EXPECT_EQ(mount->GetTransform().LocalPosition(), rest);
  // A place other than the rest, so that a sway still writing to the mount would show.
  const kx::Vec3 moved = rest + kx::Vec3(0.0f, 0.1f, 0.0f);
  mount->GetTransform().SetLocalPosition(moved);
  Step(5);
  EXPECT_EQ(mount->GetTransform().LocalPosition(), moved) << "left alone until the next scope view";
}

TEST_F(ScopeRigTest, ASteadyTurnSwaysTheGunAsFarAtAnyFrameRate) {
  const kx::Vec3 rest = mount->GetTransform().LocalPosition();
  ToggleScope();
  for (float fps : {30.0f, 60.0f, 120.0f}) {
    SCOPED_TRACE(testing::Message() << fps << " frames per second");
    // 120 degrees a second, for a second.
    scripted->_horizontalRotationVar = 120.0f / fps;
    // The look is 4 degrees a frame at 30 frames a second and 1 degree at 120, yet both must give
    // the offset that 2 degrees give at 60.
    Step(static_cast<int>(fps), 1.0f / fps);
    EXPECT_NEAR(mount->GetTransform().LocalPosition().x - rest.x, -0.01f, 1e-3f);
    scripted->_horizontalRotationVar = 0.0f;
    // A second without look input brings the mount back to rest before the next rate.
    Step(static_cast<int>(fps), 1.0f / fps);
  }
}

}  // namespace
}  // namespace Korvex::test
