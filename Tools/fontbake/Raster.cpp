/*
 * Renders single characters of a font face into 8-bit coverage bitmaps through FreeType. The
 * library starts with the object, and a face must be opened before metrics or glyphs can be had.
 * Both of those set the pixel size on the shared face first, so calls may mix sizes freely.
 * Failures return false with a text in error.
 */
#include "Raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
FT_Library Library(void* p)
{
    return static_cast<FT_Library>(p);
}
FT_Face Face(void* p)
{
    return static_cast<FT_Face>(p);
}
} // namespace

CGlyphRaster::CGlyphRaster()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0)
        m_library = library;
}

CGlyphRaster::~CGlyphRaster()
{
    // The face goes first, because ending the library also frees its faces.
    if (m_face)
        FT_Done_Face(Face(m_face));
    if (m_library)
        FT_Done_FreeType(Library(m_library));
}

bool CGlyphRaster::Open(const std::string& path, std::string& error)
{
    if (!m_library)
    {
        error = "FreeType could not start";
        return false;
    }
    if (m_face)
        FT_Done_Face(Face(m_face));
    // Cleared before loading, so that a failed open leaves no freed handle behind for the
    // destructor.
    m_face = nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(Library(m_library), path.c_str(), 0, &face) != 0)
    {
        error = "cannot read the face " + path;
        return false;
    }
    m_face = face;
    return true;
}

bool CGlyphRaster::SetSize(int32_t pixels, std::string& error)
{
    if (!m_face || FT_Set_Pixel_Sizes(Face(m_face), 0, static_cast<FT_UInt>(pixels)) != 0)
    {
        error = "cannot set the size " + std::to_string(pixels);
        return false;
    }
    return true;
}

bool CGlyphRaster::LineMetrics(int32_t pixels, int32_t& ascent, int32_t& descent, std::string& error)
{
    if (!SetSize(pixels, error))
        return false;
    const FT_Size_Metrics& m = Face(m_face)->size->metrics;
    // Metrics are in 1/64 pixel and round up: 705 gives (705 + 63) >> 6 = 12. The descender is
    // negative below the baseline, hence the sign change.
    ascent = static_cast<int32_t>((m.ascender + 63) >> 6);
    descent = static_cast<int32_t>((-m.descender + 63) >> 6);
    return true;
}

bool CGlyphRaster::Render(uint32_t codePoint, int32_t pixels, TRasterGlyph& out, std::string& error)
{
    if (!SetSize(pixels, error))
        return false;
    FT_Face face = Face(m_face);
    // Index 0 is the missing-glyph box, which characters the face lacks also get.
    const FT_UInt index = codePoint ? FT_Get_Char_Index(face, codePoint) : 0;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
    {
        error = "cannot render the code point " + std::to_string(codePoint);
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.width = static_cast<int32_t>(bitmap.width);
    out.rows = static_cast<int32_t>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    out.coverage.assign(static_cast<size_t>(out.width) * out.rows, 0);
    // Copied because the next load reuses the slot; pitch, the byte step between rows, can exceed
    // the width.
    for (int32_t y = 0; y < out.rows; ++y)
        for (int32_t x = 0; x < out.width; ++x)
            out.coverage[static_cast<size_t>(y) * out.width + x] = bitmap.buffer[y * bitmap.pitch + x];
    return true;
}
