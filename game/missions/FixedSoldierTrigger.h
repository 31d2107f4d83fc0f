#pragma once

#include <array>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/ads/BannerAdsNew.h"
#include "game/missions/SoldierTrigger.h"

/// A soldier-trigger script with a fixed list of soldier fields: the mission is done once
/// every one of them is gone (removed, or never set); then it shows the finish object and
/// hides the banner, in every check from then on.
class FixedSoldierTrigger : public SoldierTrigger {
 public:
  kx::Ref<BannerAdsNew> script;
  kx::Ref<kx::SceneObject> finish;

 protected:
  /// The most soldier fields a script has.
  static constexpr int kMaxSoldiers = 7;
  /// Names the soldier fields of the script, in field order (from its constructor).
  template <class... R>
  void Soldiers(R&... fields) {
    static_assert(sizeof...(R) <= kMaxSoldiers);
    _soldiers = {&fields...};
    _count = static_cast<int>(sizeof...(R));
  }
  /// Runs first among the finish actions.
  virtual void BeforeFinish() {}

 private:
  void ActivateSoldiers() override;
  void Pass() override;
  std::array<kx::Ref<kx::SceneObject>*, kMaxSoldiers> _soldiers{};
  int _count = 0;
};
