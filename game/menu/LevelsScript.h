/*
 * Holds one lock overlay for each mission from 2 to 40 and one method without parameters per
 * mission. Locked turns a mission number into its overlay, so the code can loop over separately
 * named fields. The level methods turn a name into a number for Choose, which stores it and loads
 * the scene.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

/// The mission-select panel: missions up to the stored progress are open, the rest locked;
/// choosing one stores it and loads the play scene.
class LevelsScript : public kx::Component {
 public:
  // Mission 1 has no overlay because it is open from the start. The field order does not matter to
  // Locked, which lists the fields by name; a new field has no effect until it is added there.
  kx::Ref<kx::SceneObject> Level2Locked;
  kx::Ref<kx::SceneObject> Level3Locked;
  kx::Ref<kx::SceneObject> Level4Locked;
  kx::Ref<kx::SceneObject> Level5Locked;
  kx::Ref<kx::SceneObject> Level6Locked;
  kx::Ref<kx::SceneObject> Level7Locked;
  kx::Ref<kx::SceneObject> Level8Locked;
  kx::Ref<kx::SceneObject> Level9Locked;
  kx::Ref<kx::SceneObject> Level10Locked;
  kx::Ref<kx::SceneObject> Level11Locked;
  kx::Ref<kx::SceneObject> Level12Locked;
  kx::Ref<kx::SceneObject> Level13Locked;
  kx::Ref<kx::SceneObject> Level14Locked;
  kx::Ref<kx::SceneObject> Level15Locked;
  kx::Ref<kx::SceneObject> Level16Locked;
  kx::Ref<kx::SceneObject> Level17Locked;
  kx::Ref<kx::SceneObject> Level18Locked;
  kx::Ref<kx::SceneObject> Level19Locked;
  kx::Ref<kx::SceneObject> Level20Locked;
  kx::Ref<kx::SceneObject> Level21Locked;
  kx::Ref<kx::SceneObject> Level22Locked;
  kx::Ref<kx::SceneObject> Level23Locked;
  kx::Ref<kx::SceneObject> Level24Locked;
  kx::Ref<kx::SceneObject> Level25Locked;
  kx::Ref<kx::SceneObject> Level26Locked;
  kx::Ref<kx::SceneObject> Level27Locked;
  kx::Ref<kx::SceneObject> Level28Locked;
  kx::Ref<kx::SceneObject> Level29Locked;
  kx::Ref<kx::SceneObject> Level30Locked;
  kx::Ref<kx::SceneObject> Level31Locked;
  kx::Ref<kx::SceneObject> Level32Locked;
  kx::Ref<kx::SceneObject> Level33Locked;
  kx::Ref<kx::SceneObject> Level34Locked;
  kx::Ref<kx::SceneObject> Level35Locked;
  kx::Ref<kx::SceneObject> Level36Locked;
  kx::Ref<kx::SceneObject> Level37Locked;
  kx::Ref<kx::SceneObject> Level38Locked;
  kx::Ref<kx::SceneObject> Level39Locked;
  kx::Ref<kx::SceneObject> Level40Locked;

  // Upper end of the loops over the overlays, 2..40 making 39 of them. Raising it needs a new
  // field and a new entry in the table of Locked, which would otherwise be read past its end.
  static constexpr int kMissionCount = 40;

  /// The lock overlay of mission k (2..40).
  kx::Ref<kx::SceneObject>& Locked(int k);

  void OnStart() override;
  void OnTrace(kx::TraceWriter& trace) const override;
  // Each method passes its own number, and nothing else ties the two together: a slip here would
  // start the wrong mission.
  void level1() { Choose(1); }
  void level2() { Choose(2); }
  void level3() { Choose(3); }
  void level4() { Choose(4); }
  void level5() { Choose(5); }
  void level6() { Choose(6); }
  void level7() { Choose(7); }
  void level8() { Choose(8); }
  void level9() { Choose(9); }
  void level10() { Choose(10); }
  void level11() { Choose(11); }
  void level12() { Choose(12); }
  void level13() { Choose(13); }
  void level14() { Choose(14); }
  void level15() { Choose(15); }
  void level16() { Choose(16); }
  void level17() { Choose(17); }
  void level18() { Choose(18); }
  void level19() { Choose(19); }
  void level20() { Choose(20); }
  void level21() { Choose(21); }
  void level22() { Choose(22); }
  void level23() { Choose(23); }
  void level24() { Choose(24); }
  void level25() { Choose(25); }
  void level26() { Choose(26); }
  void level27() { Choose(27); }
  void level28() { Choose(28); }
  void level29() { Choose(29); }
  void level30() { Choose(30); }
  void level31() { Choose(31); }
  void level32() { Choose(32); }
  void level33() { Choose(33); }
  void level34() { Choose(34); }
  void level35() { Choose(35); }
  void level36() { Choose(36); }
  void level37() { Choose(37); }
  void level38() { Choose(38); }
  void level39() { Choose(39); }
  void level40() { Choose(40); }

 private:
  // Stores k as given, then loads the scene, so the choice is already in the settings when the
  // load is requested.
  void Choose(int k);
};
