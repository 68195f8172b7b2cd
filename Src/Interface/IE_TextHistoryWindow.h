// The message history (TYPE "MESSAGE_HISTORY"): the game's last messages as up to five dated
// lines of three columns (date, time, text), asked of its block's owner every frame with
// HISTORYMESSAGES (the request's parameter word says how many lines it shows; the answer is that
// many texts, newest first). With BLINK_LAST the newest line blinks for 15 seconds after its
// entry (its age asked with LASTLOGENTRYTIME). It owns its three texts per line.
#pragma once

#include "Interface/ItfElem.h"
#include "Interface/ValueText.h"

#include <cstdint>
#include <vector>

class CV2D_Text;

class CIE_TextHistoryWindow : public CItfElem
{
public:
    static constexpr uint32_t kDefaultColour = 0xFFFFFFFFu;

    CIE_TextHistoryWindow() = default;
    // Deletes the texts.
    ~CIE_TextHistoryWindow() override;

    // The common keywords, then SIZE, COLOR, BLINK_LAST, FONT and APPROACH_LINES; lays out the
    // lines and makes their texts.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // The base update, then the lines from the owner and the newest line's blink.
    void Update() override;
    // Places the element and lays its lines out again.
    void Place() override;
    // The texts follow the element's visibility (the blink aside).
    void SetVisible(bool visible) override;
    // The anchor cross, then the element's rectangle in red.
    void DrawDevMark() override;

    // Shows the entries, newest first; a null entry leaves its line as it was.
    void ShowEntries(const char* const* entries, int32_t count);
    // Shows or hides the newest line for the blink.
    void ShowNewestLine(bool shown);

    const THistoryLayout& Layout() const { return m_layout; }
    int32_t TimeColumn() const { return m_timeX; }
    int32_t TextColumn() const { return m_textX; }
    bool BlinkLast() const { return m_blinkLast != 0; }
    // The three texts of line `line`: date, time, text.
    CV2D_Text* Column(int32_t line, int32_t column) const;
    const THistoryColumns& LineText(int32_t line) const { return m_lines[static_cast<size_t>(line)]; }

private:
    void ShowLine(int32_t line, bool shown);

    THistoryLayout m_layout;
    std::vector<CV2D_Text*> m_visuals; // 3 per line
    std::vector<THistoryColumns> m_lines;
    int32_t m_font = -1;
    uint32_t m_colour = kDefaultColour;
    uint8_t m_blinkLast = 0;
    uint8_t m_newestShown = 1;
    int32_t m_timeX = 0;
    int32_t m_textX = 0;
    TPointI m_penOffset;
};
