#include "PanelPictures.h"

#include "Canvas.h"
#include "HeaderSwitches.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace TexBlockGen
{
namespace
{
constexpr float kPi = 3.14159265f;

constexpr TRgb kSnow{228, 232, 236};
constexpr TRgb kSlate{38, 45, 50};
constexpr TRgb kSteel{150, 160, 166};
constexpr TRgb kSteelDark{74, 82, 88};
constexpr TRgb kInk{22, 24, 26};
constexpr TRgb kOlive{88, 92, 52};
constexpr TRgb kOliveLight{128, 134, 84};
constexpr TRgb kFieldGrey{98, 104, 94};
constexpr TRgb kFieldGreyLight{138, 144, 132};
constexpr TRgb kNeutralGrey{96, 100, 112};
constexpr TRgb kMutedRed{150, 62, 56};
constexpr TRgb kNavy{44, 56, 90};
constexpr TRgb kWater{92, 118, 140};
constexpr TRgb kWood{112, 84, 58};
constexpr TRgb kStone{150, 146, 136};
constexpr TRgb kRoof{96, 58, 48};
constexpr TRgb kPaleSun{240, 226, 168};
constexpr TRgb kGold{196, 164, 88};

uint32_t Opaque(TRgb c)
{
    return Argb(255, c);
}

TRgb Lift(TRgb c, int d)
{
    return {c.r + d, c.g + d, c.b + d};
}

const char* const kPictureFolder = "GRAPHICS/INTERFACE/PANELS/";

TPoint Rotated(TPoint p, float angle, TPoint about)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {about.x + p.x * c - p.y * s, about.y + p.x * s + p.y * c};
}

// The straight-armed cross of the Axis marking: dark bars edged in white.
void EdgedCross(CCanvas& c, float cx, float cy, float half, float bar)
{
    const float edge = std::max(1.0f, bar * 0.35f);
    c.FillRect(cx - half - edge, cy - bar - edge, cx + half + edge, cy + bar + edge, Opaque(kSnow));
    c.FillRect(cx - bar - edge, cy - half - edge, cx + bar + edge, cy + half + edge, Opaque(kSnow));
    c.FillRect(cx - half, cy - bar, cx + half, cy + bar, Opaque(kInk));
    c.FillRect(cx - bar, cy - half, cx + bar, cy + half, Opaque(kInk));
}

// A side's mark about (cx, cy): the Axis cross (arms `half` long, `bar` thick) or the Allies'
// white star of radius `star`.
void SideMark(CCanvas& c, float cx, float cy, float half, float bar, float star, bool axis)
{
    if (axis)
        EdgedCross(c, cx, cy, half, bar);
    else
        DrawStar(c, cx, cy, star, Opaque(kSnow));
}

// A plane seen from above, nose along `angle` (0 points up), `size` its span.
void Plane(CCanvas& c, TPoint at, float size, float angle, uint32_t argb)
{
    auto p = [&](float x, float y) { return Rotated({x * size, y * size}, angle, at); };
    c.Line(p(0, -0.5f), p(0, 0.45f), size * 0.14f, argb);
    c.Polygon({p(-0.5f, -0.02f), p(0.5f, -0.02f), p(0.5f, 0.12f), p(-0.5f, 0.12f)}, argb);
    c.Polygon({p(-0.2f, 0.38f), p(0.2f, 0.38f), p(0.2f, 0.46f), p(-0.2f, 0.46f)}, argb);
}

// ---- WEATHER -------------------------------------------------------------------------------

void Cloud(CCanvas& c, float cx, float cy, float s, TRgb colour)
{
    const uint32_t argb = Opaque(colour);
    c.Disc(cx - 0.45f * s, cy + 0.05f * s, 0.32f * s, argb);
    c.Disc(cx + 0.05f * s, cy - 0.18f * s, 0.42f * s, argb);
    c.Disc(cx + 0.48f * s, cy + 0.05f * s, 0.30f * s, argb);
    c.FillRect(cx - 0.45f * s, cy + 0.05f * s, cx + 0.48f * s, cy + 0.37f * s, argb);
}

void SunOrMoon(CCanvas& c, float cx, float cy, float r, bool night, TRgb sky)
{
    if (night)
    {
        c.Disc(cx, cy, r, Opaque({222, 226, 232}));
        c.Disc(cx + r * 0.45f, cy - r * 0.25f, r * 0.85f, Opaque(sky));
        return;
    }
    for (int i = 0; i < 8; ++i)
    {
        const float a = static_cast<float>(i) * kPi / 4;
        c.Line({cx + std::cos(a) * r * 1.3f, cy + std::sin(a) * r * 1.3f},
               {cx + std::cos(a) * r * 1.7f, cy + std::sin(a) * r * 1.7f}, 2.0f, Opaque(kPaleSun));
    }
    c.Disc(cx, cy, r, Opaque(kPaleSun));
}

void Snowflake(CCanvas& c, float cx, float cy, float r, uint32_t argb)
{
    for (int i = 0; i < 3; ++i)
    {
        const float a = static_cast<float>(i) * kPi / 3;
        c.Line({cx - std::cos(a) * r, cy - std::sin(a) * r}, {cx + std::cos(a) * r, cy + std::sin(a) * r}, 1.3f, argb);
    }
}

CCanvas Weather(const std::string& kind, bool night)
{
    CCanvas c(64, 64);
    const TRgb skyTop = night ? TRgb{18, 24, 40} : TRgb{142, 164, 186};
    const TRgb skyBottom = night ? TRgb{44, 54, 78} : TRgb{206, 216, 226};
    c.VerticalGradient(skyTop, skyBottom);
    const TRgb mid{(skyTop.r + skyBottom.r) / 2, (skyTop.g + skyBottom.g) / 2, (skyTop.b + skyBottom.b) / 2};
    const TRgb cloudLight = night ? TRgb{92, 100, 116} : TRgb{226, 230, 236};
    const TRgb cloudDark = night ? TRgb{62, 68, 82} : TRgb{132, 140, 150};
    if (night)
        for (int i = 0; i < 9; ++i)
            c.Disc(static_cast<float>((i * 23 + 7) % 60 + 2), static_cast<float>((i * 37 + 5) % 30 + 2), 0.9f,
                   Opaque({200, 206, 220}));
    if (kind == "CLEAR")
        SunOrMoon(c, 32, 30, 13, night, mid);
    else if (kind == "CLOUDY")
    {
        SunOrMoon(c, 22, 22, 10, night, Lift(skyTop, 10));
        Cloud(c, 36, 36, 26, cloudLight);
    }
    else if (kind == "RAIN")
    {
        Cloud(c, 32, 22, 30, cloudDark);
        for (int i = 0; i < 7; ++i)
        {
            const float x = 12.0f + static_cast<float>(i) * 6.5f, y = 38.0f + static_cast<float>(i % 2) * 6.0f;
            c.Line({x, y}, {x - 4, y + 12}, 2.0f, Opaque(night ? TRgb{120, 150, 190} : TRgb{70, 100, 140}));
        }
    }
    else if (kind == "SNOW")
    {
        Cloud(c, 32, 22, 30, cloudLight);
        for (int i = 0; i < 6; ++i)
            Snowflake(c, 12.0f + static_cast<float>(i) * 8.0f, 43.0f + static_cast<float>((i * 5) % 3) * 6.0f, 3.5f,
                      Opaque(night ? TRgb{210, 216, 228} : kSnow));
    }
    else // FOG
    {
        SunOrMoon(c, 32, 24, 11, night, mid);
        for (int i = 0; i < 5; ++i)
        {
            const float y = 18.0f + static_cast<float>(i) * 9.0f;
            c.FillRect(static_cast<float>(4 + (i % 2) * 6), y, static_cast<float>(60 - (i % 2) * 4), y + 5,
                       Argb(night ? 170 : 200, cloudLight));
        }
    }
    c.FrameRect(0, 0, 64, 64, 1, Opaque(kSteelDark));
    c.AddGrain(static_cast<uint32_t>(kind.size() * 7 + (night ? 1 : 0)), 2);
    return c;
}

TPanelBlock WeatherBlock()
{
    CBlockBuilder b("WEATHER");
    for (const char* kind : {"RAIN", "SNOW", "FOG", "CLOUDY", "CLEAR"})
        for (bool night : {false, true})
            b.Add(std::string("WEATHER_") + kind + (night ? "_NIGHT" : "_DAY"), Weather(kind, night));
    return b.Take();
}

// ---- PANEL_HEADER --------------------------------------------------------------------------

CCanvas FactionMark(bool axis)
{
    CCanvas c(48, 48);
    c.Disc(24, 24, 23, Opaque(kSteel));
    c.Disc(24, 24, 21, Opaque(axis ? kFieldGrey : kOlive));
    if (axis)
        EdgedCross(c, 24, 24, 14, 3.5f);
    else
    {
        c.Disc(24, 24, 15, Opaque(kSnow));
        DrawStar(c, 24, 25, 13, Opaque(kOlive));
    }
    return c;
}

CCanvas BreakMark(const std::string& text, bool noLimit)
{
    CCanvas c(28, 28);
    c.Disc(14, 14, 13.5f, Opaque(kSteelDark));
    c.Disc(14, 14, 11.5f, Opaque(kSlate));
    if (noLimit)
    {
        c.Ring(9.5f, 14, 5, 2, Opaque(kSnow));
        c.Ring(18.5f, 14, 5, 2, Opaque(kSnow));
    }
    else
        c.TextCentred(14, 14, text, text.size() > 1 ? 1.0f : 2.0f, Opaque(kSnow));
    return c;
}

// An enemy division's screen marker: the side's roundel on a steel ring from which four
// arrowheads point outwards, so the mark reads as "over there" on whichever edge it sits.
CCanvas EnemyMarker(bool axis)
{
    CCanvas c(48, 48);
    const TPoint centre{24, 24};
    for (int i = 0; i < 4; ++i)
    {
        const float a = static_cast<float>(i) * kPi / 2;
        auto p = [&](float x, float y) { return Rotated({x, y}, a, centre); };
        c.Polygon({p(-8.5f, -15), p(8.5f, -15), p(0, -24)}, Opaque(kInk));
        c.Polygon({p(-6, -16), p(6, -16), p(0, -22.5f)}, Opaque(kMutedRed));
    }
    c.Disc(24, 24, 16.5f, Opaque(kInk));
    c.Disc(24, 24, 15, Opaque(kSteel));
    c.Disc(24, 24, 13, Opaque(axis ? kFieldGrey : kOlive));
    SideMark(c, 24, 24.5f, 8.5f, 2.2f, 9.5f, axis);
    return c;
}

// A battle's screen marker: two crossed sabres over a burst, drawn white with a dark edge so
// that the marker's colour tints it and it still reads over snow.
CCanvas BattleMarker()
{
    CCanvas c(48, 48);
    const uint32_t white = Opaque({255, 255, 255});
    const uint32_t edge = Argb(200, kInk);
    std::vector<TPoint> burst;
    for (int i = 0; i < 16; ++i)
    {
        const float a = static_cast<float>(i) * kPi / 8;
        const float r = i % 2 ? 10.0f : 21.0f;
        burst.push_back({24 + r * std::cos(a), 24 + r * std::sin(a)});
    }
    // The burst's rays as triangles about the centre (the polygon filler takes convex shapes).
    for (int i = 0; i < 16; i += 2)
    {
        const TPoint& tip = burst[static_cast<size_t>(i)];
        const TPoint& left = burst[static_cast<size_t>((i + 15) % 16)];
        const TPoint& right = burst[static_cast<size_t>(i + 1)];
        c.Polygon({left, tip, right, {24, 24}}, Argb(150, {255, 255, 255}));
    }
    // Each sabre runs from its pommel at a lower corner to its point at the opposite upper one:
    // grip, cross guard and a blade narrowing to the point, first all in the dark edge, then white.
    for (int pass = 0; pass < 2; ++pass)
    {
        const float grow = pass == 0 ? 1.2f : 0.0f;
        const uint32_t ink = pass == 0 ? edge : white;
        for (float side : {-1.0f, 1.0f})
        {
            const TPoint pommel{24 - side * 15, 40}, point{24 + side * 15, 6};
            const float length = std::hypot(point.x - pommel.x, point.y - pommel.y);
            const TPoint d{(point.x - pommel.x) / length, (point.y - pommel.y) / length}, n{-d.y, d.x};
            auto along = [&](float t, float across) {
                return TPoint{pommel.x + d.x * t + n.x * across, pommel.y + d.y * t + n.y * across};
            };
            c.Line(pommel, along(8, 0), 3.0f + 2 * grow, ink);
            c.Line(along(8, -5.5f - grow), along(8, 5.5f + grow), 2.4f + 2 * grow, ink);
            c.Polygon({along(8.5f, -2.0f - grow), along(8.5f, 2.0f + grow), along(length + grow, 0)}, ink);
            c.Disc(pommel.x, pommel.y, 2.2f + grow, ink);
        }
    }
    return c;
}

// The header bar behind the date, weather, speed and switches (256 x 56): a dark slate band,
// lighter along its top and falling to an even ground over its lower quarter, with a steel rule
// and a thin gold line along its bottom edge. It is the same all across, so it stretches to any
// width, and its ground is flat where the header's widgets stand on it.
CCanvas HeaderPanel()
{
    CCanvas c(256, 56);
    c.VerticalGradient(Lift(kSlate, 16), Lift(kSlate, -4));
    c.FillRect(0, 40, 256, 51, Opaque(Lift(kSlate, -4)));
    c.FillRect(0, 0, 256, 1, Opaque(Lift(kSteelDark, 24)));
    c.FillRect(0, 51, 256, 54, Opaque(kSteelDark));
    c.FillRect(0, 54, 256, 55, Opaque(kGold));
    c.FillRect(0, 55, 256, 56, Opaque(kInk));
    return c;
}

// The eight corners of a box inset by `inset` with its corners cut by `cut`.
std::vector<TPoint> CutBox(float w, float h, float inset, float cut)
{
    const float a = inset, b = inset + cut;
    return {{b, a}, {w - b, a}, {w - a, b}, {w - a, h - b}, {w - b, h - a}, {b, h - a}, {a, h - b}, {a, b}};
}

void Outline(CCanvas& c, const std::vector<TPoint>& corners, float width, uint32_t argb)
{
    for (size_t i = 0; i < corners.size(); ++i)
        c.Line(corners[i], corners[(i + 1) % corners.size()], width, argb);
}

// A HUD frame: a slightly see-through slate plate in a bevelled steel rim with a dark inner
// line, its corners cut.
CCanvas HudFrame(uint32_t w, uint32_t h)
{
    CCanvas c(w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    c.Polygon(CutBox(fw, fh, 1, 5), Argb(225, Lift(kSlate, -6)));
    Outline(c, CutBox(fw, fh, 0.5f, 5), 1.0f, Opaque(kInk));
    Outline(c, CutBox(fw, fh, 2.0f, 5), 2.0f, Opaque(kSteel));
    Outline(c, CutBox(fw, fh, 1.2f, 5), 0.6f, Opaque(Lift(kSteel, 40)));
    Outline(c, CutBox(fw, fh, 3.5f, 5), 1.0f, Opaque(kSteelDark));
    return c;
}

// A globe's graticule, the emblem of latitude and longitude: a sea-blue disc with meridians as
// nested ellipses and parallels as chords, in a steel ring.
void Graticule(CCanvas& c, float cx, float cy, float r)
{
    c.Disc(cx, cy, r, Opaque({46, 66, 86}));
    const uint32_t line = Argb(200, kSteel);
    for (float f : {0.35f, 0.72f})
        c.EllipseRing(cx, cy, r * f, r, 1.2f, line);
    c.Line({cx, cy - r}, {cx, cy + r}, 1.2f, line);
    for (float f : {-0.66f, -0.33f, 0.0f, 0.33f, 0.66f})
    {
        const float y = cy + r * f, half = r * std::sqrt(1.0f - f * f);
        c.Line({cx - half, y}, {cx + half, y}, 1.2f, line);
    }
    c.Ring(cx, cy, r + 1.5f, 2.5f, Opaque(kSteel));
}

// The compass panel's frame (200 x 92): a globe's graticule at its left and two sunken wells at
// its right for the latitude and longitude of the point under the cursor.
CCanvas CompassFrame()
{
    CCanvas c = HudFrame(200, 92);
    Graticule(c, 44, 46, 34);
    for (float y : {14.0f, 46.0f})
    {
        c.FillRect(86, y, 192, y + 30, Opaque(kSteelDark));
        c.FillRect(87, y + 1, 191, y + 29, Opaque(Lift(kInk, 4)));
    }
    return c;
}

// The scale gauge's frame (520 x 40): the plate and rim, with a faint rule where the gauge's
// bar stands, as long as the longest bar.
CCanvas ScaleGaugeFrame()
{
    CCanvas c = HudFrame(520, 40);
    c.FillRect(10, 33, 510, 34, Argb(110, kSteel));
    return c;
}

// The minimap window's frame (272 x 304): the plate and rim, a title band along the top with a
// steel rule under it, and a sunken steel-edged well (256 x 256 at (8, 36)) for the map.
CCanvas MinimapFrame()
{
    CCanvas c = HudFrame(272, 304);
    c.FillRect(4, 4, 268, 31, Argb(120, kInk));
    c.FillRect(6, 31, 266, 32, Opaque(kSteelDark));
    c.FillRect(6, 32, 266, 33, Argb(160, kSteel));
    c.FillRect(6, 34, 266, 294, Opaque(kSteelDark));
    c.FillRect(7, 35, 265, 293, Opaque(kInk));
    c.FillRect(8, 292, 264, 293, Opaque(kSteel));
    c.FillRect(264, 36, 265, 293, Opaque(kSteel));
    return c;
}

TPanelBlock HeaderBlock()
{
    CBlockBuilder b("PANEL_HEADER");
    b.Add("HEADER_FACTION_ALLIES", FactionMark(false));
    b.Add("HEADER_FACTION_AXIS", FactionMark(true));
    for (int i = 0; i < 10; ++i)
        b.Add("BREAK_MARK_" + std::to_string(i), BreakMark(std::to_string(i), false));
    b.Add("BREAK_MARK_10PLUS", BreakMark("10+", false));
    b.Add("BREAK_MARK_NOLIMIT", BreakMark("", true));
    b.Add("SCREENICON_ENEMY_Allies", EnemyMarker(false));
    b.Add("SCREENICON_ENEMY_Axis", EnemyMarker(true));
    b.Add("SCREENICON_BATTLE", BattleMarker());
    b.Add("HEADER_PANEL", HeaderPanel());
    b.Add("COMPASS_FRAME", CompassFrame());
    b.Add("SCALE_GAUGE_FRAME", ScaleGaugeFrame());
    b.Add("MINIMAP_FRAME", MinimapFrame());
    AddHeaderSwitchPictures(b);
    return b.Take();
}

// ---- PANEL_UNIT_FLAG_<country> -------------------------------------------------------------

CCanvas Flag(const std::string& country)
{
    CCanvas c(64, 40);
    if (country == "USA")
    {
        for (int i = 0; i < 7; ++i)
            c.FillRect(0, static_cast<float>(i) * 40 / 7, 64, static_cast<float>(i + 1) * 40 / 7,
                       Opaque(i % 2 ? kSnow : kMutedRed));
        c.FillRect(0, 0, 28, 23, Opaque(kNavy));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                c.Disc(4.5f + static_cast<float>(col) * 6.5f, 5 + static_cast<float>(row) * 6.5f, 1.3f, Opaque(kSnow));
    }
    else if (country == "GB")
    {
        c.Clear(Opaque(kNavy));
        c.Line({0, 0}, {64, 40}, 8, Opaque(kSnow));
        c.Line({64, 0}, {0, 40}, 8, Opaque(kSnow));
        c.Line({0, 0}, {64, 40}, 3, Opaque(kMutedRed));
        c.Line({64, 0}, {0, 40}, 3, Opaque(kMutedRed));
        c.FillRect(26, 0, 38, 40, Opaque(kSnow));
        c.FillRect(0, 14, 64, 26, Opaque(kSnow));
        c.FillRect(28.5f, 0, 35.5f, 40, Opaque(kMutedRed));
        c.FillRect(0, 16.5f, 64, 23.5f, Opaque(kMutedRed));
    }
    else
    {
        c.Clear(Opaque(kFieldGrey));
        EdgedCross(c, 32, 20, 13, 3.5f);
    }
    c.FrameRect(0, 0, 64, 40, 1, Opaque(kSteelDark));
    c.AddGrain(static_cast<uint32_t>(country.size()), 3);
    return c;
}

// ---- PANEL_BRIDGE and PANEL_CITY -----------------------------------------------------------

CCanvas IconBase()
{
    CCanvas c(48, 48);
    c.FillRect(0, 0, 48, 48, Opaque(kSteelDark));
    c.FillRect(2, 2, 46, 46, Opaque(Lift(kSlate, 6)));
    c.FillRect(2, 36, 46, 46, Opaque({206, 212, 218})); // snow on the ground
    return c;
}

CCanvas BridgeIcon(bool heavy)
{
    CCanvas c = IconBase();
    c.FillRect(2, 34, 46, 46, Opaque(kWater));
    if (heavy)
    {
        c.FillRect(3, 22, 45, 28, Opaque(kStone));
        for (float x : {8.0f, 24.0f, 40.0f})
            c.FillRect(x - 3, 28, x + 3, 44, Opaque(kStone));
        c.FillRect(3, 20, 45, 22, Opaque(kSnow));
    }
    else
    {
        c.FillRect(3, 24, 45, 27, Opaque(kWood));
        for (float x : {10.0f, 24.0f, 38.0f})
            c.FillRect(x - 1, 27, x + 1, 44, Opaque(kWood));
        c.Line({4, 18}, {44, 18}, 1.5f, Opaque(kWood));
        for (float x = 6; x < 44; x += 6)
            c.Line({x, 18}, {x, 24}, 1.2f, Opaque(kWood));
    }
    return c;
}

void House(CCanvas& c, float x, float w, float top, TRgb wall)
{
    c.FillRect(x, top, x + w, 40, Opaque(wall));
    c.Polygon({{x - 1.5f, top}, {x + w + 1.5f, top}, {x + w / 2, top - w * 0.55f}}, Opaque(kRoof));
    c.Polygon({{x + w * 0.2f, top - w * 0.2f}, {x + w * 0.8f, top - w * 0.2f}, {x + w / 2, top - w * 0.5f}},
              Opaque(kSnow));
    for (float wy = top + 3; wy + 3 < 38; wy += 6)
        c.FillRect(x + w / 2 - 1.5f, wy, x + w / 2 + 1.5f, wy + 3, Opaque({224, 196, 120}));
}

CCanvas CityIcon(const std::string& kind)
{
    CCanvas c = IconBase();
    if (kind == "CITY")
    {
        House(c, 5, 11, 20, kStone);
        House(c, 18, 12, 14, {176, 168, 150});
        House(c, 32, 11, 22, kStone);
    }
    else if (kind == "TOWN")
    {
        House(c, 8, 12, 24, {176, 168, 150});
        c.FillRect(26, 16, 32, 40, Opaque(kStone)); // the church tower
        c.Polygon({{25, 16}, {33, 16}, {29, 5}}, Opaque(kSteelDark));
        House(c, 35, 8, 28, kStone);
    }
    else if (kind == "VILLAGE")
    {
        House(c, 12, 16, 24, {176, 168, 150});
        c.FillRect(32, 30, 40, 40, Opaque(kWood)); // a barn
    }
    else // SUPPLYDEPOT
    {
        c.Polygon({{4, 40}, {24, 40}, {14, 20}}, Opaque(kOliveLight));
        for (int i = 0; i < 3; ++i)
        {
            const float x = 26 + static_cast<float>(i % 2) * 9, y = 40 - static_cast<float>(i / 2 + 1) * 9;
            c.FillRect(x, y, x + 8, y + 8, Opaque(kWood));
            c.FrameRect(x, y, x + 8, y + 8, 1, Opaque({70, 52, 36}));
        }
        c.FillRect(30, 13, 41, 22, Opaque(kWood));
        c.FrameRect(30, 13, 41, 22, 1, Opaque({70, 52, 36}));
    }
    return c;
}

TPanelBlock BridgeBlock()
{
    CBlockBuilder b("PANEL_BRIDGE");
    b.Add("ICON_BRIDGE_LIGHT", BridgeIcon(false));
    b.Add("ICON_BRIDGE_HEAVY", BridgeIcon(true));
    return b.Take();
}

TPanelBlock CityBlock()
{
    CBlockBuilder b("PANEL_CITY");
    for (const char* kind : {"CITY", "TOWN", "VILLAGE", "SUPPLYDEPOT"})
        b.Add(std::string("ICON_") + kind, CityIcon(kind));
    return b.Take();
}

// ---- PANEL_AIRFIELD ------------------------------------------------------------------------

CCanvas AirStatus(const std::string& state)
{
    CCanvas c(32, 32);
    c.Disc(16, 16, 15.5f, Opaque(kSteelDark));
    c.Disc(16, 16, 13.5f, Opaque(kSlate));
    if (state == "IDLE")
    {
        c.FillRect(6, 24, 26, 26, Opaque(kSteel)); // the runway
        Plane(c, {16, 15}, 18, 0, Opaque(kSnow));
    }
    else if (state == "ATTACKING")
    {
        Plane(c, {13, 13}, 16, kPi * 0.75f, Opaque(kSnow));
        c.Disc(23, 23, 4, Opaque({212, 120, 60}));
        c.Disc(23, 23, 2, Opaque(kPaleSun));
    }
    else // RETURNING
    {
        Plane(c, {18, 16}, 16, -kPi / 2, Opaque(kSnow));
        c.Line({9, 25}, {24, 25}, 2, Opaque(kOliveLight));
        c.Polygon({{6, 25}, {11, 21}, {11, 29}}, Opaque(kOliveLight));
    }
    return c;
}

CCanvas GroupCaption(int group)
{
    CCanvas c(96, 20);
    c.FillRect(0, 0, 96, 20, Opaque(kSteelDark));
    c.FillRect(1, 1, 95, 19, Opaque(kSlate));
    c.TextCentred(48, 10, "GROUP " + std::to_string(group), 2, Opaque(kSnow));
    return c;
}

// An air-group sub-panel: a slate field tinted with the side's colour, a steel border, the
// mission's emblem at the left and its caption along the top.
CCanvas AirPanel(const std::string& mission, bool axis)
{
    CCanvas c(240, 80);
    const TRgb side = axis ? kFieldGrey : kOlive;
    c.VerticalGradient(Lift(side, -20), Lift(kSlate, -6));
    c.FrameRect(0, 0, 240, 80, 2, Opaque(kSteel));
    c.FillRect(2, 2, 238, 18, Opaque(Lift(side, -34)));
    c.Text(8, 6, mission, 1, Opaque(kSnow));
    const TPoint at{36, 50};
    if (mission == "TALLY")
        for (int i = 0; i < 3; ++i)
            Plane(c, {20.0f + static_cast<float>(i) * 26.0f, 50}, 24, 0, Opaque(kSnow));
    else if (mission == "ATTACK")
    {
        c.Polygon({{at.x - 7, at.y - 24}, {at.x + 7, at.y - 24}, {at.x, at.y - 12}}, Opaque(kSteel));
        c.Ellipse(at.x, at.y, 8, 16, Opaque(kSteel));
        c.EllipseRing(at.x, at.y, 8, 16, 1.5f, Opaque(kSteelDark));
    }
    else if (mission == "SUPPLIES")
    {
        c.FillRect(at.x - 14, at.y - 12, at.x + 14, at.y + 14, Opaque(kWood));
        c.FrameRect(at.x - 14, at.y - 12, at.x + 14, at.y + 14, 2, Opaque({70, 52, 36}));
        c.Line({at.x - 14, at.y - 12}, {at.x + 14, at.y + 14}, 2, Opaque({70, 52, 36}));
    }
    else // PARATROOPERS
    {
        std::vector<TPoint> canopy;
        for (int i = 0; i <= 12; ++i)
        {
            const float a = kPi + static_cast<float>(i) * kPi / 12;
            canopy.push_back({at.x + 18 * std::cos(a), at.y - 10 + 12 * std::sin(a)});
        }
        c.Polygon(canopy, Opaque(kSnow));
        for (float x : {-16.0f, 0.0f, 16.0f})
            c.Line({at.x + x, at.y - 10}, {at.x, at.y + 10}, 1, Opaque(kSteel));
        c.Disc(at.x, at.y + 12, 3, Opaque(kInk));
    }
    SideMark(c, 222, 62, 8, 2, 9, axis);
    return c;
}

TPanelBlock AirfieldBlock()
{
    CBlockBuilder b("PANEL_AIRFIELD");
    for (const char* state : {"IDLE", "ATTACKING", "RETURNING"})
        b.Add(std::string("STATUS_") + state, AirStatus(state));
    for (int group = 1; group <= 3; ++group)
        b.Add("TEXT_GROUP_" + std::to_string(group), GroupCaption(group));
    const std::pair<const char*, const char*> panels[] = {
        {"TALLY", "TALLY"}, {"ATTACK", "ATTACK"}, {"SUPPLIES", "SUPPLIES"}, {"PARACHUTES", "PARATROOPERS"}};
    for (const auto& [name, caption] : panels)
        for (bool axis : {false, true})
            b.Add(std::string("PANEL_") + name + (axis ? "_AXIS" : "_ALLIES"), AirPanel(caption, axis));
    return b.Take();
}

// ---- PANEL_UNIT ----------------------------------------------------------------------------

// The arm symbol drawn inside the box (x0, y0)-(x1, y1).
void ArmSymbol(CCanvas& c, const std::string& arm, float x0, float y0, float x1, float y1, uint32_t ink)
{
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, w = x1 - x0, h = y1 - y0, t = std::max(1.5f, h * 0.09f);
    auto cross = [&]
    {
        c.Line({x0, y0}, {x1, y1}, t, ink);
        c.Line({x0, y1}, {x1, y0}, t, ink);
    };
    auto tank = [&](float scale) { c.EllipseRing(cx, cy, w * 0.38f * scale, h * 0.30f * scale, t, ink); };
    auto wheels = [&]
    {
        c.Disc(cx - w * 0.25f, y1 - h * 0.05f, h * 0.10f, ink);
        c.Disc(cx + w * 0.25f, y1 - h * 0.05f, h * 0.10f, ink);
    };
    auto bars = [&](int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const float x = cx + (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * t * 2.5f;
            c.Line({x, y0 - h * 0.05f}, {x, y0 + h * 0.12f}, t, ink);
        }
    };
    if (arm == "INF")
        cross();
    else if (arm == "ASS")
    {
        cross();
        c.Line({x0, y0 + h * 0.5f}, {cx, y0}, t, ink);
        c.Line({cx, y0}, {x1, y0 + h * 0.5f}, t, ink);
    }
    else if (arm == "PAR")
    {
        cross();
        c.Ring(cx, y0 + h * 0.15f, w * 0.22f, t, ink);
    }
    else if (arm == "MOT")
    {
        cross();
        wheels();
    }
    else if (arm == "GAR")
    {
        cross();
        c.FrameRect(x0 - t, y0 - t, x1 + t, y1 + t, t, ink);
    }
    else if (arm == "ART")
        c.Disc(cx, cy, h * 0.26f, ink);
    else if (arm == "MOTOART")
    {
        c.Disc(cx, cy - h * 0.1f, h * 0.22f, ink);
        wheels();
    }
    else if (arm == "ENG")
    {
        c.Line({x0, cy - h * 0.15f}, {x1, cy - h * 0.15f}, t, ink);
        for (float x : {x0 + t / 2, cx, x1 - t / 2})
            c.Line({x, cy - h * 0.15f}, {x, cy + h * 0.25f}, t, ink);
    }
    else if (arm == "SUP")
    {
        c.Line({x0, y1}, {cx, y0}, t, ink);
        c.Line({cx, y0}, {x1, y1}, t, ink);
    }
    else if (arm == "TNK")
        tank(1.0f);
    else if (arm == "LTK")
    {
        tank(1.0f);
        c.Line({x0 + w * 0.2f, y1 - h * 0.1f}, {x1 - w * 0.2f, y0 + h * 0.1f}, t, ink);
    }
    else if (arm == "HVYTNK" || arm == "SUPHVYTNK")
    {
        tank(1.0f);
        tank(0.5f);
        bars(arm == "HVYTNK" ? 2 : 3);
    }
}

// The arms' code names, in the order of the arm table.
constexpr const char* kArmCodes[] = {"ART", "ASS", "ENG",    "INF",       "PAR",     "SUP", "TNK",
                                     "MOT", "LTK", "HVYTNK", "SUPHVYTNK", "MOTOART", "GAR"};

CCanvas ArmBadge(const std::string& arm, const std::string& side)
{
    CCanvas c(48, 32);
    const TRgb fill = side == "Allies" ? kOliveLight : side == "Axis" ? kFieldGreyLight : kNeutralGrey;
    c.FillRect(0, 0, 48, 32, Opaque(kInk));
    c.FillRect(2, 2, 46, 30, Opaque(fill));
    ArmSymbol(c, arm, 9, 7, 39, 25, Opaque(kInk));
    return c;
}

CCanvas FoundMark(const std::string& arm, bool found)
{
    CCanvas c(32, 32);
    c.FillRect(0, 0, 32, 32, Opaque(found ? kSteel : kSteelDark));
    c.FillRect(2, 2, 30, 30, Opaque(found ? Lift(kOlive, -10) : kSlate));
    ArmSymbol(c, arm, 7, 9, 25, 23, Opaque(found ? kSnow : Lift(kSteelDark, 10)));
    if (!found)
        c.Line({4, 28}, {28, 4}, 2.5f, Opaque(kMutedRed));
    return c;
}

struct TUniform
{
    const char* country;
    TRgb cloth, clothDark;
};

constexpr TUniform kUniforms[] = {
    {"USA", {104, 98, 62}, {76, 72, 44}},
    {"GB", {124, 108, 72}, {92, 80, 52}},
    {"GER", {98, 104, 94}, {70, 75, 68}},
};

// A commander's head-and-shoulders portrait on a pale winter backdrop: a general and a colonel
// in peaked caps (the general's with a gold band), a major in his country's helmet; rank marks
// on the collar. `seed` varies the face a little.
CCanvas Portrait(const TUniform& u, const std::string& rank, uint32_t seed)
{
    CCanvas c(64, 80);
    c.VerticalGradient({176, 184, 190}, {120, 128, 136});
    const TRgb skin{static_cast<int>(206 + seed % 14), static_cast<int>(176 + seed % 10), 150};
    c.Polygon({{4, 80}, {60, 80}, {56, 62}, {44, 56}, {20, 56}, {8, 62}}, Opaque(u.cloth));
    c.Polygon({{24, 56}, {40, 56}, {32, 70}}, Opaque(u.clothDark)); // the collar's opening
    c.FillRect(27, 46, 37, 58, Opaque(Lift(skin, -18)));            // the neck
    c.Ellipse(32, 36, 12, 15, Opaque(skin));
    c.Disc(27, 35, 1.4f, Opaque(kInk));
    c.Disc(37, 35, 1.4f, Opaque(kInk));
    c.Line({29, 44.5f}, {35, 44.5f}, 1.2f, Opaque({120, 80, 70}));
    c.Line({32, 37}, {31, 41}, 1.0f, Opaque(Lift(skin, -30)));
    if (rank == "MAJ")
    {
        if (std::string(u.country) == "GB")
            c.Ellipse(32, 26, 19, 5, Opaque(u.clothDark)); // the broad brim
        if (std::string(u.country) == "GER")
            c.Polygon({{16, 31}, {48, 31}, {45, 26}, {19, 26}}, Opaque(u.clothDark)); // the flared rim
        c.Ellipse(32, 25, 13, 10, Opaque(u.clothDark));
        c.FillRect(18, 25, 46, 29, Opaque(u.clothDark));
    }
    else
    {
        c.Ellipse(32, 21, 15, 6, Opaque(u.clothDark)); // the crown
        c.FillRect(20, 21, 44, 27, Opaque(u.clothDark));
        c.FillRect(20, 24, 44, 27, Opaque(rank == "GEN" ? kGold : kInk));  // the band
        c.Polygon({{21, 27}, {43, 27}, {40, 30}, {24, 30}}, Opaque(kInk)); // the peak
    }
    const int marks = rank == "GEN" ? 2 : 1;
    for (int side : {-1, 1})
        for (int i = 0; i < marks; ++i)
        {
            const float x = 32.0f + static_cast<float>(side) * (15.0f + static_cast<float>(i) * 5.0f);
            if (rank == "MAJ")
                c.Disc(x, 62, 2, Opaque(kGold));
            else
                DrawStar(c, x, 62, 3, Opaque(rank == "GEN" ? kSnow : kGold));
        }
    c.FrameRect(0, 0, 64, 80, 2, Opaque(kSteelDark));
    return c;
}

CCanvas UnknownPortrait()
{
    CCanvas c(64, 80);
    c.VerticalGradient({150, 156, 162}, {104, 110, 118});
    c.Polygon({{4, 80}, {60, 80}, {56, 62}, {44, 56}, {20, 56}, {8, 62}}, Opaque({80, 86, 92}));
    c.Ellipse(32, 36, 12, 15, Opaque({80, 86, 92}));
    c.TextCentred(32, 36, "?", 2, Opaque(kSnow));
    c.FrameRect(0, 0, 64, 80, 2, Opaque(kSteelDark));
    return c;
}

TPanelBlock UnitBlock()
{
    CBlockBuilder b("PANEL_UNIT");
    for (const char* arm : {"ART", "TNK", "ENG"})
        for (bool found : {false, true})
            b.Add(std::string("ARM_") + arm + (found ? "_FOUND" : "_NOTFOUND"), FoundMark(arm, found));
    for (const char* arm : kArmCodes)
        for (const char* side : {"Allies", "Axis", "Neutral"})
            b.Add(std::string("ARM_") + arm + "_" + side, ArmBadge(arm, side));
    b.Add("PHOTO_UNK", UnknownPortrait());
    uint32_t seed = 3;
    for (const TUniform& u : kUniforms)
        for (const char* rank : {"GEN", "COL", "MAJ"})
            b.Add(std::string("PHOTO_") + u.country + "_" + rank, Portrait(u, rank, seed += 5));
    return b.Take();
}

// ---- PANEL_MINIMAP -------------------------------------------------------------------------

// The units scheme's panel beside the minimap: a slate field in a steel frame, a caption strip,
// the scroll bar's groove 218 pixels above the bottom edge and the recessed room of the items.
CCanvas SchemePanel()
{
    constexpr float w = 288, h = 236;
    CCanvas c(288, 236);
    c.FillRect(0, 0, w, h, Argb(236, kSlate));
    c.FrameRect(0, 0, w, h, 2, Opaque(kSteel));
    c.FrameRect(2, 2, w - 2, h - 2, 1, Opaque(kInk));
    c.FillRect(3, 3, w - 3, 15, Argb(236, Lift(kSteelDark, -10)));
    c.Text(12, 5, "UNITS", 1, Opaque(kSnow));
    c.FillRect(8, 32, w - 8, h - 8, Argb(236, Lift(kSlate, -14)));
    c.FrameRect(8, 32, w - 8, h - 8, 1, Opaque(kSteelDark));
    c.AddGrain(41, 3);
    return c;
}

CCanvas SchemeScrollGroove()
{
    CCanvas c(264, 10);
    c.FillRect(0, 0, 264, 10, Opaque(kInk));
    c.FillRect(1, 1, 263, 9, Opaque(Lift(kSlate, -8)));
    c.Line({4, 5}, {260, 5}, 1, Opaque(kSteelDark));
    return c;
}

CCanvas SchemeScrollKnob()
{
    CCanvas c(36, 10);
    c.FillRect(0, 0, 36, 10, Opaque(kSteelDark));
    c.FillRect(1, 1, 35, 9, Opaque(kSteel));
    c.FillRect(1, 1, 35, 3, Opaque(Lift(kSteel, 30)));
    for (float x : {13.0f, 18.0f, 23.0f})
        c.Line({x, 2.5f}, {x, 7.5f}, 1.2f, Opaque(kSteelDark));
    return c;
}

// The faint plate behind an item's icon and name; the scheme stretches it over the line.
CCanvas SchemePlate()
{
    CCanvas c(16, 16);
    c.FillRect(0, 0, 16, 16, Argb(64, kSteelDark));
    return c;
}

// A unit's icon: the echelon above a framed field with the unit's mark: "XXX" a group, "XX" a
// division, "III" a regiment, "II" a battalion; a battalion's field bears its arm's symbol.
CCanvas SchemeIcon(const std::string& kind, const std::string& arm)
{
    constexpr float w = 32, top = 7, bottom = 22;
    CCanvas c(32, 22);
    const uint32_t ink = Opaque(kInk), snow = Opaque(kSnow);
    c.FillRect(1, top, w - 1, bottom, ink);
    c.FillRect(2.5f, top + 1.5f, w - 2.5f, bottom - 1.5f, Opaque(kOliveLight));
    auto crosses = [&](int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const float x = w / 2 + (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * 6.0f;
            c.Line({x - 2, 0.5f}, {x + 2, 5.5f}, 1.2f, snow);
            c.Line({x - 2, 5.5f}, {x + 2, 0.5f}, 1.2f, snow);
        }
    };
    auto bars = [&](int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const float x = w / 2 + (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * 3.5f;
            c.Line({x, 0.5f}, {x, 5.5f}, 1.3f, snow);
        }
    };
    const float cx = w / 2, cy = (top + bottom) / 2;
    if (kind == "GROUP")
    {
        crosses(3);
        c.Ring(cx, cy, 4.5f, 1.5f, ink);
    }
    else if (kind == "DIVISION")
    {
        crosses(2);
        DrawStar(c, cx, cy + 0.5f, 5.5f, ink);
    }
    else if (kind == "REGIMENT")
    {
        bars(3);
        c.Polygon({{cx, cy - 5}, {cx + 6, cy}, {cx, cy + 5}, {cx - 6, cy}}, ink);
    }
    else
        bars(2);
    if (!arm.empty())
        ArmSymbol(c, arm, 6, top + 3, w - 6, bottom - 3, ink);
    return c;
}

TPanelBlock MinimapBlock()
{
    CBlockBuilder b("PANEL_MINIMAP");
    b.Add("PANEL_MINIMAP", SchemePanel());
    b.Add("MINIMAP_SCROLLBAR_BG", SchemeScrollGroove());
    b.Add("MINIMAP_SCROLLBAR_KNOB", SchemeScrollKnob());
    b.Add("SCHEME_PLATE", SchemePlate());
    for (const char* kind : {"GROUP", "DIVISION", "REGIMENT", "BATTALION"})
        b.Add(std::string("SCHEME_") + kind, SchemeIcon(kind, ""));
    for (const char* arm : kArmCodes)
        b.Add(std::string("SCHEME_BATTALION_") + arm, SchemeIcon("BATTALION", arm));
    return b.Take();
}
} // namespace

void DrawStar(CCanvas& c, float cx, float cy, float r, uint32_t argb)
{
    const float inner = r * 0.40f;
    std::vector<TPoint> core;
    for (int i = 0; i < 5; ++i)
    {
        const float tip = -kPi / 2 + static_cast<float>(i) * 2 * kPi / 5;
        const float left = tip - kPi / 5, right = tip + kPi / 5;
        c.Polygon({{cx + r * std::cos(tip), cy + r * std::sin(tip)},
                   {cx + inner * std::cos(left), cy + inner * std::sin(left)},
                   {cx + inner * std::cos(right), cy + inner * std::sin(right)}},
                  argb);
        core.push_back({cx + inner * std::cos(right), cy + inner * std::sin(right)});
    }
    c.Polygon(core, argb);
}

void DrawArmSymbol(CCanvas& canvas, const std::string& arm, float x0, float y0, float x1, float y1, uint32_t ink)
{
    ArmSymbol(canvas, arm, x0, y0, x1, y1, ink);
}

void DrawPlane(CCanvas& canvas, float cx, float cy, float size, float angle, uint32_t argb)
{
    Plane(canvas, {cx, cy}, size, angle, argb);
}

CCanvas CountryFlag(const std::string& country)
{
    return Flag(country);
}

void DrawSideMark(CCanvas& canvas, float cx, float cy, float size, bool axis)
{
    SideMark(canvas, cx, cy, size * 0.5f, size * 0.14f, size * 0.5f, axis);
}

std::vector<TPanelBlock> MakePanelBlocks()
{
    std::vector<TPanelBlock> blocks;
    blocks.push_back(WeatherBlock());
    blocks.push_back(HeaderBlock());
    for (const char* country : {"GER", "GB", "USA"})
    {
        CBlockBuilder b((std::string("PANEL_UNIT_FLAG_") + country).c_str());
        b.Add(std::string("PANELFLAG_") + country, Flag(country));
        blocks.push_back(b.Take());
    }
    blocks.push_back(BridgeBlock());
    blocks.push_back(CityBlock());
    blocks.push_back(AirfieldBlock());
    blocks.push_back(UnitBlock());
    blocks.push_back(MinimapBlock());
    return blocks;
}

std::string PanelPictureFileName(const std::string& name)
{
    // A block list's names, the file's among them, hold at most 31 characters.
    constexpr size_t kNameField = 31;
    if (name.size() + 4 <= kNameField)
        return name + ".bmp";
    uint32_t hash = 2166136261u;
    for (const unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "_%06X", hash & 0xFFFFFFu);
    return name.substr(0, kNameField - 4 - 7) + suffix + ".bmp";
}

std::string MakePanelPictureList(const TPanelBlock& block)
{
    std::string text =
        "// The pictures of the " + block.name + " block, written by mktexblocks with the pictures.\r\n[\r\n";
    for (const std::string& name : block.pictureNames)
        text += "    .TEX { .FILE \"" + PanelPictureFileName(name) + "\" .NAME \"" + name + "\" }\r\n";
    return text + "]\r\n";
}

std::string PanelPictureListPath(const TPanelBlock& block)
{
    return "GRAPHICS/INTERFACE/LTX_" + block.name + ".DTB";
}

void CBlockBuilder::Add(const std::string& name, const CCanvas& canvas)
{
    m_block.pictureNames.push_back(name);
    m_block.pictures.push_back(canvas.ToPicture(std::string(kPictureFolder) + PanelPictureFileName(name)));
}

} // namespace TexBlockGen
