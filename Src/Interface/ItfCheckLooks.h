// The picture of a two-state widget (check box, radio button): four looks read from its IMAGE
// block (checked, unchecked, and each with the pointer on it) shown on one image quad. The
// pointer looks come both or neither; the unchecked look may default to the checked one. Every
// look is one counted use of its texture block, released with the picture.
#pragma once

#include "Base/Maths.h"
#include "Base/NameKey.h"
#include "Interface/ItfImageQuad.h"

#include <cstdint>

class CItfReader;
struct TDtbNode;
struct TTexEntry;

class CItfCheckLooks
{
public:
    enum ELook : int32_t
    {
        LOOK_CHECKED = 0,
        LOOK_UNCHECKED = 1,
        LOOK_CHECKED_POINTER = 2,
        LOOK_UNCHECKED_POINTER = 3,
    };

    // Reads the required IMAGE block of `node`: TEXBLOCK (default `defaultBlock`), CHECKED
    // (required), UNCHECKED (required when `uncheckedRequired`, else the checked picture),
    // CHECKED_MOUSEIN and UNCHECKED_MOUSEIN (both or neither). 0, or 1 with the failure in `reader`.
    int32_t Read(const TDtbNode* node, const TNameKey& defaultBlock, bool uncheckedRequired, CItfReader& reader);
    // The look of a state: the pointer looks only while the pointer is inside and they exist.
    static int32_t LookOf(bool checked, bool pointerIn, bool hasPointerLooks);
    // Shows the look of a state in `layer` with `colour`.
    void Show(bool checked, bool pointerIn, uint32_t colour, int32_t layer);

    bool HasPointerLooks() const { return m_hasPointerLooks != 0; }
    bool HasUnchecked() const { return m_hasUnchecked != 0; }
    // The unchecked picture's size; 0 x 0 without texture blocks.
    TPointI UncheckedSize() const;
    CItfImageQuad& Image() { return m_image; }
    const CItfImageQuad& Image() const { return m_image; }

private:
    TTexEntry* m_entries[4] = {};
    uint8_t m_hasPointerLooks = 0;
    uint8_t m_hasUnchecked = 0;
    CItfImageQuad m_image;
};
