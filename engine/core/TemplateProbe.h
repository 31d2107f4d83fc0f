#pragma once

#include <string>

#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"

namespace kx {

/// True when a copy of the template carries a T on its root (or below it, when asked). The
/// copy is built into a scene of its own that never finishes building, so none of its hooks
/// run and nothing is left in the played scene: what editor validation needs.
template <class T>
bool TemplateCarries(const ObjectTemplate& tmpl, bool inChildren = false) {
  Scene probe("TemplateProbe", -1);
  probe.BeginBuild();
  SceneObject& root = probe.CreateObject(tmpl.name);
  if (tmpl.build) {
    tmpl.build(root);
  }
  return inChildren ? root.GetComponentInChildren<T>(true) != nullptr : root.GetComponent<T>() != nullptr;
}

}  // namespace kx

namespace kx {

/// The tag a copy of the template carries on its root (built the same hookless way).
inline std::string TemplateTag(const ObjectTemplate& tmpl) {
  Scene probe("TemplateProbe", -1);
  probe.BeginBuild();
  SceneObject& root = probe.CreateObject(tmpl.name);
  if (tmpl.build) {
    tmpl.build(root);
  }
  return root.Tag();
}

}  // namespace kx
