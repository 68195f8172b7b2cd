/*
 * Reads the pictures of a two-state widget and picks the one to show. Read checks the keywords,
 * then acquires one texture entry per look and stores it at that look's index. Show turns the
 * widget's state into such an index through LookOf and passes the entry to the image quad, so Read
 * has to succeed first.
 */
#include "Interface/ItfCheckLooks.h"

#include "Graphics/TexBlockMgr.h"
#include "Interface/ItfReader.h"

int32_t CItfCheckLooks::Read(const TDtbNode* node, const TNameKey& defaultBlock, bool uncheckedRequired,
                             CItfReader& reader)
{
    const TDtbNode* image = reader.Find(node, "IMAGE", true);
    if (!image)
        return 1;
    const char* block = nullptr;
    const char* names[4] = {};
    // The order must match ELook, because the same index selects the keyword, the name and the
    // entry.
    constexpr const char* kKeywords[4] = {"CHECKED", "UNCHECKED", "CHECKED_MOUSEIN", "UNCHECKED_MOUSEIN"};
    if (reader.ReadString(image, "TEXBLOCK", block) != 0 || !reader.Find(image, "CHECKED", true) ||
        (uncheckedRequired && !reader.Find(image, "UNCHECKED", true)))
        return 1;
    for (int32_t look = 0; look < 4; ++look)
        if (reader.ReadString(image, kKeywords[look], names[look]) != 0)
            return 1;
    // The failure names the missing one of the pair: with only CHECKED_MOUSEIN given,
    // UNCHECKED_MOUSEIN is reported.
    if ((names[LOOK_CHECKED_POINTER] != nullptr) != (names[LOOK_UNCHECKED_POINTER] != nullptr))
        return reader.Fail(image, names[LOOK_CHECKED_POINTER] ? "UNCHECKED_MOUSEIN" : "CHECKED_MOUSEIN",
                           "is missing: the pointer looks come both or neither");
    // Noted before the checked name is filled in below, otherwise HasUnchecked would hold for each
    // picture.
    m_hasUnchecked = names[LOOK_UNCHECKED] ? 1 : 0;
    m_hasPointerLooks = names[LOOK_CHECKED_POINTER] ? 1 : 0;
    if (!names[LOOK_UNCHECKED])
        names[LOOK_UNCHECKED] = names[LOOK_CHECKED];
    const TNameKey blockKey = block ? MakeNameKey(block) : defaultBlock;
    // All keyword checks are done by now, so a failed Read has acquired nothing. Without pointer
    // looks entries 2 and 3 are not filled, and LookOf does not choose them.
    const int32_t count = m_hasPointerLooks ? 4 : 2;
    for (int32_t look = 0; look < count; ++look)
        m_entries[look] = m_image.Acquire(blockKey, MakeNameKey(names[look]));
    return 0;
}

int32_t CItfCheckLooks::LookOf(bool checked, bool pointerIn, bool hasPointerLooks)
{
    // A checked widget under the pointer gives LOOK_CHECKED_POINTER, or plain LOOK_CHECKED when
    // the pointer looks are missing.
    if (pointerIn && hasPointerLooks)
        return checked ? LOOK_CHECKED_POINTER : LOOK_UNCHECKED_POINTER;
    return checked ? LOOK_CHECKED : LOOK_UNCHECKED;
}

void CItfCheckLooks::Show(bool checked, bool pointerIn, uint32_t colour, int32_t layer)
{
    const int32_t look = LookOf(checked, pointerIn, m_hasPointerLooks != 0);
    m_image.Show(look, m_entries[look], layer);
    m_image.SetColour(colour);
}

TPointI CItfCheckLooks::UncheckedSize() const
{
    const TTexEntry* entry = m_entries[LOOK_UNCHECKED];
    // A missing entry gives an empty size instead of a read through null.
    if (!entry)
        return {};
    return {static_cast<int32_t>(entry->width), static_cast<int32_t>(entry->height)};
}
