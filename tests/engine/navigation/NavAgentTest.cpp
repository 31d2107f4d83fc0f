/*
 * Walks agents over a baked navmesh with a wall between start and goal, and checks planning,
 * steering, braking, turning and recovery from bad requests. The usual order is to bake, create an
 * agent, step once, set a destination, and then step frame by frame while reading the agent's
 * state and its object's transform. Paths asked directly from the NavMeshScene serve as the
 * yardstick for the agent's own figures. Walking tests also check that the object never enters the
 * wall's footprint.
 */
#include "engine/navigation/NavAgent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshScene.h"
#include "tests/engine/navigation/NavWallScene.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

constexpr float kDt = 1.0f / 60.0f;
// Start and goal lie 16 m apart on opposite sides of the wall, so the straight line between them
// is blocked.
const Vec3 kStart{-8.0f, 0.0f, 0.0f};
const Vec3 kGoal{8.0f, 0.0f, 0.0f};

float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

bool InsideWall(const Vec3& p) {
  // The wall bounds are 2D, with their y holding world z. The comparisons are strict, so a point
  // exactly on a face counts as outside.
  return p.x > test::kWallMin.x && p.x < test::kWallMax.x && p.z > test::kWallMin.y && p.z < test::kWallMax.y;
}

class NavAgentTest : public test::EngineTest {
 protected:
  // An ASSERT needs a function returning void, and a failure here leaves only this helper, not the
  // calling test.
  void BakeWalls() {
    const test::TriangleSoup soup = test::WallScene();
    ASSERT_TRUE(Nav().BakeTriangles(soup.vertices, soup.indices, test::kWallAreaMin, test::kWallAreaMax));
  }
  NavMeshScene& Nav() { return TestScene().System<NavMeshScene>(); }
  NavAgent& MakeAgent(const Vec3& at, const Quat& rotation = kQuatIdentity) {
    SceneObject& o = TestScene().CreateObject("Walker");
    // The pose is set before the component is added, so the agent never exists at the origin. The
    // object's name turns up in the log line checked further down.
    o.GetTransform().SetPositionAndRotation(at, rotation);
    return o.AddComponent<NavAgent>();
  }
  // Steps until the agent has stood still for a while or the time runs out; fails if it
  // ever stands inside the wall.
  void WalkUntilStill(NavAgent& agent, float seconds = 20.0f) {
    // Counts consecutive frames without movement; any real step sets it back to 0. Thirty still
    // frames, half a second, end the walk early, so a brief pause does not count as arrival.
    int still = 0;
    for (int frame = 0; frame < static_cast<int>(seconds / kDt) && still < 30; ++frame) {
      const Vec3 before = agent.GetTransform().Position();
      Step(1, kDt);
      const Vec3 after = agent.GetTransform().Position();
      ASSERT_FALSE(InsideWall(after)) << "frame " << frame;
      still = glm::distance(before, after) < 1e-5f ? still + 1 : 0;
    }
  }
};

TEST_F(NavAgentTest, PlansAroundTheWallAndCountsDistanceAlongThePath) {
  BakeWalls();
  NavAgent& agent = MakeAgent(kStart);
  Step(1, kDt);
  ASSERT_TRUE(agent.SetDestination(kGoal));
  EXPECT_TRUE(agent.HasPath());
  EXPECT_FALSE(agent.PathPending());
  EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);

  std::vector<Vec3> corners;
  // The same route planned directly on the mesh. Its first entry is the start itself, so
  // corners[1] is the first place to turn.
  ASSERT_TRUE(Nav().FindPath(kStart, kGoal, corners));
  EXPECT_NEAR(agent.RemainingDistance(), test::PathLength(corners), 0.05f);
  EXPECT_GT(agent.RemainingDistance(), 20.0f) << "along the path, not the 16 m straight line";
  // The first thing to steer for is the corner at one end of the wall.
  const Vec3 corner = agent.SteeringTarget();
  EXPECT_LT(glm::distance(corner, corners[1]), 0.01f);
  // Either end of the wall is acceptable, hence the absolute value. The corner must lie past the
  // wall's end and still on the near side.
  EXPECT_GT(std::abs(corner.z), test::kWallMax.y);
  EXPECT_LT(corner.x, test::kWallMin.x);

  const float before = agent.RemainingDistance();
  Step(60, kDt);
  const Vec3 at = agent.GetTransform().Position();
  const float walked = FlatDistance(kStart, at);
  EXPECT_GT(walked, 1.0f);
  // Walking straight at the first corner shortens the path by the distance walked.
  EXPECT_NEAR(before - agent.RemainingDistance(), walked, 0.1f);
  EXPECT_LT(glm::distance(agent.SteeringTarget(), corner), 0.01f);
  // The front of the corner list moves with the agent, which is what lets the remaining distance
  // shrink between corners.
  EXPECT_NEAR(agent.PathCorners().front().x, at.x, 1e-4f);
  EXPECT_NEAR(agent.PathCorners().front().z, at.z, 1e-4f);
}

TEST_F(NavAgentTest, ReachesItsDestinationWithinTheStoppingDistance) {
  BakeWalls();
  struct Case {
    float stoppingDistance, speed, acceleration;
  };
  // Braking from full speed takes v²/2a: about 0.77 m, 0.9 m and 1.33 m for these cases. The path
  // is over 20 m, which leaves room to reach top speed first.
  const Case cases[] = {{0.0f, 3.5f, 8.0f}, {2.0f, 6.0f, 20.0f}, {0.5f, 2.0f, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stop " << c.stoppingDistance << " speed " << c.speed << " accel "
                                    << c.acceleration);
    NavAgent& agent = MakeAgent(kStart);
    agent.SetStoppingDistance(c.stoppingDistance);
    agent.SetSpeed(c.speed);
    agent.SetAcceleration(c.acceleration);
    Step(1, kDt);
    ASSERT_TRUE(agent.SetDestination(kGoal));
    float topSpeed = 0.0f;
    // The frame limit is 30 s. Even the slowest case, 2 m/s, could cover about 60 m in that time,
    // so running out means the agent got stuck.
    for (int frame = 0; frame < 60 * 30 && agent.RemainingDistance() > c.stoppingDistance + 1e-3f; ++frame) {
      Step(1, kDt);
      ASSERT_FALSE(InsideWall(agent.GetTransform().Position()));
      topSpeed = std::max(topSpeed, glm::length(agent.Velocity()));
    }
    // The loop ends on distance alone, so the agent may still be rolling; let it settle before
    // measuring where it stands.
    WalkUntilStill(agent, 2.0f);
    const Vec3 at = agent.GetTransform().Position();
    EXPECT_LE(FlatDistance(at, kGoal), c.stoppingDistance + 0.05f);
    // With a stopping distance of 2, the agent must end between 1.7 and 2.05 m from the goal. For
    // a stopping distance of 0 this lower bound is negative and holds by itself.
    EXPECT_GE(FlatDistance(at, kGoal), c.stoppingDistance - 0.3f) << "it stops short, not at the goal";
    EXPECT_NEAR(at.y, 0.0f, 0.02f);
    EXPECT_LE(topSpeed, c.speed + 1e-3f);
    EXPECT_GT(topSpeed, c.speed * 0.9f);
    EXPECT_LT(glm::length(agent.Velocity()), 0.05f);
    // Each case creates its own walker at the same start, so the previous one has to go first.
    TestScene().Remove(agent.Object());
    Step(1, kDt);
  }
}

TEST_F(NavAgentTest, TurnsAtItsAngularSpeed) {
  BakeWalls();
  // Facing -x with the goal straight ahead along +x: a half turn at 120 degrees a second.
  const Quat back = LookRotation(-kVecRight);
  NavAgent& agent = MakeAgent(Vec3(-8.0f, 0.0f, -9.0f), back);
  Step(1, kDt);
  ASSERT_TRUE(agent.SetDestination(Vec3(-2.0f, 0.0f, -9.0f)));
  Step(1, kDt);
  // One frame at 120 degrees a second is 2 degrees. The angular speed is not set here, so this
  // also fixes the default.
  EXPECT_NEAR(Angle(back, agent.GetTransform().Rotation()), 120.0f * kDt, 0.05f);
  Step(60, kDt);
  // 61 frames in all give 122 degrees. The 60 that follow would allow 242, more than the half turn
  // needs, so by then the agent must face the goal and stay there.
  EXPECT_NEAR(Angle(back, agent.GetTransform().Rotation()), 120.0f * 61 * kDt, 0.1f);
  Step(60, kDt);
  EXPECT_LT(Angle(LookRotation(kVecRight), agent.GetTransform().Rotation()), 0.5f);
}

TEST_F(NavAgentTest, NeverMovesItsObject) {
  BakeWalls();
  struct Case {
    const char* name;
    float speed, acceleration;
    bool updatePosition, enabled;
  };
  const Case cases[] = {
      {"speed and acceleration 0", 0.0f, 0.0f, true, true},
      {"position updates off", 3.5f, 8.0f, false, true},
      {"disabled", 3.5f, 8.0f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Start slightly above the mesh: even snapping onto it would be a move.
    const Vec3 start(-8.0f, 0.12f, 2.0f);
    const Quat rotation = LookRotation(-kVecRight);
    NavAgent& agent = MakeAgent(start, rotation);
    agent.SetSpeed(c.speed);
    agent.SetAcceleration(c.acceleration);
    agent.SetUpdatePosition(c.updatePosition);
    // The rotation switch follows the same flag, since the check below wants the object's rotation
    // untouched too.
    agent.SetUpdateRotation(c.updatePosition);
    Step(1, kDt);
    ASSERT_TRUE(agent.SetDestination(kGoal));
    // Disabled only after the request was accepted, so the agent has somewhere to go and still
    // must not move.
    agent.SetEnabled(c.enabled);
    Step(120, kDt);
    // Exact equality on purpose: a tolerance would hide a tiny write to the transform.
    EXPECT_EQ(agent.GetTransform().Position(), start);
    EXPECT_EQ(agent.GetTransform().Rotation(), rotation);
    // What a disabled agent reports about its path is left open; only its stillness is required.
    if (c.enabled) {
      EXPECT_TRUE(agent.HasPath());
      EXPECT_GT(agent.RemainingDistance(), 15.0f);
    }
    TestScene().Remove(agent.Object());
    Step(1, kDt);
  }
}

TEST_F(NavAgentTest, WithPositionUpdatesOffItFollowsWhereItsObjectIsMoved) {
  BakeWalls();
  NavAgent& agent = MakeAgent(kStart);
  agent.SetUpdatePosition(false);
  Step(1, kDt);
  ASSERT_TRUE(agent.SetDestination(kGoal));
  Step(10, kDt);
  EXPECT_GT(glm::length(agent.DesiredVelocity()), 1.0f) << "it still wants to walk";

  // Something else (root motion, say) carries the object past the wall.
  const Vec3 moved(-0.5f, 0.0f, 7.5f);
  agent.GetTransform().SetPosition(moved);
  Step(1, kDt);
  std::vector<Vec3> corners;
  ASSERT_TRUE(Nav().FindPath(moved, kGoal, corners));
  // After one step the distance is measured from where the object was put, matching a route
  // planned afresh from there.
  EXPECT_NEAR(agent.RemainingDistance(), test::PathLength(corners), 0.1f);
  EXPECT_EQ(agent.GetTransform().Position(), moved);
}

TEST_F(NavAgentTest, UnreachableAndOffMeshDestinations) {
  BakeWalls();
  NavAgent& agent = MakeAgent(kStart);
  Step(1, kDt);

  // The block's top cannot be reached: the agent walks to its foot.
  ASSERT_TRUE(agent.SetDestination(test::kIslandTop));
  // An unreachable destination still returns true; the status is what tells a partial path from a
  // complete one.
  EXPECT_EQ(agent.PathStatus(), NavPathStatus::Partial);
  WalkUntilStill(agent);
  const Vec3 at = agent.GetTransform().Position();
  EXPECT_NEAR(at.y, 0.0f, 0.02f);
  EXPECT_GT(FlatDistance(at, test::kIslandTop), 2.0f);
  EXPECT_LT(FlatDistance(at, test::kIslandTop), 4.0f);
  // The distance counts to the end of the partial path, not to the point asked for, so it reaches
  // zero at the foot of the block.
  EXPECT_LT(agent.RemainingDistance(), 0.05f);

  // Nowhere near the mesh: no path, and the agent stays put.
  EXPECT_FALSE(agent.SetDestination(Vec3(40.0f, 0.0f, 40.0f)));
  // A failed request also drops the earlier path; the agent does not carry on toward its old goal.
  EXPECT_FALSE(agent.HasPath());
  EXPECT_EQ(agent.PathStatus(), NavPathStatus::Invalid);
  Step(30, kDt);
  EXPECT_EQ(agent.GetTransform().Position(), at);

  // An agent whose object stands off the mesh says so once.
  NavAgent& lost = MakeAgent(Vec3(30.0f, 0.0f, 30.0f));
  Step(1, kDt);
  EXPECT_FALSE(lost.SetDestination(kGoal));
  EXPECT_FALSE(lost.SetDestination(kGoal));
  EXPECT_FALSE(lost.IsOnNavMesh());
  // Two refused requests leave one line. Comparing the whole list also shows that the unreachable
  // block and the far destination above logged nothing.
  EXPECT_EQ(Log::Errors(), std::vector<std::string>{"NavAgent: Walker is not on a navmesh."});
}

TEST_F(NavAgentTest, ReplansWhenTheDestinationChangesOrTheMeshArrives) {
  // Asked before any bake: the request waits and is planned once the mesh exists.
  NavAgent& agent = MakeAgent(kStart);
  Step(1, kDt);
  // False means no path yet, not that the request is lost: the pending flag keeps it alive until a
  // step finds a mesh.
  EXPECT_FALSE(agent.SetDestination(kGoal));
  EXPECT_TRUE(agent.PathPending());
  BakeWalls();
  Step(1, kDt);
  EXPECT_FALSE(agent.PathPending());
  ASSERT_TRUE(agent.HasPath());
  EXPECT_LT(FlatDistance(agent.PathCorners().back(), kGoal), 0.05f);

  // Half a second of walking puts the agent in motion, so the new destination has to replace a
  // path already in use.
  Step(30, kDt);
  const Vec3 back(-10.0f, 0.0f, -10.0f);
  ASSERT_TRUE(agent.SetDestination(back));
  EXPECT_LT(FlatDistance(agent.PathCorners().back(), back), 0.05f);
  WalkUntilStill(agent);
  EXPECT_LT(FlatDistance(agent.GetTransform().Position(), back), 0.05f);

  // A rebake puts the agent on the new mesh and plans its path again.
  ASSERT_TRUE(agent.SetDestination(kGoal));
  BakeWalls();
  Step(1, kDt);
  EXPECT_TRUE(agent.IsOnNavMesh());
  EXPECT_TRUE(agent.HasPath());
  // The destination was set once, before the rebake, so a full route here means the agent planned
  // again by itself.
  EXPECT_GT(agent.RemainingDistance(), 20.0f);
}

TEST_F(NavAgentTest, StoppedAgentBrakesKeepsItsPathAndResumes) {
  BakeWalls();
  NavAgent& agent = MakeAgent(kStart);
  Step(1, kDt);
  ASSERT_TRUE(agent.SetDestination(kGoal));
  Step(60, kDt);
  // The braking check below assumes full speed at the moment of stopping, so this is asserted
  // first.
  ASSERT_NEAR(glm::length(agent.Velocity()), agent.Speed(), 0.01f);
  const Vec3 atStop = agent.GetTransform().Position();
  agent.SetStopped(true);
  WalkUntilStill(agent, 3.0f);
  // Braking from full speed at the agent's acceleration takes v^2 / 2a.
  const float braking = agent.Speed() * agent.Speed() / (2.0f * agent.Acceleration());
  // At 3.5 m/s and 8 m/s² the formula gives about 0.77 m. The extra 0.1 m leaves room for motion
  // in whole frames, nearly 0.06 m each at that speed.
  EXPECT_LE(FlatDistance(atStop, agent.GetTransform().Position()), braking + 0.1f);
  EXPECT_LT(glm::length(agent.Velocity()), 1e-3f);
  EXPECT_TRUE(agent.HasPath());

  // No new destination is given; the kept path alone must bring the agent to the goal.
  agent.SetStopped(false);
  WalkUntilStill(agent);
  EXPECT_LT(FlatDistance(agent.GetTransform().Position(), kGoal), 0.05f);
}

TEST_F(NavAgentTest, WarpPutsTheObjectOnTheMesh) {
  BakeWalls();
  NavAgent& agent = MakeAgent(kStart);
  Step(1, kDt);
  ASSERT_TRUE(agent.SetDestination(kGoal));
  ASSERT_TRUE(agent.Warp(Vec3(5.0f, 0.5f, 5.0f)));
  // The old path began somewhere else, so a warp discards it and the caller has to set a
  // destination again.
  EXPECT_FALSE(agent.HasPath());
  EXPECT_LT(glm::distance(agent.GetTransform().Position(), Vec3(5.0f, 0.0f, 5.0f)), 0.25f);
  EXPECT_FALSE(agent.Warp(Vec3(40.0f, 0.0f, 40.0f)));
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Setting an unchanged destination must be cheap enough to do each frame: 120 requests may cost
// one plan. The two agents start 0.5 m apart, which is why their distances and steering targets
// are compared with a tolerance of 0.6.
TEST_F(NavAgentTest, TheSameDestinationSetEveryFrameKeepsItsPathAndANewOnePlans) {
  BakeWalls();
  NavAgent& once = MakeAgent(kStart);
  NavAgent& everyFrame = MakeAgent(kStart + Vec3(0.0f, 0.0f, 0.5f));
  Step(1, kDt);
  ASSERT_TRUE(once.SetDestination(kGoal));
  for (int i = 0; i < 120; ++i) {
    ASSERT_TRUE(everyFrame.SetDestination(kGoal));
    Step(1, kDt);
  }
  EXPECT_EQ(everyFrame.PlansMade(), 1);
  // It walked the same way as the agent told once.
  EXPECT_NEAR(everyFrame.RemainingDistance(), once.RemainingDistance(), 0.6f);
  EXPECT_NEAR(glm::distance(everyFrame.SteeringTarget(), once.SteeringTarget()), 0.0f, 0.6f);
  ASSERT_TRUE(everyFrame.SetDestination(kGoal + Vec3(0.0f, 0.0f, 2.0f)));
  // Moving the goal by 2 m is a real change and costs exactly one more plan.
  EXPECT_EQ(everyFrame.PlansMade(), 2);
}

}  // namespace
}  // namespace kx
