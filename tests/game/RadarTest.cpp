/*
 * Checks where the radar puts the dots of tracked objects, how dots go away, and which log lines
 * wrong scene values give. The fixture builds a tagged radar and a player without stepping a
 * frame, so a test can still change the scene before the components start. Tracked objects find
 * the radar by its tag and get their dots once frames run; the radar lists them and places the
 * dots by the player's position and heading.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/flow/Tags.h"
#include "game/radar/Radar.h"
#include "game/radar/RadarableObject.h"
#include "tests/support/TestEngine.h"

namespace Korvex::test {
namespace {

// A 300-unit radar (half height 150) with 20-unit dots (half height 10): a dot travels at
// most 140 units from the centre.
const kx::ObjectTemplate& DotTemplate() {
  // Static because tracked objects keep its address; a local template would leave them with a
  // dangling pointer.
  static const kx::ObjectTemplate t{"Dot", [](kx::SceneObject& root) {
                                      auto& r = root.AddComponent<kx::UiRect>();
                                      r.Place(kx::Vec2(0.5f), kx::Vec2(0.5f), kx::Vec2(0.5f), kx::Vec2(0),
                                              kx::Vec2(20, 20));
                                      root.AddComponent<kx::UiImage>();
                                    }};
  return t;
}

class RadarTest : public kx::test::EngineTest {
 protected:
  void SetUp() override {
    kx::Scene& s = TestScene();
    auto& canvas = s.CreateObject("HUD").AddComponent<kx::Canvas>();
    auto& rect = kx::UiRect::Create(s, "Radar", &canvas.GetTransform());
    rect.Place(kx::Vec2(0.5f), kx::Vec2(0.5f), kx::Vec2(0.5f), kx::Vec2(0), kx::Vec2(300, 300));
    rect.Object().AddComponent<kx::UiImage>();
    rect.Object().SetTag(Tags::Radar);
    radar = &rect.Object().AddComponent<Radar>();
    player = &s.CreateObject("Player");
    player->SetTag(Tags::Player);
    radar->_player = player;
  }

  RadarableObject& Track(const kx::Vec3& at) {
    auto& o = TestScene().CreateObject("Soldier");
    o.GetTransform().SetPosition(at);
    auto& r = o.AddComponent<RadarableObject>();
    // Set before the next frame, so the template is in place when the dot is made.
    r._radarableImagePrefab = &DotTemplate();
    return r;
  }
  // The dot must exist: call this only after a frame has made it and before DestroyDot, or a null
  // pointer is dereferenced.
  static kx::Vec2 DotAt(const RadarableObject& r) {
    return r.Dot()->GetComponent<kx::UiRect>()->AnchoredPosition();
  }

  Radar* radar = nullptr;
  kx::SceneObject* player = nullptr;
};

TEST_F(RadarTest, DotsAreHeadingUpScaledToTheRangeAndPinnedToTheRim) {
  struct Case {
    kx::Vec3 offset;
    float yaw;
    kx::Vec2 expected;
  };
  // The range is 50 units, so one unit of distance is 140 / 50 = 2.8 on the radar: 25 gives 70,
  // and a height of 10 gives 28. From the range outwards the length stays at 140.
  const Case cases[] = {
      {{0, 0, 25}, 0, {0, 70}},      // ahead, half the range
      {{25, 0, 0}, 0, {70, 0}},      // to the right
      {{0, 0, -50}, 0, {0, -140}},   // exactly at the range: on the rim
      {{0, 0, -400}, 0, {0, -140}},  // far beyond: the same place
      {{0, 10, 0}, 0, {0, 28}},      // straight above: up, by the height
      {{25, 0, 0}, 90, {0, 70}},     // player turned right: what was right is now ahead
      {{0, 0, 25}, 90, {-70, 0}},    // ... and what was ahead is now left
  };
  for (const Case& c : cases) {
    player->GetTransform().SetEulerAngles(kx::Vec3(0, c.yaw, 0));
    // The player stays at the origin, so the offset is also the world position.
    RadarableObject& r = Track(c.offset);
    Step(2);
    ASSERT_NE(r.Dot(), nullptr);
    const kx::Vec2 p = DotAt(r);
    EXPECT_NEAR(p.x, c.expected.x, 0.01f)
        << c.offset.x << "," << c.offset.y << "," << c.offset.z << " yaw " << c.yaw;
    EXPECT_NEAR(p.y, c.expected.y, 0.01f)
        << c.offset.x << "," << c.offset.y << "," << c.offset.z << " yaw " << c.yaw;
    // The soldiers of earlier cases stay in the scene, so their dots have to be taken off for the
    // list to be empty at the end.
    r.DestroyDot();
  }
  EXPECT_TRUE(radar->_radarableObjects.empty());
  EXPECT_TRUE(kx::Log::Errors().empty());
}

TEST_F(RadarTest, DestroyDotTakesTheDotOffAtOnceWhileTheObjectStays) {
  RadarableObject& r = Track(kx::Vec3(0, 0, 10));
  Step(1);
  // A separate reference, since Dot() returns null after DestroyDot and could not show that the
  // dot object itself is gone.
  kx::Ref<kx::SceneObject> dot = r.Dot();
  ASSERT_TRUE(dot);
  r.DestroyDot();
  Step(1);
  EXPECT_FALSE(dot);
  EXPECT_TRUE(radar->_radarableObjects.empty());
  EXPECT_EQ(r.Dot(), nullptr);
  r.DestroyDot();  // twice is harmless
}

TEST_F(RadarTest, AnObjectRemovedWithoutDestroyDotLosesItsEntryAndItsDot) {
  RadarableObject& r = Track(kx::Vec3(0, 0, 10));
  RadarableObject& other = Track(kx::Vec3(10, 0, 0));
  Step(1);
  kx::Ref<kx::SceneObject> dot = r.Dot();
  TestScene().Remove(r.Object());
  Step(2);
  EXPECT_FALSE(dot);
  ASSERT_EQ(radar->_radarableObjects.size(), 1u);
  // r belongs to the removed object and is not used past its removal; comparing addresses shows
  // that the entry left is the other one.
  EXPECT_EQ(radar->_radarableObjects[0].Get(), &other);
  EXPECT_TRUE(kx::Log::Errors().empty());
}

TEST_F(RadarTest, BadSceneValuesGiveTheirLinesAndTheGameGoesOn) {
  // Untagged radar: the radar says so, and the tracked objects, which look for the tag, find none.
  radar->Object().SetTag("Untagged");
  RadarableObject& r = Track(kx::Vec3(0, 0, 10));
  // The set-up stepped no frame, so both components first look for the tag in these two. The whole
  // list is compared, which also fixes the order: the radar's line comes first.
  Step(2);
  EXPECT_EQ(r.Dot(), nullptr);
  EXPECT_EQ(kx::Log::Errors(),
            (std::vector<std::string>{"Radar: the radar object has to be tagged as Radar.",
                                      "RadarableObject: has not found Radar in the Scene."}));
}

TEST_F(RadarTest, ARadarWithoutAnImageOrPlayerSaysSoOnce) {
  auto& bare = TestScene().CreateObject("BareRadar");
  bare.SetTag(Tags::Radar);
  auto& lone = bare.AddComponent<Radar>();
  // Three frames, and still one line for each problem. The fixture's own radar has both an image
  // and a player, so it adds none.
  Step(3);
  EXPECT_EQ(lone._radarImageHalfHeight, 0.0f);
  EXPECT_EQ(kx::Log::Errors(),
            (std::vector<std::string>{"Radar: the radar has to have an image.",
                                      "Radar: no player is set, so no dot can be placed."}));
}

TEST_F(RadarTest, ValidationClearsADotTemplateWithoutAnImage) {
  static const kx::ObjectTemplate plain{"Plain",
                                        [](kx::SceneObject& root) { root.AddComponent<kx::UiRect>(); }};
  auto& o = TestScene().CreateObject("Soldier");
  auto& r = o.AddComponent<RadarableObject>();
  r._radarableImagePrefab = &plain;
  TestScene().Validate();
  EXPECT_EQ(r._radarableImagePrefab, nullptr);
  EXPECT_EQ(kx::Log::Errors(),
            (std::vector<std::string>{"RadarableObject: the dot template has to have an image."}));
  // The other half of the rule: a template with an image passes validation and the pointer is
  // kept.
  r._radarableImagePrefab = &DotTemplate();
  TestScene().Validate();
  EXPECT_EQ(r._radarableImagePrefab, &DotTemplate());
}

}  // namespace
}  // namespace Korvex::test
