#pragma once

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestEngine.h"

namespace kx::test {

/// An engine with a user interface on a fixed screen; pointers only come from the test.
class UiTest : public EngineTest {
 protected:
  UiTest() { SetScreen(Vec2(1920.0f, 1080.0f)); }

  UiSystem& Ui() { return TestScene().System<UiSystem>(); }
  void SetScreen(const Vec2& size) {
    Ui().SetScreenSize(size);
    Ui().SetReadPlatformInput(false);
  }

  Canvas& MakeCanvas(int sortOrder = 0) {
    Canvas& c = TestScene().CreateObject("Canvas").AddComponent<Canvas>();
    c.SetSortOrder(sortOrder);
    return c;
  }

  /// An element with an image, placed by anchors, pivot, position and size.
  UiRect& MakeRect(Component& parent, const Vec2& anchorMin, const Vec2& anchorMax, const Vec2& pivot,
                   const Vec2& position, const Vec2& size, bool image = true) {
    UiRect& r = UiRect::Create(TestScene(), "Element", &parent.GetTransform());
    r.Place(anchorMin, anchorMax, pivot, position, size);
    if (image) {
      r.Object().AddComponent<UiImage>();
    }
    return r;
  }

  /// A centred box of a size at a position from the screen centre, reference units.
  UiRect& MakeBox(Component& parent, const Vec2& position, const Vec2& size) {
    return MakeRect(parent, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), position, size);
  }

  /// One pointer event, delivered in the next frame.
  void Pointer(int id, PointerPhase phase, const Vec2& position) {
    Ui().InjectPointer(id, phase, position);
    Step();
  }
};

}  // namespace kx::test
