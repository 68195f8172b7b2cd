#include "Widgets.h"

#include <algorithm>
#include <cmath>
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
constexpr TRgb kAmber{230, 196, 120};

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

// A button of w x h: a vertical gradient with a one-texel bevel, rounded corners. A disabled
// button is flat and washed out toward the slate.
TPicture Button(const std::string& name, uint32_t w, uint32_t h, int lift, bool pressed, bool disabled = false)
{
    TPicture p = Blank("GRAPHICS/INTERFACE/WIDGETS/" + name + ".bmp", w, h, true);
    TRgb top = Shade(pressed ? kOliveDark : kOlive, lift), bottom = Shade(pressed ? kOlive : kOliveDark, lift);
    if (disabled)
        top = bottom = Mix(kOliveDark, kSlate, 0.6f);
    const TRgb light = disabled ? kSteelDark : Shade(kSteel, lift), dark = Shade({24, 27, 22}, lift / 2);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
        {
            TRgb c = Shade(Mix(top, bottom, static_cast<float>(y) / static_cast<float>(h - 1)), Grain(x, y, 2) / 2);
            const bool topLeft = x == 0 || y == 0, bottomRight = x == w - 1 || y == h - 1;
            if (topLeft || bottomRight)
                c = (topLeft != pressed) ? light : dark;
            Put(p.image, x, y, Argb(CornerAlpha(x, y, w, h, 3), c));
        }
    return p;
}

// How far a pixel lies inside a w x h picture: 0 on its outer row and column.
uint32_t EdgeDistance(uint32_t x, uint32_t y, uint32_t w, uint32_t h)
{
    return std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
}

// A frame of 64 x 64: a steel border four texels wide with an inner shadow, clear inside.
TPicture Frame()
{
    TPicture p = Blank("GRAPHICS/INTERFACE/WIDGETS/Frame.bmp", 64, 64, true);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
        {
            const uint32_t edge = EdgeDistance(x, y, 64, 64);
            if (edge < 4)
                Put(p.image, x, y, Argb(255, edge == 0 ? kSteelDark : edge == 3 ? kSteelDark : kSteel));
            else if (edge < 6)
                Put(p.image, x, y, Argb(edge == 4 ? 120 : 60, {0, 0, 0}));
        }
    return p;
}

// A check box of 16 x 16, with a snow-white cross when ticked; the pointer look has a lit border.
TPicture CheckBox(const char* name, bool ticked, bool lit)
{
    TPicture p = Blank(std::string("GRAPHICS/INTERFACE/WIDGETS/") + name + ".bmp", 16, 16, false);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
        {
            const bool border = x == 0 || y == 0 || x == 15 || y == 15;
            TRgb c = border ? (lit ? kAmber : kSteel) : Shade(kSlate, lit ? 6 : -8);
            const int d = static_cast<int>(x) - static_cast<int>(y), s = static_cast<int>(x + y) - 15;
            if (ticked && x >= 3 && x <= 12 && y >= 3 && y <= 12 && (std::abs(d) <= 1 || std::abs(s) <= 1))
                c = kSnow;
            Put(p.image, x, y, Argb(255, c));
        }
    return p;
}

// Coverage of a disc of radius r centred in a square of side `side` at pixel (x, y), 0..1.
float Disc(uint32_t x, uint32_t y, uint32_t side, float r)
{
    const float c = static_cast<float>(side) / 2.0f;
    const float dx = static_cast<float>(x) + 0.5f - c, dy = static_cast<float>(y) + 0.5f - c;
    return std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
}

// A radio mark of 16 x 16: a steel ring around a slate well, a snow dot when on; the pointer look
// has a lit ring.
TPicture Radio(const char* name, bool on, bool lit)
{
    TPicture p = Blank(std::string("GRAPHICS/INTERFACE/WIDGETS/") + name + ".bmp", 16, 16, true);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
        {
            const float outer = Disc(x, y, 16, 7.5f), inner = Disc(x, y, 16, 6.0f), dot = Disc(x, y, 16, 3.2f);
            TRgb c = Mix(lit ? kAmber : kSteel, Shade(kSlate, lit ? 6 : -8), inner);
            if (on)
                c = Mix(c, kSnow, dot);
            Put(p.image, x, y, Argb(static_cast<int>(outer * 255.0f), c));
        }
    return p;
}

// Coverage of a five-pointed star (point up) of outer radius `outer` centred in a square of side
// `side` at pixel (x, y), 0..1, from 4 x 4 samples a pixel.
float Star(uint32_t x, uint32_t y, uint32_t side, float outer)
{
    constexpr float kPi = 3.14159265f;
    const float inner = outer * 0.42f, c = static_cast<float>(side) / 2.0f;
    float px[10], py[10];
    for (int i = 0; i < 10; ++i)
    {
        const float angle = -kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        px[i] = c + r * std::cos(angle);
        py[i] = c + r * std::sin(angle);
    }
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
        {
            const float qx = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f;
            const float qy = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f;
            bool in = false;
            for (int i = 0, j = 9; i < 10; j = i++)
                if ((py[i] > qy) != (py[j] > qy) && qx < (px[j] - px[i]) * (qy - py[i]) / (py[j] - py[i]) + px[i])
                    in = !in;
            inside += in ? 1 : 0;
        }
    return static_cast<float>(inside) / 16.0f;
}

// A favourite mark of 16 x 16: a steel star outline when unmarked, a gold star with a darker rim
// when marked; the blank one (rows without a mark) is wholly transparent.
TPicture Favourite(const char* name, bool marked)
{
    constexpr TRgb kGold{250, 196, 48};
    constexpr TRgb kGoldRim{170, 112, 20};
    TPicture p = Blank(std::string("GRAPHICS/INTERFACE/WIDGETS/") + name + ".bmp", 16, 16, true);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
        {
            const float whole = Star(x, y, 16, 7.8f), core = Star(x, y, 16, 5.6f);
            const TRgb c = marked ? Mix(kGoldRim, kGold, core) : kSteel;
            const float alpha = marked ? whole : whole - core;
            Put(p.image, x, y, Argb(static_cast<int>(alpha * 255.0f), c));
        }
    return p;
}

TPicture FavouriteNone()
{
    return Blank("GRAPHICS/INTERFACE/WIDGETS/FavouriteNone.bmp", 16, 16, true);
}

// A slider knob of 14 x 24 or a scroll-bar knob of 12 x 40: a steel bar with grip lines.
TPicture Knob(const char* name, uint32_t w, uint32_t h)
{
    TPicture p = Blank(std::string("GRAPHICS/INTERFACE/WIDGETS/") + name + ".bmp", w, h, true);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
        {
            TRgb c = Shade(Mix(kSteel, kSteelDark, static_cast<float>(x) / static_cast<float>(w - 1)), Grain(x, y, 5));
            if (x == 0 || y == 0)
                c = kSnow;
            else if (x == w - 1 || y == h - 1)
                c = {24, 27, 22};
            else if (y >= h / 2 - 4 && y <= h / 2 + 4 && y % 3 == 0 && x > 2 && x < w - 3)
                c = kSteelDark;
            Put(p.image, x, y, Argb(CornerAlpha(x, y, w, h, 2), c));
        }
    return p;
}

// A window background of 512 x 256: translucent slate darkening toward the bottom, where the
// buttons stand, with a steel border three texels wide and rounded corners.
TPicture WindowBackground()
{
    TPicture p = Blank("GRAPHICS/INTERFACE/WIDGETS/WindowBg.bmp", 512, 256, true);
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 512; ++x)
        {
            const uint32_t edge = EdgeDistance(x, y, 512, 256);
            TRgb c = Shade(Mix(kSlate, Shade(kSlate, -14), static_cast<float>(y) / 255.0f), Grain(x, y, 6));
            int a = 236;
            if (edge < 3)
            {
                c = edge == 1 ? kSteel : kSteelDark;
                a = 255;
            }
            Put(p.image, x, y, Argb(std::min(a, CornerAlpha(x, y, 512, 256, 4)), c));
        }
    return p;
}

// A sunken field of w x h: darker than the panels, a shadowed top and left edge, translucent;
// the text frame behind message texts and the frame of edit fields.
TPicture Sunken(const char* name, uint32_t w, uint32_t h, int alpha)
{
    TPicture p = Blank(std::string("GRAPHICS/INTERFACE/WIDGETS/") + name + ".bmp", w, h, true);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
        {
            TRgb c = Shade(kSlate, -18 + Grain(x, y, 7) / 2);
            if (x == 0 || y == 0)
                c = {10, 12, 14};
            else if (x == w - 1 || y == h - 1)
                c = kSteelDark;
            Put(p.image, x, y, Argb(x == 0 || y == 0 || x == w - 1 || y == h - 1 ? 255 : alpha, c));
        }
    return p;
}

// A small square button of 32 x 32 with an arrow (up or down) or none.
TPicture SmallButton(const std::string& name, int lift, bool pressed, bool disabled, int arrow)
{
    TPicture p = Button(name, 32, 32, lift, pressed, disabled);
    if (arrow == 0)
        return p;
    for (uint32_t y = 10; y < 22; ++y)
    {
        const int row = arrow < 0 ? static_cast<int>(y) - 10 : 21 - static_cast<int>(y);
        for (int x = 16 - row / 2 - 1; x <= 15 + row / 2 + 1; ++x)
            Put(p.image, static_cast<uint32_t>(x), y, Argb(255, disabled ? kSteelDark : kSnow));
    }
    return p;
}

// A rule of 256 x 4 under a window's text: a steel line over a dark one, fading out at both ends.
TPicture Rule()
{
    TPicture p = Blank("GRAPHICS/INTERFACE/WIDGETS/Rule.bmp", 256, 4, true);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 256; ++x)
        {
            const float fromEnd = static_cast<float>(std::min(x, 255 - x)) / 48.0f;
            const int a = static_cast<int>(std::min(fromEnd, 1.0f) * (y == 0 || y == 3 ? 90.0f : 230.0f));
            Put(p.image, x, y, Argb(a, y < 2 ? kSteel : TRgb{10, 12, 14}));
        }
    return p;
}

// The pause picture of 128 x 128: two snow bars on a dark round plate with a steel ring.
TPicture Pause()
{
    TPicture p = Blank("GRAPHICS/INTERFACE/WIDGETS/Pause.bmp", 128, 128, true);
    for (uint32_t y = 0; y < 128; ++y)
        for (uint32_t x = 0; x < 128; ++x)
        {
            const float plate = Disc(x, y, 128, 62.0f), inner = Disc(x, y, 128, 57.0f);
            TRgb c = Mix(kSteel, Shade(kSlate, -10), inner);
            const bool bar = y >= 36 && y < 92 && ((x >= 42 && x < 58) || (x >= 70 && x < 86));
            if (bar)
                c = kSnow;
            Put(p.image, x, y, Argb(static_cast<int>(plate * (bar ? 255.0f : 220.0f)), c));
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
    return {Panel(),
            Button("Button", 128, 32, 0, false),
            Button("ButtonOver", 128, 32, 18, false),
            Button("ButtonDown", 128, 32, -6, true),
            Button("ButtonDisabled", 128, 32, 0, false, true),
            SmallButton("ButtonSmall", 0, false, false, 0),
            SmallButton("ButtonSmallOver", 18, false, false, 0),
            SmallButton("ButtonSmallDown", -6, true, false, 0),
            SmallButton("ButtonSmallDisabled", 0, false, true, 0),
            SmallButton("ArrowUp", 0, false, false, -1),
            SmallButton("ArrowUpOver", 18, false, false, -1),
            SmallButton("ArrowDown", 0, false, false, 1),
            SmallButton("ArrowDownOver", 18, false, false, 1),
            Frame(),
            WindowBackground(),
            Sunken("TextFrame", 512, 128, 170),
            Sunken("EditFrame", 64, 24, 230),
            CheckBox("CheckBox", false, false),
            CheckBox("CheckBoxOn", true, false),
            CheckBox("CheckBoxOver", false, true),
            CheckBox("CheckBoxOnOver", true, true),
            Radio("Radio", false, false),
            Radio("RadioOn", true, false),
            Radio("RadioOver", false, true),
            Radio("RadioOnOver", true, true),
            Favourite("Favourite", false),
            Favourite("FavouriteOn", true),
            FavouriteNone(),
            Knob("Knob", 14, 24),
            Knob("ScrollKnob", 12, 40),
            Rule(),
            Pause()};
}

std::vector<TPicture> MakeNeutralTextures()
{
    return {Flat("NeutralBump.bmp", {128, 128, 255}), Flat("NeutralColor.bmp", {255, 255, 255}),
            Flat("NeutralSpecular.bmp", {0, 0, 0})};
}
} // namespace TexBlockGen
