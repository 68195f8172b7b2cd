/*
 * Rasterises simple shapes and text into one ARGB pixel vector by supersampling. The rectangle,
 * ellipse, line and polygon methods hand Shape a bounding box and an inside test; Shape counts
 * sample hits per pixel and passes the share on to Blend, which mixes the colour over the stored
 * pixel. Text is built from FillRect calls driven by the font table. Later calls cover earlier
 * ones, so drawing order decides the picture, and AddGrain affects just what is fully opaque when
 * it runs.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace TexBlockGen
{
namespace
{
struct TGlyph5x7
{
    char c;
    uint8_t rows[7]; // five bits a row, the leftmost pixel in bit 4
};

// Capitals, digits and a few signs; a character without an entry, such as a space, makes FindGlyph
// return null. Row 0x11 is binary 10001, so it sets the outermost two pixels.
constexpr TGlyph5x7 kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
};

const TGlyph5x7* FindGlyph(char c)
{
    for (const TGlyph5x7& g : kFont)
        if (g.c == c)
            return &g;
    return nullptr;
}

// The distance from p to the segment a-b.
float SegmentDistance(TPoint p, TPoint a, TPoint b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    // t is the place of p's projection along the segment, 0 at a and 1 at b; clamping makes points
    // beyond an end measure to that end. A zero-length segment takes t = 0 and measures to a,
    // avoiding a division by zero.
    float t = length2 > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Shift 24 reads alpha, 16 red, 8 green and 0 blue.
int Channel(uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFFu);
}
} // namespace

CCanvas::CCanvas(uint32_t w, uint32_t h) : m_width(w), m_height(h), m_pixels(size_t{w} * h, 0)
{
}

// Pixels are addressed as y * width + x from here on, so the image must hold width * height of
// them.
CCanvas::CCanvas(const TDecodedImage& image) : m_width(image.width), m_height(image.height), m_pixels(image.pixels)
{
}

void CCanvas::Clear(uint32_t argb)
{
    std::fill(m_pixels.begin(), m_pixels.end(), argb);
}

void CCanvas::VerticalGradient(TRgb top, TRgb bottom)
{
    for (uint32_t y = 0; y < m_height; ++y)
    {
        // Dividing by height - 1 lets the last row reach the bottom colour; a one-row canvas keeps
        // the top colour instead of dividing by zero. With red going from 100 to 50 over 11 rows,
        // row 5 has t = 0.5 and red 75.
        const float t = m_height > 1 ? static_cast<float>(y) / static_cast<float>(m_height - 1) : 0.0f;
        const TRgb c{top.r + static_cast<int>(static_cast<float>(bottom.r - top.r) * t),
                     top.g + static_cast<int>(static_cast<float>(bottom.g - top.g) * t),
                     top.b + static_cast<int>(static_cast<float>(bottom.b - top.b) * t)};
        std::fill_n(m_pixels.begin() + static_cast<std::ptrdiff_t>(size_t{y} * m_width), m_width, Argb(255, c));
    }
}

// Source-over blending with colours not premultiplied by alpha. White at coverage 0.5 over opaque
// black gives 128 in each channel and alpha 255; over a transparent pixel it stays pure white with
// alpha 128, so soft edges pick up no dark fringe. x and y must lie on the canvas.
void CCanvas::Blend(uint32_t x, uint32_t y, uint32_t argb, float coverage)
{
    uint32_t& dst = m_pixels[size_t{y} * m_width + x];
    const float a = static_cast<float>(Channel(argb, 24)) / 255.0f * coverage;
    const float da = static_cast<float>(Channel(dst, 24)) / 255.0f;
    const float outA = a + da * (1.0f - a);
    // Nothing visible above or below: leave the pixel and avoid dividing by zero in mix.
    if (outA <= 0.0f)
        return;
    auto mix = [&](int shift)
    {
        const float s = static_cast<float>(Channel(argb, shift)), d = static_cast<float>(Channel(dst, shift));
        return static_cast<int>(std::lround((s * a + d * da * (1.0f - a)) / outA));
    };
    dst = Argb(static_cast<int>(std::lround(outA * 255.0f)), {mix(16), mix(8), mix(0)});
}

template <typename F> void CCanvas::Shape(float x0, float y0, float x1, float y1, uint32_t argb, F inside)
{
    // The box is widened to whole pixels and clipped to the canvas, which keeps the indices passed
    // to Blend in range and lets shapes hang over the border.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(static_cast<int>(m_width), static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(static_cast<int>(m_height), static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x)
        {
            int hits = 0;
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 in each direction. A rectangle starting
            // at x = 0.5 catches two of the four columns in that pixel: 8 hits of 16, coverage
            // 0.5.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(TPoint{static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                                          static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f})
                                ? 1
                                : 0;
            if (hits)
                Blend(static_cast<uint32_t>(x), static_cast<uint32_t>(y), argb, static_cast<float>(hits) / 16.0f);
        }
}

void CCanvas::FillRect(float x0, float y0, float x1, float y1, uint32_t argb)
{
    // The right and bottom edges are excluded, so two rectangles sharing an edge never both claim
    // a sample.
    Shape(x0, y0, x1, y1, argb, [&](TPoint p) { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; });
}

void CCanvas::FrameRect(float x0, float y0, float x1, float y1, float width, uint32_t argb)
{
    FillRect(x0, y0, x1, y0 + width, argb);
    FillRect(x0, y1 - width, x1, y1, argb);
    // The side bars run between the top and bottom ones; overlapping corners would be blended
    // twice and show stronger with a translucent colour.
    FillRect(x0, y0 + width, x0 + width, y1 - width, argb);
    FillRect(x1 - width, y0 + width, x1, y1 - width, argb);
}

void CCanvas::Disc(float cx, float cy, float r, uint32_t argb)
{
    Ellipse(cx, cy, r, r, argb);
}

void CCanvas::Ring(float cx, float cy, float r, float width, uint32_t argb)
{
    EllipseRing(cx, cy, r, r, width, argb);
}

void CCanvas::EllipseRing(float cx, float cy, float rx, float ry, float width, uint32_t argb)
{
    const float irx = rx - width, iry = ry - width;
    Shape(cx - rx, cy - ry, cx + rx, cy + ry, argb,
          [&](TPoint p)
          {
              const float dx = (p.x - cx) / rx, dy = (p.y - cy) / ry;
              const float ix = irx > 0.0f ? (p.x - cx) / irx : 2.0f, iy = iry > 0.0f ? (p.y - cy) / iry : 2.0f;
              return dx * dx + dy * dy <= 1.0f && ix * ix + iy * iy >= 1.0f;
          });
}

void CCanvas::Ellipse(float cx, float cy, float rx, float ry, uint32_t argb)
{
    Shape(cx - rx, cy - ry, cx + rx, cy + ry, argb,
          [&](TPoint p)
          {
              const float dx = (p.x - cx) / rx, dy = (p.y - cy) / ry;
              return dx * dx + dy * dy <= 1.0f;
          });
}

void CCanvas::Line(TPoint a, TPoint b, float width, uint32_t argb)
{
    // Points within half the width of the segment are inside, which gives round ends; the box
    // grows by the same half width to hold them.
    const float h = width * 0.5f;
    Shape(std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h, std::max(a.y, b.y) + h, argb,
          [&](TPoint p) { return SegmentDistance(p, a, b) <= h; });
}

void CCanvas::Polygon(const std::vector<TPoint>& corners, uint32_t argb)
{
    if (corners.size() < 3)
        return;
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const TPoint& c : corners)
    {
        x0 = std::min(x0, c.x), y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    }
    Shape(x0, y0, x1, y1, argb,
          [&](TPoint p)
          {
              // Inside a convex polygon: on the same side of every edge.
              int sign = 0;
              for (size_t i = 0; i < corners.size(); ++i)
              {
                  const TPoint& a = corners[i];
                  const TPoint& b = corners[(i + 1) % corners.size()];
                  const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                  // The cross product's sign tells the side of edge a-b. Zero means on the edge's
                  // line and is ignored, and the first nonzero sign sets the side, so either
                  // winding works.
                  const int s = cross > 0.0f ? 1 : cross < 0.0f ? -1 : 0;
                  if (s != 0 && sign != 0 && s != sign)
                      return false;
                  if (s != 0)
                      sign = s;
              }
              return true;
          });
}

float CCanvas::TextWidth(std::string_view text, float scale)
{
    // A character takes 5 font pixels plus 1 of gap, and the last gap is dropped: "AB" at scale 2
    // is (12 - 1) * 2 = 22 wide.
    return text.empty() ? 0.0f : (static_cast<float>(text.size()) * 6.0f - 1.0f) * scale;
}

void CCanvas::Text(float x, float y, std::string_view text, float scale, uint32_t argb)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        const TGlyph5x7* glyph = FindGlyph(text[i]);
        if (!glyph)
            continue;
        // The position comes from the index, so a skipped character still leaves its blank cell.
        const float gx = x + static_cast<float>(i) * 6.0f * scale;
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column)
                if (glyph->rows[row] & (0x10 >> column))
                    FillRect(gx + static_cast<float>(column) * scale, y + static_cast<float>(row) * scale,
                             gx + static_cast<float>(column + 1) * scale, y + static_cast<float>(row + 1) * scale,
                             argb);
    }
}

void CCanvas::TextCentred(float cx, float cy, std::string_view text, float scale, uint32_t argb)
{
    // 3.5 is half the glyph height of 7. Rounding the corner to whole pixels keeps the font
    // squares sharp at whole-number scales.
    Text(std::round(cx - TextWidth(text, scale) * 0.5f), std::round(cy - 3.5f * scale), text, scale, argb);
}

void CCanvas::AddGrain(uint32_t seed, int amplitude)
{
    for (uint32_t y = 0; y < m_height; ++y)
        for (uint32_t x = 0; x < m_width; ++x)
        {
            uint32_t& p = m_pixels[size_t{y} * m_width + x];
            // Partly transparent pixels are left alone, so smoothed edges and the mask do not
            // change.
            if (Channel(p, 24) < 255)
                continue;
            uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
            h = (h ^ (h >> 13)) * 1274126177u;
            // The hash depends on position and seed alone, so each run gives the same grain.
            // Amplitude 3 takes the remainder by 7, 0 to 6, and shifts it to -3 to 3; the one
            // offset goes to all three channels, changing brightness rather than hue.
            const int d = static_cast<int>((h >> 16) % static_cast<uint32_t>(2 * amplitude + 1)) - amplitude;
            p = Argb(255, {Channel(p, 16) + d, Channel(p, 8) + d, Channel(p, 0) + d});
        }
}

TPicture CCanvas::ToPicture(const std::string& path) const
{
    return {path, TDecodedImage{m_width, m_height, m_pixels}, true};
}
} // namespace TexBlockGen
