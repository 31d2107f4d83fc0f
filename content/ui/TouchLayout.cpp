/*
 * Flips a tree of UI rects left to right in place, going down only through rects that fill their
 * parent, since those look the same when mirrored.
 */
#include "content/ui/TouchLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiRect.h"

namespace content::ui {

namespace {
bool FillsParent(const kx::UiRect& r) {
  return r.AnchorMin() == kx::Vec2(0.0f) && r.AnchorMax() == kx::Vec2(1.0f) &&
         r.AnchoredPosition() == kx::Vec2(0.0f) && r.SizeDelta() == kx::Vec2(0.0f);
}
}  // namespace

void MirrorLayout(kx::UiRect& root) {
  for (kx::Transform* child : root.GetTransform().Children()) {
    kx::UiRect* r = child->Object().GetComponent<kx::UiRect>();
    if (!r) {
      continue;
    }
    if (FillsParent(*r)) {
      MirrorLayout(*r);
      continue;
    }
    const kx::Vec2 min = r->AnchorMin();
    const kx::Vec2 max = r->AnchorMax();
    // Min and max trade places as they flip, so min stays the smaller: x anchors 0.1 to 0.3 become
    // 0.7 to 0.9.
    r->SetAnchors(kx::Vec2(1.0f - max.x, min.y), kx::Vec2(1.0f - min.x, max.y));
    r->SetPivot(kx::Vec2(1.0f - r->Pivot().x, r->Pivot().y));
    r->SetAnchoredPosition(kx::Vec2(-r->AnchoredPosition().x, r->AnchoredPosition().y));
  }
}

}  // namespace content::ui
