#include "engine/ui/UiImage.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/UiRect.h"

namespace kx {

void UiImage::SetFillAmount(float amount) { _fillAmount = Clamp01(amount); }

void UiImage::Draw(UiDrawList& list, const ScreenRect& rect, const UiDrawContext& context) {
  Vec2 lo = rect.min;
  Vec2 hi = rect.max;
  float u0 = _uvRect.x;
  float v0 = _uvRect.y;
  float u1 = _uvRect.x + _uvRect.z;
  float v1 = _uvRect.y + _uvRect.w;
  if (_fillMethod == UiFillMethod::Horizontal) {
    hi.x = lo.x + (hi.x - lo.x) * _fillAmount;
    u1 = u0 + (u1 - u0) * _fillAmount;
  } else if (_fillMethod == UiFillMethod::Vertical) {
    // Texture rows run top to bottom, so the bottom of the image is v1.
    hi.y = lo.y + (hi.y - lo.y) * _fillAmount;
    v0 = v1 - (v1 - v0) * _fillAmount;
  }
  if (hi.x <= lo.x || hi.y <= lo.y) {
    return;
  }
  const float top = context.screenHeight - hi.y;
  const float bottom = context.screenHeight - lo.y;
  Vec2 corners[4] = {{lo.x, top}, {hi.x, top}, {hi.x, bottom}, {lo.x, bottom}};
  // A turned element (a hit marker pointing somewhere) turns about its pivot; positive
  // angles turn it anticlockwise on screen, whose y runs down here.
  const float roll = WrapAngle180(GetTransform().EulerAngles().z);
  if (roll != 0.0f) {
    const UiRect* r = GetComponent<UiRect>();
    const Vec2 pivot = r ? r->Pivot() : Vec2(0.5f);
    const Vec2 centre(rect.min.x + (rect.max.x - rect.min.x) * pivot.x,
                      context.screenHeight - (rect.min.y + (rect.max.y - rect.min.y) * pivot.y));
    const float c = std::cos(roll * kDeg2Rad);
    const float sn = std::sin(roll * kDeg2Rad);
    for (Vec2& corner : corners) {
      const Vec2 d = corner - centre;
      corner = centre + Vec2(d.x * c + d.y * sn, -d.x * sn + d.y * c);
    }
  }
  if (!_sprite) {
    // Plain colour from the atlas's white block, so panels and their labels share one draw.
    const FontAtlas& atlas = FontAtlas::Shared();
    if (atlas.Loaded()) {
      const Vec2 white = atlas.WhiteUv();
      const Vec2 uvs[4] = {white, white, white, white};
      list.AddQuad(&atlas.Image(), corners, uvs, DrawColor(), context.clip);
      return;
    }
  }
  const Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  list.AddQuad(_sprite, corners, uvs, DrawColor(), context.clip);
}

}  // namespace kx
