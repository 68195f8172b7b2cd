// The value (TYPE "VALUE"): a value it asks its block's owner for every frame, printed by the
// kind of its data id (a real number "%.1f", an integer, zero-padded to INT_MINCHARS digits when
// given, or a text). With MONOSPACE_DIST the characters stand each in a text of their own, that
// many pixels apart beyond their widths; otherwise one text shows it, wrapped with MULTILINE.
// The element takes the printed text's size. It owns its texts.
#pragma once

#include "Interface/ItfElem.h"
#include "Interface/ValueText.h"

#include <cstdint>
#include <string>
#include <vector>

class CV2D_Text;

class CIE_Value : public CItfElem
{
public:
    static constexpr uint32_t kDefaultColour = 0xFFFFFFFFu;

    CIE_Value() = default;
    // Deletes the texts.
    ~CIE_Value() override;

    // The common keywords, then DATAID, INT_MINCHARS, MONOSPACE_DIST, FONT, COLOR and the
    // MULTILINE keywords.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // The base update, then the value from the owner printed.
    void Update() override;
    // Places the element; the texts follow.
    void Place() override;
    // The texts follow the element's visibility.
    void SetVisible(bool visible) override;
    // The anchor cross, then the element's rectangle in red.
    void DrawDevMark() override;

    // Shows a printed value: the element takes its size and is placed again.
    void SetText(const std::string& text);

    const std::string& Text() const { return m_string; }
    int32_t DataId() const { return m_dataId; }
    int32_t MinDigits() const { return m_minDigits; }
    int32_t CharDistance() const { return m_charDistance; }
    int32_t FontSlot() const { return m_font; }
    // The text visuals: one, or one per character with MONOSPACE_DIST.
    const std::vector<CV2D_Text*>& Visuals() const { return m_visuals; }

private:
    bool Monospaced() const { return m_charDistance >= 0; }
    // Makes as many text visuals as the text needs.
    void MatchVisuals();
    void DeleteVisuals();

    int32_t m_dataId = -1;
    int32_t m_minDigits = kNoMinDigits;
    int32_t m_charDistance = -1;
    int32_t m_font = -1;
    uint32_t m_colour = kDefaultColour;
    uint8_t m_multiline = 0;
    int32_t m_maxWidth = 0;
    int32_t m_lineGap = 0;
    std::vector<CV2D_Text*> m_visuals;
    std::vector<int32_t> m_charX; // each character's x from the element's left (monospaced)
    TPointI m_penOffset;
    std::string m_string;
};
