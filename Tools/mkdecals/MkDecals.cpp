// Writes the ground-mark pictures of DATA/GRAPHICS/DECALS/ as A8R8G8B8 DDS files with their mip
// chains: SelectTroop.dds (a soft white ring at the rim over a faint fill, tinted by the
// marker's colour), Zone.dds (a soft white disc), TargetBombing.dds (a fire target: a red and
// orange ring with a yellow cross and centre) and MinefieldBelt.dds (a minefield's area, see
// MinefieldBelt.h). Edges are smoothed over about a texel.
#include "Graphics/DdsFile.h"
#include "MinefieldBelt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
constexpr Platform::ETextureFormat kFormat = Platform::ETextureFormat::A8R8G8B8;
constexpr uint32_t kSide = 128;

// 0 well below `edge` - `soft`, 1 well above `edge` + `soft`, smooth between.
float Step(float edge, float soft, float v)
{
    const float t = std::clamp((v - edge + soft) / (2.0f * soft), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Coverage of a band of `width` about `centre`.
float Band(float centre, float width, float soft, float v)
{
    return Step(centre - width / 2.0f, soft, v) * (1.0f - Step(centre + width / 2.0f, soft, v));
}

uint32_t Argb(float alpha, uint32_t rgb)
{
    const auto a = static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    return (a << 24) | (rgb & 0x00FFFFFFu);
}

// A picture whose texel at (x, y) is shade(d, dx, dy): d the distance from the middle in
// half-sides (1 at the rim), dx and dy the offsets in half-sides.
template <typename TShade> TDecodedImage Paint(TShade shade)
{
    TDecodedImage image;
    image.width = image.height = kSide;
    image.pixels.resize(size_t{kSide} * kSide);
    const float half = kSide / 2.0f;
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
        {
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            image.pixels[size_t{y} * kSide + x] = shade(std::sqrt(dx * dx + dy * dy), dx, dy);
        }
    return image;
}

constexpr float kTexel = 2.0f / kSide;

uint32_t SelectTroop(float d, float, float)
{
    const float ring = Band(0.86f, 0.14f, 2.0f * kTexel, d);
    const float fill = 0.18f * (1.0f - Step(0.8f, 2.0f * kTexel, d));
    return Argb(std::max(ring, fill), 0xFFFFFF);
}

uint32_t Zone(float d, float, float)
{
    return Argb(1.0f - Step(0.9f, 0.08f, d), 0xFFFFFF);
}

uint32_t TargetBombing(float d, float dx, float dy)
{
    const float inside = 1.0f - Step(0.97f, kTexel, d);
    const float outerRing = Band(0.86f, 0.12f, kTexel, d);
    const float innerRing = Band(0.5f, 0.06f, kTexel, d);
    const float arm = std::max(Band(0.0f, 0.07f, kTexel, dx), Band(0.0f, 0.07f, kTexel, dy));
    // The cross leaves a gap about the centre, which holds a dot of its own.
    const float cross = arm * Step(0.18f, kTexel, d) * inside;
    const float dot = 1.0f - Step(0.07f, kTexel, d);
    const float glow = 0.22f * (1.0f - Step(0.8f, 0.1f, d));
    if (outerRing >= std::max({innerRing, cross, dot}))
        return Argb(std::max(outerRing, glow), 0xD8301A);
    if (innerRing >= std::max(cross, dot))
        return Argb(std::max(innerRing, glow), 0xF07A18);
    return Argb(std::max({cross, dot, glow}), cross > dot ? 0xFFC832 : 0xFFE070);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: mkdecals OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (!WriteDdsFile(folder + "/SelectTroop.dds", Paint(SelectTroop), kFormat) ||
        !WriteDdsFile(folder + "/Zone.dds", Paint(Zone), kFormat) ||
        !WriteDdsFile(folder + "/TargetBombing.dds", Paint(TargetBombing), kFormat) ||
        !WriteDdsFile(folder + "/MinefieldBelt.dds", PaintMinefieldBelt(kSide), kFormat))
    {
        std::fprintf(stderr, "mkdecals: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
