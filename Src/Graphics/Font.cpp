/*
 * Loads bitmap fonts and measures, wraps and draws text with them. Load reads a font's key/value
 * text, and one of two parsers fills a glyph table indexed by character byte, either from listed
 * rectangles or from markers in the picture. Complete must follow the parser: it gives bytes
 * without a glyph a substitute and sets the line metrics. The measuring and drawing methods then
 * only read that table. DrawText builds textured quads from it and asks Texture for the font's
 * picture, which for rectangle fonts is created at the first request.
 */
#include "Graphics/Font.h"

#include "Base/DataFile.h"
#include "Base/TextHelpers.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Image.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <utility>

using namespace Platform;

// A row's index is the slot number that Load takes and FindFontByName returns, so reordering rows
// renumbers the fonts. The last number picks the parser: 0 for a marked picture, 1 for listed
// rectangles. The rows must fill all kFontSlots, as a row left out would give FindFontByName a
// null name to compare.
const std::array<TFontTableRow, kFontSlots> kFontTable = {{
    {"System8x14.ast", "FNT_SYSTEM", 0},   {"Mono7.ast", "FNT_MONO7", 1},         {"Mono9.ast", "FNT_MONO9", 1},
    {"Mono9s.ast", "FNT_MONO9S", 1},       {"Mono10.ast", "FNT_MONO10", 1},       {"Mono10b.ast", "FNT_MONO10B", 1},
    {"Mono11b.ast", "FNT_MONO11B", 1},     {"Mono12.ast", "FNT_MONO12", 1},       {"Mono12b.ast", "FNT_MONO12B", 1},
    {"Mono12s.ast", "FNT_MONO12s", 1},     {"Mono12bs.ast", "FNT_MONO12BS", 1},   {"Mono13.ast", "FNT_MONO13", 1},
    {"Mono13b.ast", "FNT_MONO13B", 1},     {"Mono14.ast", "FNT_MONO14", 1},       {"Mono14b.ast", "FNT_MONO14B", 1},
    {"Mono14s.ast", "FNT_MONO14S", 1},     {"Mono14bi.ast", "FNT_MONO14BI", 1},   {"Mono15.ast", "FNT_MONO15", 1},
    {"Mono15b.ast", "FNT_MONO15b", 1},     {"Mono16.ast", "FNT_MONO16", 1},       {"Mono16b.ast", "FNT_MONO16b", 1},
    {"Mono17.ast", "FNT_MONO17", 1},       {"Mono17b.ast", "FNT_MONO17b", 1},     {"Mono18.ast", "FNT_MONO18", 1},
    {"Mono18b.ast", "FNT_MONO18b", 1},     {"Mono19.ast", "FNT_MONO19", 1},       {"Mono19b.ast", "FNT_MONO19b", 1},
    {"Mono19bs.ast", "FNT_MONO19bs", 1},   {"Mono20.ast", "FNT_MONO20", 1},       {"Mono20b.ast", "FNT_MONO20b", 1},
    {"Mono24b.ast", "FNT_MONO24b", 1},     {"Mono28b.ast", "FNT_MONO28b", 1},     {"Mono32.ast", "FNT_MONO32", 1},
    {"Display15.ast", "FNT_DISPLAY15", 1}, {"Display17.ast", "FNT_DISPLAY17", 1}, {"Display18.ast", "FNT_DISPLAY18", 1},
    {"Display20.ast", "FNT_DISPLAY20", 1},
}};

namespace
{
// Markers and shadow are compared as whole ARGB values: a pixel of the same colour with another
// alpha counts as an ordinary glyph pixel.
constexpr uint32_t kStartMarker = 0xFF00FF00u;
constexpr uint32_t kEndMarker = 0xFFFF0000u;
constexpr uint32_t kShadow = 0xFF000000u;
// Glyph numbers are held to this size so that sums over long texts stay within 32 bits.
constexpr long kFieldLimit = 32767;
// Limits of a marked picture's rows and of the texture built from it.
constexpr int32_t kMaxRowHeight = 1024;
constexpr int32_t kMaxTextureSide = 4096;
// In texels: the texture coordinates of a quad are pulled inwards by this much on each side, so
// that sampling at its edges does not reach the neighbouring glyph.
constexpr float kTexelNudge = 0.01f;

// A decimal number of a font file, held within +-kFieldLimit; 0 when none.
int32_t ParseNumber(const char* text)
{
    // strtol stops at the first character that is no digit and returns the largest or smallest
    // long on overflow, which the clamp then brings into range: "12px" gives 12 and "99999" gives
    // 32767.
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int32_t>(std::clamp(value, -kFieldLimit, kFieldLimit));
}

// The value of `key` as a number; false when the key is absent.
bool FindNumber(const CKeyValueText& file, const char* key, int32_t& out)
{
    // An absent key leaves `out` untouched, so a caller's earlier value serves as the default.
    const int32_t at = file.Find(key);
    if (at < 0)
        return false;
    out = ParseNumber(file.Value(at));
    return true;
}

// The fields of a glyph line: its key and value split at the separators, empty fields skipped.
std::vector<std::string> SplitGlyphEntry(const char* key, const char* value)
{
    // Key "a" with value "(65,10,20,7,9,10,28)" gives eight fields, "a" to "28". Key and value are
    // split separately, so no field spans both. A key made only of separators gives no field,
    // which leaves such a line one short.
    static const char* const separators = "!&/()=*][{}<>|:,";
    std::vector<std::string> fields;
    for (const char* part : {key, value})
    {
        std::string field;
        for (const char* c = part; *c; ++c)
        {
            if (std::strchr(separators, *c))
            {
                if (!field.empty())
                    fields.push_back(std::move(field));
                // A moved-from string has an unspecified value; clearing it makes the next field
                // start empty.
                field.clear();
            }
            else
                field += *c;
        }
        if (!field.empty())
            fields.push_back(std::move(field));
    }
    return fields;
}

uint32_t Alpha(uint32_t argb)
{
    return argb >> 24;
}

// A glyph found between the markers of a format-0 picture: its first pixel (an index into the
// picture) and its width.
struct TMarkedGlyph
{
    int64_t offset;
    int32_t width;
};

// Gives the picture its drop shadow and lets every glyph narrower than `cell` take its shadow
// column (its end marker moves one pixel to the right).
void AddShadowAndWidenGlyphs(TImage& picture, int32_t cell)
{
    const int64_t w = picture.width, h = picture.height;
    auto at = [&](int64_t x, int64_t y) -> uint32_t& { return picture.pixels[static_cast<size_t>(y * w + x)]; };
    // Each visible glyph pixel darkens the pixel one right and one down if that is transparent.
    // Rows are visited downwards, so fresh shadow pixels are met later; skipping kShadow keeps
    // them from casting shadows of their own.
    for (int64_t y = 0; y + 1 < h; ++y)
        for (int64_t x = 0; x + 1 < w; ++x)
        {
            const uint32_t p = at(x, y);
            if (Alpha(p) != 0 && p != kStartMarker && p != kEndMarker && p != kShadow && Alpha(at(x + 1, y + 1)) == 0)
                at(x + 1, y + 1) = kShadow;
        }
    // An end marker stays only if its start marker is exactly cell - 1 columns to the left. With a
    // cell of 8 and a start at 10, an end at 17 stays, while an end at 15 moves to 16 and the
    // width grows from 6 to 7.
    std::vector<std::pair<int64_t, int64_t>> moves;
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x + 1 < w; ++x)
            if (at(x, y) == kEndMarker && (x - (cell - 1) < 0 || at(x - (cell - 1), y) != kStartMarker))
                moves.emplace_back(x, y);
    // Moving happens after the search because a marker moved during it would be met again one
    // column later and could be pushed further. The pixel to the right is overwritten, so the
    // picture needs a free column there.
    for (const auto& [x, y] : moves)
    {
        at(x, y) = 0;
        at(x + 1, y) = kEndMarker;
    }
}

// The glyphs between start and end markers, row by row; a marker row is followed by its
// `rowHeight` glyph rows before the next marker row is looked for.
std::vector<TMarkedGlyph> ScanMarkers(const TImage& picture, int32_t rowHeight)
{
    std::vector<TMarkedGlyph> glyphs;
    const int64_t w = picture.width, h = picture.height;
    auto at = [&](int64_t x, int64_t y) { return picture.pixels[static_cast<size_t>(y * w + x)]; };
    int64_t y = 0;
    while (y < h)
    {
        bool markerRow = false;
        for (int64_t x = 0; x < w; ++x)
        {
            if (at(x, y) != kStartMarker)
                continue;
            markerRow = true;
            int64_t end = x + 1;
            while (end < w && at(end, y) != kEndMarker)
                ++end;
            // A start marker without an end marker in its row yields no glyph, but the row still
            // counts as a marker row.
            if (end >= w)
                break;
            // The pixels start in the row below the marker, and the width includes both marker
            // columns. In a picture 100 wide, markers at 10 and 15 in row 2 give offset 310 and
            // width 6.
            glyphs.push_back({(y + 1) * w + x, static_cast<int32_t>(end - x + 1)});
            x = end;
        }
        // Skipping the glyph rows keeps marker-coloured pixels inside glyphs from being taken for
        // markers. Any other row advances the search by one.
        y += markerRow ? rowHeight + 1 : 1;
    }
    return glyphs;
}

// Copies a glyph's rows out of the picture; pixels outside the picture read as transparent and
// those outside the texture image are dropped.
void CopyGlyph(const TImage& picture, const TMarkedGlyph& glyph, int32_t rowHeight, TImage& texture, int32_t tx,
               int32_t ty)
{
    // The source is a linear index checked against the whole picture, not against its row, so a
    // fixed offset or a marker near the bottom edge cannot read past the pixels. Skipped pixels
    // keep what the texture image already holds. The target position must not be negative, as only
    // its far edges are checked.
    const int64_t pictureSize = static_cast<int64_t>(picture.pixels.size());
    for (int32_t r = 0; r < rowHeight; ++r)
        for (int32_t c = 0; c < glyph.width; ++c)
        {
            const int64_t source = glyph.offset + int64_t{r} * picture.width + c;
            const int64_t dx = int64_t{tx} + c, dy = int64_t{ty} + r;
            if (source < 0 || source >= pictureSize || dx >= texture.width || dy >= texture.height)
                continue;
            texture.pixels[static_cast<size_t>(dy * texture.width + dx)] = picture.pixels[static_cast<size_t>(source)];
        }
}

// The four vertices of a glyph quad, top-left first, clockwise.
void AppendQuad(std::vector<TVertex2DTex>& out, float left, float top, float right, float bottom, uint32_t colour,
                float u0, float v0, float u1, float v1)
{
    out.push_back({left, top, 0, 1, colour, u0, v0});
    out.push_back({right, top, 0, 1, colour, u1, v0});
    out.push_back({right, bottom, 0, 1, colour, u1, v1});
    out.push_back({left, bottom, 0, 1, colour, u0, v1});
}
} // namespace

// The slot of the table row with this name, compared without regard to case; -1 for null or an
// unknown name.
int32_t FindFontByName(const char* name)
{
    if (!name)
        return -1;
    for (int32_t slot = 0; slot < kFontSlots; ++slot)
        if (strcasecmp(kFontTable[static_cast<size_t>(slot)].name, name) == 0)
            return slot;
    return -1;
}

CFont::CFont() = default;

CFont::~CFont()
{
    ReleaseTextures();
}

// Gives back the font's references and nulls the pointers, so a second call does nothing.
// Forgetting the device as well stops a later Texture call from creating the picture's texture
// again.
void CFont::ReleaseTextures()
{
    m_textureDevice = nullptr;
    for (CRenderTexture** texture : {&m_texture, &m_fallbackTexture})
    {
        if (*texture)
            (*texture)->Release();
        *texture = nullptr;
    }
}

// Texture coordinates are fractions of this size. The parsers work them out once per glyph, so a
// change after parsing does not adjust the glyphs already stored.
void CFont::SetTextureSize(uint32_t width, uint32_t height)
{
    m_textureWidth = width;
    m_textureHeight = height;
}

// Returns 0 on success. The glyph table is filled and completed before any texture is made, so a
// bad text or picture fails the load without touching the device.
int CFont::Load(int32_t slot, CDevice3D* device, CRenderTexture* fallback)
{
    if (slot < 0 || slot >= kFontSlots)
        return 1;
    m_slot = slot;
    const TFontTableRow& row = kFontTable[static_cast<size_t>(slot)];
    CKeyValueText file;
    file.path = std::string(kFontFolder) + row.file;
    if (file.Load() != 0)
        return 1;
    file.Parse();
    TImage textureImage;
    if (row.format == 1)
    {
        // Rectangle fonts need only the picture's size to place their glyphs, so the pixels are
        // not read here; Texture reads them at the first drawing.
        const TFontPictureSizer sizer = [](const char* name, uint32_t& width, uint32_t& height)
        {
            const std::string path = std::string(kFontFolder) + name;
            return path.size() > kMaxDataPath ? 1 : TImage::ReadBmpSize(path.c_str(), width, height);
        };
        if (ParseRectangles(file, sizer) != 0 || Complete() != 0)
            return 1;
    }
    else
    {
        const TFontPictureReader reader = [](const char* name, TImage& picture)
        {
            const std::string path = std::string(kFontFolder) + name;
            return path.size() > kMaxDataPath ? 1 : picture.LoadBmp(path.c_str());
        };
        if (Parse(row.format, file, reader, textureImage) != 0 || Complete() != 0)
            return 1;
    }
    // Without a device the font can still measure and wrap text; it just has no textures.
    if (!device)
        return 0;
    if (row.format == 1)
        m_textureDevice = device;
    else if (device->CreateTextureFromImage(textureImage, &m_texture) != 0)
        return 1;
    // A shared fallback gets a reference of its own, which ReleaseTextures gives back. Without one
    // the font loads a picture itself, and a failure of that becomes the result of the load.
    if (fallback)
    {
        fallback->AddRef();
        m_fallbackTexture = fallback;
        return 0;
    }
    uint32_t w = 0, h = 0;
    return device->LoadBmpImage("DATA/GRAPHICS/PINKY.BMP", &w, &h, &m_fallbackTexture);
}

// Creates the texture of a rectangle font on first use. The device pointer is taken out before the
// attempt, so a failed read is reported once and not retried at each draw; callers then get null.
// The device must still exist at that first use.
CRenderTexture* CFont::Texture() const
{
    CDevice3D* device = std::exchange(m_textureDevice, nullptr);
    if (!device || m_texture)
        return m_texture;
    const std::string path = std::string(kFontFolder) + m_picture;
    TImage picture;
    // The glyphs were measured on the picture's size at load: a picture of another size now
    // would put them in the wrong places.
    if (picture.LoadBmp(path.c_str()) != 0 || picture.width != m_textureWidth || picture.height != m_textureHeight ||
        device->CreateTextureFromImage(picture, &m_texture) != 0)
        std::fprintf(stderr, "%s: the font's picture cannot be read any more; its text is not drawn\n", path.c_str());
    return m_texture;
}

int CFont::Parse(int32_t format, const CKeyValueText& file, const TFontPictureReader& reader, TImage& textureImage)
{
    if (format == 0)
        return ParseMarkedPicture(file, reader, textureImage);
    if (format != 1)
        return 1;
    // Adapts the picture reader to the size query of ParseRectangles. The whole picture stays in
    // `textureImage` for the caller, unlike the path Load takes for this format.
    const TFontPictureSizer sizer = [&reader, &textureImage](const char* name, uint32_t& width, uint32_t& height)
    {
        if (reader(name, textureImage) != 0)
            return 1;
        width = textureImage.width;
        height = textureImage.height;
        return 0;
    };
    return ParseRectangles(file, sizer);
}

// Fills glyphs from lines that follow Chars, each giving a code, a rectangle and an origin point.
// Without a Chars key it succeeds but defines nothing; Complete then fails if the table holds no
// defined glyph at all.
int CFont::ParseRectangles(const CKeyValueText& file, const TFontPictureSizer& sizer)
{
    FindNumber(file, "MargenX", m_marginX);
    FindNumber(file, "MargenY", m_marginY);
    const int32_t fileAt = file.Find("File");
    uint32_t width = 0, height = 0;
    if (fileAt < 0 || sizer(file.Value(fileAt), width, height) != 0 || width == 0 || height == 0)
        return 1;
    // Kept so that Texture can open the same picture later.
    m_picture = file.Value(fileAt);
    SetTextureSize(width, height);
    const int32_t chars = file.Find("Chars");
    if (chars < 0)
        return 0;
    const auto tw = static_cast<float>(m_textureWidth), th = static_cast<float>(m_textureHeight);
    for (int32_t i = chars + 1; i < file.Count(); ++i)
    {
        const std::vector<std::string> fields = SplitGlyphEntry(file.Key(i), file.Value(i));
        // The first field is ignored and the other seven are numbers: code, x, y, width, height,
        // origin x and origin y. Lines with any other number of fields are passed over.
        if (fields.size() != 8)
            continue;
        int32_t n[7];
        for (size_t f = 0; f < 7; ++f)
            n[f] = ParseNumber(fields[f + 1].c_str());
        const int32_t code = n[0], x = n[1], y = n[2], originX = n[5], originY = n[6];
        // Codes are bytes: anything outside 0..255 names no glyph of the font.
        if (code < 0 || code > 255)
            continue;
        // A code listed twice keeps the numbers of its last line.
        TGlyph& g = m_glyphs[static_cast<size_t>(code)];
        g.extra = m_marginX;
        g.u = static_cast<float>(x) / tw;
        g.v = static_cast<float>(y) / th;
        g.width = n[3];
        g.height = n[4];
        if (code != ' ')
        {
            // Takes one more column of the picture without changing width + extra: width 7 and
            // extra 1 become 8 and 0. A glyph that would then span the full texture width stays as
            // it is, and so does the space.
            if (int64_t{g.width} + 1 < int64_t{m_textureWidth})
            {
                ++g.width;
                --g.extra;
            }
            if (int64_t{g.height} + 1 < int64_t{m_textureHeight})
                ++g.height;
        }
        // Offsets lead from the rectangle's corner to the origin. With y 20 and origin y 28,
        // yOffset is 8, so text drawn at y 100 has this glyph's top at 92.
        g.xOffset = originX - x;
        g.yOffset = originY - y;
        g.defined = 1;
    }
    return 0;
}

// Cuts the glyphs out of a marked picture and packs them, row by row, into a new texture image.
// Every key it looks up except MargenY is required, and the sizes are checked before anything is
// allocated.
int CFont::ParseMarkedPicture(const CKeyValueText& file, const TFontPictureReader& reader, TImage& textureImage)
{
    int32_t cell = 0, texWidth = 0, texHeight = 0;
    FindNumber(file, "MargenY", m_marginY);
    const int32_t fileAt = file.Find("File"), charsAt = file.Find("Chars");
    if (fileAt < 0 || charsAt < 0 || !FindNumber(file, "Altura", m_rowHeight) || !FindNumber(file, "Anchura", cell) ||
        !FindNumber(file, "AnchuraTextura", texWidth) || !FindNumber(file, "AlturaTextura", texHeight))
        return 1;
    if (m_rowHeight < 1 || m_rowHeight > kMaxRowHeight || cell < 1 || texWidth < 1 || texWidth > kMaxTextureSide ||
        texHeight < 1 || texHeight > kMaxTextureSide)
        return 1;
    TImage picture;
    if (reader(file.Value(fileAt), picture) != 0 || picture.width == 0 || picture.height == 0)
        return 1;
    // Must come before the scan, which measures glyph widths from the moved end markers.
    AddShadowAndWidenGlyphs(picture, cell);
    std::vector<TMarkedGlyph> marked = ScanMarkers(picture, m_rowHeight);

    // Glyphs go to the characters of Chars in order; the glyph of unknown characters, at its
    // fixed offset, goes to code 0 (the end of Chars). It reads only what the picture holds.
    const auto* chars = reinterpret_cast<const uint8_t*>(file.Value(charsAt));
    // Pairs characters with glyphs up to the shorter of the two lists: 90 characters and 80
    // markers give 80 pairs. Surplus characters are left for Complete to fill.
    const size_t charCount = std::min(std::strlen(file.Value(charsAt)), marked.size());
    marked.resize(charCount);
    marked.push_back({kFormat0UnknownGlyphOffset, kFormat0UnknownGlyphWidth});

    textureImage.Allocate(static_cast<uint32_t>(texWidth), static_cast<uint32_t>(texHeight), 0);
    SetTextureSize(textureImage.width, textureImage.height);
    int32_t x = 0, y = 0;
    for (size_t i = 0; i < marked.size(); ++i)
    {
        const TMarkedGlyph& glyph = marked[i];
        // Starts a new row when the glyph does not fit. At x 0 it stays, since a glyph wider than
        // the texture would fit no better one row down; CopyGlyph drops what sticks out.
        if (x > 0 && int64_t{x} + glyph.width > texWidth)
        {
            x = 0;
            y += m_rowHeight;
        }
        TGlyph& g = m_glyphs[i < charCount ? chars[i] : 0];
        g.u = static_cast<float>(x) / static_cast<float>(texWidth);
        g.v = static_cast<float>(y) / static_cast<float>(texHeight);
        g.width = glyph.width;
        g.height = m_rowHeight;
        // Centres the glyph in its cell. With cell 8 and width 5, xOffset is -1 and extra is 2;
        // drawing starts one pixel to the right, and the pen moves 5 + 1 + 2 = 8, the full cell.
        g.xOffset = -((cell - glyph.width) / 2);
        g.yOffset = 0;
        g.extra = cell - ((cell - glyph.width) >> 1) - glyph.width;
        g.defined = 1;
        CopyGlyph(picture, glyph, m_rowHeight, textureImage, x, y);
        // The limit is at least texWidth, so holding x to it still forces a new row for the next
        // glyph.
        x = static_cast<int32_t>(std::min<int64_t>(int64_t{x} + glyph.width, kMaxTextureSide));
    }
    const TGlyph& a = m_glyphs['A'];
    m_spaceAdvance = a.extra + a.width;
    return 0;
}

// Must run once the parser is done and before text is measured. Fails when no glyph is defined.
int CFont::Complete()
{
    // Code 0 supplies the substitute glyph; when the font gives none, the first defined glyph
    // takes that role.
    if (!m_glyphs[0].defined)
    {
        const auto first = std::find_if(m_glyphs.begin(), m_glyphs.end(), [](const TGlyph& g) { return g.defined; });
        if (first == m_glyphs.end())
            return 1;
        m_glyphs[0] = *first;
    }
    // Clearing the flag before copying marks code 0 and every copy as undefined. DrawText relies
    // on this to send them to the fallback texture, and the metrics below leave them out.
    m_glyphs[0].defined = 0;
    for (TGlyph& g : m_glyphs)
        if (!g.defined)
            g = m_glyphs[0];
    m_maxHeight = m_maxAscent = m_maxDescent = 0;
    for (const TGlyph& g : m_glyphs)
    {
        if (!g.defined)
            continue;
        m_maxHeight = std::max(m_maxHeight, g.height);
        m_maxAscent = std::max(m_maxAscent, g.yOffset);
        // The origin's own row counts as neither ascent nor descent: height 10 with yOffset 8
        // gives ascent 8 and descent 1.
        m_maxDescent = std::max(m_maxDescent, g.height - g.yOffset - 1);
    }
    m_lineHeight = m_marginY + m_maxHeight;
    return 0;
}

// Adds up the glyphs' width and extra and takes the tallest reach above and below the origin row.
// `offset`, when given, receives the first glyph's xOffset and the ascent. Empty text measures 0
// by 1.
void CFont::MeasureText(std::string_view text, int32_t& width, int32_t& height, TPointI* offset) const
{
    int32_t ascent = 0, descent = 0;
    width = 0;
    for (const char c : text)
    {
        // The cast matters where char is signed: a byte above 127 would otherwise become a
        // negative index.
        const TGlyph& g = m_glyphs[static_cast<uint8_t>(c)];
        width += g.width + g.extra;
        ascent = std::max(ascent, g.yOffset);
        descent = std::max(descent, g.height - g.yOffset - 1);
    }
    height = ascent + descent + 1;
    if (offset)
    {
        offset->x = text.empty() ? 0 : m_glyphs[static_cast<uint8_t>(text[0])].xOffset;
        offset->y = ascent;
    }
}

TScreenRect CFont::GetTextBox(std::string_view text, int32_t x, int32_t y) const
{
    // The box grows from the starting point and so contains it even if no glyph touches it; empty
    // text gives a box of 1 by 1. The pen steps as in DrawText at scale 1.
    int32_t left = x, right = x, top = y, bottom = y, pen = x;
    for (const char c : text)
    {
        const TGlyph& g = m_glyphs[static_cast<uint8_t>(c)];
        left = std::min(left, pen - g.xOffset);
        right = std::max(right, pen + g.width - g.xOffset);
        top = std::min(top, y - g.yOffset);
        bottom = std::max(bottom, y + g.height - g.yOffset);
        pen += g.extra + g.width - g.xOffset;
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

// The distance the pen moves for one character in DrawText at scale 1. WrapText sums it in 64
// bits.
int32_t CFont::WrapAdvance(uint8_t code) const
{
    const TGlyph& g = m_glyphs[code];
    return g.width - g.xOffset + g.extra;
}

// Breaks greedily at spaces; a line break character is measured like any other byte. There is at
// least one line, even for empty text.
std::vector<TTextLine> CFont::WrapText(std::string_view text, int32_t maxWidth) const
{
    std::vector<TTextLine> lines;
    int32_t y = 0;
    size_t lineStart = 0, wordStart = 0;
    int64_t width = 0;
    // Ends the current line at `end` and begins the next at `next`. `length` counts the line's own
    // characters while `span` also counts a dropped space, so the spans of all lines add up to the
    // text's length.
    auto cut = [&](size_t end, size_t next)
    {
        TTextLine line;
        line.text.assign(text.substr(lineStart, end - lineStart));
        line.length = static_cast<int32_t>(line.text.size());
        line.span = static_cast<int32_t>(next - lineStart);
        line.y = y;
        int32_t w = 0, h = 0;
        MeasureText(line.text, w, h);
        y += h;
        lines.push_back(std::move(line));
        lineStart = wordStart = next;
    };
    auto widthOf = [&](size_t from, size_t to)
    {
        int64_t sum = 0;
        for (size_t k = from; k < to; ++k)
            sum += WrapAdvance(static_cast<uint8_t>(text[k]));
        return sum;
    };
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = static_cast<uint8_t>(text[i]);
        const int32_t advance = WrapAdvance(c);
        width += advance;
        if (width > maxWidth)
        {
            // With 10 per character and a limit of 50, "hello world" reaches 60 at the space. The
            // word itself fits, so the line is "hello" with length 5 and span 6.
            if (c == ' ' && (width - advance <= maxWidth || wordStart == lineStart))
            {
                // The word fits without its trailing space (or stands alone): cut after it.
                cut(i, i + 1);
                width = 0;
                continue;
            }
            if (wordStart > lineStart)
            {
                // Cut before the current word; the space before it is the separator.
                cut(wordStart - 1, wordStart);
                // The part of the word already passed now belongs to the new line. With a limit of
                // 70, "hello world" overflows at the "o" of "world", and the new line starts with
                // the 20 of "wo".
                width = widthOf(lineStart, i + 1);
            }
            if (width > maxWidth && c != ' ' && wordStart == lineStart)
            {
                // A word wider than the line: cut it where it passes the width.
                if (i > lineStart)
                {
                    // The current character opens the next line, so its advance is already
                    // counted: "abcde" at 10 each with a limit of 30 gives "abc" and "de".
                    cut(i, i);
                    width = advance;
                }
                else
                {
                    // A single character wider than the limit gets a line of its own; cutting
                    // before it would give an empty line.
                    cut(i + 1, i + 1);
                    width = 0;
                    continue;
                }
            }
        }
        if (c == ' ')
            wordStart = i + 1;
    }
    // Adds the rest, which is empty when the last cut fell at the end of the text.
    cut(text.size(), text.size());
    return lines;
}

// Appends four vertices for each byte of the text to `out` without clearing it, so several texts
// can share one list.
void CFont::BuildBlockVertices(std::string_view text, uint32_t colour, std::vector<TVertex2DTex>& out, int32_t x,
                               int32_t y) const
{
    // The lower bound of 1 avoids a division by zero in a font whose texture size was never set.
    const float nu = kTexelNudge / static_cast<float>(std::max(m_textureWidth, 1u));
    const float nv = kTexelNudge / static_cast<float>(std::max(m_textureHeight, 1u));
    const float tw = static_cast<float>(std::max(m_textureWidth, 1u));
    const float th = static_cast<float>(std::max(m_textureHeight, 1u));
    int32_t pen = x;
    for (const char c : text)
    {
        const TGlyph& g = m_glyphs[static_cast<uint8_t>(c)];
        const int32_t left = pen - g.xOffset, top = y - g.yOffset;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        // Undefined glyphs keep their quad, with all texture coordinates at 0, so the vertex count
        // stays four per byte.
        if (g.defined)
        {
            u0 = g.u + nu;
            v0 = g.v + nv;
            u1 = g.u + static_cast<float>(g.width) / tw - nu;
            v1 = g.v + static_cast<float>(g.height) / th - nv;
        }
        AppendQuad(out, static_cast<float>(left), static_cast<float>(top), static_cast<float>(left + g.width),
                   static_cast<float>(top + g.height), colour, u0, v0, u1, v1);
        pen = left + g.extra + g.width;
    }
}

// Draws the text with its origin row at `y` and returns how far the pen moved, cut to whole
// pixels. The pen is worked out before the device is consulted, so the result is the same when
// nothing can be drawn.
int32_t CFont::DrawText(CGraphicsMgr& graphics, std::string_view text, int32_t x, int32_t y, uint32_t colour,
                        float scale) const
{
    const float tw = static_cast<float>(std::max(m_textureWidth, 1u));
    const float th = static_cast<float>(std::max(m_textureHeight, 1u));
    const float nu = kTexelNudge / tw, nv = kTexelNudge / th;
    // Sorting the glyphs by texture needs at most two draw calls per text, whatever the order of
    // the characters.
    std::vector<TVertex2DTex> lists[2]; // defined glyphs, then the others
    float pen = static_cast<float>(x);
    for (const char c : text)
    {
        const TGlyph& g = m_glyphs[static_cast<uint8_t>(c)];
        const float left = pen - static_cast<float>(g.xOffset), top = static_cast<float>(y - g.yOffset);
        AppendQuad(lists[g.defined ? 0 : 1], left, top, left + static_cast<float>(g.width) * scale,
                   top + static_cast<float>(g.height) * scale, colour, g.u + nu, g.v + nv,
                   g.u + static_cast<float>(g.width) / tw - nu, g.v + static_cast<float>(g.height) / th - nv);
        pen = left + static_cast<float>(g.extra + g.width) * scale;
    }
    CDevice3D& device = graphics.Device();
    if (device.Render())
    {
        // This is where a rectangle font's picture gets loaded. A list whose texture is null is
        // left undrawn, and the other one is still drawn.
        CRenderTexture* textures[2] = {Texture(), m_fallbackTexture};
        for (int list = 0; list < 2; ++list)
        {
            const std::vector<TVertex2DTex>& vertices = lists[list];
            if (vertices.empty() || !textures[list])
                continue;
            CRenderVertexBuffer* vb = nullptr;
            if (device.CreateDynamicVB(&vb, static_cast<uint32_t>(vertices.size()), sizeof(TVertex2DTex),
                                       kVertex2DTexFormat, vertices.data()) == 0 &&
                device.SetTexture(0, textures[list]) == 0 && device.SetMaterialColor(1.0f) == 0)
            {
                device.SetSamplerFiltering(0, false);
                graphics.DrawQuads(vb, sizeof(TVertex2DTex), static_cast<uint32_t>(vertices.size() / 4),
                                   kVertex2DTexFormat);
            }
            // Released on failure too, since the buffer may exist although a later step failed.
            if (vb)
                vb->Release();
        }
    }
    return static_cast<int32_t>(pen) - x;
}

void CFont::DrawTextCentred(CGraphicsMgr& graphics, const TScreenRect& rect, std::string_view text,
                            uint32_t colour) const
{
    int32_t w = 0, h = 0;
    TPointI offset;
    MeasureText(text, w, h, &offset);
    // DrawText expects the origin row, so the ascent is added to the top of the centred text. In a
    // rectangle 20 high, text of height 10 and ascent 8 gets y = 10 - 5 + 8 = 13, and its tallest
    // glyph starts at row 5.
    DrawText(graphics, text, rect.x + rect.w / 2 - w / 2 - offset.x, rect.y + rect.h / 2 - h / 2 + offset.y, colour,
             1.0f);
}
