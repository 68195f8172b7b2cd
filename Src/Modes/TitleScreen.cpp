/*
 * Builds a winter title picture from 2D visuals: banded sky, two ridges, snow, pines and, on
 * request, a plate with the title. Build works out the layout first because the builders read it,
 * and without a manager it stops there, leaving a usable layout and no visuals. The scenery's
 * shapes come from sine waves and a generator with a fixed seed, not from image files.
 */
#include "Modes/TitleScreen.h"

#include "Base/NameKey.h"
#include "Graphics/Font.h"
#include "Graphics/Visual2D.h"

#include <algorithm>
#include <cmath>

namespace
{
// The title itself is put on LAYER_PLATE_TEXT + 1, so layer 13 is in use as well.
enum : int32_t
{
    LAYER_SKY = 0,
    LAYER_FAR_HILLS = 1,
    LAYER_NEAR_HILLS = 2,
    LAYER_FAR_PINES = 3,
    LAYER_SNOW = 4,
    LAYER_PINES = 5,
    LAYER_PLATE = 10,
    LAYER_PLATE_LINES = 11,
    LAYER_PLATE_TEXT = 12,
};

constexpr int32_t kSkyBands = 90;
// Width in pixels of one strip of a ridge or the snow; a width of 1024 gives 64 strips of two
// triangles each.
constexpr int32_t kRidgeStep = 16;

// Blends byte by byte and forces full alpha. Keep t within 0..1, or a channel can leave its byte;
// the 0.5 rounds, so halfway from 10 to 21 gives 16.
uint32_t MixColour(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const float ca = static_cast<float>((a >> shift) & 0xFFu), cb = static_cast<float>((b >> shift) & 0xFFu);
        out |= static_cast<uint32_t>(ca + (cb - ca) * t + 0.5f) << shift;
    }
    return out;
}

// A small generator of its own for the scenery: display only, the same picture every start.
struct TSceneryRandom
{
    uint32_t state;
    // 0 .. n-1.
    int32_t Next(int32_t n)
    {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so the lowest eight are dropped. An n
        // below 1 counts as 1 and gives 0, avoiding a division by zero.
        return static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(std::max(n, 1)));
    }
};

// The rise of a ridge above its base at x: three waves of falling size.
float RidgeRise(float x, float phase)
{
    // The weights add up to 1, so the result stays within -1..1.
    return 0.55f * std::sin(x * 0.0049f + phase) + 0.30f * std::sin(x * 0.013f + 2.0f * phase) +
           0.15f * std::sin(x * 0.037f + 3.0f * phase);
}

// The top of the foreground snowfield at x.
int32_t SnowTop(const TTitleLayout& layout, int32_t x)
{
    // Since y grows downward, subtracting raises the edge; it stays within 10 pixels of the
    // snowline.
    return layout.snowline - static_cast<int32_t>(10.0f * std::sin(static_cast<float>(x) * 0.006f + 1.3f));
}

// A pine of three tiers standing on (x, base).
void AddPine(CV2D_Tris& tris, int32_t x, int32_t base, int32_t height, uint32_t colour, uint32_t light)
{
    const int32_t width = height * 2 / 5;
    for (int32_t tier = 0; tier < 3; ++tier)
    {
        // For height 50 the tiers start 0, 13 and 27 pixels above the base and end 23, 36 and 55
        // above it, so they overlap and the tip passes the nominal height. Their half widths are
        // 10, 7 and 5.
        const int32_t bottom = base - height * tier * 27 / 100;
        const int32_t top = bottom - height * 46 / 100 - (tier == 2 ? height / 10 : 0);
        const int32_t half = width * (50 - 12 * tier) / 100;
        tris.AddTri(colour, x - half, bottom, x, top, x + half, bottom);
        // A lighter sliver along the right edge, added after the tier it lies on.
        tris.AddTri(light, x, top, x + half, bottom, x + half / 3, bottom);
    }
}
} // namespace

// At 1024 x 768 the horizon is 460, the snowline 614 and the plate 680 wide at (172, 115).
// Narrower screens keep 20 pixels on each side: a width of 640 gives a plate of 600. The width
// must exceed 40 for the plate to have any.
TTitleLayout MakeTitleLayout(int32_t width, int32_t height)
{
    TTitleLayout l;
    l.horizon = height * 60 / 100;
    l.snowline = height * 80 / 100;
    const int32_t plateWidth = std::min(680, width - 40);
    l.plate = {(width - plateWidth) / 2, height * 15 / 100, plateWidth, 176};
    l.title = {l.plate.x, l.plate.y + 20, l.plate.w, 64};
    l.ruleY = l.plate.y + 98;
    l.subtitle = {l.plate.x, l.plate.y + 112, l.plate.w, 40};
    l.footer = {0, height - 44, width, 28};
    return l;
}

void CTitleScreen::Build(CDrawBlockMgr* manager, int32_t width, int32_t height, bool withPlate)
{
    m_manager = manager;
    m_layout = MakeTitleLayout(width, height);
    if (!manager)
        return;
    BuildSky(width);
    BuildRidge(width, m_layout.horizon + 10, height / 9, 11, TitleColours::kFarHills, LAYER_FAR_HILLS);
    BuildRidge(width, m_layout.horizon + height / 10, height / 14, 29, TitleColours::kNearHills, LAYER_NEAR_HILLS);
    BuildPines(width);
    if (withPlate)
        BuildPlate();
}

CV2D_Text* CTitleScreen::AddText(int32_t font, int32_t layer, const char* text, uint32_t colour, const TScreenRect& box)
{
    // Callers get null when there is no manager or no visual was created.
    CV2D_Text* visual = m_manager ? Keep(m_manager->CreateText(font, layer, nullptr)) : nullptr;
    if (visual)
        visual->SetTextColorBox(text, colour, box);
    return visual;
}

void CTitleScreen::BuildSky(int32_t width)
{
    // Bands of the evening sky, dark above and pale toward the horizon, then the snow below.
    for (int32_t band = 0; band < kSkyBands; ++band)
    {
        // Multiplying before dividing makes each band end where the next begins, so rounding
        // leaves no gaps; with a horizon of 460 the bands are 5 or 6 pixels high.
        const int32_t top = m_layout.horizon * band / kSkyBands, bottom = m_layout.horizon * (band + 1) / kSkyBands;
        const float t = static_cast<float>(band) / static_cast<float>(kSkyBands - 1);
        CV2D_NoTexQuad* quad = Keep(m_manager->CreateNoTexQuad(LAYER_SKY, nullptr));
        // Squaring t keeps the sky dark for longer: halfway down, only a quarter of the horizon
        // colour is mixed in.
        quad->SetColor(MixColour(TitleColours::kSkyTop, TitleColours::kSkyHorizon, t * t));
        quad->SetPosition(0, top);
        quad->SetSizeWH(width, bottom - top);
    }
    CV2D_NoTexQuad* ground = Keep(m_manager->CreateNoTexQuad(LAYER_SKY, nullptr));
    ground->SetColor(TitleColours::kSnowShade);
    ground->SetPosition(0, m_layout.horizon);
    // The screen height is not passed in, so the ground simply reaches far enough: at 768 it ends
    // at 460 + 1228 = 1688.
    ground->SetSizeWH(width, m_layout.snowline * 2);

    CV2D_Tris* snow = Keep(m_manager->CreateTris(LAYER_SNOW, nullptr));
    const int32_t bottom = m_layout.snowline * 2;
    for (int32_t x = 0; x < width; x += kRidgeStep)
    {
        const int32_t x2 = x + kRidgeStep, y1 = SnowTop(m_layout, x), y2 = SnowTop(m_layout, x2);
        snow->AddTri(TitleColours::kSnow, x, y1, x2, y2, x2, bottom);
        snow->AddTri(TitleColours::kSnow, x, y1, x2, bottom, x, bottom);
    }
}

void CTitleScreen::BuildRidge(int32_t width, int32_t baseY, int32_t amplitude, uint32_t seed, uint32_t colour,
                              int32_t layer)
{
    CV2D_Tris* ridge = Keep(m_manager->CreateTris(layer, nullptr));
    const float phase = static_cast<float>(seed) * 0.37f;
    // The snow's edge dips at most 10 pixels below the snowline, so ending 20 below it keeps the
    // ridge's foot behind the snow.
    const int32_t bottom = m_layout.snowline + 20;
    auto top = [&](int32_t x)
    {
        // The factor lies between -0.4 and 1.6: an amplitude of 85 puts the ridge from 34 pixels
        // below baseY to 136 above it.
        return baseY -
               static_cast<int32_t>(static_cast<float>(amplitude) * (0.6f + RidgeRise(static_cast<float>(x), phase)));
    };
    for (int32_t x = 0; x < width; x += kRidgeStep)
    {
        const int32_t x2 = x + kRidgeStep;
        ridge->AddTri(colour, x, top(x), x2, top(x2), x2, bottom);
        ridge->AddTri(colour, x, top(x), x2, bottom, x, bottom);
    }
}

void CTitleScreen::BuildPines(int32_t width)
{
    TSceneryRandom random{0x5EEDu};
    CV2D_Tris* far = Keep(m_manager->CreateTris(LAYER_FAR_PINES, nullptr));
    for (int32_t x = random.Next(20); x < width; x += 7 + random.Next(16))
        AddPine(*far, x, m_layout.snowline + 4 - random.Next(10), 16 + random.Next(14), 0xFF26332Fu, 0xFF2C3B36u);
    CV2D_Tris* near = Keep(m_manager->CreateTris(LAYER_PINES, nullptr));
    // Woods on both flanks, thinning toward the middle where the road runs.
    for (int32_t x = random.Next(30); x < width; x += 14 + random.Next(30))
    {
        const int32_t fromMiddle = std::abs(x - width / 2);
        // At a width of 1024, no pine stands within 146 pixels of the middle. At 200 pixels about
        // 28 in 100 are dropped, and from 341 outward all are kept.
        if (fromMiddle < width / 7 || random.Next(width / 2) > fromMiddle + width / 6)
            continue;
        AddPine(*near, x, SnowTop(m_layout, x) + 18 + random.Next(40), 44 + random.Next(50), TitleColours::kPine,
                TitleColours::kPineLight);
    }
}

void CTitleScreen::BuildPlate()
{
    const TScreenRect& p = m_layout.plate;
    CV2D_Quad* plate = Keep(
        m_manager->CreateQuadByName(MakeNameKey("INTERFACE"), MakeNameKey("PANEL_BACKGROUND"), LAYER_PLATE, nullptr));
    // The named quad may be missing; the frame and the texts are still built without it.
    if (plate)
    {
        plate->SetFiltering(true);
        plate->SetColor(TitleColours::kPlateTint);
        plate->SetPosition(p.x, p.y);
        plate->SetSizeWH(p.w, p.h);
    }
    CV2D_Lines* frame = Keep(m_manager->CreateLines(LAYER_PLATE_LINES, nullptr));
    frame->AddBox(p, TitleColours::kRule);
    frame->AddBox({p.x + 4, p.y + 4, p.w - 8, p.h - 8}, 0xFF2A3441u);
    const int32_t middle = p.x + p.w / 2;
    // The two rules stop 14 pixels from the middle and the diamond reaches 7, leaving a gap of 7
    // on each side.
    frame->AddLine(TitleColours::kRule, p.x + 70, m_layout.ruleY, middle - 14, m_layout.ruleY);
    frame->AddLine(TitleColours::kRule, middle + 14, m_layout.ruleY, p.x + p.w - 70, m_layout.ruleY);
    CV2D_Tris* diamond = Keep(m_manager->CreateTris(LAYER_PLATE_LINES, nullptr));
    diamond->AddPolygonFan(TitleColours::kRule, {{middle, m_layout.ruleY - 6},
                                                 {middle + 7, m_layout.ruleY},
                                                 {middle, m_layout.ruleY + 6},
                                                 {middle - 7, m_layout.ruleY}});

    const int32_t titleFont = FindFontByName("FNT_MONO32"), subtitleFont = FindFontByName("FNT_DISPLAY18");
    const TScreenRect shadowBox{m_layout.title.x + 2, m_layout.title.y + 2, m_layout.title.w, m_layout.title.h};
    // The shadow is the same text in translucent black, 2 pixels right and down, one layer below
    // the title.
    AddText(titleFont, LAYER_PLATE_TEXT, "V E L M A R R A", 0xB0000000u, shadowBox);
    AddText(titleFont, LAYER_PLATE_TEXT + 1, "V E L M A R R A", TitleColours::kText, m_layout.title);
    // The space after \xB7 ends the escape; a hex digit directly behind it would be read as part
    // of it.
    AddText(subtitleFont, LAYER_PLATE_TEXT, "WINTER 1944 - 45   \xB7   THE FRONTIER CAMPAIGN", TitleColours::kTextMuted,
            m_layout.subtitle);
}
