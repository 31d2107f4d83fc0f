/*
 * Keeps the list of tracked objects and places their dots relative to the player. Objects enter
 * and leave through AddDot and RemoveDot; OnUpdate works out each position with DotPosition and
 * hands it back to the object, which moves its own dot. OnStart measures the image, and that half
 * height sets the scale for the dots.
 */
#include "game/radar/Radar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TraceWriter.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/flow/Tags.h"
#include "game/radar/RadarableObject.h"

namespace Korvex {

void Radar::OnStart() {
  if (!Object().CompareTag(Tags::Radar)) {
    kx::Log::Error("Radar: the radar object has to be tagged as Radar.");
  }
  auto* rect = GetComponent<kx::UiRect>();
  if (GetComponent<kx::UiImage>() && rect) {
    _radarImageHalfHeight = rect->Size().y * 0.5f;
  } else {
    kx::Log::Error("Radar: the radar has to have an image.");
  }
}

void Radar::AddDot(RadarableObject& obj) { _radarableObjects.emplace_back(&obj); }

void Radar::RemoveDot(RadarableObject& obj) {
  auto it = std::find_if(_radarableObjects.begin(), _radarableObjects.end(),
                         [&obj](const kx::Ref<RadarableObject>& r) { return r.Get() == &obj; });
  if (it != _radarableObjects.end()) {
    _radarableObjects.erase(it);
  }
}

// Comes out as r times the sine and cosine of bearing minus yaw. With range 50, image half height
// 100 and h 5, an object 25 straight ahead gets r = 25 * 95 / 50 = 47.5 and lands at (0, 47.5).
// Beyond the range r is 95, which leaves room for the dot's own half height at the rim. Distance
// includes height, the bearing does not.
kx::Vec2 Radar::DotPosition(const kx::Vec3& offset, float playerYaw, float h) const {
  const float d = glm::length(offset);
  const float room = _radarImageHalfHeight - h;
  const float r = d <= _radarRadius && _radarRadius > 0.0f ? d * room / _radarRadius : room;
  const float theta = std::atan2(offset.x, offset.z) * 57.29578f;
  const float alpha = (theta - 270.0f - playerYaw) * 0.017453292f;
  return kx::Vec2(-r * std::cos(alpha), r * std::sin(alpha));
}

void Radar::DropGoneEntries() {
  std::erase_if(_radarableObjects, [](const kx::Ref<RadarableObject>& r) { return !r; });
}

void Radar::OnTrace(kx::TraceWriter& trace) const {
  int dots = 0;
  for (const auto& entry : _radarableObjects) {
    dots += entry && entry->Dot() ? 1 : 0;
  }
  trace.Field("dots", dots);
}

void Radar::OnUpdate() {
  kx::SceneObject* player = _player.Get();
  if (!player) {
    if (!_missingPlayerReported) {
      _missingPlayerReported = true;
      kx::Log::Error("Radar: no player is set, so no dot can be placed.");
    }
    return;
  }
  // Has to come before the loop, which dereferences every entry unchecked.
  DropGoneEntries();
  const kx::Vec3 centre = player->GetTransform().Position();
  const float yaw = player->GetTransform().EulerAngles().y;
  for (const auto& entry : _radarableObjects) {
    RadarableObject& obj = *entry;
    const kx::Vec2 p = DotPosition(obj.GetTransform().Position() - centre, yaw, obj.ImageHalfHeight());
    obj.SetLocalPosition(kx::Vec3(p, 0.0f));
  }
}

}  // namespace Korvex
