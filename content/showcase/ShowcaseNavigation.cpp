/*
 * Builds a walled yard with a navigation area and an agent that patrols between two points on
 * opposite sides of the wall. The patrol component requests each destination, turns round on
 * arrival and counts the finished legs. Later in the frame it reads the agent's path corners and
 * moves a fixed pool of markers onto them, hiding the rest.
 */
#include "content/showcase/Showcase.h"

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TraceWriter.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMeshArea.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace content {

namespace {

using kx::Vec3;
using kx::Vec4;

// The walking yard sits beside the other showcase pieces.
const Vec3 kYard{60.0f, 0.0f, 0.0f};
// The points are 18 m apart in x with the wall between them, so the agent has to go round it. Both
// derive from kYard, which must stay defined above them.
const Vec3 kPointA = kYard + Vec3(-9.0f, 0.0f, -2.0f);
const Vec3 kPointB = kYard + Vec3(9.0f, 0.0f, 2.0f);
// Upper limit on the corners shown; a longer path is drawn only in part.
constexpr int kMarkers = 24;

// Walks the agent back and forth between two points and shows its path as small markers.
class YardPatrol : public kx::Component {
 public:
  void AddMarker(kx::SceneObject& marker) { _markers.emplace_back(&marker.GetTransform()); }

  void OnStart() override {
    _agent = GetComponent<kx::NavAgent>();
    // Matches the initial _towardB, so the first arrival turns the agent back to A.
    _agent->SetDestination(kPointB);
  }

  void OnUpdate() override {
    kx::NavAgent& agent = *_agent;
    // With no path and none being worked out, the same goal is requested again and no leg is
    // counted. The pending check keeps this from repeating each frame while a request is open.
    if (!agent.HasPath() && !agent.PathPending()) {
      // The small margin counts an agent that halts just short as arrived: with a stopping
      // distance of 0.2 m it turns within 0.25 m.
      agent.SetDestination(_towardB ? kPointB : kPointA);
    } else if (agent.HasPath() && agent.RemainingDistance() <= agent.StoppingDistance() + 0.05f) {
      _towardB = !_towardB;
      agent.SetDestination(_towardB ? kPointB : kPointA);
      ++_legs;
    }
  }

  void OnLateUpdate() override {
    const std::vector<Vec3>& corners = _agent->PathCorners();
    // Marker i shows corner i + 1, skipping the first. A path of four corners uses markers 0 to 2
    // and hides the others; without a path all are hidden.
    for (size_t i = 0; i < _markers.size(); ++i) {
      kx::Transform& marker = *_markers[i];
      const bool shown = _agent->HasPath() && i + 1 < corners.size();
      if (shown) {
        marker.SetPosition(corners[i + 1] + Vec3(0.0f, 0.15f, 0.0f));
      }
      if (marker.Object().ActiveSelf() != shown) {
        marker.Object().SetActive(shown);
      }
    }
  }

  void OnTrace(kx::TraceWriter& trace) const override {
    trace.Field("legs", _legs);
    trace.Field("towardB", _towardB);
  }

 private:
  kx::Ref<kx::NavAgent> _agent;
  std::vector<kx::Ref<kx::Transform>> _markers;
  bool _towardB = true;
  int _legs = 0;
};

kx::SceneObject& StaticBox(kx::Scene& scene, const char* name, const Vec3& center, const Vec3& size,
                           const Vec4& color) {
  kx::SceneObject& o = scene.CreateObject(name);
  o.GetTransform().SetPosition(center);
  o.AddComponent<kx::BoxCollider>().SetSize(size);
  o.AddComponent<kx::MeshRenderer>(std::make_shared<const kx::Mesh>(kx::MeshBuilder::Box(size)),
                                   kx::Material{color});
  return o;
}

}  // namespace

void BuildShowcaseNavigation(kx::Scene& scene) {
  // The slab's centre is half its thickness down, so its top is at height 0, where the patrol
  // points lie.
  StaticBox(scene, "YardGround", kYard + Vec3(0.0f, -0.1f, 0.0f), Vec3(24.0f, 0.2f, 24.0f),
            Vec4(0.45f, 0.5f, 0.35f, 1.0f));
  // The wall covers 12 m of the 24 m yard, leaving a 6 m gap at each end.
  StaticBox(scene, "YardWall", kYard + Vec3(0.0f, 1.0f, 0.0f), Vec3(0.6f, 2.0f, 12.0f),
            Vec4(0.6f, 0.55f, 0.5f, 1.0f));
  StaticBox(scene, "YardCrate", kYard + Vec3(-4.5f, 0.6f, 3.0f), Vec3(1.2f, 1.2f, 1.2f),
            Vec4(0.55f, 0.4f, 0.25f, 1.0f));
  StaticBox(scene, "YardCrate", kYard + Vec3(4.0f, 0.6f, -4.0f), Vec3(1.5f, 1.2f, 2.5f),
            Vec4(0.55f, 0.4f, 0.25f, 1.0f));

  kx::SceneObject& area = scene.CreateObject("YardNavMesh");
  // The bounds match the ground slab in x and z.
  area.AddComponent<kx::NavMeshArea>().SetBounds(kYard - Vec3(12.0f, 2.0f, 12.0f),
                                                 kYard + Vec3(12.0f, 6.0f, 12.0f));

  kx::SceneObject& walker = scene.CreateObject("YardWalker");
  walker.GetTransform().SetPosition(kPointA);
  // The agent stands on its feet; the capsule mesh is centred, so it sits on a child.
  kx::SceneObject& body = scene.CreateObject("Body", &walker.GetTransform());
  body.GetTransform().SetLocalPosition(Vec3(0.0f, 0.9f, 0.0f));
  body.AddComponent<kx::MeshRenderer>(
      std::make_shared<const kx::Mesh>(kx::MeshBuilder::Capsule(0.4f, 1.8f, 10)),
      kx::Material{Vec4(0.2f, 0.35f, 0.8f, 1.0f)});
  auto& agent = walker.AddComponent<kx::NavAgent>();
  agent.SetStoppingDistance(0.2f);
  // Needs the agent on the same object, as OnStart uses it unchecked.
  auto& patrol = walker.AddComponent<YardPatrol>();

  // All markers share this one mesh.
  const auto dot = std::make_shared<const kx::Mesh>(kx::MeshBuilder::Sphere(0.12f, 1));
  for (int i = 0; i < kMarkers; ++i) {
    kx::SceneObject& marker = scene.CreateObject("YardPathMarker");
    marker.AddComponent<kx::MeshRenderer>(dot, kx::Material{Vec4(1.0f, 0.85f, 0.1f, 1.0f), nullptr, true});
    marker.SetActive(false);
    patrol.AddMarker(marker);
  }
}

}  // namespace content
