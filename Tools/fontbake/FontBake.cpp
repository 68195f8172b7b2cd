// Bakes every font of the game's font table from the DejaVu faces into the game's own font
// files under DATA/GRAPHICS/FONTS/: for each, its key-value description (.ast), its glyph
// picture (24-bit BMP, white) and the picture's _Mask.bmp (the glyphs' coverage as alpha).
// The glyphs are the 256 bytes of the Western code page as the window turns typed text into
// them; bytes the page leaves empty get no glyph, and code 0 is the face's missing-glyph box.
// File names give the style: "Mono12bs" is 12 pixels, bold, small caps; "bi" is bold italic;
// "Display" fonts use the serif face. The system font (format 0) is a picture of 8 x 14 cells
// with green and red glyph markers, its unknown-character glyph at its fixed pixel offset.
#include "Graphics/Font.h"
#include "Graphics/ImageCodecs.h"
#include "Platform/Window.h"
#include "Raster.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kMarginX = 1, kMarginY = 2;
constexpr int32_t kGap = 2; // empty texels around each glyph rectangle
constexpr float kSmallCapsScale = 0.8f;

struct TStyle
{
    std::string family;
    int32_t pixels = 0;
    bool bold = false, italic = false, smallCaps = false;
};

// "Mono12bs.ast" -> Mono, 12, bold, small caps.
bool ParseStyle(const std::string& file, TStyle& style)
{
    const std::string stem = file.substr(0, file.find('.'));
    size_t i = 0;
    while (i < stem.size() && std::isalpha(static_cast<unsigned char>(stem[i])))
        ++i;
    size_t j = i;
    while (j < stem.size() && std::isdigit(static_cast<unsigned char>(stem[j])))
        ++j;
    if (i == 0 || j == i)
        return false;
    style.family = stem.substr(0, i);
    style.pixels = std::stoi(stem.substr(i, j - i));
    for (const char c : stem.substr(j))
    {
        if (c == 'b')
            style.bold = true;
        else if (c == 'i')
            style.italic = true;
        else if (c == 's')
            style.smallCaps = true;
        else
            return false;
    }
    return true;
}

std::string FaceFile(const TStyle& style)
{
    if (style.family == "Display")
        return style.bold ? "DejaVuSerif-Bold.ttf" : "DejaVuSerif.ttf";
    if (style.bold)
        return style.italic ? "DejaVuSans-BoldOblique.ttf" : "DejaVuSans-Bold.ttf";
    return style.italic ? "DejaVuSans-Oblique.ttf" : "DejaVuSans.ttf";
}

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The code point of every byte of the Western code page, exactly as the window maps typed
// text to bytes; 0 for control bytes and bytes the page leaves empty.
std::array<uint32_t, 256> WesternCodePoints()
{
    std::array<uint32_t, 256> points{};
    for (uint32_t cp = 0x20; cp < 0x3000; ++cp)
    {
        if (cp == 0x7F)
            continue;
        std::string utf8;
        AppendUtf8(utf8, cp);
        const std::string western = Platform::Utf8ToWestern(utf8);
        if (western.size() == 1)
            points[static_cast<uint8_t>(western[0])] = cp;
    }
    return points;
}

// The capital of a lower-case letter of the page, else 0.
uint32_t CapitalOf(uint32_t cp)
{
    if ((cp >= 'a' && cp <= 'z') || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7))
        return cp - 0x20;
    switch (cp)
    {
    case 0x161: // s caron
    case 0x17E: // z caron
    case 0x153: // oe
        return cp - 1;
    case 0xFF:
        return 0x178;
    default:
        return 0;
    }
}

bool WriteWhole(const std::string& path, const void* bytes, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// The picture (white, as the glyphs are tinted when drawn) and its mask from coverage.
bool WritePicture(const std::string& folder, const std::string& stem, const TDecodedImage& colour,
                  const std::vector<uint8_t>& alpha)
{
    TDecodedImage mask{colour.width, colour.height, std::vector<uint32_t>(alpha.size())};
    for (size_t i = 0; i < alpha.size(); ++i)
        mask.pixels[i] = 0xFF000000u | alpha[i] * 0x010101u;
    const std::vector<uint8_t> bmp = EncodeBmp24(colour), maskBmp = EncodeBmp24(mask);
    return WriteWhole(folder + "/" + stem + ".bmp", bmp.data(), bmp.size()) &&
           WriteWhole(folder + "/" + stem + "_Mask.bmp", maskBmp.data(), maskBmp.size());
}

uint32_t NextPowerOfTwoSide(uint32_t side)
{
    uint32_t p = 1;
    while (p < side)
        p <<= 1;
    return p;
}

struct TBakedGlyph
{
    int32_t code;
    TRasterGlyph raster;
    int32_t x = 0, y = 0, width = 0, xOffset = 0;
};

// A font of glyph rectangles: every glyph a rectangle of the full line height whose width
// carries the glyph's advance (width + margin - left offset).
bool BakeRectangles(const std::string& faces, const std::string& out, const std::string& stem, const TStyle& style,
                    const std::array<uint32_t, 256>& western, std::string& error)
{
    CGlyphRaster raster;
    int32_t ascent = 0, descent = 0;
    if (!raster.Open(faces + "/" + FaceFile(style), error) || !raster.LineMetrics(style.pixels, ascent, descent, error))
        return false;
    const int32_t height = ascent + descent;
    const int32_t smallPixels = std::max(1, static_cast<int32_t>(static_cast<float>(style.pixels) * kSmallCapsScale));
    std::vector<TBakedGlyph> glyphs;
    for (int32_t code = 0; code < 256; ++code)
    {
        const uint32_t cp = western[static_cast<size_t>(code)];
        if (code != 0 && cp == 0)
            continue;
        TBakedGlyph g{code, {}};
        const uint32_t capital = style.smallCaps ? CapitalOf(cp) : 0;
        if (!raster.Render(capital ? capital : cp, capital ? smallPixels : style.pixels, g.raster, error))
            return false;
        const int32_t minLeft = std::min(0, g.raster.left);
        g.xOffset = -minLeft;
        g.width = std::max({1, g.raster.advance - kMarginX + g.xOffset, g.raster.left - minLeft + g.raster.width});
        glyphs.push_back(std::move(g));
    }
    const uint32_t pictureWidth = style.pixels <= 11 ? 256 : style.pixels <= 22 ? 512 : 1024;
    int32_t x = kGap, y = kGap;
    for (TBakedGlyph& g : glyphs)
    {
        if (x + g.width + kGap > static_cast<int32_t>(pictureWidth))
        {
            x = kGap;
            y += height + kGap;
        }
        g.x = x;
        g.y = y;
        x += g.width + kGap;
    }
    const uint32_t pictureHeight = NextPowerOfTwoSide(static_cast<uint32_t>(y + height + kGap));
    TDecodedImage colour{pictureWidth, pictureHeight,
                         std::vector<uint32_t>(size_t{pictureWidth} * pictureHeight, 0xFFFFFFFFu)};
    std::vector<uint8_t> alpha(colour.pixels.size(), 0);
    std::string text =
        "// " + stem + ": the DejaVu face " + FaceFile(style) + " at " + std::to_string(style.pixels) + " pixels" +
        (style.smallCaps ? ", small capitals" : "") +
        ".\r\n// Glyph lines: code, x, y, width, height, origin x, origin y (pixels of the picture).\r\n";
    text += "*File " + stem + ".bmp\r\n*MargenX " + std::to_string(kMarginX) + "\r\n*MargenY " +
            std::to_string(kMarginY) + "\r\n*Chars\r\n";
    for (const TBakedGlyph& g : glyphs)
    {
        const int32_t penX = g.x + g.xOffset, baseline = g.y + ascent;
        for (int32_t r = 0; r < g.raster.rows; ++r)
            for (int32_t c = 0; c < g.raster.width; ++c)
            {
                const int32_t px = penX + g.raster.left + c, py = baseline - g.raster.top + r;
                if (px < g.x || px >= g.x + g.width || py < g.y || py >= g.y + height)
                    continue;
                alpha[static_cast<size_t>(py) * pictureWidth + static_cast<size_t>(px)] = g.raster.At(c, r);
            }
        text += "*G " + std::to_string(g.code) + "," + std::to_string(g.x) + "," + std::to_string(g.y) + "," +
                std::to_string(g.width) + "," + std::to_string(height) + "," + std::to_string(penX) + "," +
                std::to_string(baseline) + "\r\n";
    }
    if (!WritePicture(out, stem, colour, alpha) || !WriteWhole(out + "/" + stem + ".ast", text.data(), text.size()))
    {
        error = "cannot write " + stem + " into " + out;
        return false;
    }
    return true;
}

// The system font: one row of green (start) and red (end) markers above each line of glyphs
// cut from 8 x 14 cells, and the box of unknown characters at its fixed offset.
bool BakeMarkedPicture(const std::string& faces, const std::string& out, const std::string& stem,
                       const std::array<uint32_t, 256>& western, std::string& error)
{
    constexpr int32_t kCell = 8, kRows = 14, kBaseline = 11, kPixels = 12;
    constexpr int32_t kPerLine = 24, kStride = 10, kWidth = kPerLine * kStride;
    constexpr int32_t kBoxX = kFormat0UnknownGlyphOffset % kWidth, kBoxY = kFormat0UnknownGlyphOffset / kWidth;
    constexpr int32_t kLinesAbove = kBoxY / (kRows + 1); // lines of glyphs above the box
    constexpr int32_t kLinesBelowTop = kBoxY + kRows + 1;
    static_assert(kBoxX + kFormat0UnknownGlyphWidth <= kWidth);

    CGlyphRaster raster;
    if (!raster.Open(faces + "/DejaVuSansMono.ttf", error))
        return false;
    std::string chars;
    for (int32_t code = 0x20; code < 256; ++code)
        if (western[static_cast<size_t>(code)] != 0)
            chars += static_cast<char>(code);
    const int32_t lines = (static_cast<int32_t>(chars.size()) + kPerLine - 1) / kPerLine;
    const int32_t height = kLinesBelowTop + (lines - kLinesAbove) * (kRows + 1);
    TDecodedImage colour{kWidth, static_cast<uint32_t>(height),
                         std::vector<uint32_t>(static_cast<size_t>(kWidth) * height, 0)};
    std::vector<uint8_t> alpha(colour.pixels.size(), 0);
    auto put = [&](int32_t x, int32_t y, uint32_t rgb, uint8_t a)
    {
        const size_t at = static_cast<size_t>(y) * kWidth + static_cast<size_t>(x);
        colour.pixels[at] = 0xFF000000u | rgb;
        alpha[at] = a;
    };
    for (size_t i = 0; i < chars.size(); ++i)
    {
        TRasterGlyph g;
        if (!raster.Render(western[static_cast<uint8_t>(chars[i])], kPixels, g, error))
            return false;
        // The glyph in its cell, then its inked columns.
        uint8_t cell[kRows][kCell] = {};
        const int32_t pen = (kCell - g.advance) / 2;
        int32_t first = kCell, last = -1;
        for (int32_t r = 0; r < g.rows; ++r)
            for (int32_t c = 0; c < g.width; ++c)
            {
                const int32_t cx = pen + g.left + c, cy = kBaseline - g.top + r;
                if (cx < 0 || cx >= kCell || cy < 0 || cy >= kRows || g.At(c, r) == 0)
                    continue;
                cell[cy][cx] = g.At(c, r);
                first = std::min(first, cx);
                last = std::max(last, cx);
            }
        if (last < 0)
        {
            first = 2;
            last = 5;
        }
        last = std::max(last, first + 1);
        const auto line = static_cast<int32_t>(i) / kPerLine;
        const int32_t top =
            line < kLinesAbove ? line * (kRows + 1) : kLinesBelowTop + (line - kLinesAbove) * (kRows + 1);
        const int32_t x = (static_cast<int32_t>(i) % kPerLine) * kStride;
        put(x, top, 0x00FF00u, 255);
        put(x + last - first, top, 0xFF0000u, 255);
        for (int32_t r = 0; r < kRows; ++r)
            for (int32_t c = first; c <= last; ++c)
                if (cell[r][c])
                    put(x + c - first, top + 1 + r, 0xFFFFFFu, cell[r][c]);
    }
    for (int32_t r = 2; r < kRows - 2; ++r)
        for (int32_t c = 0; c < kFormat0UnknownGlyphWidth; ++c)
            if (r == 2 || r == kRows - 3 || c == 0 || c == kFormat0UnknownGlyphWidth - 1)
                put(kBoxX + c, kBoxY + r, 0xFFFFFFu, 255);
    std::string text = "// " + stem +
                       ": 8 x 14 cells from DejaVu Sans Mono at 12 pixels. In the picture a green\r\n"
                       "// pixel starts a glyph and a red one ends it, on the row above its 14 rows.\r\n";
    text += "*File " + stem + ".bmp\r\n*Altura " + std::to_string(kRows) + "\r\n*Anchura " + std::to_string(kCell) +
            "\r\n*MargenY " + std::to_string(kMarginY) + "\r\n*AnchuraTextura 256\r\n*AlturaTextura 128\r\n*Chars " +
            chars + "\r\n";
    if (!WritePicture(out, stem, colour, alpha) || !WriteWhole(out + "/" + stem + ".ast", text.data(), text.size()))
    {
        error = "cannot write " + stem + " into " + out;
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: fontbake FACE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string faces = argv[1], out = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    const std::array<uint32_t, 256> western = WesternCodePoints();
    for (const TFontTableRow& row : kFontTable)
    {
        const std::string file = row.file;
        const std::string stem = file.substr(0, file.find('.'));
        std::string error;
        TStyle style;
        bool ok = false;
        if (row.format == 0)
            ok = BakeMarkedPicture(faces, out, stem, western, error);
        else if (ParseStyle(file, style))
            ok = BakeRectangles(faces, out, stem, style, western, error);
        else
            error = "no style in the name " + file;
        if (!ok)
        {
            std::fprintf(stderr, "fontbake: %s: %s\n", file.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
