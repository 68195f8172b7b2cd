// The text element (TYPE "TEXT"): a fixed translated label in one font and colour, optionally
// wrapped over several lines. Its size is the extent of its text; CHANGE_TEXT replaces the text
// and resizes and re-places the element. It owns its text visual.
#pragma once

#include "Interface/ItfElem.h"

#include <cstdint>
#include <string>

class CV2D_Text;

class CIE_Text : public CItfElem
{
public:
    static constexpr uint32_t kDefaultColour = 0xFFFFFFFFu;
    static constexpr uint32_t kDevRectColour = 0xFFFF0000u;

    CIE_Text() = default;
    // Deletes the text visual.
    ~CIE_Text() override;

    // CHANGE_TEXT, ACTIVATE and DISABLE; raw input as every element.
    void ReceiveMessage(TNodeMsg* msg) override;
    // The common keywords, then IDTEXT (required), COLOR, FONT and the MULTILINE keywords.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // Places the element; its text follows.
    void Place() override;
    // The text follows the element's visibility.
    void SetVisible(bool visible) override;
    // The anchor cross, then the element's rectangle in red.
    void DrawDevMark() override;

    // Shows another text: the element takes the text's size and is placed again.
    void ChangeText(const char* text);

    int32_t FontSlot() const { return m_font; }
    uint32_t Colour() const { return m_colour; }
    bool Multiline() const { return m_multiline != 0; }
    const CV2D_Text* TextVisual() const { return m_text; }
    const char* Text() const { return m_string.c_str(); }

private:
    void FitToText();

    int32_t m_font = -1;
    CV2D_Text* m_text = nullptr;
    uint32_t m_colour = kDefaultColour;
    uint8_t m_multiline = 0;
    int32_t m_maxWidth = 0;
    int32_t m_lineGap = 0;
    TPointI m_penOffset;  // where the first line's pen lies from the element's top left
    std::string m_string; // the text shown (the visual holds a copy when there is one)
};
