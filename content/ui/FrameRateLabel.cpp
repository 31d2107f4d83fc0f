/*
 * Counts updates against real time and, once per window, puts up a ready-made text if the rounded
 * rate has changed.
 */
#include "content/ui/FrameRateLabel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/UiText.h"

namespace content {

void FrameRateLabel::OnCreate() {
  _labels.reserve(kMaxShown + 1);
  for (int i = 0; i <= kMaxShown; ++i) {
    _labels.push_back(std::to_string(i) + " fps");
  }
}

void FrameRateLabel::OnUpdate() {
  // Real time: a paused game still shows how fast it draws.
  _elapsed += kx::Time::UnscaledDeltaTime();
  ++_frames;
  if (_elapsed < kWindow) {
    return;
  }
  // 31 frames in 0.52 s give 59.6, shown as 60. The clamp keeps the rate a valid index into
  // _labels.
  const int rate = std::clamp(static_cast<int>(std::lround(_frames / _elapsed)), 0, kMaxShown);
  _elapsed = 0.0f;
  _frames = 0;
  if (rate == _shown) {
    return;
  }
  _shown = rate;
  if (kx::UiText* t = _text.Get()) {
    t->SetText(_labels[rate]);
  }
}

}  // namespace content
