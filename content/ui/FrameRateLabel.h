#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kx {
class UiText;
}

namespace content {

/// The frame-rate overlay: frames per second of real time, counted over half a second.
class FrameRateLabel : public kx::Component {
 public:
  kx::Ref<kx::UiText> _text;
  /// How long frames are counted before the label changes, seconds.
  static constexpr float kWindow = 0.5f;
  /// Highest rate shown; faster reads as this.
  static constexpr int kMaxShown = 999;

  void OnCreate() override;
  void OnUpdate() override;
  /// The rate shown last, frames per second (-1 before the first count).
  int Shown() const { return _shown; }

 private:
  // Built once: the label changes twice a second and must not build text in the frame.
  std::vector<std::string> _labels;
  float _elapsed = 0.0f;
  int _frames = 0;
  int _shown = -1;
};

}  // namespace content
