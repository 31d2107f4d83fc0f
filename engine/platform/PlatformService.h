#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/InputRecorder.h"
#include "engine/platform/InputState.h"
#include "engine/platform/InputTimeline.h"

namespace kx {

class Window;

/// How the platform service runs.
struct PlatformOptions {
  /// No window and no SDL video: input comes from the timeline only.
  bool headless = true;
  /// Windowed mode: desktop full screen (false for --windowed).
  bool fullScreen = true;
  /// Window size, or the headless screen size, pixels.
  int width = 1280;
  int height = 720;
  /// An input timeline to play (empty: none).
  std::string timelinePath;
  /// A file to record live input to (empty: none).
  std::string recordPath;
};

/// Window, events and input: at the start of each frame it polls SDL (when a window exists)
/// and applies the timeline's events of the frame, then updates the input state.
class PlatformService : public EngineService {
 public:
  /// Opens the window (unless headless), loads the timeline and starts the recorder.
  explicit PlatformService(const PlatformOptions& options = {});
  ~PlatformService() override;

  /// Before every other service.
  int Order() const override { return -100; }
  /// Polls SDL, applies queued and timeline events, updates the input state.
  void OnFrameBegin() override;
  /// Writes the recording out every few seconds, so a crash keeps most of it.
  void OnFrameEnd() override;

  /// The window, or nullptr when headless (or when it could not be opened).
  Window* GetWindow() const { return _window.get(); }
  /// True without a window.
  bool Headless() const { return !_window; }
  /// The input state that Input reads.
  InputState& State() { return _state; }
  /// Replaces the timeline being played (from the next frame on).
  void SetTimeline(InputTimeline timeline);
  /// The timeline being played.
  const InputTimeline& Timeline() const { return _timeline; }
  /// True once every timeline event has been applied.
  bool TimelineFinished() const { return _cursor >= _timeline.Events().size(); }
  /// Queues an event for the start of the next frame, as if it came from the device.
  void Inject(const InputEvent& event);
  /// The recorder, or nullptr when not recording.
  InputRecorder* Recorder() const { return _recorder.get(); }
  /// Game pads open now (only with a window: headless runs take pads from the timeline).
  int ConnectedPads() const;

  /// Most game pads open at once; more are left closed.
  static constexpr int kMaxPads = 8;

 private:
  void PollSdl();
  int FingerFor(int64_t sdlFinger, bool allocate);
  void ReleaseAll();
  void Apply(const InputEvent& event);
  void OpenPad(int deviceIndex);
  void ClosePad(int32_t instanceId);
  void OnPadInput(int32_t instanceId, const InputEvent& event);
  void ReleasePad();
  void SyncPad(void* controller);

  PlatformOptions _options;
  std::unique_ptr<Window> _window;
  InputState _state;
  InputTimeline _timeline;
  size_t _cursor = 0;
  std::vector<InputEvent> _injected;
  std::unique_ptr<InputRecorder> _recorder;
  // SDL finger ids mapped to the small ids written to recordings.
  std::array<int64_t, kMaxTouches> _sdlFingers{};
  std::array<bool, kMaxTouches> _sdlFingerUsed{};
  std::array<Vec2, kMaxTouches> _sdlFingerPos{};
  // Open game controllers by SDL instance id; only the one used last feeds the state.
  struct OpenedPad {
    void* controller = nullptr;
    int32_t id = -1;
  };
  std::array<OpenedPad, kMaxPads> _pads{};
  int32_t _activePad = -1;
  bool _padsStarted = false;
};

}  // namespace kx
