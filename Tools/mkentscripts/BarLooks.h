// The bars a battalion's script shows over the unit: its life and, over the player's own units
// only, its supplies; the fortify, hold and task progress while the unit digs in or works; and on
// guns (the artillery arm) the reload. Their looks (colours by meaning, sizes, the offsets above
// the unit) are the aspects BARS_BATTALION and BARS_BATTALION_WORK of ASP_Units.dtb.
#pragma once

#include <string>

// The bar entries of a battalion of the arm named `arm`, as lines of a REPRESENTATIONS block
// (CRLF line ends, eight-space indentation).
std::string BarLooks(const char* arm);
