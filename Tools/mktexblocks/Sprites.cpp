#include "Sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace TexBlockGen
{
namespace
{
constexpr uint32_t kSide = 32;

constexpr TRgb kWood{150, 104, 58};
constexpr TRgb kWoodDark{96, 64, 34};
constexpr TRgb kCanopy{226, 230, 234};
constexpr TRgb kCanopyShade{170, 178, 186};
constexpr TRgb kCord{60, 60, 60};
constexpr TRgb kSignPost{84, 84, 88};
constexpr TRgb kSignFace{222, 186, 48};
constexpr TRgb kTrooper{76, 82, 58};
constexpr TRgb kSkin{214, 172, 140};
constexpr TRgb kAllied{96, 112, 60};
constexpr TRgb kAlliedMark{240, 240, 240};
constexpr TRgb kAxis{110, 116, 124};
constexpr TRgb kAxisMark{20, 20, 20};
constexpr TRgb kOutline{24, 24, 28};
constexpr TRgb kFlagPole{70, 56, 40};
constexpr TRgb kFlagYellow{236, 200, 40};
constexpr TRgb kFlagRed{206, 40, 32};
constexpr TRgb kMark{40, 44, 52};
constexpr TRgb kBlue{20, 64, 156};
constexpr TRgb kNavy{24, 40, 110};
constexpr TRgb kWhite{240, 240, 240};
constexpr TRgb kRed{200, 30, 40};
constexpr TRgb kBlack{24, 24, 24};
constexpr TRgb kGold{240, 190, 24};
constexpr TRgb kGreen{24, 140, 72};
constexpr TRgb kGrey{140, 144, 150};

struct TFleeFlagLook
{
    const char* kind; // the entity kind's name
    int bars, crosses;
};

struct TPennantLook
{
    const char* code; // the country's code
    TRgb (*colour)(float u, float v);
};

// A 32 x 32 picture drawn with a few shapes, clear where nothing is drawn.
class CCanvas
{
public:
    explicit CCanvas(const char* name)
        : m_picture{std::string("GRAPHICS/INTERFACE/SPRITES/") + name + ".bmp",
                    TDecodedImage{kSide, kSide, std::vector<uint32_t>(kSide * kSide, 0)}, true}
    {
    }

    void Dot(int x, int y, TRgb c)
    {
        if (x >= 0 && y >= 0 && x < static_cast<int>(kSide) && y < static_cast<int>(kSide))
            m_picture.image.pixels[static_cast<size_t>(y) * kSide + static_cast<size_t>(x)] = Argb(255, c);
    }
    void Rect(int x0, int y0, int x1, int y1, TRgb c)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                Dot(x, y, c);
    }
    void Line(int x0, int y0, int x1, int y1, TRgb c)
    {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i)
        {
            const float t = steps ? static_cast<float>(i) / static_cast<float>(steps) : 0.0f;
            Dot(x0 + static_cast<int>(std::lround(t * static_cast<float>(x1 - x0))),
                y0 + static_cast<int>(std::lround(t * static_cast<float>(y1 - y0))), c);
        }
    }
    // The upper half of an ellipse (a parachute canopy) with shaded gores.
    void Canopy(int cx, int cy, int rx, int ry)
    {
        for (int y = cy - ry; y <= cy; ++y)
            for (int x = cx - rx; x <= cx + rx; ++x)
            {
                const float dx = static_cast<float>(x - cx) / static_cast<float>(rx);
                const float dy = static_cast<float>(y - cy) / static_cast<float>(ry);
                if (dx * dx + dy * dy <= 1.0f)
                    Dot(x, y, (std::abs(x - cx) / 3) % 2 ? kCanopyShade : kCanopy);
            }
    }
    // A parachute whose canopy's rim is at height `rim`, its cords meeting at (16, rim + 9).
    void Parachute(int rim)
    {
        Canopy(16, rim, 13, 10);
        for (int x : {4, 10, 22, 28})
            Line(x, rim, 16, rim + 9, kCord);
    }
    // A crate: planks with a dark frame and a cross brace.
    void Crate(int x0, int y0, int size)
    {
        const int x1 = x0 + size - 1, y1 = y0 + size - 1;
        Rect(x0, y0, x1, y1, kWood);
        for (int y = y0 + 3; y < y1; y += 4)
            Line(x0, y, x1, y, kWoodDark);
        Line(x0, y0, x1, y1, kWoodDark);
        Line(x1, y0, x0, y1, kWoodDark);
        Line(x0, y0, x1, y0, kWoodDark);
        Line(x0, y1, x1, y1, kWoodDark);
        Line(x0, y0, x0, y1, kWoodDark);
        Line(x1, y0, x1, y1, kWoodDark);
    }
    // An aircraft seen from above, nose up, centred on (cx, cy), in a side's colours.
    void Aircraft(int cx, int cy, TRgb body, TRgb mark, bool cross)
    {
        Rect(cx - 1, cy - 6, cx + 1, cy + 6, body); // fuselage
        Rect(cx - 7, cy - 2, cx + 7, cy, body);     // wings
        Rect(cx - 3, cy + 5, cx + 3, cy + 6, body); // tail
        if (cross)
        {
            for (int side : {-5, 5})
            {
                Line(cx + side - 1, cy - 1, cx + side + 1, cy - 1, mark);
                Dot(cx + side, cy - 2, mark);
                Dot(cx + side, cy, mark);
            }
        }
        else
        {
            Dot(cx - 5, cy - 1, mark);
            Dot(cx + 5, cy - 1, mark);
        }
    }
    // A dark edge around everything drawn, so the picture reads on snow.
    TPicture Outlined()
    {
        TDecodedImage& image = m_picture.image;
        const std::vector<uint32_t> drawn = image.pixels;
        auto opaque = [&](int x, int y)
        {
            return x >= 0 && y >= 0 && x < static_cast<int>(kSide) && y < static_cast<int>(kSide) &&
                   drawn[static_cast<size_t>(y) * kSide + static_cast<size_t>(x)] != 0;
        };
        for (int y = 0; y < static_cast<int>(kSide); ++y)
            for (int x = 0; x < static_cast<int>(kSide); ++x)
                if (!opaque(x, y) && (opaque(x - 1, y) || opaque(x + 1, y) || opaque(x, y - 1) || opaque(x, y + 1)))
                    Dot(x, y, kOutline);
        return m_picture;
    }

private:
    TPicture m_picture;
};

TPicture SuppliesHigh()
{
    CCanvas c("IconSuppliesHigh");
    c.Crate(6, 8, 20);
    return c.Outlined();
}

TPicture RoadSupplies()
{
    CCanvas c("IconRoadSupplies");
    c.Rect(15, 12, 16, 30, kSignPost);
    c.Rect(4, 2, 27, 12, kSignFace);
    c.Crate(11, 3, 9);
    c.Crate(18, 20, 10);
    return c.Outlined();
}

TPicture FallingSupplies()
{
    CCanvas c("FxFallingSupplies");
    c.Parachute(12);
    c.Crate(11, 21, 10);
    return c.Outlined();
}

TPicture FallingParatrooper()
{
    CCanvas c("FxFallingParatrooper");
    c.Parachute(11);
    c.Rect(15, 19, 17, 21, kSkin);    // head
    c.Rect(14, 22, 18, 27, kTrooper); // body
    c.Line(14, 23, 12, 20, kTrooper); // arms up to the cords
    c.Line(18, 23, 20, 20, kTrooper);
    c.Line(15, 28, 14, 31, kTrooper); // legs
    c.Line(17, 28, 18, 31, kTrooper);
    return c.Outlined();
}

TPicture AirGroupMarker(const char* side, int count, TRgb body, TRgb mark, bool cross)
{
    CCanvas c((std::string("MarkerAirGroup") + side + "_" + std::to_string(count)).c_str());
    static const int kPlaces[3][3][2] = {{{16, 16}}, {{10, 18}, {22, 13}}, {{16, 9}, {8, 22}, {24, 22}}};
    for (int i = 0; i < count; ++i)
        c.Aircraft(kPlaces[count - 1][i][0], kPlaces[count - 1][i][1], body, mark, cross);
    return c.Outlined();
}
// A small banner on a pole, its cloth waving to the right: the mark of a queued hold or stance.
TPicture MiniFlag(const char* name, TRgb cloth)
{
    CCanvas c(name);
    c.Rect(9, 3, 10, 29, kFlagPole);
    c.Rect(11, 4, 24, 13, cloth);
    c.Line(25, 5, 25, 14, cloth);
    c.Rect(7, 28, 12, 29, kFlagPole);
    return c.Outlined();
}

// The flag a unit falls back to: a pole with a snow-white cloth carrying the unit's size mark in
// dark strokes, `bars` upright bars or `crosses` crossed strokes.
TPicture FleeFlag(const TFleeFlagLook& look)
{
    CCanvas c((std::string("FleeFlag_") + look.kind).c_str());
    c.Rect(6, 2, 7, 29, kFlagPole);
    c.Rect(4, 29, 9, 30, kFlagPole);
    c.Rect(8, 3, 27, 16, kCanopy);
    const int strokes = look.bars + look.crosses;
    int x = 18 - (strokes * 5 - 2) / 2;
    for (int i = 0; i < look.bars; ++i, x += 5)
        c.Rect(x, 6, x + 1, 13, kMark);
    for (int i = 0; i < look.crosses; ++i, x += 5)
    {
        c.Line(x - 1, 6, x + 3, 13, kMark);
        c.Line(x + 3, 6, x - 1, 13, kMark);
    }
    return c.Outlined();
}

// A pennant in a country's colours: a pole with a cloth tapering from the pole to a point, its
// colour at each place given by the country's pattern over (u along the cloth, v down it).
TPicture Pennant(const TPennantLook& look)
{
    CCanvas c((std::string("Pennant_") + look.code).c_str());
    c.Rect(6, 2, 7, 29, kFlagPole);
    c.Rect(4, 29, 9, 30, kFlagPole);
    constexpr int kLeft = 8, kRight = 29, kTop = 3, kBottom = 17;
    constexpr float kMid = (kTop + kBottom) / 2.0f, kHalf = (kBottom - kTop) / 2.0f;
    for (int x = kLeft; x <= kRight; ++x)
    {
        const float u = static_cast<float>(x - kLeft) / static_cast<float>(kRight - kLeft);
        const float half = kHalf * (1.0f - u) + 0.5f;
        for (int y = kTop; y <= kBottom; ++y)
            if (std::fabs(static_cast<float>(y) - kMid) <= half)
                c.Dot(x, y, look.colour(u, static_cast<float>(y - kTop) / static_cast<float>(kBottom - kTop)));
    }
    return c.Outlined();
}

// Three equal bands across t in 0..1.
TRgb Bands(float t, TRgb a, TRgb b, TRgb c)
{
    return t < 1.0f / 3.0f ? a : t < 2.0f / 3.0f ? b : c;
}

// Every country of the game's country table, by its code, with the pattern of its colours.
const TPennantLook kPennants[] = {
    {"FRA", [](float u, float) { return Bands(u, kBlue, kWhite, kRed); }},
    {"GER", [](float, float v) { return Bands(v, kBlack, kRed, kGold); }},
    {"GB",
     [](float u, float v)
     {
         const float du = std::fabs(u - 0.3f), dv = std::fabs(v - 0.5f);
         return du < 0.06f || dv < 0.12f ? kRed : du < 0.11f || dv < 0.22f ? kWhite : kNavy;
     }},
    {"ITA", [](float u, float) { return Bands(u, kGreen, kWhite, kRed); }},
    {"JAP",
     [](float u, float v)
     {
         const float du = (u - 0.25f) * 21.0f, dv = (v - 0.5f) * 14.0f;
         return du * du + dv * dv <= 16.0f ? kRed : kWhite;
     }},
    {"POL", [](float, float v) { return v < 0.5f ? kWhite : kRed; }},
    {"RUS", [](float u, float v) { return u < 0.2f && v < 0.35f ? kGold : kRed; }},
    {"USA",
     [](float u, float v)
     {
         if (u < 0.4f && v < 0.5f)
             return static_cast<int>(u * 21.0f + v * 14.0f) % 3 == 0 ? kWhite : kNavy;
         return static_cast<int>(v * 7.0f) % 2 == 0 ? kRed : kWhite;
     }},
    {"UNK", [](float, float) { return kGrey; }},
};

// The unit kinds whose panels plant a retreat flag, with their size marks.
const TFleeFlagLook kFleeFlags[] = {
    {"GROUP", 0, 1}, {"DIVISION", 0, 2}, {"REGIMENT", 3, 0}, {"BATTALION", 2, 0}, {"EXPLORER", 1, 0},
};
} // namespace

std::vector<TPicture> MakeSpritePictures()
{
    std::vector<TPicture> pictures = {SuppliesHigh(), RoadSupplies(), FallingSupplies(), FallingParatrooper()};
    for (int n = 1; n <= 3; ++n)
        pictures.push_back(AirGroupMarker("Allied", n, kAllied, kAlliedMark, false));
    for (int n = 1; n <= 3; ++n)
        pictures.push_back(AirGroupMarker("Axis", n, kAxis, kAxisMark, true));
    pictures.push_back(MiniFlag("MiniFlagYellow", kFlagYellow));
    pictures.push_back(MiniFlag("MiniFlagRed", kFlagRed));
    for (const TFleeFlagLook& look : kFleeFlags)
        pictures.push_back(FleeFlag(look));
    for (const TPennantLook& look : kPennants)
        pictures.push_back(Pennant(look));
    return pictures;
}
} // namespace TexBlockGen
