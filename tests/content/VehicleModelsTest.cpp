/*
 * Checks the built vehicle models by their geometry: the world bounds of the drawn meshes are
 * compared with the parts and sizes that the builders return. Cars have to stand on their wheels
 * and fill their body box, and the helicopter has to rest on the ground with both rotors in place.
 * Each model hangs under a fresh root, whose position is the ground point for the checks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "content/vehicles/VehicleModels.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestEngine.h"

namespace content::vehicles {
namespace {

using kx::Vec3;

class VehicleModelsTest : public kx::test::EngineTest {
 protected:
  kx::SceneObject& Root(const Vec3& at) {
    kx::SceneObject& root = TestScene().CreateObject("Vehicle");
    root.GetTransform().SetPosition(at);
    return root;
  }
};

TEST_F(VehicleModelsTest, CarsRestOnTheirWheelsAndTheirBodyBoxFitsWhatIsDrawn) {
  for (CarModel model : {CarModel::Jeep, CarModel::Pickup, CarModel::Truck}) {
    SCOPED_TRACE(static_cast<int>(model));
    // The root is away from the origin, so a part placed without regard to it would show up in the
    // bounds.
    const Vec3 at(10.0f, 5.0f, -3.0f);
    kx::SceneObject& root = Root(at);
    CarParts parts = BuildCarModel(TestScene(), root, model);
    for (size_t i = 0; i < parts.wheels.size(); ++i) {
      kx::SceneObject* wheel = parts.wheels[i];
      ASSERT_NE(wheel, nullptr);
      EXPECT_EQ(wheel->GetTransform().Parent(), &root.GetTransform());
      kx::RenderBounds b = wheel->GetComponent<kx::MeshRenderer>()->WorldBounds();
      EXPECT_NEAR(b.min.y, at.y, 0.01f) << "wheel " << i << " touches the ground";
      EXPECT_NEAR(b.max.y - b.min.y, 2.0f * parts.wheelRadius, 0.02f);
      // Left wheels first, front axle first.
      Vec3 local = wheel->GetTransform().LocalPosition();
      // So index 0 is front left, 1 front right, 2 rear left and 3 rear right.
      EXPECT_EQ(local.x < 0.0f, i % 2 == 0);
      EXPECT_EQ(local.z > 0.0f, i < 2);
    }
    kx::RenderBounds body =
        root.GetTransform().Find("Body")->Object().GetComponent<kx::MeshRenderer>()->WorldBounds();
    // Steps of two visit x (0) and z (2); the height has its own check below, for the roof only
    // and with a wider tolerance.
    for (int axis = 0; axis < 3; axis += 2) {
      EXPECT_NEAR(body.min[axis], at[axis] + parts.bodyCenter[axis] - 0.5f * parts.bodySize[axis], 0.15f);
      EXPECT_NEAR(body.max[axis], at[axis] + parts.bodyCenter[axis] + 0.5f * parts.bodySize[axis], 0.15f);
    }
    EXPECT_NEAR(body.max.y, at.y + parts.bodyCenter.y + 0.5f * parts.bodySize.y, 0.3f) << "roof";
  }
}

TEST_F(VehicleModelsTest, TheHelicopterStandsOnItsSkidsWithTheRotorsAtTheirHubs) {
  kx::SceneObject& root = Root(Vec3(0.0f));
  HelicopterParts parts = BuildHelicopterModel(TestScene(), root);
  ASSERT_NE(parts.rotor, nullptr);
  ASSERT_NE(parts.tailRotor, nullptr);
  kx::RenderBounds frame =
      root.GetTransform().Find("Airframe")->Object().GetComponent<kx::MeshRenderer>()->WorldBounds();
  EXPECT_NEAR(frame.min.y, 0.0f, 0.01f);
  kx::RenderBounds rotor = parts.rotor->GetComponent<kx::MeshRenderer>()->WorldBounds();
  // Spinning about its own origin keeps the blades level and centred on the mast.
  Vec3 hub = parts.rotor->GetTransform().Position();
  EXPECT_NEAR((rotor.min.x + rotor.max.x) * 0.5f, hub.x, 0.05f);
  EXPECT_NEAR((rotor.min.z + rotor.max.z) * 0.5f, hub.z, 0.05f);
  // The bounds give the airframe's highest point anywhere, so the blades may lie up to 0.5 below
  // it.
  EXPECT_GT(rotor.min.y, frame.max.y - 0.5f) << "the blades clear the cabin";
  EXPECT_GT(rotor.max.x - rotor.min.x, 8.0f);
  kx::RenderBounds tail = parts.tailRotor->GetComponent<kx::MeshRenderer>()->WorldBounds();
  // The tail ends at the airframe's smallest z, so even the rotor's front edge must be within 1.5
  // of it.
  EXPECT_LT(tail.max.z, frame.min.z + 1.5f) << "at the end of the tail";
}

}  // namespace
}  // namespace content::vehicles
