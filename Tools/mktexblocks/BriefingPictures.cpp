#include "BriefingPictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace TexBlockGen
{
const char* const kBriefingCountries[3] = {"USA", "GB", "GER"};
const char* const kBriefingArms[13] = {"ART", "ASS", "ENG",    "INF",       "PAR",     "SUP", "TNK",
                                       "MOT", "LTK", "HVYTNK", "SUPHVYTNK", "MOTOART", "GAR"};

namespace
{
constexpr float kPi = 3.14159265f;

constexpr TRgb kInk{24, 24, 22};
constexpr TRgb kPaper{238, 230, 206};
constexpr TRgb kSepia{72, 56, 38};
constexpr TRgb kAlliedOlive{124, 130, 64};
constexpr TRgb kAxisFieldGrey{146, 152, 146};
constexpr TRgb kAmber{236, 170, 52};
constexpr TRgb kGold{196, 164, 88};
constexpr TRgb kSteel{150, 160, 166};
constexpr TRgb kSlate{38, 45, 50};
constexpr TRgb kRoad{112, 72, 44};
constexpr TRgb kRunway{128, 124, 112};

uint32_t Opaque(TRgb c)
{
    return Argb(255, c);
}

TRgb Lift(TRgb c, int d)
{
    return {c.r + d, c.g + d, c.b + d};
}

bool IsAxis(const std::string& country)
{
    return country == "GER";
}

TRgb SideFill(const std::string& country)
{
    return IsAxis(country) ? kAxisFieldGrey : kAlliedOlive;
}

uint8_t Channel(uint32_t argb, int shift)
{
    return static_cast<uint8_t>(argb >> shift & 0xFFu);
}

// The picture shrunk to w x h by averaging the source pixels each target pixel covers.
TDecodedImage Shrunk(const TDecodedImage& source, uint32_t w, uint32_t h)
{
    TDecodedImage out{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
        {
            const uint32_t sx0 = x * source.width / w, sx1 = std::max(sx0 + 1, (x + 1) * source.width / w);
            const uint32_t sy0 = y * source.height / h, sy1 = std::max(sy0 + 1, (y + 1) * source.height / h);
            uint32_t sum[4] = {};
            for (uint32_t sy = sy0; sy < sy1; ++sy)
                for (uint32_t sx = sx0; sx < sx1; ++sx)
                    for (int k = 0; k < 4; ++k)
                        sum[k] += Channel(source.pixels[static_cast<size_t>(sy) * source.width + sx], k * 8);
            const uint32_t n = (sx1 - sx0) * (sy1 - sy0);
            uint32_t p = 0;
            for (int k = 0; k < 4; ++k)
                p |= (sum[k] / n) << (k * 8);
            out.pixels[static_cast<size_t>(y) * w + x] = p;
        }
    return out;
}

// Copies `part` over `image` with its top-left corner at (x, y), opaque pixels only.
void Paste(TDecodedImage& image, const TDecodedImage& part, uint32_t x, uint32_t y)
{
    for (uint32_t py = 0; py < part.height && y + py < image.height; ++py)
        for (uint32_t px = 0; px < part.width && x + px < image.width; ++px)
        {
            const uint32_t p = part.pixels[static_cast<size_t>(py) * part.width + px];
            if (p >> 24)
                image.pixels[static_cast<size_t>(y + py) * image.width + x + px] = p | 0xFF000000u;
        }
}

TDecodedImage FlagImage(const std::string& country, uint32_t w, uint32_t h)
{
    return Shrunk(CountryFlag(country).ToPicture("").image, w, h);
}

// ---- unit icons ----------------------------------------------------------------------------

// The small map icon: a NATO box in the side's colour with a drop shadow, 20 x 20.
CCanvas SmallUnitIcon(const std::string& arm, const std::string& country)
{
    CCanvas c(20, 20);
    c.FillRect(2, 4.5f, 20, 18, Argb(110, kInk));
    c.FillRect(0.5f, 3, 18.5f, 16.5f, Opaque(kInk));
    c.FillRect(1.5f, 4, 17.5f, 15.5f, Opaque(SideFill(country)));
    c.FillRect(1.5f, 4, 17.5f, 5.5f, Opaque(Lift(SideFill(country), 28)));
    DrawArmSymbol(c, arm, 4, 6.5f, 15, 13.5f, Opaque(kInk));
    c.AddGrain(static_cast<uint32_t>(arm.size() * 7 + country.size()), 3);
    return c;
}

// The big icon of the selected unit: the box with the battalion's size mark (two bars) above it
// and the country's flag at its upper right, 40 x 40.
CCanvas BigUnitIcon(const std::string& arm, const std::string& country)
{
    CCanvas c(40, 40);
    const TRgb fill = SideFill(country);
    c.FillRect(3, 10, 40, 37, Argb(110, kInk));
    c.FillRect(1, 8, 37, 34, Opaque(kInk));
    c.FillRect(3, 10, 35, 32, Opaque(fill));
    c.FillRect(3, 10, 35, 13, Opaque(Lift(fill, 30)));
    c.FillRect(3, 29, 35, 32, Opaque(Lift(fill, -18)));
    DrawArmSymbol(c, arm, 8, 14, 30, 28, Opaque(kInk));
    for (float x : {15.5f, 20.5f})
        c.FillRect(x - 1, 1.5f, x + 1, 6.5f, Opaque(kInk));
    c.AddGrain(static_cast<uint32_t>(arm.size() * 13 + country.size()), 3);
    TDecodedImage image = c.ToPicture("").image;
    const TDecodedImage flag = FlagImage(country, 12, 8);
    Paste(image, flag, 26, 0);
    CCanvas out(image);
    out.FrameRect(25.5f, 0, 38.5f, 8.5f, 1, Opaque(kInk));
    return out;
}

// The plain NATO symbol of the forces list: a pale box in the side's tint, black frame and
// symbol, 32 x 20.
CCanvas NatoSymbol(const std::string& arm, const std::string& country)
{
    CCanvas c(32, 20);
    c.FillRect(0, 0, 32, 20, Opaque(kInk));
    c.FillRect(1.5f, 1.5f, 30.5f, 18.5f, Opaque(Lift(SideFill(country), IsAxis(country) ? 62 : 80)));
    DrawArmSymbol(c, arm, 5, 4.5f, 27, 15.5f, Opaque(kInk));
    return c;
}

// ---- map marks -----------------------------------------------------------------------------

CCanvas Airfield()
{
    CCanvas c(24, 24);
    c.Disc(12, 12, 11.5f, Argb(235, Lift(kPaper, -20)));
    c.Ring(12, 12, 11.5f, 1.5f, Opaque(kSlate));
    c.Line({4, 17}, {20, 7}, 3.5f, Opaque(kRunway));
    c.Line({5, 8}, {19, 16}, 3.5f, Opaque(kRunway));
    DrawPlane(c, 12, 12, 14, 0.0f, Opaque(kInk));
    return c;
}

// A base city: a walled keep in a gold ring, where the side's reinforcements gather.
CCanvas BaseCity()
{
    CCanvas c(24, 24);
    c.Disc(12, 12, 11.5f, Argb(225, kSlate));
    c.Ring(12, 12, 11.5f, 1.8f, Opaque(kGold));
    c.FillRect(6, 10, 18, 18, Opaque(kPaper));
    for (float x : {6.0f, 10.0f, 14.0f})
        c.FillRect(x, 7.5f, x + 2.5f, 10, Opaque(kPaper));
    c.FillRect(10.5f, 13, 13.5f, 18, Opaque(kSlate));
    return c;
}

// A place's mark on the paper map, on a faint paper halo so it reads over dark ground.
void PlaceMark(CCanvas& c, const std::string& kind)
{
    c.Disc(10, 10, 8.5f, Argb(90, kPaper));
    if (kind == "CITY")
    {
        c.FillRect(4, 4, 16, 16, Opaque(kInk));
        c.FillRect(6, 6, 14, 14, Opaque(kPaper));
        c.FillRect(8, 8, 12, 12, Opaque(kInk));
    }
    else if (kind == "TOWN")
    {
        c.Disc(10, 10, 5.5f, Opaque(kInk));
        c.Disc(10, 10, 3.6f, Opaque(kPaper));
        c.Disc(10, 10, 1.8f, Opaque(kInk));
    }
    else if (kind == "VILLAGE")
    {
        c.Disc(10, 10, 4.2f, Opaque(kPaper));
        c.Disc(10, 10, 3.0f, Opaque(kInk));
    }
    else // CROSSROAD
    {
        c.Line({3, 10}, {17, 10}, 2.4f, Opaque(kRoad));
        c.Line({10, 3}, {10, 17}, 2.4f, Opaque(kRoad));
        c.Disc(10, 10, 2.6f, Opaque(kPaper));
        c.Ring(10, 10, 2.6f, 1.2f, Opaque(kInk));
    }
}

CCanvas PlaceIcon(const std::string& kind, bool garrisonMode)
{
    CCanvas c(20, 20);
    if (garrisonMode)
        c.Disc(10, 10, 10, Argb(120, kAmber));
    PlaceMark(c, kind);
    if (garrisonMode)
        c.Ring(10, 10, 9.6f, 1.6f, Opaque(kAmber));
    return c;
}

// A city that supplies the front: the city's mark in a gold frame with a supply chevron.
CCanvas SupplierCity()
{
    CCanvas c(20, 20);
    PlaceMark(c, "CITY");
    c.FrameRect(1, 1, 19, 19, 1.5f, Opaque(kGold));
    c.Polygon({{13, 19}, {19, 19}, {19, 13}}, Opaque(kGold));
    return c;
}

// The panel's corner emblem: a compass rose on a slate disc in a gold ring, north marked.
CCanvas Emblem()
{
    CCanvas c(64, 64);
    const float cx = 32, cy = 32;
    c.Disc(cx, cy, 31, Argb(235, kSlate));
    c.Ring(cx, cy, 31, 2.2f, Opaque(kGold));
    c.Ring(cx, cy, 24, 1.0f, Opaque(kSteel));
    for (int i = 0; i < 8; ++i)
    {
        const float angle = -kPi / 2 + static_cast<float>(i) * kPi / 4;
        const float reach = i % 2 ? 15.0f : 22.0f, half = i % 2 ? 3.0f : 4.5f;
        const TPoint tip{cx + reach * std::cos(angle), cy + reach * std::sin(angle)};
        const TPoint left{cx + half * std::cos(angle - kPi / 2), cy + half * std::sin(angle - kPi / 2)};
        const TPoint right{cx + half * std::cos(angle + kPi / 2), cy + half * std::sin(angle + kPi / 2)};
        c.Polygon({{cx, cy}, left, tip}, Opaque(i % 2 ? kSteel : kPaper));
        c.Polygon({{cx, cy}, tip, right}, Opaque(i % 2 ? Lift(kSteel, -50) : kGold));
    }
    c.Disc(cx, cy, 2.5f, Opaque(kInk));
    c.TextCentred(cx, 5.5f, "N", 1, Opaque(kPaper));
    return c;
}

// ---- paper grain ---------------------------------------------------------------------------

uint32_t Hash(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    v ^= v >> 16;
    return v;
}

// One blur pass of a square field of side n, wrapping at the edges so the field tiles.
std::vector<float> Blurred(const std::vector<float>& field, uint32_t n)
{
    std::vector<float> out(field.size());
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x)
        {
            float sum = 0;
            for (uint32_t dy = n - 1; dy <= n + 1; ++dy)
                for (uint32_t dx = n - 1; dx <= n + 1; ++dx)
                    sum += field[static_cast<size_t>((y + dy) % n) * n + (x + dx) % n];
            out[static_cast<size_t>(y) * n + x] = sum / 9;
        }
    return out;
}

// A square of paper grain, side n: fine fibres over a soft mottle, sepia ink at an alpha of at
// most about 40, a few paler flecks; it tiles without seams.
CCanvas PaperGrain(uint32_t n, uint32_t seed, int mottlePasses)
{
    std::vector<float> fine(static_cast<size_t>(n) * n), coarse(fine.size());
    for (size_t i = 0; i < fine.size(); ++i)
    {
        fine[i] = static_cast<float>(Hash(seed * 7919u + static_cast<uint32_t>(i)) & 0xFFFF) / 65535.0f;
        coarse[i] = static_cast<float>(Hash(seed * 104729u + static_cast<uint32_t>(i) * 31u) & 0xFFFF) / 65535.0f;
    }
    fine = Blurred(fine, n);
    for (int pass = 0; pass < mottlePasses; ++pass)
        coarse = Blurred(coarse, n);
    std::vector<float> mix(fine.size());
    for (size_t i = 0; i < mix.size(); ++i)
        mix[i] = 0.45f * fine[i] + 0.55f * coarse[i];
    const auto [low, high] = std::minmax_element(mix.begin(), mix.end());
    const float span = std::max(1e-6f, *high - *low);
    TDecodedImage image{n, n, std::vector<uint32_t>(mix.size())};
    for (size_t i = 0; i < mix.size(); ++i)
    {
        const float v = (mix[i] - *low) / span;
        if (v < 0.12f)
            image.pixels[i] = Argb(static_cast<int>(14 + 60 * (0.12f - v)), kPaper);
        else
            image.pixels[i] = Argb(static_cast<int>(4 + 38 * std::pow(v, 1.6f)), kSepia);
    }
    return CCanvas(image);
}

// ---- battle editor ---------------------------------------------------------------------------

// A formation's icon: the side's box with the size mark above it, two crosses for a division
// and three bars for a regiment, 20 x 20.
CCanvas FormationIcon(bool division, const std::string& country)
{
    CCanvas c(20, 20);
    c.FillRect(2, 7.5f, 20, 19.5f, Argb(110, kInk));
    c.FillRect(0.5f, 6, 18.5f, 18.5f, Opaque(kInk));
    c.FillRect(1.5f, 7, 17.5f, 17.5f, Opaque(SideFill(country)));
    c.Line({4, 9}, {15, 16}, 1.5f, Opaque(kInk));
    c.Line({4, 16}, {15, 9}, 1.5f, Opaque(kInk));
    if (division)
        for (float x : {6.5f, 12.5f})
        {
            c.Line({x - 2, 0.5f}, {x + 2, 4.5f}, 1.2f, Opaque(kInk));
            c.Line({x - 2, 4.5f}, {x + 2, 0.5f}, 1.2f, Opaque(kInk));
        }
    else
        for (float x : {5.5f, 9.5f, 13.5f})
            c.FillRect(x - 0.8f, 0.5f, x + 0.8f, 5, Opaque(kInk));
    return c;
}

// The mark over a unit standing where it may not: a red ring with a bar, sized to its icon.
CCanvas WrongMark(uint32_t size)
{
    CCanvas c(size, size);
    const float r = static_cast<float>(size) * 0.5f;
    c.Ring(r, r, r - 1, 2.0f, Argb(230, TRgb{210, 40, 30}));
    c.Line({3, static_cast<float>(size) - 3}, {static_cast<float>(size) - 3, 3}, 2.0f, Argb(230, TRgb{210, 40, 30}));
    return c;
}

// A base marker in the side's colour around the keep.
CCanvas SideBase(bool axis)
{
    CCanvas c(32, 32);
    c.Ring(16, 16, 15, 3.0f, Opaque(axis ? TRgb{190, 60, 50} : TRgb{70, 120, 200}));
    c.Disc(16, 16, 11.5f, Argb(225, kSlate));
    c.FillRect(10, 14, 22, 22, Opaque(kPaper));
    for (float x : {10.0f, 14.0f, 18.0f})
        c.FillRect(x, 11.5f, x + 2.5f, 14, Opaque(kPaper));
    return c;
}

// The playing area's handles: a free one for the corners, a horizontal one for divider ends.
CCanvas Slider(bool free)
{
    CCanvas c(14, 14);
    if (free)
    {
        c.FillRect(1, 1, 13, 13, Opaque(kInk));
        c.FillRect(2.5f, 2.5f, 11.5f, 11.5f, Opaque(kAmber));
    }
    else
    {
        c.Polygon({{0, 7}, {5, 2}, {5, 12}}, Opaque(kAmber));
        c.Polygon({{14, 7}, {9, 2}, {9, 12}}, Opaque(kAmber));
        c.FillRect(5, 5, 9, 9, Opaque(kInk));
    }
    return c;
}

// The editor's own block: the handles, the new-unit previews and the sides' base markers.
TPanelBlock EditorBlock()
{
    CBlockBuilder b("GAME_BATTLEEDITOR");
    b.Add("SLIDER_FREE", Slider(true));
    b.Add("SLIDER_HORIZONTAL", Slider(false));
    for (const char* country : kBriefingCountries)
    {
        b.Add(std::string("ICON_NEW_") + country, FormationIcon(false, country));
        b.Add(std::string("ICON_NEWBIG_") + country, BigUnitIcon("INF", country));
    }
    b.Add("CREATE_BASE_ALLIES", SideBase(false));
    b.Add("CREATE_BASE_AXIS", SideBase(true));
    return b.Take();
}

TPanelBlock IntroBlock()
{
    CBlockBuilder b("GAME_BATTLEINTRO");
    for (const char* country : kBriefingCountries)
        for (const char* arm : kBriefingArms)
        {
            const std::string suffix = std::string(arm) + "_" + country;
            b.Add("ICON_" + suffix, SmallUnitIcon(arm, country));
            b.Add("ICON_BIG_" + suffix, BigUnitIcon(arm, country));
            b.Add("ICON_NATO_" + suffix, NatoSymbol(arm, country));
        }
    b.Add("ICON_AIRFIELD", Airfield());
    b.Add("BASE_CITY", BaseCity());
    for (const char* country : kBriefingCountries)
        b.Add(std::string("FLAG_COUNTRY_") + country, CCanvas(FlagImage(country, 32, 20)));
    for (const char* kind : {"CITY", "TOWN", "VILLAGE", "CROSSROAD"})
    {
        b.Add(std::string("ICON_PLACE_") + kind, PlaceIcon(kind, false));
        b.Add(std::string("ICON_PLACE_") + kind + "_GARRISON", PlaceIcon(kind, true));
    }
    for (const char* country : kBriefingCountries)
    {
        b.Add(std::string("ICON_DIV_") + country, FormationIcon(true, country));
        b.Add(std::string("ICON_REG_") + country, FormationIcon(false, country));
    }
    b.Add("ICON_WRONG_DIV", WrongMark(24));
    b.Add("ICON_WRONG_REG", WrongMark(24));
    b.Add("ICON_WRONG_BAT", WrongMark(24));
    b.Add("ICON_SUPPLIERCITY", SupplierCity());
    b.Add("PANEL_EMBLEM", Emblem());
    return b.Take();
}
} // namespace

std::vector<TPicture> MakeSpriteUnitIcons()
{
    std::vector<TPicture> pictures;
    for (const char* country : kBriefingCountries)
        for (const char* arm : kBriefingArms)
            pictures.push_back(
                SmallUnitIcon(arm, country)
                    .ToPicture(std::string("GRAPHICS/INTERFACE/SPRITES/IconUnit_") + arm + "_" + country + ".bmp"));
    return pictures;
}

std::vector<TPanelBlock> MakeBriefingBlocks()
{
    std::vector<TPanelBlock> blocks;
    blocks.push_back(IntroBlock());
    blocks.push_back(EditorBlock());
    CBlockBuilder noise1("BATTLEINTRO_MAP_NOISE1");
    noise1.Add("NOISE1", PaperGrain(37, 1, 3));
    blocks.push_back(noise1.Take());
    CBlockBuilder noise2("BATTLEINTRO_MAP_NOISE2");
    noise2.Add("NOISE2", PaperGrain(53, 2, 6));
    blocks.push_back(noise2.Take());
    return blocks;
}
} // namespace TexBlockGen
