#pragma once

namespace kx {
class UiRect;
}

namespace content::ui {

/// Mirrors a layout left to right: the children of root change sides (anchors, pivot and
/// position), and so do the children of every child that fills its parent (a group).
/// Mirroring twice gives the layout back.
void MirrorLayout(kx::UiRect& root);

}  // namespace content::ui
