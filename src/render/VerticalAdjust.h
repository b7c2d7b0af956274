#pragma once

namespace kavet {

class CSurface;

// The vertical stretch and offset that subtitle, text and picture items
// apply to their drawn content.

// Stretches the whole bitmap (height D) onto itself into rows -s/2 to
// D + s - s/2 (divisions toward zero); rows the stretched picture no
// longer covers become black, and |s| >= D leaves the bitmap black.
void StretchVertically(CSurface& surface, int stretch);

// Moves the whole bitmap down by `offset` rows (up when negative); the
// rows it uncovers become black, all of them when |offset| > height.
void OffsetVertically(CSurface& surface, int offset);

} // namespace kavet
