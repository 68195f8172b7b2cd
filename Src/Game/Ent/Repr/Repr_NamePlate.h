// The name plate of a settlement (`CRepr_NamePlate`, TYPE "NAMEPLATE"): a screen-space plate of 2D
// visuals over a city, town or village: its background picture, its translated name in a font and
// colour by kind, the flag of the country holding it (made again when it changes hands), a row of
// supply ticks (filled up to the supplies held, blinking up to what the next generation brings)
// and two gauges of the last hand-outs (both only while the local side knows the supplies: its own
// places and places in play). It follows the settlement's projected place every frame,
// hides completely off screen or behind the camera, fades in to 0.75 at 1.2 per second and out at
// 2.5 per second on real time, and hides the ticks and gauges of other sides' settlements under
// fog of war. With the set-up's name-plate option off it makes nothing and does nothing. The
// plate owns its 2D visuals (deleted through the draw-block manager); it reads its settlement and
// changes nothing of it. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Game/Ent/Repr/Repr.h"
#include "Graphics/DrawBlocks.h"

#include <array>
#include <cstdint>
#include <string>

class CGE_City;
class CV2D_NoTexQuad;
class CV2D_Quad;
class CV2D_Text;

// What a settlement kind's plate looks like.
struct TNamePlateLook
{
    int32_t font = 0;
    uint32_t textColour = 0;
    int32_t ticks = 0;
    const char* ticksBackground = "";
};

// The look of an entity kind's plate (CITY, TOWN, VILLAGE); null for any other kind.
const TNamePlateLook* NamePlateLook(int32_t entityKind);

// The tick row of a settlement holding `supplies` of `maximum`, `next` after its coming
// production: the first `full` ticks show filled, the ticks up to `blinking` blink, the rest show
// empty. Both lie in 0..ticks; a maximum of 0 or less shows every tick empty.
struct TTickRow
{
    int32_t full = 0;
    int32_t blinking = 0;
};
TTickRow NamePlateTicks(int32_t ticks, float supplies, float next, float maximum);

// The width of a hand-out gauge of `average` supplies (35 pixels at 9,500), within 0..35.
int32_t NamePlateGaugeWidth(float average);

class CRepr_NamePlate final : public CRepr
{
public:
    static constexpr float kMaxOpacity = 0.75f;
    static constexpr float kFadeInRate = 1.2f;
    static constexpr float kFadeOutRate = -2.5f;
    static constexpr int32_t kMaxTicks = 10;
    static constexpr int32_t kMaxGaugeWidth = 35;
    static constexpr int32_t kNoCountry = 8;

    CRepr_NamePlate();
    // Deletes every 2D visual of the plate.
    ~CRepr_NamePlate() override;

    // With the name-plate option on: the common keys, TEXBLOCK (the aspect's by default) and IMAGE
    // of the background, the name, the tick row and the gauges; then the visibility. 0, or 1 with
    // Error() (an owner that is not a settlement). With the option off: 0, and nothing is made.
    int32_t Init(const TDtbNode* node) override;
    // The opacity animation, then the plate laid out again at its settlement's screen place.
    void UpdateFrame() override;
    bool WantsFrameUpdate() const override { return true; }
    // Lays the plate out again.
    void Place() override;
    // The common rule: a change starts the fade in or out.
    void ApplyVisibility() override;
    // Its look follows only its container's look inputs and its own noted state.
    bool SteadyLook() const override { return true; }

    // Whether the plate was made (the option was on at Init).
    bool Made() const { return m_made; }
    float Opacity() const { return m_opacity; }
    float OpacityRate() const { return m_rate; }
    const TNamePlateLook* Look() const { return m_look; }
    int32_t TickCount() const { return m_tickCount; }
    // The country whose flag shows (8: none yet).
    int32_t FlagCountry() const { return m_flagCountry; }
    // The visuals, for those who check what the plate shows; null where it has none.
    const CV2D_Quad* Background() const { return m_background.get(); }
    const CV2D_Text* NameText() const { return m_name.get(); }
    const CV2D_Quad* Flag() const { return m_flag.get(); }
    const CV2D_Quad* TickBackground() const { return m_tickBackground.get(); }
    const CV2D_Quad* Tick(int32_t index) const;
    // The hand-out gauges: all hand-outs, the counted ones.
    const CV2D_NoTexQuad* GaugeAll() const { return m_gaugeAll.get(); }
    const CV2D_NoTexQuad* GaugeCounted() const { return m_gaugeCounted.get(); }
    const CV2D_NoTexQuad* GaugeFrame() const { return m_gaugeFrame.get(); }

private:
    // The settlement's rules, or null.
    const CGE_City* City() const;
    // Advances the opacity to real time now; a fade out that ends hides the plate.
    void Animate();
    // Shows the owner's name when it changed (a place is named once it exists): the text, the
    // plate widened for a long name, the name centred on it.
    void RefreshName();
    // Lays out and shows the plate at its settlement's screen place (nothing while it is neither
    // visible nor fading).
    void Redraw();
    // Every visual shown or hidden.
    void ShowAll(bool show);
    // The ticks and gauges shown or hidden.
    void ShowSupplies(bool show);
    // The flag of the settlement's country, made again when the country changed.
    void RefreshFlag();
    // The tick row and gauges at the anchor, from the settlement's supplies and hand-outs.
    void DrawSupplies(const TPointI& anchor);
    // Every visual takes the opacity.
    void ApplyOpacity();
    // A quad of a picture of the plates' block, or null.
    TVisual2DPtr<CV2D_Quad> MakeQuad(const char* block, const char* picture) const;
    TVisual2DPtr<CV2D_NoTexQuad> MakePlainQuad(uint32_t colour) const;

    bool m_made = false;
    const TNamePlateLook* m_look = nullptr;
    std::string m_texBlock;
    std::string m_image;
    TVisual2DPtr<CV2D_Quad> m_background;
    TVisual2DPtr<CV2D_Text> m_name;
    TVisual2DPtr<CV2D_Quad> m_flag;
    TVisual2DPtr<CV2D_Quad> m_tickBackground;
    std::array<TVisual2DPtr<CV2D_Quad>, kMaxTicks> m_ticks;
    TVisual2DPtr<CV2D_NoTexQuad> m_gaugeFrame;
    TVisual2DPtr<CV2D_NoTexQuad> m_gaugeAll;
    TVisual2DPtr<CV2D_NoTexQuad> m_gaugeCounted;
    TVisual2DPtr<CV2D_NoTexQuad> m_gaugeWell;
    TVisual2DPtr<CV2D_NoTexQuad> m_gaugeDivider;
    int32_t m_tickCount = 0;
    int32_t m_flagCountry = kNoCountry;
    TPointI m_backgroundOffset;
    TPointI m_nameOffset;
    TPointI m_flagOffset;
    TPointI m_tickOffset;
    TPointI m_tickSpacing;
    TPointI m_gaugeOffset;
    TPointI m_backgroundSize;
    TPointI m_pictureSize;
    int32_t m_nameBottom = 0;
    std::string m_shownName;
    bool m_hasName = false;
    uint32_t m_textColour = 0;
    float m_opacity = 0.0f;
    // The opacity the plate's pictures were last given (-1: none yet).
    float m_appliedOpacity = -1.0f;
    float m_rate = 0.0f;
    float m_lastUpdate = 0.0f;
};
