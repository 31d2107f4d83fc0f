/*
 * Sends footstep contacts to a walker and checks which kind of ground is heard. The walker is
 * placed on a slab, whose material names its surface, or on a terrain, where the painted layer
 * weights decide. That surface name is then looked up in an ordered list of kinds, each with its
 * own clips. Each kind's clips carry the kind's name, so the clip left on the audio source tells
 * which one was chosen. StepAt waits out the lockout between contacts first, so tests that use it
 * need no timing of their own.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/TerrainData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Terrain.h"
#include "game/player/FootstepSounds.h"
#include "tests/support/TestEngine.h"

namespace Korvex::test {
namespace {

std::shared_ptr<kx::AudioClip> Tone(const std::string& name) {
  return kx::AudioClip::FromSamples(name, std::vector<float>(2205, 0.1f), 1, 22050);
}

// Clips are named after the kind plus their index, such as Wood0 and Wood1. Heard cuts off one
// character to get the kind back, so the index must stay a single digit. With clips = 0 the kind
// matches its textures but has nothing to play.
TextureType Kind(const std::string& name, std::vector<std::string> textures, int clips = 2) {
  TextureType k;
  k.name = name;
  k.textures = std::move(textures);
  for (int i = 0; i < clips; ++i) {
    k.footstepSounds.push_back(Tone(name + std::to_string(i)));
  }
  return k;
}

// A walker standing on a slab (x < 0) or on a terrain (x > 0) whose painted layers are
// grass, dirt, rock and snow.
class FootstepSoundsTest : public kx::test::EngineTest {
 protected:
  FootstepSoundsTest() {
    kx::Scene& s = TestScene();
    slab = &s.CreateObject("Slab");
    // The slab covers x from -15 to -5, and its centre at -0.5 with a height of 1 puts the top at
    // y = 0.
    slab->GetTransform().SetPosition(kx::Vec3(-10.0f, -0.5f, 0.0f));
    slab->AddComponent<kx::BoxCollider>().SetSize(kx::Vec3(10.0f, 1.0f, 10.0f));
    slabRenderer = &slab->AddComponent<kx::MeshRenderer>(
        std::make_shared<const kx::Mesh>(kx::MeshBuilder::Box(kx::Vec3(10.0f, 1.0f, 10.0f), kx::Vec4(1.0f))),
        kx::Material{});

    // 11 samples a side, one unit apart, corner at (0, 0, -5).
    data = std::make_shared<kx::TerrainData>(kx::TerrainData::Flat(11, 10.0f));
    const char* layers[] = {"Grass", "Dirt", "Rock", "Snow"};
    for (int i = 0; i < 4; ++i) {
      // Layer i belongs to component i of a weight vector, so the order of names above fixes what
      // x, y, z and w stand for.
      data->layerSurfaces[i] = layers[i];
    }
    auto& ground = s.CreateObject("Terrain");
    ground.GetTransform().SetPosition(kx::Vec3(0.0f, 0.0f, -5.0f));
    terrain = &ground.AddComponent<kx::Terrain>(data);
    // Renderer and collider share one data object with the fixture, so later painting reaches the
    // terrain without setting it again.
    ground.AddComponent<kx::TerrainCollider>().SetData(data);

    walker = &s.CreateObject("Walker");
    source = &walker->AddComponent<kx::AudioSource>();
    steps = &walker->AddComponent<FootstepSounds>();
    steps->_audioSource = source;
    // The order matters to the search. Rock has no kind of its own but is listed under Concrete,
    // so rock layers and materials sound as concrete.
    steps->_textureTypes = {Kind("Grass", {"Grass"}), Kind("Dirt", {"Dirt", "Ground"}),
                            Kind("Concrete", {"Concrete", "Rock"}), Kind("Snow", {"Snow"}),
                            Kind("Wood", {"Wood"})};
    Step();
  }

  void StandAt(const kx::Vec3& at) { walker->GetTransform().SetPosition(at); }
  void Paint(int x, int z, const kx::Vec4& weights) {
    // Samples are stored row by row along x: with 11 a side, (4, 5) is entry 5 * 11 + 4 = 59.
    data->layerWeights[static_cast<size_t>(z * data->resolution + x)] = weights;
  }
  // The kind of the step just heard, by the clip on the source ("" for none this time).
  std::string Heard(int before) const {
    // The source keeps its old clip when a contact makes no sound, so the step count has to tell
    // whether this one was heard.
    if (steps->StepCount() == before || !source->Clip()) {
      return "";
    }
    std::string clip = source->Clip()->Name();
    return clip.substr(0, clip.size() - 1);
  }
  // One contact after the lockout of the last one has run out.
  std::string StepAt(const kx::Vec3& at) {
    // 12 frames at 60 a second are 0.2 s, which is enough for the next contact to count.
    Step(12);
    StandAt(at);
    const int before = steps->StepCount();
    walker->SendMessage("PlayFootstepSound");
    return Heard(before);
  }

  kx::SceneObject* slab = nullptr;
  kx::MeshRenderer* slabRenderer = nullptr;
  std::shared_ptr<kx::TerrainData> data;
  kx::Terrain* terrain = nullptr;
  kx::SceneObject* walker = nullptr;
  kx::AudioSource* source = nullptr;
  FootstepSounds* steps = nullptr;
};

TEST_F(FootstepSoundsTest, AMeshSoundsOfTheKindThatListsItsMaterialsSurface) {
  struct Case {
    const char* surface;
    const char* heard;
  };
  const Case cases[] = {{"Concrete", "Concrete"}, {"Rock", "Concrete"}, {"Ground", "Dirt"},
                        {"Wood", "Wood"},         {"Marble", ""},       {nullptr, ""}};
  for (const Case& c : cases) {
    slabRenderer->GetMaterial().surface = c.surface;
    EXPECT_EQ(StepAt(kx::Vec3(-10.0f, 0.0f, 0.0f)), c.heard) << (c.surface ? c.surface : "no surface");
    // An empty expected name means silence, and then there is no new pitch or kind to check.
    if (*c.heard) {
      EXPECT_TRUE(source->IsPlaying());
      EXPECT_GE(source->Pitch(), 0.9f);
      EXPECT_LE(source->Pitch(), 1.0f);
      EXPECT_EQ(steps->LastKind()->name, c.heard);
    }
  }
}

TEST_F(FootstepSoundsTest, TheTerrainSoundsOfTheLayerPaintedMostAtTheFoot) {
  struct Case {
    kx::Vec4 weights;
    const char* heard;
  };
  // Equal weights go to the lower layer: 0.5 grass and 0.5 snow give Grass. With all weights zero
  // the first layer is taken.
  const Case cases[] = {{{1, 0, 0, 0}, "Grass"},         {{0.2f, 0, 0, 0.8f}, "Snow"},
                        {{0.1f, 0.6f, 0.3f, 0}, "Dirt"}, {{0, 0, 0.7f, 0.3f}, "Concrete"},
                        {{0.5f, 0, 0, 0.5f}, "Grass"},   {{0, 0.5f, 0, 0.5f}, "Dirt"},
                        {{0, 0, 0, 0}, "Grass"}};
  for (const Case& c : cases) {
    // The sample nearest the foot decides, not its neighbours.
    Paint(4, 5, c.weights);
    // The neighbour is full snow. The terrain's corner is at (0, -5), so a foot at (4.3, 0.2) is
    // at (4.3, 5.2) on the map and nearest to sample (4, 5); blending or rounding up would let the
    // snow in.
    Paint(5, 5, kx::Vec4(0, 0, 0, 1));
    EXPECT_EQ(StepAt(kx::Vec3(4.3f, 0.0f, 0.2f)), c.heard)
        << c.heard << " from " << c.weights.x << "," << c.weights.y << "," << c.weights.z << ","
        << c.weights.w;
    EXPECT_GE(source->Pitch(), 0.9f);
    EXPECT_LE(source->Pitch(), 1.1f);
  }
}

TEST_F(FootstepSoundsTest, AContactOffTheWeightMapReadsItsEdge) {
  Paint(10, 0, kx::Vec4(0, 0, 0, 1));
  Paint(0, 10, kx::Vec4(0, 1, 0, 0));
  // Each axis is held to the map separately: x = 500 ends at column 10 and z = -900 at row 0, the
  // corner painted with snow.
  const kx::Vec4 far = FootstepSounds::GetTextureMix(*terrain, kx::Vec3(500.0f, 0.0f, -900.0f));
  EXPECT_EQ(far, kx::Vec4(0, 0, 0, 1));
  EXPECT_EQ(FootstepSounds::GetMainTexture(*terrain, kx::Vec3(-3.0f, 0.0f, 40.0f)), 1);
  // A position that is not a number must still give a valid layer, the first.
  EXPECT_EQ(FootstepSounds::GetMainTexture(*terrain, kx::Vec3(NAN, 0.0f, NAN)), 0);
}

TEST_F(FootstepSoundsTest, ContactsInsideTheLockoutAreDroppedAtAnyFrameRate) {
  for (float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
    // Half a second at the normal frame rate clears the lockout left by the previous round.
    Step(30);
    StandAt(kx::Vec3(5.0f, 0.0f, 0.0f));
    const int before = steps->StepCount();
    walker->SendMessage("PlayFootstepSound");
    // The frame count is rounded to the nearest whole: 3 at 1/30 and 6 at 1/60. At 1/144 it is
    // 14.4, so 14 frames or about 0.097 s.
    Step(static_cast<int>(0.1f / dt + 0.5f), dt);
    walker->SendMessage("PlayFootstepSound");
    EXPECT_EQ(steps->StepCount(), before + 1) << "0.1 s later, dt " << dt;
    Step(static_cast<int>(0.1f / dt + 0.5f), dt);
    walker->SendMessage("PlayFootstepSound");
    // Only 0.1 s after the dropped contact, yet this one counts, so a dropped contact must not
    // start the lockout again.
    EXPECT_EQ(steps->StepCount(), before + 2) << "0.2 s later, dt " << dt;
  }
}

TEST_F(FootstepSoundsTest, AKindWithoutClipsEndsTheSearchAndTheLastMatchIsHeard) {
  slabRenderer->GetMaterial().surface = "Wood";
  // The order is now Grass, Dirt, Concrete, Silent, Snow, Wood. Silent does not list the slab's
  // surface and still ends the search, so Wood is never reached.
  steps->_textureTypes.insert(steps->_textureTypes.begin() + 3, Kind("Silent", {"Rock"}, 0));
  EXPECT_EQ(StepAt(kx::Vec3(-10.0f, 0.0f, 0.0f)), "") << "Wood comes after the kind without clips";
  EXPECT_EQ(StepAt(kx::Vec3(-10.0f, 0.0f, 2.0f)), "") << "the lockout still ran";
  EXPECT_EQ(StepAt(kx::Vec3(5.0f, 0.0f, 0.0f)), "Grass") << "grass comes before it";

  steps->_textureTypes.erase(steps->_textureTypes.begin() + 3);
  // Wood and Planks now both list the surface. The search goes on after a match, so the later one
  // wins.
  steps->_textureTypes.push_back(Kind("Planks", {"Wood"}));
  EXPECT_EQ(StepAt(kx::Vec3(-10.0f, 0.0f, 0.0f)), "Planks");
}

TEST_F(FootstepSoundsTest, GroundMoreThanAFootBelowTheOriginIsNotStruck) {
  slabRenderer->GetMaterial().surface = "Concrete";
  struct Case {
    float height;
    const char* heard;
  };
  // The slab's top is at 0.
  const Case cases[] = {{0.0f, "Concrete"}, {0.25f, "Concrete"}, {0.35f, ""}, {-0.2f, "Concrete"}};
  for (const Case& c : cases) {
    EXPECT_EQ(StepAt(kx::Vec3(-10.0f, c.height, 0.0f)), c.heard) << c.height;
  }
}

}  // namespace
}  // namespace Korvex::test
