#pragma once

class QWidget;

namespace core {
struct Appearance;
}

namespace shell {

// ApplySkin: the user's appearance on a window and every control in it. Always: grids get rows 22 pixels high
// (their font stays the grid's own), drop-down lists rows of at least 22 pixels. Unless the default look is chosen:
// the window and its controls take the back colour SkinEndColor (grids keep a white body), and labels, check
// boxes and option buttons take black text from colour style 10 on, else SkinStartColor.
void ApplySkin(QWidget *form, const core::Appearance &appearance);

} // namespace shell
