// The range image (TYPE "RANGEIMAGE"): the picture of the range in which a value of its block's
// owner falls (the first entry of its SUBTYPE's row whose bound covers it); a value past the
// row's last bound leaves the picture as it was. The weather pictures show their night variant
// in the game mode before 7 h and after 20 h. With SIZE the picture is stretched to the element;
// otherwise the element takes the picture's size. Each picture shown is one counted use of its
// texture block, taken once and released with the element.
#pragma once

#include "Interface/ItfElem.h"
#include "Interface/ItfImageQuad.h"
#include "Interface/RangeTables.h"

#include <cstdint>

struct TTexEntry;

class CIE_RangeImage : public CItfElem
{
public:
    CIE_RangeImage() = default;

    // The common keywords, then DATAID (required), SUBTYPE, ALIGN and SIZE.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // The value from the owner, and the picture of its range.
    void Update() override;
    // Places the element; the picture follows.
    void Place() override;
    // The picture follows the element's visibility.
    void SetVisible(bool visible) override;

    // Shows the picture of `value`'s range (the night variant when `night`); false, and the
    // picture left, when no range covers it.
    bool ShowValue(float value, bool night);

    int32_t Subtype() const { return m_subtype; }
    // The index of the row's entry shown; -1 before the first.
    int32_t ShownEntry() const { return m_shown; }
    // The entry's tag carried into the picture's description (255, 12 for the flags).
    int32_t ImageTag() const { return m_tag; }
    int32_t ImageAlign() const { return m_imageAlign; }
    float Value() const { return m_value; }
    const CItfImageQuad& Image() const { return m_image; }

private:
    int32_t m_dataId = -1;
    float m_value = 0.0f;
    int32_t m_subtype = 0;
    int32_t m_shown = -1;
    int32_t m_tag = 0;
    CItfImageQuad m_image;
    TTexEntry* m_entries[kRangeImageEntries] = {}; // taken at first show
    int32_t m_imageAlign = 4;
    uint8_t m_explicitSize = 0;
};
