// Bitmap fonts: a picture holding every glyph, made into one texture, and a record of 256 glyphs
// (one per byte of the Western code page) with their texture rectangle and metrics. The 37
// fonts of the game are described by the fixed table below; each is read from its key-value
// file under DATA/GRAPHICS/FONTS/ in one of two formats (0: a picture with glyph markers,
// 1: glyph rectangles). A font holds a reference to each of its two textures (the fonts share
// one placeholder). Measuring, wrapping and vertex building never touch the device; only
// DrawText draws. Readers report 0 or 1; nothing they are given
// (codes, rectangles, marker positions) makes them read outside the picture they hold.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Vertex2D.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CDevice3D;
class CGraphicsMgr;
class CKeyValueText;
struct TImage;
namespace Platform
{
class CRenderTexture;
}

inline constexpr int32_t kFontSlots = 37;
inline constexpr int32_t kDefaultFontSlot = 2;
inline constexpr const char* kFontFolder = "DATA/GRAPHICS/FONTS/";
// The pixel offset of the format-0 picture where the glyph of unknown characters lies.
inline constexpr int32_t kFormat0UnknownGlyphOffset = 21840;
inline constexpr int32_t kFormat0UnknownGlyphWidth = 5;

// One row of the font table.
struct TFontTableRow
{
    const char* file;
    const char* name;
    int32_t format;
};
extern const std::array<TFontTableRow, kFontSlots> kFontTable;

// The slot whose table name equals `name` ignoring case (null matches only null), or -1.
int32_t FindFontByName(const char* name);

struct TGlyph
{
    int32_t extra = 0;  // pixels added to the pen after the glyph's width
    float u = 0, v = 0; // texture coordinates of the top-left texel
    int32_t width = 0;  // glyph size in pixels
    int32_t height = 0;
    int32_t xOffset = 0; // left edge = pen - xOffset
    int32_t yOffset = 0; // from the glyph's top to the baseline
    uint8_t defined = 0; // the font defines this character
};

// One laid-out line of a wrapped text.
struct TTextLine
{
    int32_t x = 0, y = 0;
    int32_t length = 0; // characters of the line
    int32_t span = 0;   // characters of the source text the line used up (its separator included)
    std::string text;
};

// Reads a picture named by a font file (relative to the font folder) into an image; 0 or 1.
using TFontPictureReader = std::function<int(const char* file, TImage& picture)>;
// Reads only the size of such a picture; 0 or 1.
using TFontPictureSizer = std::function<int(const char* file, uint32_t& width, uint32_t& height)>;

class CFont
{
public:
    CFont();
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // Reads font `slot` of the table, completes it and, with a device, makes the PINKY fallback
    // texture, or takes a reference to `fallback` when given one (the fonts share a single
    // PINKY); 0 or 1. A format-0 font makes its glyph texture here; a format-1 font reads only
    // its picture's size (every check of the picture but the reading of its pixels) and makes
    // its texture when first asked for it. A font without device measures but draws nothing.
    int Load(int32_t slot, CDevice3D* device, Platform::CRenderTexture* fallback = nullptr);
    // Reads the glyphs of a parsed key-value file of `format` (0 or 1); the pictures come from
    // `reader`; `textureImage` receives the picture the texture is made from. 0 or 1.
    int Parse(int32_t format, const CKeyValueText& file, const TFontPictureReader& reader, TImage& textureImage);
    // Gives unknown characters the metrics of the first defined glyph and sums the font's
    // heights; 1 when no glyph is defined.
    int Complete();
    // Releases both textures.
    void ReleaseTextures();

    // Width (sum of width + extra) and height (ascent + descent + 1) of a text; with `offset`,
    // the first character's xOffset and the ascent. An empty text measures 0 x 1.
    void MeasureText(std::string_view text, int32_t& width, int32_t& height, TPointI* offset = nullptr) const;
    // The pixels covered by a text drawn with its pen at x and baseline y; (x, y, 1, 1) when empty.
    TScreenRect GetTextBox(std::string_view text, int32_t x, int32_t y) const;
    // Greedy word wrap to `maxWidth` pixels. A word wider than the width is cut where it passes
    // it (at least one character per line). Always at least one line.
    std::vector<TTextLine> WrapText(std::string_view text, int32_t maxWidth) const;
    // Draws at once (defined glyphs with the font texture, others with PINKY); the drawn width.
    int32_t DrawText(CGraphicsMgr& graphics, std::string_view text, int32_t x, int32_t y, uint32_t colour,
                     float scale) const;
    // Draws a text at scale 1 centred in a rectangle.
    void DrawTextCentred(CGraphicsMgr& graphics, const TScreenRect& rect, std::string_view text, uint32_t colour) const;
    // Appends four vertices per character (a text draw block's layout: scale 1, pen at x,
    // baseline y); undefined characters get the texture coordinate (0, 0).
    void BuildBlockVertices(std::string_view text, uint32_t colour, std::vector<TVertex2DTex>& out, int32_t x,
                            int32_t y) const;

    const TGlyph& Glyph(uint8_t code) const { return m_glyphs[code]; }
    TGlyph& Glyph(uint8_t code) { return m_glyphs[code]; }
    int32_t Slot() const { return m_slot; }
    // The glyph texture, made from the font's picture the first time it is asked for; null
    // without a device, after ReleaseTextures, or when the picture can no longer be read (said
    // once on stderr).
    Platform::CRenderTexture* Texture() const;
    Platform::CRenderTexture* FallbackTexture() const { return m_fallbackTexture; }
    uint32_t TextureWidth() const { return m_textureWidth; }
    uint32_t TextureHeight() const { return m_textureHeight; }
    int32_t RowHeight() const { return m_rowHeight; }
    int32_t SpaceAdvance() const { return m_spaceAdvance; }
    int32_t MaxHeight() const { return m_maxHeight; }
    int32_t LineHeight() const { return m_lineHeight; }
    int32_t MaxAscent() const { return m_maxAscent; }
    int32_t MaxDescent() const { return m_maxDescent; }
    int32_t MarginX() const { return m_marginX; }
    int32_t MarginY() const { return m_marginY; }
    // The colour DrawTextF draws this font in.
    uint32_t Colour() const { return m_colour; }
    // Sets the picture size the texture coordinates are fractions of (fonts built in code).
    void SetTextureSize(uint32_t width, uint32_t height);

private:
    int ParseRectangles(const CKeyValueText& file, const TFontPictureSizer& sizer);
    int ParseMarkedPicture(const CKeyValueText& file, const TFontPictureReader& reader, TImage& textureImage);
    // The advance a character adds when wrapping (width - xOffset + extra).
    int32_t WrapAdvance(uint8_t code) const;

    int32_t m_slot = -1;
    Platform::CRenderTexture* m_fallbackTexture = nullptr;
    // Made on first asking from m_picture with m_textureDevice, which is then let go.
    mutable Platform::CRenderTexture* m_texture = nullptr;
    mutable CDevice3D* m_textureDevice = nullptr;
    std::string m_picture; // a format-1 font's picture, in the font folder
    uint32_t m_textureWidth = 0, m_textureHeight = 0;
    std::array<TGlyph, 256> m_glyphs{};
    int32_t m_rowHeight = 0;
    int32_t m_spaceAdvance = -1;
    int32_t m_maxHeight = 0;
    int32_t m_lineHeight = 0;
    int32_t m_maxAscent = 0;
    int32_t m_maxDescent = 0;
    int32_t m_marginX = 0;
    int32_t m_marginY = 0;
    uint32_t m_colour = 0xFFFFFFFFu;
};
