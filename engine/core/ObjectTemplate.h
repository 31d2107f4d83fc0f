#pragma once

#include <functional>
#include <string>

namespace kx {

class SceneObject;

/// A named recipe for an object tree. Scene::Create builds a fresh copy from it; the
/// recipe fills the root object it is given (components, children, values).
struct ObjectTemplate {
  std::string name;
  std::function<void(SceneObject& root)> build;
};

}  // namespace kx
