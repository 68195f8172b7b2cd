// Paints the pictures shown before the game runs and behind the front-end screens: the start-up
// image and the loading-screen backgrounds of both sides, 24-bit BMP files of 1280 x 720; the
// front-end backdrop, 1920 x 1080 (FRONTEND/Backdrop.bmp), the sides' victory backgrounds,
// 960 x 540 (FRONTEND/BackdropAllies.bmp, BackdropAxis.bmp); and the title lettering with its alpha
// (FRONTEND/Title.bmp and Title_Mask.bmp) that the screens lay over the backdrop. Each landscape
// is a winter scene at dusk (layered ridges, snow fields, pine forests, falling snow); the
// start-up and loading pictures carry the title, the loading backgrounds are tinted toward their
// side's colour (Allied olive, Axis field grey) and keep the bottom band dark for the progress
// bar and the tip. Everything comes from fixed seeds, so the same pictures are made every time.
//   screenart OUTPUT_FOLDER TITLE_FONT.ttf
#include "Base/DataFile.h"
#include "Graphics/ImageCodecs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kScale = 2; // painted at twice the size, then averaged down for smooth edges

struct TRgb
{
    float r = 0, g = 0, b = 0;
};

TRgb Hex(uint32_t v)
{
    return {static_cast<float>((v >> 16) & 255) / 255.0f, static_cast<float>((v >> 8) & 255) / 255.0f,
            static_cast<float>(v & 255) / 255.0f};
}

TRgb Mix(TRgb a, TRgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float Smooth(float e0, float e1, float x)
{
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Value noise over a hashed lattice, and its sum over octaves.
float Hash(int x, int seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(seed) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float Noise1(float x, int seed)
{
    const int i = static_cast<int>(std::floor(x));
    const float f = x - static_cast<float>(i);
    const float t = f * f * (3.0f - 2.0f * f);
    return Hash(i, seed) + (Hash(i + 1, seed) - Hash(i, seed)) * t;
}

float Ridge(float x, int seed, int octaves)
{
    float sum = 0, amplitude = 0.5f, frequency = 1.0f;
    for (int o = 0; o < octaves; ++o)
    {
        sum += amplitude * (Noise1(x * frequency, seed + o * 17) - 0.5f);
        amplitude *= 0.5f;
        frequency *= 2.1f;
    }
    return sum;
}

// A picture being painted at kScale times its size; its coverage is kept for pictures with alpha.
struct TCanvas
{
    TCanvas(int width, int height)
        : w(width * kScale), h(height * kScale), pixels(static_cast<size_t>(w) * h),
          coverage(static_cast<size_t>(w) * h, 1.0f)
    {
    }

    int w, h;
    // Lengths in 1280-pixel-wide units become pixels of this picture by this factor.
    float unit() const { return static_cast<float>(w) / (1280.0f * kScale); }
    std::vector<TRgb> pixels;
    std::vector<float> coverage;

    TRgb& At(int x, int y) { return pixels[static_cast<size_t>(y) * w + static_cast<size_t>(x)]; }
    void Blend(int x, int y, TRgb c, float a)
    {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0.0f)
            return;
        a = std::min(a, 1.0f);
        const size_t i = static_cast<size_t>(y) * w + static_cast<size_t>(x);
        // Over a clear pixel the colour is taken whole, so the lettering keeps its own colour.
        const float under = coverage[i];
        pixels[i] = under > 0.0f ? Mix(pixels[i], c, a / (a + under * (1.0f - a))) : c;
        coverage[i] = a + under * (1.0f - a);
    }
};

struct TPalette
{
    TRgb skyTop, skyHorizon, glow, farRidge, midSnow, midShade, nearSnow, nearShade, forest, title, subtitle;
};

TPalette MakePalette(int side)
{
    TPalette p{Hex(0x1E2838), Hex(0xB4BFCB), Hex(0xF2D6B0), Hex(0x6F7E90), Hex(0xD5DCE3), Hex(0x8E9BAA),
               Hex(0xEEF2F6), Hex(0xA9B6C4), Hex(0x17211F), Hex(0xF1ECE0), Hex(0xC9D2DA)};
    if (side < 0)
        return p;
    // Allied olive or Axis field grey over the sky, the haze and the shadows.
    const TRgb tint = side == 0 ? Hex(0x6B7045) : Hex(0x5E6366);
    const float k = side == 0 ? 0.30f : 0.34f;
    for (TRgb* c : {&p.skyTop, &p.skyHorizon, &p.farRidge, &p.midShade, &p.nearShade})
        *c = Mix(*c, tint, k);
    p.glow = side == 0 ? Hex(0xE8D9A8) : Hex(0xD8DCE0);
    p.subtitle = side == 0 ? Hex(0xD8D8B0) : Hex(0xD0D4D8);
    return p;
}

void PaintSky(TCanvas& c, const TPalette& p)
{
    const float sunX = 0.68f * c.w, sunY = 0.56f * c.h;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
        {
            const float t = Smooth(0.0f, 0.62f, static_cast<float>(y) / c.h);
            TRgb sky = Mix(p.skyTop, p.skyHorizon, t);
            const float dx = (x - sunX) / c.w, dy = (y - sunY) / c.h * 1.8f;
            const float glow = std::exp(-(dx * dx + dy * dy) * 9.0f) * 0.55f;
            c.At(x, y) = Mix(sky, p.glow, glow);
        }
}

// A ridge filled down to the bottom, lit from the glow's side with a snow gradient.
void PaintRidge(TCanvas& c, float baseline, float height, int seed, float frequency, TRgb top, TRgb shade, float haze,
                const TPalette& p, std::vector<float>* profile)
{
    if (profile)
        profile->assign(c.w, 0.0f);
    for (int x = 0; x < c.w; ++x)
    {
        const float u = static_cast<float>(x) / c.w;
        const float ridge = baseline * c.h - Ridge(u * frequency, seed, 6) * height * c.h;
        if (profile)
            (*profile)[static_cast<size_t>(x)] = ridge;
        // Light falls on the slopes facing the glow: the broad shape only, so no streaks show.
        const float slope = Ridge(u * frequency + 0.02f, seed, 3) - Ridge(u * frequency - 0.02f, seed, 3);
        for (int y = std::max(0, static_cast<int>(ridge)); y < c.h; ++y)
        {
            const float depth = (y - ridge) / (c.h * 0.25f);
            TRgb ground = Mix(top, shade, std::clamp(0.35f + slope * 4.0f + depth * 0.6f, 0.0f, 1.0f));
            ground = Mix(ground, p.skyHorizon, haze);
            const float edge = std::clamp(static_cast<float>(y) - ridge + 1.0f, 0.0f, 1.0f);
            c.Blend(x, y, ground, edge);
        }
    }
}

// A pine: stacked tiers narrowing upward, a little snow on each tier's upper edge.
void PaintPine(TCanvas& c, float x, float foot, float height, TRgb colour, TRgb snow, float snowAmount)
{
    const int tiers = 4;
    for (int tier = 0; tier < tiers; ++tier)
    {
        const float t0 = static_cast<float>(tier) / tiers;
        const float bottom = foot - height * (0.12f + t0 * 0.62f);
        const float top = bottom - height * 0.42f;
        const float halfWidth = height * (0.30f - t0 * 0.055f);
        for (int y = static_cast<int>(top); y <= static_cast<int>(bottom); ++y)
        {
            const float f = (y - top) / (bottom - top);
            const float w = halfWidth * f;
            for (int px = static_cast<int>(x - w - 1); px <= static_cast<int>(x + w + 1); ++px)
            {
                const float inside = std::clamp(w - std::fabs(px - x) + 0.5f, 0.0f, 1.0f);
                const float snowy = snowAmount * (1.0f - Smooth(0.0f, 0.35f, f)) * (0.6f + 0.4f * Hash(px * 7 + y, 9));
                c.Blend(px, y, Mix(colour, snow, snowy), inside);
            }
        }
    }
    for (int y = static_cast<int>(foot - height * 0.14f); y <= static_cast<int>(foot); ++y)
        for (int px = static_cast<int>(x - height * 0.03f); px <= static_cast<int>(x + height * 0.03f); ++px)
            c.Blend(px, y, colour, 1.0f);
}

void PaintForest(TCanvas& c, const std::vector<float>& ridge, float density, float minHeight, float maxHeight, int seed,
                 TRgb colour, TRgb snow, float haze, const TPalette& p)
{
    const TRgb hazed = Mix(colour, p.skyHorizon, haze);
    const TRgb snowHazed = Mix(snow, p.skyHorizon, haze * 0.7f);
    int n = 0;
    for (float x = 0; x < c.w; x += (4.0f + 10.0f * Hash(n, seed)) * kScale * c.unit() / density, ++n)
    {
        // Forests gather in belts along the ridge rather than everywhere.
        if (Noise1(x / c.w * 9.0f, seed + 3) < 0.42f)
            continue;
        const float h = (minHeight + (maxHeight - minHeight) * Hash(n, seed + 1)) * kScale * c.unit();
        const float foot = ridge[static_cast<size_t>(std::clamp(static_cast<int>(x), 0, c.w - 1))] + h * 0.18f;
        PaintPine(c, x, foot, h, hazed, snowHazed, 0.55f);
    }
}

void PaintSnowfall(TCanvas& c, int seed, int flakes)
{
    for (int i = 0; i < flakes; ++i)
    {
        const float x = Hash(i, seed) * c.w, y = Hash(i, seed + 1) * c.h;
        const float radius = (0.6f + 1.6f * Hash(i, seed + 2) * Hash(i, seed + 2)) * kScale * c.unit();
        const float alpha = 0.35f + 0.5f * Hash(i, seed + 3);
        for (int dy = -3 * kScale; dy <= 3 * kScale; ++dy)
            for (int dx = -3 * kScale; dx <= 3 * kScale; ++dx)
            {
                const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                c.Blend(static_cast<int>(x) + dx, static_cast<int>(y) + dy, Hex(0xF4F7FA),
                        alpha * std::clamp(radius - d + 0.5f, 0.0f, 1.0f));
            }
    }
}

// Darkens a band from y0 to y1 (fractions of the height) toward its lower edge.
void PaintShadeBand(TCanvas& c, float y0, float y1, float strength, bool downward)
{
    for (int y = static_cast<int>(y0 * c.h); y < static_cast<int>(y1 * c.h) && y < c.h; ++y)
    {
        const float f = (static_cast<float>(y) / c.h - y0) / (y1 - y0);
        const float a = strength * (downward ? Smooth(0.0f, 1.0f, f) : std::sin(f * 3.14159f));
        for (int x = 0; x < c.w; ++x)
            c.Blend(x, y, Hex(0x070A0E), a);
    }
}

void PaintVignette(TCanvas& c)
{
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
        {
            const float dx = (static_cast<float>(x) / c.w - 0.5f) * 1.6f,
                        dy = (static_cast<float>(y) / c.h - 0.5f) * 1.4f;
            c.Blend(x, y, Hex(0x05070A), Smooth(0.55f, 1.25f, std::sqrt(dx * dx + dy * dy)) * 0.55f);
        }
}

class CTitleWriter
{
public:
    explicit CTitleWriter(const char* fontPath)
    {
        m_ok = FT_Init_FreeType(&m_library) == 0 && FT_New_Face(m_library, fontPath, 0, &m_face) == 0;
    }
    ~CTitleWriter()
    {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    bool Ok() const { return m_ok; }

    // Writes text centred on cx with its baseline at y, letters spaced by `tracking` pixels,
    // with a soft shadow below it.
    void Write(TCanvas& c, const std::string& text, int pixelSize, float cx, float baseline, float tracking,
               TRgb colour)
    {
        FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixelSize * kScale));
        float width = 0;
        for (char ch : text)
            if (FT_Load_Char(m_face, static_cast<FT_ULong>(static_cast<unsigned char>(ch)), FT_LOAD_DEFAULT) == 0)
                width += static_cast<float>(m_face->glyph->advance.x) / 64.0f + tracking * kScale;
        width -= tracking * kScale;
        for (int pass = 0; pass < 2; ++pass)
        {
            const float offset = pass == 0 ? 3.0f * kScale : 0.0f;
            float pen = cx * kScale - width / 2.0f + offset;
            for (char ch : text)
            {
                if (FT_Load_Char(m_face, static_cast<FT_ULong>(static_cast<unsigned char>(ch)), FT_LOAD_RENDER) != 0)
                    continue;
                const FT_GlyphSlot g = m_face->glyph;
                for (unsigned row = 0; row < g->bitmap.rows; ++row)
                    for (unsigned col = 0; col < g->bitmap.width; ++col)
                    {
                        const float a = g->bitmap.buffer[row * static_cast<unsigned>(g->bitmap.pitch) + col] / 255.0f;
                        const int x = static_cast<int>(pen) + g->bitmap_left + static_cast<int>(col);
                        const int y =
                            static_cast<int>(baseline * kScale + offset) - g->bitmap_top + static_cast<int>(row);
                        c.Blend(x, y, pass == 0 ? Hex(0x030405) : colour, pass == 0 ? a * 0.6f : a);
                    }
                pen += static_cast<float>(g->advance.x) / 64.0f + tracking * kScale;
            }
        }
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    bool m_ok = false;
};

// The canvas averaged down to its picture; with alpha the coverage becomes the alpha byte.
TDecodedImage Resolve(const TCanvas& c, bool withAlpha)
{
    TDecodedImage out;
    out.width = static_cast<uint32_t>(c.w / kScale);
    out.height = static_cast<uint32_t>(c.h / kScale);
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x)
        {
            TRgb sum;
            float cover = 0.0f, weight = 0.0f;
            for (int sy = 0; sy < kScale; ++sy)
                for (int sx = 0; sx < kScale; ++sx)
                {
                    const size_t i = static_cast<size_t>(y * kScale + sy) * c.w + x * kScale + sx;
                    const float a = withAlpha ? c.coverage[i] : 1.0f;
                    sum.r += c.pixels[i].r * a, sum.g += c.pixels[i].g * a, sum.b += c.pixels[i].b * a;
                    cover += c.coverage[i];
                    weight += a;
                }
            const float k = weight > 0.0f ? 1.0f / weight : 0.0f;
            const uint32_t alpha = withAlpha ? channel(cover / (kScale * kScale)) : 255u;
            out.pixels[static_cast<size_t>(y) * out.width + x] =
                alpha << 24 | channel(sum.r * k) << 16 | channel(sum.g * k) << 8 | channel(sum.b * k);
        }
    return out;
}

// The winter landscape of a side's palette at width x height; side -1 is the neutral one.
void PaintLandscape(TCanvas& c, const TPalette& p, int side)
{
    PaintSky(c, p);
    const int seed = 40 + side * 11;
    std::vector<float> far, mid, near;
    PaintRidge(c, 0.58f, 0.16f, seed, 3.0f, p.farRidge, p.farRidge, 0.45f, p, &far);
    PaintForest(c, far, 2.2f, 7.0f, 12.0f, seed + 1, p.forest, p.midSnow, 0.55f, p);
    PaintRidge(c, 0.68f, 0.12f, seed + 2, 2.2f, p.midSnow, p.midShade, 0.18f, p, &mid);
    PaintForest(c, mid, 1.4f, 16.0f, 30.0f, seed + 3, p.forest, p.midSnow, 0.2f, p);
    PaintRidge(c, 0.83f, 0.06f, seed + 4, 1.3f, p.nearSnow, p.nearShade, 0.0f, p, &near);
    PaintForest(c, near, 0.45f, 60.0f, 120.0f, seed + 5, p.forest, p.nearSnow, 0.0f, p);
    PaintSnowfall(c, seed + 6, static_cast<int>(900.0f * c.unit() * c.unit()));
    PaintShadeBand(c, 0.08f, 0.34f, 0.42f, false);
    PaintVignette(c);
}

// side -1: the start-up image; 0 allies, 1 axis: the loading backgrounds; 1280 x 720 with the title.
TDecodedImage Paint(int side, CTitleWriter& title)
{
    constexpr int kWidth = 1280, kHeight = 720;
    const TPalette p = MakePalette(side);
    TCanvas c(kWidth, kHeight);
    PaintLandscape(c, p, side);
    if (side >= 0)
        PaintShadeBand(c, 0.86f, 1.0f, 0.85f, true);
    const float titleLine = side < 0 ? 0.27f : 0.22f;
    title.Write(c, "VELMARRA", side < 0 ? 128 : 96, kWidth / 2.0f, titleLine * kHeight, side < 0 ? 14.0f : 11.0f,
                p.title);
    const char* subtitle = side < 0 ? "THE WINTER FRONT  1944 - 1945" : side == 0 ? "ALLIED FORCES" : "AXIS FORCES";
    title.Write(c, subtitle, 26, kWidth / 2.0f, titleLine * kHeight + 52.0f, 6.0f, p.subtitle);
    return Resolve(c, false);
}

// The front-end backdrop: the neutral landscape at 1920 x 1080 without lettering, darkened a
// little more at the top where the title lies and at the bottom where buttons stand.
TDecodedImage PaintBackdrop()
{
    const TPalette p = MakePalette(-1);
    TCanvas c(1920, 1080);
    PaintLandscape(c, p, -1);
    PaintShadeBand(c, 0.0f, 0.22f, 0.35f, false);
    PaintShadeBand(c, 0.9f, 1.0f, 0.5f, true);
    return Resolve(c, false);
}

// A side's victory background: its tinted landscape at 960 x 540 without lettering (shown
// stretched behind the result panel, so its detail may be coarse).
TDecodedImage PaintSideBackdrop(int side)
{
    const TPalette p = MakePalette(side);
    TCanvas c(960, 540);
    PaintLandscape(c, p, side);
    return Resolve(c, false);
}

// The title lettering of 1024 x 192 on a clear ground: the name and the subtitle with their
// soft shadow; the alpha follows the letters.
TDecodedImage PaintTitle(CTitleWriter& title)
{
    const TPalette p = MakePalette(-1);
    TCanvas c(1024, 192);
    std::fill(c.coverage.begin(), c.coverage.end(), 0.0f);
    title.Write(c, "VELMARRA", 128, 512.0f, 124.0f, 14.0f, p.title);
    title.Write(c, "THE WINTER FRONT  1944 - 1945", 26, 512.0f, 172.0f, 6.0f, p.subtitle);
    return Resolve(c, true);
}

// Writes a whole file, making its folders.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes)
{
    TDataFile file;
    const bool ok =
        OpenDataFileForWrite(path.c_str(), file) == 0 && WriteDataFile(file, bytes.size(), bytes.data()) == 0;
    CloseDataFile(file);
    return ok;
}
// The picture as a 24-bit BMP and, when asked, its alpha as a grey "_Mask.bmp" beside it.
bool WritePicture(const std::string& path, const TDecodedImage& picture, bool withMask)
{
    if (!WriteWhole(path, EncodeBmp24(picture)))
        return false;
    if (!withMask)
        return true;
    TDecodedImage mask = picture;
    for (uint32_t& pixel : mask.pixels)
    {
        const uint32_t a = pixel >> 24;
        pixel = 0xFF000000u | a << 16 | a << 8 | a;
    }
    return WriteWhole(path.substr(0, path.size() - 4) + "_Mask.bmp", EncodeBmp24(mask));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: screenart OUTPUT_FOLDER TITLE_FONT.ttf\n");
        return 2;
    }
    CTitleWriter title(argv[2]);
    if (!title.Ok())
    {
        std::fprintf(stderr, "screenart: cannot open the font %s\n", argv[2]);
        return 1;
    }
    const std::string folder = argv[1];
    const struct
    {
        const char* name;
        TDecodedImage picture;
        bool withMask;
    } pictures[] = {{"StartupImage.bmp", Paint(-1, title), false},
                    {"LoadingBackground_allies.bmp", Paint(0, title), false},
                    {"LoadingBackground_axis.bmp", Paint(1, title), false},
                    {"FRONTEND/Backdrop.bmp", PaintBackdrop(), false},
                    {"FRONTEND/BackdropAllies.bmp", PaintSideBackdrop(0), false},
                    {"FRONTEND/BackdropAxis.bmp", PaintSideBackdrop(1), false},
                    {"FRONTEND/Title.bmp", PaintTitle(title), true}};
    for (const auto& picture : pictures)
        if (!WritePicture(folder + "/" + picture.name, picture.picture, picture.withMask))
        {
            std::fprintf(stderr, "screenart: cannot write %s/%s\n", folder.c_str(), picture.name);
            return 1;
        }
    return 0;
}
