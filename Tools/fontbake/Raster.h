// FreeType behind a small door for the font baker: one face file at a time, glyphs of a code
// point rendered as 8-bit coverage at a pixel size, with the metrics of that size. A code point
// the face lacks renders the face's missing-glyph box. Errors come back as false with a reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TRasterGlyph
{
    int32_t width = 0, rows = 0; // bitmap size
    int32_t left = 0, top = 0;   // bitmap origin from the pen: left bearing, rise above the baseline
    int32_t advance = 0;         // whole pixels
    std::vector<uint8_t> coverage;

    uint8_t At(int32_t x, int32_t y) const { return coverage[static_cast<size_t>(y) * width + x]; }
};

class CGlyphRaster
{
public:
    CGlyphRaster();
    ~CGlyphRaster();
    CGlyphRaster(const CGlyphRaster&) = delete;
    CGlyphRaster& operator=(const CGlyphRaster&) = delete;

    // Opens a face file; false with `error` when it cannot be read.
    bool Open(const std::string& path, std::string& error);
    // Renders `codePoint` at `pixels` (the em size); a code point of 0 renders the missing-glyph box.
    bool Render(uint32_t codePoint, int32_t pixels, TRasterGlyph& out, std::string& error);
    // Ascender and descender (both positive, whole pixels) at an em size.
    bool LineMetrics(int32_t pixels, int32_t& ascent, int32_t& descent, std::string& error);

private:
    bool SetSize(int32_t pixels, std::string& error);

    void* m_library = nullptr;
    void* m_face = nullptr;
};
