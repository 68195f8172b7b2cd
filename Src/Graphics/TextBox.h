// Placing a 2D text by the pixels it covers. A text's position is its pen and its first line's
// baseline, so a text set at a box's corner stands above and left of it; these helpers move it
// so that its bounds begin where the caller wants them.
#pragma once

#include "Graphics/Visual2D.h"

#include <cstdint>

// Moves the text so that its bounds begin at (left, top).
inline void PlaceTextBounds(CV2D_Text& text, int32_t left, int32_t top)
{
    text.SetPosition(left + text.Position().x - text.Bounds().x, top + text.Position().y - text.Bounds().y);
}
