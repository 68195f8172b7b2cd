#include "Widgets.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace TexBlockGen
{
uint32_t Argb(int a, TRgb c)
{
    auto clamp = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return clamp(a) << 24 | clamp(c.r) << 16 | clamp(c.g) << 8 | clamp(c.b);
}

namespace
{
constexpr TRgb kSlate{38, 45, 50};
constexpr TRgb kSteel{150, 160, 166};
constexpr TRgb kSteelDark{74, 82, 88};
constexpr TRgb kOlive{92, 100, 80};
constexpr TRgb kOliveDark{58, 64, 50};
constexpr TRgb kSnow{228, 232, 236};

TRgb Mix(TRgb a, TRgb b, float t)
{
    return {a.r + static_cast<int>(static_cast<float>(b.r - a.r) * t),
            a.g + static_cast<int>(static_cast<float>(b.g - a.g) * t),
            a.b + static_cast<int>(static_cast<float>(b.b - a.b) * t)};
}

TRgb Shade(TRgb c, int d)
{
    return {c.r + d, c.g + d, c.b + d};
}

// A small fixed grain so that large flat areas do not look printed.
int Grain(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h >> 16) % 7) - 3;
}

TPicture Blank(const std::string& path, uint32_t w, uint32_t h, bool withMask)
{
    return {path, TDecodedImage{w, h, std::vector<uint32_t>(size_t{w} * h, 0)}, withMask};
}

void Put(TDecodedImage& image, uint32_t x, uint32_t y, uint32_t argb)
{
    image.pixels[size_t{y} * image.width + x] = argb;
}

// Alpha of a rounded rectangle's corner pixels: the corners outside a radius are transparent.
int CornerAlpha(uint32_t x, uint32_t y, uint32_t w, uint32_t h, int radius)
{
    const int dx = std::max(radius - 1 - static_cast<int>(x), static_cast<int>(x) - static_cast<int>(w) + radius);
    const int dy = std::max(radius - 1 - static_cast<int>(y), static_cast<int>(y) - static_cast<int>(h) + radius);
    if (dx <= 0 || dy <= 0)
        return 255;
    return dx * dx + dy * dy <= (radius - 1) * (radius - 1) ? 255 : 0;
}

TPicture Panel()
{
    TPicture p = Blank("GRAPHICS/INTERFACE/WIDGETS/Panel.bmp", 64, 64, false);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
        {
            // A faint diagonal weave over the slate.
            const int weave = ((x + y) % 8 == 0 || (x + 64 - y) % 8 == 0) ? 4 : 0;
            Put(p.image, x, y, Argb(255, Shade(kSlate, weave + Grain(x, y, 1))));
        }
    return p;
}

// A button of 128 x 32: a vertical gradient with a one-texel bevel, rounded corners.
TPicture Button(const char* name, int lift, bool pressed)
{
    TPicture p = Blank(std::string("GRAPHICS/INTERFACE/WIDGETS/") + name + ".bmp", 128, 32, true);
    const TRgb top = Shade(pressed ? kOliveDark : kOlive, lift), bottom = Shade(pressed ? kOlive : kOliveDark, lift);
    const TRgb light = Shade(kSteel, lift), dark = Shade({24, 27, 22}, lift / 2);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 128; ++x)
        {
            TRgb c = Shade(Mix(top, bottom, static_cast<float>(y) / 31.0f), Grain(x, y, 2) / 2);
            const bool topLeft = x == 0 || y == 0, bottomRight = x == 127 || y == 31;
            if (topLeft || bottomRight)
                c = (topLeft != pressed) ? light : dark;
            Put(p.image, x, y, Argb(CornerAlpha(x, y, 128, 32, 3), c));
        }
    return p;
}

// A frame of 64 x 64: a steel border four texels wide with an inner shadow, clear inside.
TPicture Frame()
{
    TPicture p = Blank("GRAPHICS/INTERFACE/WIDGETS/Frame.bmp", 64, 64, true);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
        {
            const uint32_t edge = std::min(std::min(x, y), std::min(63 - x, 63 - y));
            if (edge < 4)
                Put(p.image, x, y, Argb(255, edge == 0 ? kSteelDark : edge == 3 ? kSteelDark : kSteel));
            else if (edge < 6)
                Put(p.image, x, y, Argb(edge == 4 ? 120 : 60, {0, 0, 0}));
        }
    return p;
}

// A check box of 16 x 16, with a snow-white cross when ticked.
TPicture CheckBox(const char* name, bool ticked)
{
    TPicture p = Blank(std::string("GRAPHICS/INTERFACE/WIDGETS/") + name + ".bmp", 16, 16, false);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
        {
            const bool border = x == 0 || y == 0 || x == 15 || y == 15;
            TRgb c = border ? kSteel : Shade(kSlate, -8);
            const int d = static_cast<int>(x) - static_cast<int>(y), s = static_cast<int>(x + y) - 15;
            if (ticked && x >= 3 && x <= 12 && y >= 3 && y <= 12 && (std::abs(d) <= 1 || std::abs(s) <= 1))
                c = kSnow;
            Put(p.image, x, y, Argb(255, c));
        }
    return p;
}

TPicture Flat(const char* name, TRgb c)
{
    TPicture p = Blank(std::string("GRAPHICS/") + name, 8, 8, false);
    std::fill(p.image.pixels.begin(), p.image.pixels.end(), Argb(255, c));
    return p;
}
} // namespace

std::vector<TPicture> MakeWidgetPictures()
{
    return {Panel(), Button("Button", 0, false),  Button("ButtonOver", 18, false), Button("ButtonDown", -6, true),
            Frame(), CheckBox("CheckBox", false), CheckBox("CheckBoxOn", true)};
}

std::vector<TPicture> MakeNeutralTextures()
{
    return {Flat("NeutralBump.bmp", {128, 128, 255}), Flat("NeutralColor.bmp", {255, 255, 255}),
            Flat("NeutralSpecular.bmp", {0, 0, 0})};
}
} // namespace TexBlockGen
