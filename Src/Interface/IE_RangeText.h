// The range text (TYPE "RANGETEXT"): a translated word chosen by the range in which a value of
// its block's owner falls (the first entry of its SUBTYPE's row whose bound covers it); a value
// past the row's last bound leaves the word as it was. Without SIZE the element takes the word's
// size; with SIZE the word stands in that box by ALIGN (default centred). It owns its text.
#pragma once

#include "Interface/ItfElem.h"

#include <cstdint>
#include <string>

class CV2D_Text;

class CIE_RangeText : public CItfElem
{
public:
    static constexpr uint32_t kDefaultColour = 0xFFFFFFFFu;

    CIE_RangeText() = default;
    // Deletes the text.
    ~CIE_RangeText() override;

    // The common keywords, then DATAID (required), FONT (required), SUBTYPE, ALIGN, SIZE and COLOR.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // The value from the owner, and the word of its range.
    void Update() override;
    // Places the element; the word follows.
    void Place() override;
    // The word follows the element's visibility.
    void SetVisible(bool visible) override;

    // Shows the word of `value`'s range; false, and the word left, when no range covers it.
    bool ShowValue(double value);

    const std::string& Text() const { return m_string; }
    int32_t Subtype() const { return m_subtype; }
    int32_t TextAlign() const { return m_textAlign; }
    double Value() const { return m_value; }

private:
    int32_t m_dataId = -1;
    double m_value = 0.0;
    int32_t m_font = -1;
    int32_t m_subtype = -1;
    int32_t m_textAlign = 4;
    uint32_t m_colour = kDefaultColour;
    CV2D_Text* m_text = nullptr;
    TPointI m_box;      // SIZE; 0 x 0 when the element follows its word
    TPointI m_textSize; // the word's extent
    TPointI m_penOffset;
    std::string m_string;
};
