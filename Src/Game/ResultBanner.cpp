/*
 * Turns a battle's result into string keys and shows their translations on a panel in the middle
 * of the screen. BannerKeys only chooses keys, while Show records them, has Create make the four
 * visuals if they are not there yet, then fills, places and reveals them. Hide just switches
 * visibility off, so a later Show reuses the same visuals with new texts.
 */
#include "Game/ResultBanner.h"

#include "Base/NameKey.h"
#include "Base/StringTables.h"
#include "Graphics/Font.h"
#include "Graphics/TextBox.h"
#include "Graphics/Visual2D.h"

namespace
{
constexpr int32_t kLayer = 20;
// The fonts of the victory screen: its title's and its line's, and a smaller one for the hint.
constexpr const char* kTitleFont = "FNT_MONO32";
constexpr const char* kTextFont = "FNT_MONO16";
constexpr const char* kPressKeyFont = "FNT_MONO14";
constexpr int32_t kMargin = 20;
constexpr int32_t kTitleTop = 28;
constexpr int32_t kTextTop = 90;
constexpr int32_t kPressKeyTop = 204;
constexpr int32_t kLineGap = 4;
constexpr uint32_t kTitleColour = 0xFFE6C478u;
constexpr uint32_t kTextColour = 0xFFE4E8ECu;
constexpr uint32_t kPressKeyColour = 0xFFA8B4BEu;
// Lies outside the graded results 1 to 3 and -3 to -1, so it can't be taken for one of them.
constexpr int32_t kSurrender = 4;
constexpr const char* kVictoryLines[3] = {"MSG_VICTORY_SMALL", "MSG_VICTORY_NORMAL", "MSG_VICTORY_GREAT"};
constexpr const char* kDefeatLines[3] = {"MSG_DEFEAT_SMALL", "MSG_DEFEAT_NORMAL", "MSG_DEFEAT_GREAT"};

// The key's translation, or the key itself when the tables lack it.
const char* ShownText(const char* key)
{
    // A null key skips the lookup and ends as an empty string, so callers never get null.
    const char* text = key ? TranslateString(MakeNameKey(key), nullptr) : nullptr;
    return text ? text : (key ? key : "");
}

// Centres a text's line across the panel, the top of its letters at height y inside it.
void CentreIn(CV2D_Text& text, int32_t left, int32_t top, int32_t y)
{
    // Measures the text, so its string must be set first: one 150 wide starts (450 - 150) / 2 =
    // 150 pixels from the panel's left edge.
    PlaceTextBounds(text, left + (CResultBanner::kWidth - text.Bounds().w) / 2, top + y);
}
} // namespace

TBannerKeys BannerKeys(int32_t result, int32_t winner, int32_t localSide)
{
    if (result == kSurrender)
        return {"SURRENDER", nullptr};
    // Tested before the side comparison, so a winner of -1 is a tie even for a local side of -1.
    if (winner != 0 && winner != 1)
        return {"TIE", "MSG_TIE"};
    if (winner == localSide)
        return {"VICTORY", result >= 1 && result <= 3 ? kVictoryLines[result - 1] : nullptr};
    // The range test guards the index: -3 gives 3 - 1 = 2, the great defeat, while 0 gets the
    // title alone.
    return {"DEFEAT", result >= -3 && result <= -1 ? kDefeatLines[-result - 1] : nullptr};
}

void CResultBanner::Create()
{
    // The four visuals are made together, so the panel stands for them all.
    if (!g_pDrawBlockMgr || m_panel)
        return;
    const TVisual2DDeleter deleter{g_pDrawBlockMgr};
    const int32_t textFont = FindFontByName(kTextFont);
    m_panel = TVisual2DPtr<CV2D_NoTexQuad>(g_pDrawBlockMgr->CreateNoTexQuad(kLayer, nullptr), deleter);
    m_title =
        TVisual2DPtr<CV2D_Text>(g_pDrawBlockMgr->CreateText(FindFontByName(kTitleFont), kLayer + 1, nullptr), deleter);
    m_text = TVisual2DPtr<CV2D_Text>(g_pDrawBlockMgr->CreateText(textFont, kLayer + 1, nullptr), deleter);
    m_pressKey = TVisual2DPtr<CV2D_Text>(
        g_pDrawBlockMgr->CreateText(FindFontByName(kPressKeyFont), kLayer + 1, nullptr), deleter);
    m_panel->SetColor(kBackground);
    m_panel->SetSizeWH(kWidth, kHeight);
    m_title->SetColor(kTitleColour);
    m_text->SetColor(kTextColour);
    m_pressKey->SetColor(kPressKeyColour);
    const CFont* face = g_pDrawBlockMgr->Font(textFont);
    // Lines wrap at 450 - 40 = 410 pixels.
    m_text->SetWrap(kWidth - 2 * kMargin, (face ? face->LineHeight() : 0) + kLineGap);
}

std::array<CVisual2D*, 4> CResultBanner::Visuals() const
{
    return {m_panel.get(), m_title.get(), m_text.get(), m_pressKey.get()};
}

void CResultBanner::Show(const TBannerKeys& keys, int32_t screenWidth, int32_t screenHeight)
{
    // Set before anything can return, so Shown is true even where no visuals can be made.
    m_keys = keys;
    m_shown = true;
    Create();
    if (!m_panel)
        return;
    // On a 1024 x 768 screen this gives 287 and 259.
    const int32_t left = (screenWidth - kWidth) / 2, top = (screenHeight - kHeight) / 2;
    m_panel->SetPosition(left, top);
    m_title->SetText(ShownText(keys.title));
    // The empty string clears a line left by an earlier result.
    m_text->SetText(keys.text ? ShownText(keys.text) : "");
    m_pressKey->SetText(ShownText("PRESS_ANY_KEY"));
    CentreIn(*m_title, left, top, kTitleTop);
    PlaceTextBounds(*m_text, left + kMargin, top + kTextTop);
    CentreIn(*m_pressKey, left, top, kPressKeyTop);
    for (CVisual2D* visual : Visuals())
        visual->SetVisible(true);
}

void CResultBanner::Hide()
{
    m_shown = false;
    // The pointers are null if Hide comes before the visuals were made.
    for (CVisual2D* visual : Visuals())
        if (visual)
            visual->SetVisible(false);
}
