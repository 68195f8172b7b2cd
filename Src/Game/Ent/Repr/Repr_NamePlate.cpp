#include "Game/Ent/Repr/Repr_NamePlate.h"

#include "Base/Dtb.h"
#include "Base/FrameClock.h"
#include "Base/NameKey.h"
#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_City.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual2D.h"
#include "Graphics/World/Aspect.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
constexpr const char* kPlatesBlock = "NAMEPLATE_BGS";
constexpr const char* kTickPicture = "SUPPLIES_TICK";
constexpr int32_t kLayer = MAPLAYER_NAME_PLATES;

// The looks by settlement kind: city, town, village.
const TNamePlateLook kCityLook{9, 0xAF0A0603u, 10, "SUPPLIES_BG_CITY"};
const TNamePlateLook kTownLook{7, 0xE1100D0Bu, 5, "SUPPLIES_BG_TOWN"};
const TNamePlateLook kVillageLook{2, 0xD714100Cu, 3, "SUPPLIES_BG_VILLAGE"};

// Gauges: 35 pixels stand for 9,500 supplies handed out.
constexpr float kGaugePixels = 35.0f;
constexpr float kGaugeUnit = 0.00010526316f;
constexpr int32_t kGaugeHeight = 5;
constexpr int32_t kGaugeFrameHeight = 7;
constexpr uint32_t kGaugeEmpty = 0xFF000000u;
constexpr uint32_t kGaugeAllColour = 0xFFFF0000u;
constexpr uint32_t kGaugeCountedColour = 0xFF00FF00u;
constexpr uint32_t kGaugeFrameColour = 0xFFFFFFFFu;
constexpr uint32_t kGaugeWellColour = 0xFF808080u;
constexpr uint32_t kGaugeDividerColour = 0xFFFFFF00u;

// The flag: centred on the plate, over the tick row of the local side's settlements, else above
// the plate.
constexpr int32_t kFlagX = -9;
constexpr int32_t kFlagAboveTicks = 22;
constexpr int32_t kFlagAbovePlate = 17;
// The name sits two pixels right of the plate's centre.
constexpr int32_t kNameNudge = 2;
// The plate reaches this far past both ends of a name wider than its picture.
constexpr int32_t kNameMargin = 12;

// The interface blink: half-periods of 250 ms of real time; ticks show in the even ones.
constexpr int32_t kBlinkMilliseconds = 250;

// Below this the fade out has ended.
constexpr float kOpacityFloor = -0.000001f;

// The flag picture of a country: the U.S.A., Great Britain, Germany; null for others.
const char* CountryPicture(int32_t country)
{
    switch (country)
    {
    case 1:
        return "COUNTRY_GER";
    case 2:
        return "COUNTRY_GB";
    case 7:
        return "COUNTRY_USA";
    default:
        return nullptr;
    }
}

TPointI PictureSize(const CV2D_Quad* quad)
{
    if (!quad || !quad->Entry())
        return {};
    return {static_cast<int32_t>(quad->Entry()->width), static_cast<int32_t>(quad->Entry()->height)};
}

void Show(CVisual2D* visual, bool show)
{
    if (visual)
        visual->SetVisible(show);
}

void MoveTo(CVisual2D* visual, const TPointI& anchor, const TPointI& offset)
{
    if (visual)
        visual->SetPosition(anchor.x + offset.x, anchor.y + offset.y);
}

// Whether the anchor lies on the back buffer.
bool OnBackBuffer(const TPointI& pixel)
{
    const CDevice3D& device = g_pGraphicsMgr->Device();
    return pixel.x >= 0 && pixel.y >= 0 && pixel.x < device.BackBufferWidth() && pixel.y < device.BackBufferHeight();
}
} // namespace

const TNamePlateLook* NamePlateLook(int32_t entityKind)
{
    switch (entityKind)
    {
    case ENT_CITY:
        return &kCityLook;
    case ENT_TOWN:
        return &kTownLook;
    case ENT_VILLAGE:
        return &kVillageLook;
    default:
        return nullptr;
    }
}

TTickRow NamePlateTicks(int32_t ticks, float supplies, float next, float maximum)
{
    if (!(maximum > 0.0f) || ticks <= 0)
        return {};
    const float n = static_cast<float>(ticks);
    // Clamped as floats first: a huge or non-number value must not overflow the conversion.
    const auto toTicks = [n, maximum](float value)
    {
        const float share = value * n / maximum;
        return share >= 0.0f ? static_cast<int32_t>(std::min(share, n)) : 0;
    };
    TTickRow row;
    row.full = toTicks(supplies);
    row.blinking = std::max(row.full, toTicks(next));
    return row;
}

int32_t NamePlateGaugeWidth(float average)
{
    const float width = average * kGaugePixels * kGaugeUnit;
    if (!(width > 0.0f))
        return 0;
    return static_cast<int32_t>(std::min(width, static_cast<float>(CRepr_NamePlate::kMaxGaugeWidth)));
}

CRepr_NamePlate::CRepr_NamePlate()
{
    // A plate starts out unseen: its first visibility decision fades it in.
    visible = 0;
}

CRepr_NamePlate::~CRepr_NamePlate() = default;

const CV2D_Quad* CRepr_NamePlate::Tick(int32_t index) const
{
    return index >= 0 && index < m_tickCount ? m_ticks[static_cast<size_t>(index)].get() : nullptr;
}

const CGE_City* CRepr_NamePlate::City() const
{
    return owner ? dynamic_cast<const CGE_City*>(owner->gameEntity.get()) : nullptr;
}

TVisual2DPtr<CV2D_Quad> CRepr_NamePlate::MakeQuad(const char* block, const char* picture) const
{
    return TVisual2DPtr<CV2D_Quad>(
        g_pDrawBlockMgr->CreateQuadByName(MakeNameKey(block), MakeNameKey(picture), kLayer, nullptr),
        TVisual2DDeleter{g_pDrawBlockMgr});
}

TVisual2DPtr<CV2D_NoTexQuad> CRepr_NamePlate::MakePlainQuad(uint32_t colour) const
{
    TVisual2DPtr<CV2D_NoTexQuad> quad(g_pDrawBlockMgr->CreateNoTexQuad(kLayer, nullptr),
                                      TVisual2DDeleter{g_pDrawBlockMgr});
    if (quad)
        quad->SetColor(colour);
    return quad;
}

int32_t CRepr_NamePlate::Init(const TDtbNode* node)
{
    if (!g_pSetup || !g_pSetup->detail.cityNames)
        return 0;
    int32_t result = CRepr::Init(node);
    if (result != 0)
        return result;
    m_look = owner ? NamePlateLook(owner->kind) : nullptr;
    if (!m_look)
        return Fail("a name plate belongs to a city, town or village");
    if (aspect && aspect->texBlock.text[0])
        m_texBlock = aspect->texBlock.text;
    const auto readText = [node](const char* key, std::string& out)
    {
        if (const TDtbNode* found = FindDtbChild(node, key, nullptr, false))
        {
            const char* text = GetDtbString(found, nullptr);
            out = text ? text : "";
        }
    };
    readText("TEXBLOCK", m_texBlock);
    readText("IMAGE", m_image);
    if (m_texBlock.empty() || m_image.empty())
        return Fail("the plate names no TEXBLOCK and IMAGE");
    // Nowhere to draw (a battle run without a screen): the plate is made of nothing.
    if (!g_pDrawBlockMgr)
        return 0;
    m_made = true;

    m_background = MakeQuad(m_texBlock.c_str(), m_image.c_str());
    m_pictureSize = m_backgroundSize = PictureSize(m_background.get());
    m_backgroundOffset = {-(m_backgroundSize.x / 2), -m_backgroundSize.y};
    // The tick row stands on the plate's bottom edge; the name takes the band above it.
    m_nameBottom = 0;
    if (City())
    {
        m_tickBackground = MakeQuad(kPlatesBlock, m_look->ticksBackground);
        m_tickCount = std::min(m_look->ticks, kMaxTicks);
        TPointI tick;
        for (int32_t i = 0; i < m_tickCount; ++i)
        {
            m_ticks[static_cast<size_t>(i)] = MakeQuad(kPlatesBlock, kTickPicture);
            tick = PictureSize(m_ticks[static_cast<size_t>(i)].get());
        }
        m_tickSpacing = {tick.x, 0};
        m_tickOffset = {-(PictureSize(m_tickBackground.get()).x / 2), -tick.y - 1};
        m_nameBottom = m_tickOffset.y;
    }

    m_textColour = m_look->textColour;
    m_name = TVisual2DPtr<CV2D_Text>(g_pDrawBlockMgr->CreateText(m_look->font, kLayer, nullptr),
                                     TVisual2DDeleter{g_pDrawBlockMgr});
    if (m_name)
        m_name->SetColor(m_textColour);
    RefreshName();

    m_gaugeFrame = MakePlainQuad(kGaugeFrameColour);
    m_gaugeWell = MakePlainQuad(kGaugeWellColour);
    m_gaugeDivider = MakePlainQuad(kGaugeDividerColour);
    m_gaugeAll = MakePlainQuad(kGaugeEmpty);
    m_gaugeCounted = MakePlainQuad(kGaugeEmpty);
    ShowAll(false);
    ApplyVisibility();
    return 0;
}

void CRepr_NamePlate::RefreshName()
{
    if (!m_name || !owner || (m_hasName && owner->name == m_shownName))
        return;
    m_hasName = true;
    m_shownName = owner->name;
    m_name->SetText(HolderText(m_shownName.c_str()));
    int32_t width = 0, height = 0;
    TPointI pen;
    if (const CFont* font = m_name->Font())
        font->MeasureText(m_name->Text(), width, height, &pen);
    // A name longer than the picture widens the plate, so it never runs past its edges.
    m_backgroundSize.x = std::max(m_pictureSize.x, width + kNameMargin);
    if (m_background)
        m_background->SetSizeWH(m_backgroundSize.x, m_backgroundSize.y);
    m_backgroundOffset = {-(m_backgroundSize.x / 2), -m_backgroundSize.y};
    // Centred across the plate, and in the band above the tick row with its pen on the baseline.
    const int32_t top = m_backgroundOffset.y;
    m_nameOffset = {kNameNudge - width / 2, top + (m_nameBottom - top - height) / 2 + pen.y};
    // The gauges hang under the plate, against its right edge.
    m_gaugeOffset = {m_backgroundOffset.x + m_backgroundSize.x, 1};
}

void CRepr_NamePlate::ApplyVisibility()
{
    if (!m_made)
        return;
    const bool want = BaseVisible();
    if (want && (!visible || m_rate < 0.0f))
    {
        visible = 1;
        m_rate = kFadeInRate;
    }
    else if (!want && visible && m_rate >= 0.0f)
        m_rate = kFadeOutRate;
    else
        return;
    m_lastUpdate = ReprNow();
    Animate();
    if (visible)
        Show(m_background.get(), true);
}

void CRepr_NamePlate::UpdateFrame()
{
    if (!m_made)
        return;
    Animate();
    // The camera moves between frames: the plate follows its settlement's screen place.
    Redraw();
}

void CRepr_NamePlate::Place()
{
    if (m_made)
        Redraw();
}

void CRepr_NamePlate::Animate()
{
    const float now = ReprNow();
    m_opacity += (now - m_lastUpdate) * m_rate;
    m_lastUpdate = now;
    if (m_opacity > kMaxOpacity)
    {
        m_opacity = kMaxOpacity;
        m_rate = 0.0f;
    }
    else if (m_opacity < kOpacityFloor)
    {
        m_opacity = 0.0f;
        m_rate = 0.0f;
        visible = 0;
        ShowAll(false);
    }
    // A settled plate keeps the alpha its pictures already have.
    if (m_opacity != m_appliedOpacity)
        ApplyOpacity();
}

void CRepr_NamePlate::ApplyOpacity()
{
    m_appliedOpacity = m_opacity;
    const float textAlpha = static_cast<float>(m_textColour >> 24) / 255.0f;
    for (CVisual2D* visual : std::initializer_list<CVisual2D*>{
             m_background.get(), m_flag.get(), m_tickBackground.get(), m_gaugeFrame.get(), m_gaugeWell.get(),
             m_gaugeDivider.get(), m_gaugeAll.get(), m_gaugeCounted.get()})
        if (visual)
            visual->SetAlpha(m_opacity);
    for (int32_t i = 0; i < m_tickCount; ++i)
        if (CV2D_Quad* tick = m_ticks[static_cast<size_t>(i)].get())
            tick->SetAlpha(m_opacity);
    // The name keeps its own alpha on the fully faded-in plate, so it reads over the plate.
    if (m_name)
        m_name->SetAlpha(textAlpha * m_opacity / kMaxOpacity);
}

void CRepr_NamePlate::ShowAll(bool show)
{
    Show(m_background.get(), show);
    Show(m_name.get(), show);
    Show(m_flag.get(), show);
    ShowSupplies(show);
}

void CRepr_NamePlate::ShowSupplies(bool show)
{
    Show(m_tickBackground.get(), show);
    for (int32_t i = 0; i < m_tickCount; ++i)
        Show(m_ticks[static_cast<size_t>(i)].get(), show);
    for (CVisual2D* visual : std::initializer_list<CVisual2D*>{
             m_gaugeFrame.get(), m_gaugeWell.get(), m_gaugeDivider.get(), m_gaugeAll.get(), m_gaugeCounted.get()})
        Show(visual, show);
}

void CRepr_NamePlate::Redraw()
{
    if (!visible && m_rate == 0.0f)
        return;
    TPointI anchor;
    if (!g_pGraphicsMgr || !g_pGraphicsMgr->WorldToScreen(GetWorldPos(), anchor.x, anchor.y) || !OnBackBuffer(anchor))
    {
        ShowAll(false);
        return;
    }
    RefreshName();
    Show(m_background.get(), true);
    Show(m_name.get(), true);
    MoveTo(m_background.get(), anchor, m_backgroundOffset);
    MoveTo(m_name.get(), anchor, m_nameOffset);
    RefreshFlag();
    Show(m_flag.get(), true);
    MoveTo(m_flag.get(), anchor, m_flagOffset);
    DrawSupplies(anchor);
}

void CRepr_NamePlate::RefreshFlag()
{
    const CGE_City* city = City();
    if (!city || city->country == m_flagCountry || city->country == kNoCountry)
        return;
    m_flagCountry = city->country;
    m_flag.reset();
    if (const char* picture = CountryPicture(m_flagCountry))
        m_flag = MakeQuad(kPlatesBlock, picture);
    m_flagOffset = {kFlagX, city->ownSide ? m_tickOffset.y - kFlagAboveTicks : -kFlagAbovePlate - m_backgroundSize.y};
    ApplyOpacity();
}

void CRepr_NamePlate::DrawSupplies(const TPointI& anchor)
{
    const CGE_City* city = City();
    const bool fog = g_pSetup && g_pSetup->profile.enemyFog;
    // The local side knows its own places' supplies and those of places in play; a place takes
    // its holder only once it exists, so this is asked at every redraw.
    const bool known = city && (city->ownSide || city->InsidePlayingArea());
    if (!known || (fog && !city->ownSide))
    {
        ShowSupplies(false);
        return;
    }
    Show(m_tickBackground.get(), true);
    MoveTo(m_tickBackground.get(), anchor, m_tickOffset);
    // The next generation adds the production, up to the capacity.
    const float next = std::min(city->supplies + city->productionPerGeneration, city->capacity);
    const TTickRow row = NamePlateTicks(m_tickCount, city->supplies, next, city->capacity);
    const bool blinkShown = (g_frameClock.totalMilliseconds / kBlinkMilliseconds) % 2 == 0;
    for (int32_t i = 0; i < m_tickCount; ++i)
    {
        CV2D_Quad* tick = m_ticks[static_cast<size_t>(i)].get();
        MoveTo(tick, anchor, {m_tickOffset.x + m_tickSpacing.x * i, m_tickOffset.y + m_tickSpacing.y * i});
        // An empty tick covers the filled one the background shows.
        Show(tick, i >= row.blinking || (i >= row.full && blinkShown));
    }

    const float averageAll = city->AverageAll();
    const float averageCounted = city->AverageCounted();
    const int32_t allWidth = std::max(NamePlateGaugeWidth(averageAll), 1);
    const int32_t countedWidth = NamePlateGaugeWidth(averageCounted);
    const int32_t frameWidth = allWidth + countedWidth + 3;
    const TPointI frame{anchor.x + m_gaugeOffset.x - frameWidth, anchor.y + m_gaugeOffset.y};
    const float opacity = m_opacity;
    const auto lay = [opacity](CV2D_NoTexQuad* quad, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour)
    {
        if (!quad)
            return;
        SetColorAlphaF(colour, opacity);
        quad->SetColor(colour);
        quad->SetPosition(x, y);
        quad->SetSizeWH(w, h);
        quad->SetVisible(w > 0);
    };
    // Inside a one-pixel frame, right-aligned: the counted hand-outs, a divider, then all of them.
    lay(m_gaugeFrame.get(), frame.x, frame.y, frameWidth, kGaugeFrameHeight, kGaugeFrameColour);
    lay(m_gaugeWell.get(), frame.x + 1, frame.y + 1, frameWidth - 2, kGaugeHeight, kGaugeWellColour);
    lay(m_gaugeAll.get(), frame.x + frameWidth - 1 - allWidth, frame.y + 1, allWidth, kGaugeHeight,
        averageAll == 0.0f ? kGaugeEmpty : kGaugeAllColour);
    lay(m_gaugeDivider.get(), frame.x + frameWidth - 2 - allWidth, frame.y + 1, 1, kGaugeHeight, kGaugeDividerColour);
    lay(m_gaugeCounted.get(), frame.x + 1, frame.y + 1, countedWidth, kGaugeHeight,
        averageCounted == 0.0f ? kGaugeEmpty : kGaugeCountedColour);
}
