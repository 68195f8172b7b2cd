// The 64x64 texture atlas of a generated model: sixteen 16x16 cells of the winter palette (snow,
// dark wood, slate, plaster, stone) with the model's side colours in the first two cells, each
// cell lightly mottled so surfaces do not look flat. Written as a 24-bit BMP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ModelGen
{
struct TRgb
{
    uint8_t r, g, b;
};

inline constexpr TRgb kAlliedOlive{88, 92, 52};
inline constexpr TRgb kAlliedOliveDark{60, 64, 36};
inline constexpr TRgb kAxisFieldGrey{98, 104, 94};
inline constexpr TRgb kAxisFieldGreyDark{66, 71, 64};
inline constexpr TRgb kPlaster{196, 186, 164};
inline constexpr TRgb kPlasterDark{150, 140, 120};

// The atlas with the given side colours in cells 0 and 1; `seed` varies the mottling.
std::vector<uint8_t> MakeAtlasBmp(TRgb main, TRgb mainDark, uint32_t seed);
// A 24-bit bottom-up BMP of width x height RGB pixels given top row first.
std::vector<uint8_t> EncodeBmp24(int width, int height, const std::vector<TRgb>& pixels);
} // namespace ModelGen
