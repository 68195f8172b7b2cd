// The result banner of a battle that has just ended (`CResultBanner`): a title, a line saying how
// the battle went and "press any key" under it, centred on the screen in a dark panel of 450 x 250
// pixels that hides the map behind it, in the victory screen's fonts (the title in large gold
// letters). The texts are the string tables' translations of fixed keys chosen from the result.
// Its 2D visuals belong to the draw-block manager and are made only when one exists (a headless
// game chooses the keys and shows nothing); the banner deletes them when it goes.
#pragma once

#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"

#include <array>
#include <cstdint>

// The string keys a result shows: the title and the line under it (null: none).
struct TBannerKeys
{
    const char* title = "";
    const char* text = nullptr;
};

// The keys of a result seen by `localSide`: "SURRENDER" for a surrender, "TIE" when nobody won,
// else "VICTORY" or "DEFEAT" with the grade's line ("MSG_VICTORY_SMALL" ... "MSG_DEFEAT_GREAT";
// other results have no line).
TBannerKeys BannerKeys(int32_t result, int32_t winner, int32_t localSide);

class CResultBanner
{
public:
    static constexpr int32_t kWidth = 450;
    static constexpr int32_t kHeight = 250;
    static constexpr uint32_t kBackground = 0xF21A2026u;

    CResultBanner() = default;
    CResultBanner(const CResultBanner&) = delete;
    CResultBanner& operator=(const CResultBanner&) = delete;

    // Shows the keys' texts in the middle of a screen of the given size; the keys are kept even
    // where nothing can be drawn.
    void Show(const TBannerKeys& keys, int32_t screenWidth, int32_t screenHeight);
    // Takes the banner off the screen.
    void Hide();

    bool Shown() const { return m_shown; }
    const TBannerKeys& Keys() const { return m_keys; }
    // The dark panel behind the texts; null until a banner was shown where something draws.
    const CV2D_NoTexQuad* Panel() const { return m_panel.get(); }

private:
    // The visuals, made on the first Show when a draw-block manager exists.
    void Create();
    // The panel and its three texts (null before they are made).
    std::array<CVisual2D*, 4> Visuals() const;

    TBannerKeys m_keys;
    bool m_shown = false;
    TVisual2DPtr<CV2D_NoTexQuad> m_panel;
    TVisual2DPtr<CV2D_Text> m_title;
    TVisual2DPtr<CV2D_Text> m_text;
    TVisual2DPtr<CV2D_Text> m_pressKey;
};
