#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Korvex {

/// One entry of the location chooser: its picture, its scene and its text.
class LocationInformation : public kx::Component {
 public:
  kx::Ref<kx::SceneObject> _availableSceneImage;
  int _sceneIndex = 0;
  std::string _information;

  kx::SceneObject* AvailableSceneImage() const { return _availableSceneImage.Get(); }
  int SceneIndex() const { return _sceneIndex; }
  const std::string& Information() const { return _information; }
};

}  // namespace Korvex
