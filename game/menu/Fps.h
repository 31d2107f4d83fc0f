#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiText.h"

/// The first-start coin balance, the phone's preferred screen size and the menu's coin labels.
class Fps : public kx::Component {
 public:
  kx::Ref<kx::UiText> coin;
  kx::Ref<kx::UiText> coin2;

  /// The size the game asks for on a phone, pixels.
  static constexpr int kPhoneWidth = 2560;
  static constexpr int kPhoneHeight = 1440;

  void OnStart() override;
  void OnTrace(kx::TraceWriter& trace) const override;
  void MoreGames();
};
