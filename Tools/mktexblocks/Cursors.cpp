/*
 * Draws the 32 x 32 mouse cursors from signed-distance shapes and writes the list that names them
 * and their hotspots. Small functions build shapes and combine, cut, grow or turn them; nothing is
 * rasterised until the canvas evaluates a shape at the pixel centres. MakeAll pairs a name and
 * hotspot with a drawing function for each cursor. Both public functions call it, so the pictures
 * and the list agree in names and order.
 */
#include "Cursors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

namespace TexBlockGen
{
namespace
{
// The shapes below use literal coordinates for this size, with 16 as the middle; changing it alone
// would not scale them.
constexpr uint32_t kSide = 32;
constexpr float kPi = std::numbers::pi_v<float>;

// Float channels let Fill darken a colour without rounding until the pixel is written.
struct TRgb
{
    float r, g, b;
};

constexpr TRgb kInk{18, 22, 26};          // outlines
constexpr TRgb kSnowWhite{244, 246, 248}; // the arrow
constexpr TRgb kMoveGreen{104, 186, 84};
constexpr TRgb kAlarmRed{214, 46, 36};
constexpr TRgb kDimGrey{140, 146, 150};
constexpr TRgb kAmber{236, 150, 40};
constexpr TRgb kGold{240, 200, 70};
constexpr TRgb kSteel{168, 178, 186};
constexpr TRgb kMineOlive{78, 86, 62};
constexpr TRgb kDynamite{186, 52, 40};
constexpr TRgb kRiverBlue{70, 130, 200};
constexpr TRgb kPine{40, 96, 52};
constexpr TRgb kDeepPine{24, 62, 34};
constexpr TRgb kHillBrown{146, 112, 70};
constexpr TRgb kBrick{168, 80, 60};
constexpr TRgb kSand{226, 190, 110};
constexpr TRgb kShieldBlue{60, 84, 118};

struct TP
{
    float x, y;
};

// A shape as a signed distance in pixels: negative inside, positive outside.
using TShape = std::function<float(TP)>;

float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

TShape Circle(TP c, float r)
{
    return [=](TP p) { return Length(p.x - c.x, p.y - c.y) - r; };
}

TShape Ring(TP c, float r, float width)
{
    // r is the middle of the band, not its outer edge: r = 10 and width 3.4 cover radii 8.3 to
    // 11.7.
    return [=](TP p) { return std::fabs(Length(p.x - c.x, p.y - c.y) - r) - width / 2; };
}

// A segment with round ends, `width` across.
TShape Stroke(TP a, TP b, float width)
{
    return [=](TP p)
    {
        const float bx = b.x - a.x, by = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
        // t is clamped to the segment, so points past an end measure to that end, which rounds it.
        // The ends a and b must differ, as their squared distance is the divisor.
        const float t = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0f, 1.0f);
        return Length(px - bx * t, py - by * t) - width / 2;
    };
}

// A rectangle centred on c with half sides (hx, hy) and rounded corners.
TShape Box(TP c, float hx, float hy, float radius = 0.0f)
{
    return [=](TP p)
    {
        // The half sides are shrunk by the radius here and the result is grown back by it below,
        // so rounding keeps the overall size. With hx = 10 and radius 2, a point 12 right of the
        // centre has qx = 4 and ends at distance 4 - 2 = 2.
        const float qx = std::fabs(p.x - c.x) - hx + radius, qy = std::fabs(p.y - c.y) - hy + radius;
        return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

// Takes the distance to the nearest edge and finds the sign by counting crossings, so concave
// outlines such as the star and the arrow work too. Neighbouring points must differ, since each
// edge's squared length is a divisor.
TShape Polygon(std::vector<TP> points)
{
    return [points = std::move(points)](TP p)
    {
        float best = 1e9f;
        bool inside = false;
        // j trails i by one and starts at the last point, so the closing edge is included.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
        {
            const TP a = points[j], b = points[i];
            const float bx = b.x - a.x, by = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
            const float t = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0f, 1.0f);
            best = std::min(best, Length(px - bx * t, py - by * t));
            // A ray to the right flips the state at each edge it crosses. The uneven comparison
            // counts a shared corner once and rejects horizontal edges before the division by by.
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * bx / by)
                inside = !inside;
        }
        return inside ? -best : best;
    };
}

TShape Union(std::vector<TShape> shapes)
{
    return [shapes = std::move(shapes)](TP p)
    {
        // The nearest part wins. Growing a union therefore outlines the joint silhouette, with no
        // lines where the parts overlap; an empty list stays far outside and draws nothing.
        float d = 1e9f;
        for (const TShape& s : shapes)
            d = std::min(d, s(p));
        return d;
    };
}

TShape Cut(TShape shape, TShape hole)
{
    // Negating the hole swaps its inside and outside, and max keeps what lies in both. A point 3
    // deep in the shape and 1 deep in the hole gives max(-3, 1) = 1, outside.
    return [=](TP p) { return std::max(shape(p), -hole(p)); };
}

TShape Grown(TShape shape, float by)
{
    // Lowering the distance moves the zero line outwards by `by` pixels; Draw and Detail make
    // their outlines this way.
    return [=](TP p) { return shape(p) - by; };
}

TShape Moved(TShape shape, float dx, float dy)
{
    // The point is shifted backwards, which moves the shape forwards.
    return [=](TP p) { return shape({p.x - dx, p.y - dy}); };
}

// The shape turned by `angle` about c.
TShape Turned(TShape shape, TP c, float angle)
{
    const float cs = std::cos(angle), sn = std::sin(angle);
    return [=](TP p)
    {
        const float x = p.x - c.x, y = p.y - c.y;
        // The point is rotated back by the angle before the lookup, so the shape turns forwards.
        // As y grows downwards, a positive angle is clockwise on screen: after a quarter turn, a
        // point below c reads what was to the east.
        return shape({c.x + x * cs + y * sn, c.y - x * sn + y * cs});
    };
}

// Turns a point the same way Turned turns a shape, so a hotspot can follow its turned picture.
TP Rotate(TP p, TP c, float angle)
{
    const float cs = std::cos(angle), sn = std::sin(angle), x = p.x - c.x, y = p.y - c.y;
    return {c.x + x * cs - y * sn, c.y + x * sn + y * cs};
}

// A fixed-size picture that starts transparent and is painted in layers, each call going over the
// earlier ones. Fill is the one place where shapes become pixels; Draw and Detail are fixed
// sequences of it.
class CCanvas
{
public:
    CCanvas() : m_image{kSide, kSide, std::vector<uint32_t>(size_t{kSide} * kSide, 0)} {}

    // Lays a colour over the shape's pixels, the edge softened over one pixel; `shade` darkens
    // towards the bottom of the picture by up to that fraction.
    void Fill(const TShape& shape, TRgb colour, float opacity = 1.0f, float shade = 0.0f)
    {
        for (uint32_t y = 0; y < kSide; ++y)
            for (uint32_t x = 0; x < kSide; ++x)
            {
                // The distance at the pixel centre becomes coverage: -0.5 or less is full, 0 is
                // half and 0.5 or more is none, a ramp one pixel wide. Opacity is applied after
                // clamping, so it caps the inside as well.
                const float cover = std::clamp(0.5f - shape({x + 0.5f, y + 0.5f}), 0.0f, 1.0f) * opacity;
                if (cover <= 0.0f)
                    continue;
                // The shade follows the row in the picture, not in the shape: at row 16 a shade of
                // 0.2 multiplies the colour by 0.9.
                const float dark = 1.0f - shade * static_cast<float>(y) / kSide;
                Over(m_image.pixels[size_t{y} * kSide + x], {colour.r * dark, colour.g * dark, colour.b * dark}, cover);
            }
    }

    // A soft shadow below and right, then the dark outline, then the colour.
    void Draw(const TShape& shape, TRgb colour, float shade = 0.15f)
    {
        // The order matters, as each layer covers the middle of the one before and leaves just its
        // rim showing. The shadow reaches 1.5 + 1.2 = 2.7 pixels past the shape on the right and
        // below, the outline 1.3 all round.
        Fill(Grown(Moved(shape, 1.5f, 1.5f), 1.2f), kInk, 0.35f);
        Fill(Grown(shape, 1.3f), kInk);
        Fill(shape, colour, 1.0f, shade);
    }

    // Colour and outline only (details drawn over a shape that already has its shadow).
    void Detail(const TShape& shape, TRgb colour, float outline = 1.0f)
    {
        // An outline of 0 skips the ink, leaving the plain colour.
        if (outline > 0.0f)
            Fill(Grown(shape, outline), kInk);
        Fill(shape, colour);
    }

    const TDecodedImage& Image() const { return m_image; }

private:
    // Blends colour c at opacity a over a pixel whose colour is not premultiplied. The opacity
    // must be above 0, which Fill ensures by skipping empty pixels; otherwise a transparent pixel
    // would divide by zero. Ink at 0.35 on an empty pixel stays pure ink with alpha 89.
    static void Over(uint32_t& pixel, TRgb c, float a)
    {
        const float da = static_cast<float>(pixel >> 24) / 255.0f;
        const float outA = a + da * (1.0f - a);
        auto channel = [&](int shift, float value)
        {
            const float under = static_cast<float>((pixel >> shift) & 255);
            return (value * a + under * da * (1.0f - a)) / outA;
        };
        auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
        pixel = byte(outA * 255.0f) << 24 | byte(channel(16, c.r)) << 16 | byte(channel(8, c.g)) << 8 |
                byte(channel(0, c.b));
    }

    TDecodedImage m_image;
};

// One finished cursor; the name serves as both the file name and the list name, and the hotspot is
// in pixels from the top left corner.
struct TCursorPicture
{
    std::string name;
    int hotspotX = 0, hotspotY = 0;
    CCanvas canvas;
};

constexpr TP kCentre{16.0f, 16.0f};
constexpr int kCentreHot = 16;

// The pointer arrow with its tip on pixel (2, 2).
TShape ArrowShape()
{
    // The other corners are offsets from the tip, so the arrow moves as a whole; the hotspots of
    // 2, 2 given in MakeAll have to move with it.
    const float x = 2.2f, y = 2.2f;
    return Polygon({{x, y},
                    {x, y + 20.0f},
                    {x + 4.7f, y + 15.6f},
                    {x + 8.2f, y + 23.4f},
                    {x + 11.4f, y + 22.0f},
                    {x + 8.0f, y + 14.4f},
                    {x + 14.6f, y + 14.4f}});
}

void DrawArrow(CCanvas& canvas)
{
    canvas.Draw(ArrowShape(), kSnowWhite, 0.22f);
}

// A round badge at the lower right of the arrow, on a snow disc.
void DrawBadgeDisc(CCanvas& canvas, TRgb colour = kSnowWhite)
{
    // The disc reaches 23.5 + 7.3 = 30.8 and its outline about 32, the edge of the picture, so
    // there is no room for a larger badge.
    canvas.Draw(Circle({23.5f, 23.5f}, 7.3f), colour, 0.0f);
}

TShape Pine(TP base, float height)
{
    // The base is the foot of the trunk and the tree grows upwards from it. The trunk's top, at
    // 0.26 of the height, lies just above the crown's lower edge at 0.25, so no gap opens between
    // them.
    const float w = height * 0.42f;
    return Union(
        {Polygon(
             {{base.x, base.y - height}, {base.x + w, base.y - height * 0.25f}, {base.x - w, base.y - height * 0.25f}}),
         Box({base.x, base.y - height * 0.12f}, 0.8f, height * 0.14f)});
}

TShape Waves(TP centre, float halfWidth, float width)
{
    return [=](TP p)
    {
        // Clamping x ends the wave at halfWidth and rounds its ends. The distance is measured
        // straight up or down to the curve, which overstates it on slopes; the factor 0.9 below
        // reduces that a little.
        const float x = std::clamp(p.x, centre.x - halfWidth, centre.x + halfWidth);
        const float curveY = centre.y + 1.2f * std::sin((x - centre.x) * 1.1f);
        return Length(p.x - x, (p.y - curveY) * 0.9f) - width / 2;
    };
}

TShape Hill(TP centre, float radius)
{
    // The box's top edge lies at 1.2 - 0.75 = 0.45 radii below the centre, exactly the height of
    // the circle's own middle, so the upper half-disc remains with a flat base.
    return Cut(Circle({centre.x, centre.y + radius * 0.45f}, radius),
               Box({centre.x, centre.y + radius * 1.2f}, radius * 2, radius * 0.75f));
}

TShape CrossMark(TP c, float size, float width)
{
    return Union({Stroke({c.x - size, c.y - size}, {c.x + size, c.y + size}, width),
                  Stroke({c.x - size, c.y + size}, {c.x + size, c.y - size}, width)});
}

TShape Star(TP c, float outer, float inner)
{
    std::vector<TP> points;
    for (int i = 0; i < 10; ++i)
    {
        // Ten corners 36 degrees apart alternate between the outer and inner radius, starting
        // straight up, because -90 degrees points to the top when y grows downwards.
        const float angle = -kPi / 2 + static_cast<float>(i) * kPi / 5;
        const float r = i % 2 ? inner : outer;
        points.push_back({c.x + r * std::cos(angle), c.y + r * std::sin(angle)});
    }
    return Polygon(points);
}

// The terrain badges shown over the arrow while the map under the cursor is examined.
enum EBadge
{
    BADGE_NOTRANS,
    BADGE_CITY,
    BADGE_RIVER,
    BADGE_FOREST,
    BADGE_DEEPFOREST,
    BADGE_HILL,
    BADGE_FOREST_HILL,
    BADGE_DEEPFOREST_HILL,
    BADGE_NOTRANS_RIVER,
};

void DrawTerrainBadge(CCanvas& canvas, EBadge badge)
{
    // Arrow, disc, hill and then the badge's own sign: each layer lies on the one before, so trees
    // stand in front of their hill.
    DrawArrow(canvas);
    const TP c{23.5f, 23.5f};
    const bool hill = badge == BADGE_HILL || badge == BADGE_FOREST_HILL || badge == BADGE_DEEPFOREST_HILL;
    DrawBadgeDisc(canvas, badge == BADGE_NOTRANS ? kAlarmRed : kSnowWhite);
    if (hill)
        canvas.Detail(Hill({c.x, c.y + 2.0f}, 5.8f), kHillBrown, 0.0f);
    switch (badge)
    {
    case BADGE_NOTRANS:
        canvas.Fill(CrossMark(c, 3.0f, 2.2f), kSnowWhite);
        break;
    case BADGE_CITY:
        // House and roof are one union, so the outline runs round both without a line between
        // them; the door is filled afterwards to lie on top.
        canvas.Detail(Union({Box({c.x, c.y + 1.8f}, 3.4f, 2.6f),
                             Polygon({{c.x - 4.6f, c.y - 0.6f}, {c.x, c.y - 4.8f}, {c.x + 4.6f, c.y - 0.6f}})}),
                      kBrick, 0.7f);
        canvas.Fill(Box({c.x, c.y + 2.6f}, 0.9f, 1.8f), kInk);
        break;
    case BADGE_RIVER:
    case BADGE_NOTRANS_RIVER:
        canvas.Fill(Waves({c.x, c.y - 2.2f}, 5.0f, 1.8f), kRiverBlue);
        canvas.Fill(Waves({c.x, c.y + 2.2f}, 5.0f, 1.8f), kRiverBlue);
        // The barred river shares the waves and adds a red bar across them.
        if (badge == BADGE_NOTRANS_RIVER)
            canvas.Detail(Stroke({c.x - 5.0f, c.y + 5.0f}, {c.x + 5.0f, c.y - 5.0f}, 2.0f), kAlarmRed, 0.6f);
        break;
    case BADGE_FOREST:
        canvas.Fill(Pine({c.x, c.y + 5.5f}, 10.5f), kPine);
        break;
    case BADGE_DEEPFOREST:
        canvas.Fill(Pine({c.x - 2.6f, c.y + 5.5f}, 9.5f), kDeepPine);
        canvas.Fill(Pine({c.x + 2.6f, c.y + 5.5f}, 10.5f), kDeepPine);
        break;
    case BADGE_FOREST_HILL:
        // The foot is raised from 5.5 to 1.5 below the centre and the tree made smaller, so that
        // it stands on the hill.
        canvas.Fill(Pine({c.x, c.y + 1.5f}, 7.5f), kPine);
        break;
    case BADGE_DEEPFOREST_HILL:
        canvas.Fill(Pine({c.x - 2.2f, c.y + 1.8f}, 7.0f), kDeepPine);
        canvas.Fill(Pine({c.x + 2.2f, c.y + 1.8f}, 7.5f), kDeepPine);
        break;
    // The hill itself was already drawn before the switch.
    case BADGE_HILL:
        break;
    }
}

// Four arrowheads pointing out from the centre, `spread` pixels further out in later frames.
void DrawMove(CCanvas& canvas, float spread)
{
    std::vector<TShape> heads;
    for (int i = 0; i < 4; ++i)
    {
        const float angle = static_cast<float>(i) * kPi / 2;
        // This head points up, and the loop turns copies of it by quarter turns. Raising `spread`
        // lifts the tip from y = 2 towards 0, which becomes outwards for each copy; the stem
        // overlaps the head's base and moves along.
        const TShape head = Union({Polygon({{16.0f, 2.0f - spread}, {22.0f, 8.5f - spread}, {10.0f, 8.5f - spread}}),
                                   Box({16.0f, 10.5f - spread}, 1.6f, 2.5f)});
        heads.push_back(Turned(head, kCentre, angle));
    }
    heads.push_back(Circle(kCentre, 2.6f));
    // Drawn as one union, so the shadow and outline of one part never fall across another.
    canvas.Draw(Union(heads), kMoveGreen);
}

void DrawForbidden(CCanvas& canvas)
{
    // The bar's ends lie 7 * 1.414 = 9.9 from the centre, practically on the ring's middle line of
    // 10, so they merge into the ring.
    canvas.Draw(Union({Ring(kCentre, 10.0f, 3.4f), Stroke({9.0f, 9.0f}, {23.0f, 23.0f}, 3.4f)}), kAlarmRed, 0.1f);
}

// A crosshair: a ring of radius r, four ticks and a centre dot.
TShape Crosshair(float r)
{
    // The ticks stay put while r changes. They span 5 to 13.5 pixels from the centre, so the ring
    // crosses them at all the radii MakeAll uses, 7.6 to 10.
    return Union({Ring(kCentre, r, 2.0f), Stroke({16.0f, 2.5f}, {16.0f, 11.0f}, 2.0f),
                  Stroke({16.0f, 21.0f}, {16.0f, 29.5f}, 2.0f), Stroke({2.5f, 16.0f}, {11.0f, 16.0f}, 2.0f),
                  Stroke({21.0f, 16.0f}, {29.5f, 16.0f}, 2.0f), Circle(kCentre, 1.3f)});
}

// Four corner brackets turned by `angle`, around a dot: the area crosshair of indirect fire.
TShape AreaCrosshair(float angle)
{
    std::vector<TShape> parts;
    for (int i = 0; i < 4; ++i)
    {
        const TShape bracket =
            Union({Stroke({5.0f, 5.0f}, {11.0f, 5.0f}, 2.0f), Stroke({5.0f, 5.0f}, {5.0f, 11.0f}, 2.0f)});
        // Four equal brackets repeat after a quarter turn, so the four frames in steps of an
        // eighth of pi run on into the first without a jump.
        parts.push_back(Turned(bracket, kCentre, angle + static_cast<float>(i) * kPi / 2));
    }
    parts.push_back(Circle(kCentre, 2.0f));
    return Union(parts);
}

TShape MineShape()
{
    std::vector<TShape> parts{Circle(kCentre, 6.8f)};
    for (int i = 0; i < 4; ++i)
    {
        const float angle = kPi / 4 + static_cast<float>(i) * kPi / 2;
        // The spikes run from the centre to radius 10 on the diagonals and so stick out of the 6.8
        // body.
        parts.push_back(Stroke(kCentre, {16.0f + 10.0f * std::cos(angle), 16.0f + 10.0f * std::sin(angle)}, 2.4f));
    }
    return Union(parts);
}

void DrawMine(CCanvas& canvas, bool clearing)
{
    canvas.Draw(MineShape(), kMineOlive, 0.0f);
    canvas.Fill(Circle({14.5f, 14.5f}, 2.0f), {130, 140, 110});
    // A small sign at the upper right: plus to lay, minus to clear.
    const TP s{25.5f, 6.5f};
    canvas.Draw(Circle(s, 5.0f), clearing ? kAmber : kMoveGreen, 0.0f);
    // The horizontal bar is common to both signs; the vertical one below turns the minus into a
    // plus.
    canvas.Fill(Box(s, 3.0f, 0.9f), kSnowWhite);
    if (!clearing)
        canvas.Fill(Box(s, 0.9f, 3.0f), kSnowWhite);
}

// Three sticks of explosive bound together, the fuse burning with a spark of size `spark`.
void DrawCharge(CCanvas& canvas, float spark, bool armed, float glow)
{
    // The ring goes in first so that the charge covers it; `glow` is its opacity and has no effect
    // unless armed.
    if (armed)
        canvas.Fill(Ring(kCentre, 13.0f, 2.2f), kMoveGreen, glow);
    // The sticks are 4.8 apart and 4.8 wide, so their sides just touch and they share a single
    // outline.
    const TShape sticks = Union({Box({12.0f, 19.0f}, 2.4f, 7.0f, 1.2f), Box({16.8f, 19.0f}, 2.4f, 7.0f, 1.2f),
                                 Box({21.6f, 19.0f}, 2.4f, 7.0f, 1.2f)});
    canvas.Draw(sticks, kDynamite);
    canvas.Fill(Box({16.8f, 19.0f}, 7.6f, 1.0f), kInk);
    // The fuse starts at y = 12, the top of the sticks, and ends next to the spark's centre.
    canvas.Detail(Stroke({16.8f, 12.0f}, {21.0f, 6.0f}, 1.3f), {90, 80, 60}, 0.5f);
    canvas.Fill(Star({22.0f, 5.0f}, spark, spark * 0.45f), kGold);
    canvas.Fill(Circle({22.0f, 5.0f}, spark * 0.3f), kSnowWhite);
}

TShape WrenchShape()
{
    const TShape head = Cut(Circle({10.0f, 10.0f}, 6.5f), Box({7.0f, 7.0f}, 2.2f, 5.5f));
    const TShape turnedHead = Turned(head, {10.0f, 10.0f}, -kPi / 4);
    // The handle starts inside the head's circle, so the two join without a gap.
    return Union({turnedHead, Stroke({12.0f, 12.0f}, {25.0f, 25.0f}, 4.4f)});
}

void DrawWrench(CCanvas& canvas, bool working, float glow)
{
    if (working)
        canvas.Fill(Ring(kCentre, 13.0f, 2.2f), kMoveGreen, glow);
    canvas.Draw(WrenchShape(), kSteel, 0.25f);
}

void DrawShield(CCanvas& canvas)
{
    // The box and the triangle overlap from y = 12 to 16.5, which hides the joint.
    const TShape shield =
        Union({Box({16.0f, 10.0f}, 10.0f, 6.5f, 2.0f), Polygon({{6.0f, 12.0f}, {26.0f, 12.0f}, {16.0f, 29.0f}})});
    canvas.Draw(shield, kShieldBlue, 0.2f);
    canvas.Fill(Union({Stroke({10.0f, 12.0f}, {16.0f, 17.5f}, 2.4f), Stroke({16.0f, 17.5f}, {22.0f, 12.0f}, 2.4f),
                       Stroke({10.0f, 17.5f}, {16.0f, 23.0f}, 2.4f), Stroke({16.0f, 23.0f}, {22.0f, 17.5f}, 2.4f)}),
                kGold);
}

void DrawCommander(CCanvas& canvas)
{
    DrawArrow(canvas);
    canvas.Draw(Star({23.5f, 23.0f}, 7.5f, 3.3f), kGold, 0.1f);
}

// The hourglass with the sand `flow` (0..1) of the way from the top bulb to the bottom one.
void DrawHourglass(CCanvas& canvas, float flow)
{
    const TShape glass =
        Union({Polygon({{8.0f, 5.0f}, {24.0f, 5.0f}, {17.4f, 16.0f}, {24.0f, 27.0f}, {8.0f, 27.0f}, {14.6f, 16.0f}})});
    canvas.Draw(glass, {200, 222, 236}, 0.0f);
    // Sand: the top bulb empties from its surface down, the bottom one fills from its base up.
    const float topLevel = 7.5f + 8.0f * flow, bottomLevel = 25.5f - 9.0f * flow;
    // The box is centred on y = 0, so its half height is the level itself and it removes the sand
    // above that line. The lower bulb uses the same trick.
    canvas.Fill(Cut(Polygon({{9.6f, 6.2f}, {22.4f, 6.2f}, {16.0f, 15.6f}}), Box({16.0f, 0.0f}, 12.0f, topLevel)),
                kSand);
    canvas.Fill(Cut(Polygon({{16.0f, 16.4f}, {22.4f, 25.8f}, {9.6f, 25.8f}}), Box({16.0f, 0.0f}, 12.0f, bottomLevel)),
                kSand);
    // The falling stream stops once the top is empty; the last WAIT frame has a flow of exactly 1.
    if (flow < 1.0f)
        canvas.Fill(Stroke({16.0f, 15.0f}, {16.0f, 25.0f}, 0.9f), kSand);
    // The end caps come last to cover the glass's flat ends.
    canvas.Fill(Union({Box({16.0f, 4.2f}, 10.0f, 1.6f, 0.6f), Box({16.0f, 27.8f}, 10.0f, 1.6f, 0.6f)}), {120, 84, 50});
}

// A scroll arrow pointing in `angle` (0 east, clockwise on screen) with its tip near the edge.
TShape ScrollArrow(float angle)
{
    const TShape east =
        Union({Polygon({{29.5f, 16.0f}, {19.0f, 6.0f}, {19.0f, 26.0f}}), Box({14.0f, 16.0f}, 6.0f, 3.6f)});
    return Turned(east, kCentre, angle);
}

// Builds the cursors in the order the list gives them. Animated ones get a numbered name per
// frame, and the drawing functions turn the frame number into a size, angle, opacity or flow.
std::vector<TCursorPicture> MakeAll()
{
    std::vector<TCursorPicture> all;
    // Runs `draw` at once on the new entry, so lambdas may capture locals such as `sparks` by
    // reference, and p is no longer used when the next entry makes the vector grow.
    auto add = [&all](const std::string& name, int hx, int hy, const std::function<void(CCanvas&)>& draw)
    {
        TCursorPicture& p = all.emplace_back();
        p.name = name;
        p.hotspotX = hx;
        p.hotspotY = hy;
        draw(p.canvas);
    };
    add("ARROW", 2, 2, DrawArrow);
    for (int i = 0; i < 3; ++i)
        add("MOVE_" + std::to_string(i), kCentreHot, kCentreHot,
            [i](CCanvas& c) { DrawMove(c, static_cast<float>(i)); });
    add("FORBIDDEN", kCentreHot, kCentreHot, DrawForbidden);
    for (int i = 0; i < 3; ++i)
        add("ATTACK_" + std::to_string(i), kCentreHot, kCentreHot,
            [i](CCanvas& c) { c.Draw(Crosshair(10.0f - 1.2f * static_cast<float>(i)), kAlarmRed, 0.1f); });
    for (int i = 0; i < 4; ++i)
        add("ATTACK_VAR_" + std::to_string(i), kCentreHot, kCentreHot,
            [i](CCanvas& c) { c.Draw(AreaCrosshair(static_cast<float>(i) * kPi / 8), kAmber, 0.1f); });
    add("ATTACK_NONE", kCentreHot, kCentreHot,
        [](CCanvas& c)
        {
            c.Draw(Crosshair(9.0f), kDimGrey, 0.1f);
            c.Detail(Stroke({8.0f, 24.0f}, {24.0f, 8.0f}, 2.6f), kAlarmRed);
        });
    add("MINE", kCentreHot, kCentreHot, [](CCanvas& c) { DrawMine(c, false); });
    add("UNMINE", kCentreHot, kCentreHot, [](CCanvas& c) { DrawMine(c, true); });
    const float sparks[3] = {4.0f, 5.5f, 3.2f};
    for (int i = 0; i < 3; ++i)
        add("SABOTAGE_" + std::to_string(i), kCentreHot, kCentreHot,
            [&sparks, i](CCanvas& c) { DrawCharge(c, sparks[i], false, 0.0f); });
    for (int i = 0; i < 2; ++i)
        add("SABOTAGE_ON_" + std::to_string(i), kCentreHot, kCentreHot,
            [&sparks, i](CCanvas& c) { DrawCharge(c, sparks[i + 1], true, i ? 0.45f : 0.95f); });
    // The hotspot lies on the wrench's head rather than in the middle of the picture.
    add("REPAIR", 7, 7, [](CCanvas& c) { DrawWrench(c, false, 0.0f); });
    for (int i = 0; i < 2; ++i)
        add("REPAIR_ON_" + std::to_string(i), 7, 7, [i](CCanvas& c) { DrawWrench(c, true, i ? 0.45f : 0.95f); });
    add("COVER", kCentreHot, kCentreHot, DrawShield);
    add("COMMANDER", 2, 2, DrawCommander);
    const struct
    {
        const char* name;
        EBadge badge;
    } badges[] = {{"TRRN_NOTRANS", BADGE_NOTRANS},
                  {"TRRN_CITY", BADGE_CITY},
                  {"TRRN_RIVER", BADGE_RIVER},
                  {"TRRN_FOREST", BADGE_FOREST},
                  {"TRRN_DEEPFOREST", BADGE_DEEPFOREST},
                  {"TRRN_HILL", BADGE_HILL},
                  {"TRRN_FOREST_HILL", BADGE_FOREST_HILL},
                  {"TRRN_DEEPFOREST_HILL", BADGE_DEEPFOREST_HILL},
                  {"TRRN_NOTRANS_RIVER", BADGE_NOTRANS_RIVER}};
    for (const auto& b : badges)
        add(b.name, 2, 2, [badge = b.badge](CCanvas& c) { DrawTerrainBadge(c, badge); });
    for (int i = 0; i < 4; ++i)
        add("WAIT_" + std::to_string(i), kCentreHot, kCentreHot,
            [i](CCanvas& c) { DrawHourglass(c, static_cast<float>(i) / 3.0f); });
    // The order follows the angle in the loop: east first, then clockwise in steps of 45 degrees.
    const char* directions[8] = {"E", "SE", "S", "SW", "W", "NW", "N", "NE"};
    for (int i = 0; i < 8; ++i)
    {
        const float angle = static_cast<float>(i) * kPi / 4;
        // Starting half a pixel inside the drawn tip at 29.5 keeps the hotspot on the arrow and
        // within the picture. For SE both coordinates are 16 + 13 * 0.707 = 25.2, cut to 25.
        const TP tip = Rotate({29.0f, 16.0f}, kCentre, angle);
        add(std::string("SCROLL_") + directions[i], static_cast<int>(tip.x), static_cast<int>(tip.y),
            [angle](CCanvas& c) { c.Draw(ScrollArrow(angle), kSnowWhite, 0.2f); });
    }
    return all;
}
} // namespace

std::vector<TPicture> MakeCursorPictures()
{
    std::vector<TPicture> pictures;
    // The cursors are drawn afresh on each call; the result is the same, as nothing depends on
    // earlier calls.
    for (const TCursorPicture& p : MakeAll())
        pictures.push_back({"GRAPHICS/CURSORS/" + p.name + ".bmp", p.canvas.Image(), true});
    return pictures;
}

std::string MakeCursorPictureList()
{
    std::string text = "// The pictures of the CURSORS block, written by mktexblocks with the pictures themselves.\r\n"
                       "// HOTSPOT is the pixel that points: the arrow's tip, a crosshair's centre.\r\n[\r\n";
    // The first entry reads .TEX { .FILE "ARROW.bmp" .NAME "ARROW" .HOTSPOT ( 2 2 ) }. The file
    // name has to match the one MakeCursorPictures builds from the same name.
    for (const TCursorPicture& p : MakeAll())
        text += "    .TEX { .FILE \"" + p.name + ".bmp\" .NAME \"" + p.name + "\" .HOTSPOT ( " +
                std::to_string(p.hotspotX) + " " + std::to_string(p.hotspotY) + " ) }\r\n";
    return text + "]\r\n";
}
} // namespace TexBlockGen
