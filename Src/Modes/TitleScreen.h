// The picture behind the first screens: a winter evening over a wooded frontier drawn with 2D
// visuals (sky bands, ridges, a snowfield and pines), the game's title plate, and the layout
// both are placed by, worked out from the back-buffer size so that any resolution is covered.
// The visuals belong to the screen object and are deleted with it. Without a draw-block manager
// (tests of the mode table) nothing is made.
#pragma once

#include "Graphics/DrawBlocks.h"
#include "Graphics/Vertex2D.h"

#include <cstdint>
#include <vector>

class CVisual2D;
class CV2D_Text;

// Where the title screen's parts stand on a back buffer of width x height.
struct TTitleLayout
{
    int32_t horizon = 0;  // the sky ends here
    int32_t snowline = 0; // the foreground snowfield begins here
    TScreenRect plate;    // the title plate
    TScreenRect title;    // the box the title is centred in
    TScreenRect subtitle; // the box the subtitle is centred in
    int32_t ruleY = 0;    // the rule between title and subtitle
    TScreenRect footer;   // the box of the footer line
};
TTitleLayout MakeTitleLayout(int32_t width, int32_t height);

// Colours of the winter palette the title screens use.
namespace TitleColours
{
inline constexpr uint32_t kSkyTop = 0xFF111A27u;
inline constexpr uint32_t kSkyHorizon = 0xFF7F90A6u;
inline constexpr uint32_t kFarHills = 0xFF56667Bu;
inline constexpr uint32_t kNearHills = 0xFF3C4858u;
inline constexpr uint32_t kSnow = 0xFFDCE3EAu;
inline constexpr uint32_t kSnowShade = 0xFFBAC6D2u;
inline constexpr uint32_t kPine = 0xFF1B2924u;
inline constexpr uint32_t kPineLight = 0xFF24362Fu;
inline constexpr uint32_t kText = 0xFFF1F5F9u;
inline constexpr uint32_t kTextMuted = 0xFFB4C3D2u;
inline constexpr uint32_t kRule = 0xFF9DAFC2u;
inline constexpr uint32_t kPlateTint = 0xE6FFFFFFu;
} // namespace TitleColours

class CTitleScreen
{
public:
    // Builds the backdrop and, when `withPlate`, the title plate with its texts.
    void Build(CDrawBlockMgr* manager, int32_t width, int32_t height, bool withPlate);
    // A text centred in a box, kept with the screen.
    CV2D_Text* AddText(int32_t font, int32_t layer, const char* text, uint32_t colour, const TScreenRect& box);
    // Any visual made for the screen, kept and deleted with it.
    template <typename T> T* Keep(T* visual)
    {
        if (visual)
            m_visuals.push_back(TVisual2DPtr<CVisual2D>(visual, TVisual2DDeleter{m_manager}));
        return visual;
    }
    const TTitleLayout& Layout() const { return m_layout; }
    size_t VisualCount() const { return m_visuals.size(); }

private:
    void BuildSky(int32_t width);
    void BuildRidge(int32_t width, int32_t baseY, int32_t amplitude, uint32_t seed, uint32_t colour, int32_t layer);
    void BuildPines(int32_t width);
    void BuildPlate();

    CDrawBlockMgr* m_manager = nullptr;
    TTitleLayout m_layout;
    std::vector<TVisual2DPtr<CVisual2D>> m_visuals;
};
