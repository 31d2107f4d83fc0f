#pragma once

namespace Korvex {

/// Told when the player's scope view is switched on and off.
class IScopeNotifier {
 public:
  virtual ~IScopeNotifier() = default;
  virtual void ScopeActive() = 0;
  virtual void ScopeDisactivate() = 0;
};

}  // namespace Korvex
