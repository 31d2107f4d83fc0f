/*
 * Holds the box to bake and, when the scene starts, asks the scene's navmesh system to bake it.
 */
#include "engine/navigation/NavMeshArea.h"

#include <cassert>

#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshScene.h"

namespace kx {

void NavMeshArea::SetBounds(const Vec3& boundsMin, const Vec3& boundsMax) {
  assert(boundsMin.x <= boundsMax.x && boundsMin.y <= boundsMax.y && boundsMin.z <= boundsMax.z &&
         "NavMeshArea: bounds given max first");
  _boundsMin = boundsMin;
  _boundsMax = boundsMax;
}

void NavMeshArea::OnStart() {
  NavMeshScene& nav = GetScene().System<NavMeshScene>();
  // Settings go in first because Bake builds with whatever the system holds at that moment.
  nav.SetSettings(_settings);
  _baked = nav.Bake(_boundsMin, _boundsMax, _layerMask);
}

}  // namespace kx
