/*
 * Paints procedural bushes and trees on an oversized float canvas and reduces each to a 256 x 256
 * ARGB picture. For each picture, MakeTreePictures pairs a fresh canvas with a freshly seeded dice
 * and hands both to one painter. Conifers and bushes write mostly single pixels, while bare trees
 * and birches are built from tapered limbs. Everything ends in CTreeCanvas::Put, which lays new
 * paint over old, so the order of calls decides what is in front. Painter coordinates are canvas
 * pixels with y growing downward, twice the size of the finished picture.
 */
#include "Trees.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace TexBlockGen
{
namespace
{
constexpr int kSide = 256;
constexpr int kScale = 2;
constexpr int kBig = kSide * kScale;

// Channels run on a 0 to 255 scale but stay unrounded and unclamped while painting; they are cut
// to whole numbers in Halve and limited to 0..255 by Argb.
struct TColour
{
    float r, g, b;
};

constexpr TColour kNeedles{34, 62, 44};
constexpr TColour kNeedlesDark{16, 34, 26};
constexpr TColour kSnow{226, 232, 240};
constexpr TColour kSnowShade{168, 182, 204};
constexpr TColour kBark{84, 66, 52};
constexpr TColour kBarkGrey{112, 104, 98};
constexpr TColour kBirch{222, 220, 210};
constexpr TColour kBirchMark{40, 38, 36};
constexpr TColour kBush{52, 66, 40};
constexpr TColour kBushDark{28, 38, 24};

TColour Mix(const TColour& a, const TColour& b, float t)
{
    // Callers rely on this clamp: the needle shading in PaintConifer, for instance, passes weights
    // from about -0.1 to 1.1.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

TColour Scale(const TColour& c, float k)
{
    return {c.r * k, c.g * k, c.b * k};
}

// A small generator of its own, so each picture is the same every build.
class CDice
{
public:
    explicit CDice(uint32_t seed) : m_state(seed) {}
    float Next()
    {
        // The 32-bit state wraps on overflow by design. The low 8 bits are dropped and the
        // remaining 24 fit a float exactly, so the result is at least 0 and below 1. Each call
        // advances the state, so adding or removing a draw changes all later random values of that
        // picture.
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>(m_state >> 8) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }

private:
    uint32_t m_state;
};

// A picture painted at twice its size: colour and coverage per pixel, later halved.
class CTreeCanvas
{
public:
    CTreeCanvas() : m_colour(size_t{kBig} * kBig, TColour{0, 0, 0}), m_alpha(size_t{kBig} * kBig, 0.0f) {}

    // Composites the colour over what the pixel already holds. Coverage grows as a + alpha * (1 -
    // a), and the new colour weighs alpha divided by that total: 0.5 over 0.5 gives coverage 0.75
    // and a weight of 0.67. On an empty pixel the weight is 1, so the black the canvas starts with
    // never tints an edge. The 1e-6 floor avoids dividing zero by zero, and points off the canvas
    // are ignored, so painters need not clip.
    void Put(int x, int y, const TColour& c, float alpha = 1.0f)
    {
        if (x < 0 || y < 0 || x >= kBig || y >= kBig)
            return;
        const size_t i = size_t(y) * kBig + size_t(x);
        m_colour[i] = Mix(m_colour[i], c, alpha / std::max(m_alpha[i] + alpha * (1.0f - m_alpha[i]), 1e-6f));
        m_alpha[i] = m_alpha[i] + alpha * (1.0f - m_alpha[i]);
    }
    bool Covered(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < kBig && y < kBig && m_alpha[size_t(y) * kBig + size_t(x)] > 0.5f;
    }

    // A branch or trunk from a to b, `w0` wide at a and `w1` at b, lit from the left, with snow
    // along its upper side when `snow` is above 0.
    void Limb(float ax, float ay, float bx, float by, float w0, float w1, const TColour& c, float snow)
    {
        const float dx = bx - ax, dy = by - ay;
        // The floor keeps the divisions below finite when both ends coincide.
        const float length = std::max(std::sqrt(dx * dx + dy * dy), 1e-3f);
        const int x0 = static_cast<int>(std::min(ax, bx) - w0 - 2), x1 = static_cast<int>(std::max(ax, bx) + w0 + 2);
        const int y0 = static_cast<int>(std::min(ay, by) - w0 - 2), y1 = static_cast<int>(std::max(ay, by) + w0 + 2);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                const float px = static_cast<float>(x) + 0.5f - ax, py = static_cast<float>(y) + 0.5f - ay;
                // Position of the nearest point on the axis, 0 at a and 1 at b. Clamping it makes
                // distances beyond either end count from the end point, which gives the limb round
                // caps that hide the joints between branches.
                const float t = std::clamp((px * dx + py * dy) / (length * length), 0.0f, 1.0f);
                const float side = (px * dy - py * dx) / length; // across the limb
                const float ex = px - t * dx, ey = py - t * dy;
                const float half = 0.5f * (w0 + (w1 - w0) * t);
                const float d = std::sqrt(ex * ex + ey * ey);
                if (d > half + 0.5f)
                    continue;
                const float across = half > 0.0f ? side / half : 0.0f; // -1 .. 1
                TColour colour = Scale(c, 1.1f - 0.35f * (across * 0.5f + 0.5f));
                // The upper face carries snow on limbs that lean away from upright.
                const float upperFace = dy < 0.0f ? -across : across;
                // A snow value of 0.35 whitens only where upperFace exceeds 0.65, the outer 35
                // percent of the half width on one side. The limb must also run sideways by more
                // than 0.3 of its length, so a trunk close to upright stays bare.
                if (snow > 0.0f && upperFace > 1.0f - snow && std::abs(dx) > 0.3f * length)
                    colour = Mix(kSnowShade, kSnow, upperFace);
                // Coverage falls from 1 to 0 over the last pixel around the outline.
                Put(x, y, colour, std::clamp(half + 0.5f - d, 0.0f, 1.0f));
            }
    }

    // The picture halved: each pixel the mean of the 2 x 2 under it, colour weighted by coverage.
    TDecodedImage Halve() const
    {
        TDecodedImage image{kSide, kSide, std::vector<uint32_t>(size_t{kSide} * kSide, 0)};
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                TColour sum{0, 0, 0};
                float alpha = 0.0f;
                for (int k = 0; k < kScale * kScale; ++k)
                {
                    const size_t i = size_t(y * kScale + k / kScale) * kBig + size_t(x * kScale + k % kScale);
                    // Weighting by coverage keeps empty pixels from darkening the edge. With one
                    // of the four fully covered, the result has that pixel's full colour and an
                    // alpha of 64.
                    sum = {sum.r + m_colour[i].r * m_alpha[i], sum.g + m_colour[i].g * m_alpha[i],
                           sum.b + m_colour[i].b * m_alpha[i]};
                    alpha += m_alpha[i];
                }
                if (alpha <= 0.0f)
                    continue;
                const TColour c = Scale(sum, 1.0f / alpha);
                // The divisor 4 is the number of canvas pixels under one output pixel, kScale *
                // kScale, and must change with kScale.
                image.pixels[size_t(y) * kSide + size_t(x)] =
                    Argb(static_cast<int>(alpha / 4.0f * 255.0f + 0.5f),
                         {static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b)});
            }
        return image;
    }

private:
    std::vector<TColour> m_colour;
    std::vector<float> m_alpha;
};

constexpr float kFootX = static_cast<float>(kTreeFootX * kScale);
constexpr float kFootY = static_cast<float>(kTreeFootY * kScale);

// A fir or spruce: a trunk and tiers of boughs from the widest at the bottom to the tip, each a
// slanted roof with a scalloped, drooping lower edge, darker below and toward the right, snow
// along its upper face.
void PaintConifer(CTreeCanvas& canvas, CDice& dice, int tiers, float height, float width, float droop)
{
    canvas.Limb(kFootX, kFootY, kFootX, kFootY - 0.3f * height, 16.0f, 12.0f, kBark, 0.0f);
    const float base = kFootY - 0.08f * height;
    for (int k = 0; k < tiers; ++k)
    {
        const float f = static_cast<float>(k) / static_cast<float>(tiers);
        const float bottom = base - f * 0.8f * height;
        const float top = base - (f * 0.8f + 0.2f + 0.6f / static_cast<float>(tiers)) * height;
        const float half = 0.5f * width * (1.0f - 0.8f * f) * dice.Range(0.9f, 1.1f);
        const float phase = dice.Range(0.0f, 6.0f);
        for (int x = static_cast<int>(kFootX - half) - 1; x <= static_cast<int>(kFootX + half) + 1; ++x)
        {
            // Runs from -1 at the left tip of the tier to 1 at the right, and shapes the roof, the
            // droop and the shading.
            const float u = (static_cast<float>(x) + 0.5f - kFootX) / half;
            if (std::abs(u) > 1.0f)
                continue;
            const float yTop = top + (bottom - top) * std::pow(std::abs(u), 1.1f);
            const float yBottom = bottom + droop * 14.0f * u * u - 7.0f * std::abs(std::sin(u * 9.0f + phase));
            // Distance to the side tip in pixels, capped at 1, so only the outermost column fades.
            const float edge = std::min(1.0f, (1.0f - std::abs(u)) * half);
            for (int y = static_cast<int>(yTop); y <= static_cast<int>(yBottom); ++y)
            {
                const float v = (static_cast<float>(y) - yTop) / std::max(yBottom - yTop, 1.0f);
                TColour c = Mix(kNeedles, kNeedlesDark, 0.2f + 0.6f * v + 0.3f * u);
                c = Scale(c, 0.85f + 0.3f * dice.Next());
                const float below = static_cast<float>(y) - yTop;
                // The snow is 9 pixels deep at the tips and up to 16 in the middle, with a fresh
                // draw per pixel for a ragged border. As painted pixels consume draws, resizing
                // one tier also alters the random width and scallops of those above.
                if (below < 9.0f + 7.0f * dice.Next() * (1.0f - std::abs(u)))
                    c = Mix(kSnow, kSnowShade, 0.2f + 0.5f * std::max(u, 0.0f));
                canvas.Put(x, y, c, edge);
            }
        }
    }
}

// A bare tree: a trunk that forks into limbs, the limbs into twigs, snow on the thick ones.
void Branch(CTreeCanvas& canvas, CDice& dice, float x, float y, float angle, float length, float width, int depth,
            const TColour& bark, float spread)
{
    const float ex = x + std::sin(angle) * length, ey = y - std::cos(angle) * length;
    canvas.Limb(x, y, ex, ey, width, width * 0.68f, bark, width > 6.0f ? 0.35f : 0.0f);
    // Tested after drawing, so the last twigs still appear. From width 34 and depth 6, the depth
    // runs out first, at a width of about 1.9.
    if (depth == 0 || width < 1.2f)
        return;
    // Two-way forks near the trunk and three-way ones further out: a depth of 6 ends in 8 * 27 =
    // 216 twigs.
    const int children = depth > 3 ? 2 : 3;
    for (int k = 0; k < children; ++k)
    {
        // Children fan out evenly around the parent's direction before the jitter: a spread of
        // 0.75 gives -0.375 and 0.375 for two, or -0.75, 0 and 0.75 for three.
        const float turn =
            spread * (static_cast<float>(k) - 0.5f * static_cast<float>(children - 1)) + dice.Range(-0.25f, 0.25f);
        Branch(canvas, dice, ex, ey, angle + turn, length * dice.Range(0.62f, 0.8f), width * 0.62f, depth - 1, bark,
               spread);
    }
}

// A birch: a slim white trunk with dark marks and fine drooping twigs.
void PaintBirch(CTreeCanvas& canvas, CDice& dice, float lean)
{
    const float topX = kFootX + lean, topY = kFootY - 400.0f;
    for (int k = 0; k < 7; ++k)
    {
        const float t = 0.35f + 0.09f * static_cast<float>(k);
        const float x = kFootX + (topX - kFootX) * t, y = kFootY + (topY - kFootY) * t;
        const float side = k % 2 ? 1.0f : -1.0f;
        // The factor 1.2 - t shortens the branches with height, from 0.85 of the drawn length at
        // the lowest to 0.31 at the highest.
        Branch(canvas, dice, x, y, side * dice.Range(0.7f, 1.1f), dice.Range(70.0f, 120.0f) * (1.2f - t), 7.0f, 4,
               kBarkGrey, 0.5f);
    }
    // Painted after the branches so that it covers their starting points, and before the marks,
    // which must lie on top of it.
    canvas.Limb(kFootX, kFootY, topX, topY, 22.0f, 6.0f, kBirch, 0.0f);
    for (int k = 0; k < 26; ++k)
    {
        const float t = dice.Range(0.02f, 0.9f);
        const float x = kFootX + (topX - kFootX) * t, y = kFootY + (topY - kFootY) * t;
        // Repeats the trunk's taper from 22 to 6, so it has to follow any change to the Limb call
        // above. Halfway up the width is 14.
        const float w = 22.0f + (6.0f - 22.0f) * t;
        const float off = dice.Range(-0.5f, 0.5f) * w;
        canvas.Limb(x + off - 0.25f * w, y, x + off + 0.25f * w, y + dice.Range(-2.0f, 2.0f), 3.0f, 3.0f, kBirchMark,
                    0.0f);
    }
}

// A bush: overlapping mounds of twigs and leaves, lit from the upper left, snow on their tops.
void PaintBush(CTreeCanvas& canvas, CDice& dice, int mounds, float width, float height)
{
    canvas.Limb(kFootX, kFootY, kFootX, kFootY - 30.0f, 14.0f, 10.0f, kBark, 0.0f);
    for (int k = 0; k < mounds; ++k)
    {
        const float cx = kFootX + dice.Range(-0.5f, 0.5f) * width;
        // Mounds far from the middle are kept lower: at the outermost position the height is
        // halved, which rounds the bush as a whole.
        const float cy = kFootY - 20.0f - dice.Range(0.1f, 0.75f) * height * (1.0f - std::abs(cx - kFootX) / width);
        const float r = dice.Range(0.22f, 0.34f) * width;
        for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
            for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
            {
                const float dx = (static_cast<float>(x) - cx) / r, dy = (static_cast<float>(y) - cy) / r;
                const float angle = std::atan2(dy, dx);
                // Seven shallow lobes pull the rim in by up to 12 percent, turned differently for
                // each mound. The factor must stay a whole number, or a step would show on the
                // left, where atan2 jumps from pi to -pi.
                const float rim = 1.0f - 0.12f * (0.5f + 0.5f * std::sin(angle * 7.0f + static_cast<float>(k)));
                const float d = std::sqrt(dx * dx + dy * dy);
                // The second test cuts mounds off at ground level.
                if (d > rim || static_cast<float>(y) > kFootY)
                    continue;
                // Projects the position onto the unit vector (0.6, 0.8): 1 at the upper left rim,
                // 0.5 in the centre and 0 at the lower right.
                const float light = 0.5f - 0.5f * (dx * 0.6f + dy * 0.8f);
                TColour c = Mix(kBushDark, kBush, light + 0.2f * dice.Next());
                if (dy < -0.55f + 0.15f * std::sin(dx * 9.0f))
                    c = Mix(kSnowShade, kSnow, light);
                canvas.Put(x, y, c, std::clamp((rim - d) * r, 0.0f, 1.0f));
            }
    }
}

TPicture Finish(const char* name, const CTreeCanvas& canvas)
{
    return {std::string("GRAPHICS/TREES/") + name + ".bmp", canvas.Halve(), true};
}
} // namespace

std::vector<TPicture> MakeTreePictures()
{
    std::vector<TPicture> pictures;
    // A canvas and dice per call keep pictures independent, so adding or reordering entries leaves
    // the others unchanged. Changing a seed redraws only its own picture.
    const auto make = [&pictures](const char* name, uint32_t seed, auto&& paint)
    {
        CTreeCanvas canvas;
        CDice dice(seed);
        paint(canvas, dice);
        pictures.push_back(Finish(name, canvas));
    };
    make("arbusto_01", 11, [](CTreeCanvas& c, CDice& d) { PaintBush(c, d, 9, 300.0f, 220.0f); });
    make("arbusto_02", 12, [](CTreeCanvas& c, CDice& d) { PaintBush(c, d, 13, 310.0f, 300.0f); });
    make("arbol_01", 21, [](CTreeCanvas& c, CDice& d) { PaintConifer(c, d, 7, 470.0f, 300.0f, 1.0f); });
    make("arbol_02", 22, [](CTreeCanvas& c, CDice& d) { PaintConifer(c, d, 10, 480.0f, 230.0f, 1.4f); });
    make("arbol_03", 23, [](CTreeCanvas& c, CDice& d) { PaintConifer(c, d, 5, 380.0f, 330.0f, 0.8f); });
    make("arbol_04", 31,
         [](CTreeCanvas& c, CDice& d) { Branch(c, d, kFootX, kFootY, 0.0f, 150.0f, 34.0f, 6, kBark, 0.75f); });
    make("arbol_05", 32,
         [](CTreeCanvas& c, CDice& d) { Branch(c, d, kFootX, kFootY, 0.05f, 130.0f, 30.0f, 6, kBarkGrey, 0.95f); });
    make("arbol_06", 41, [](CTreeCanvas& c, CDice& d) { PaintBirch(c, d, 10.0f); });
    make("arbol_07", 42, [](CTreeCanvas& c, CDice& d) { PaintBirch(c, d, -24.0f); });
    return pictures;
}
} // namespace TexBlockGen
