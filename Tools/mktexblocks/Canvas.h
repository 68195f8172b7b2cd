// A small raster for the generated interface icons: filled rectangles, discs, rings, thick
// lines, convex polygons and text in a built-in 5 x 7 capital font, each blended over what is
// already drawn with its alpha and smoothed at the edges by 4 x 4 coverage sampling. The canvas
// owns its ARGB pixels (top row first) and hands them over as a picture of the texture blocks.
#pragma once

#include "Widgets.h"

#include <string>
#include <string_view>
#include <vector>

namespace TexBlockGen
{
struct TPoint
{
    float x, y;
};

class CCanvas
{
public:
    // A canvas of w x h pixels, transparent.
    CCanvas(uint32_t w, uint32_t h);
    // A canvas holding a copy of `image`, to draw over it.
    explicit CCanvas(const TDecodedImage& image);

    // Fills every pixel, replacing what was there.
    void Clear(uint32_t argb);
    // A vertical gradient over the whole canvas, from top to bottom colour, opaque.
    void VerticalGradient(TRgb top, TRgb bottom);
    void FillRect(float x0, float y0, float x1, float y1, uint32_t argb);
    // A rectangle outline `width` pixels wide, inside the box.
    void FrameRect(float x0, float y0, float x1, float y1, float width, uint32_t argb);
    void Disc(float cx, float cy, float r, uint32_t argb);
    void Ring(float cx, float cy, float r, float width, uint32_t argb);
    void Ellipse(float cx, float cy, float rx, float ry, uint32_t argb);
    // An ellipse's outline `width` pixels wide, inside the ellipse.
    void EllipseRing(float cx, float cy, float rx, float ry, float width, uint32_t argb);
    void Line(TPoint a, TPoint b, float width, uint32_t argb);
    // A convex polygon, corners in either order.
    void Polygon(const std::vector<TPoint>& corners, uint32_t argb);
    // Text in the built-in font (capitals, digits, space and "+-:.?"), each font pixel a square of
    // `scale` pixels, its top-left corner at (x, y); unknown characters are left blank.
    void Text(float x, float y, std::string_view text, float scale, uint32_t argb);
    // The width in pixels that Text would take.
    static float TextWidth(std::string_view text, float scale);
    // Text centred on (cx, cy).
    void TextCentred(float cx, float cy, std::string_view text, float scale, uint32_t argb);
    // Adds a fixed faint grain to every opaque colour so flat areas do not look printed.
    void AddGrain(uint32_t seed, int amplitude);

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    // The picture under DATA/ at `path`, with its alpha as a mask.
    TPicture ToPicture(const std::string& path) const;

private:
    // Blends `argb` over the pixels whose coverage `inside` gives, within the box.
    template <typename F> void Shape(float x0, float y0, float x1, float y1, uint32_t argb, F inside);
    void Blend(uint32_t x, uint32_t y, uint32_t argb, float coverage);

    uint32_t m_width, m_height;
    std::vector<uint32_t> m_pixels;
};
} // namespace TexBlockGen
