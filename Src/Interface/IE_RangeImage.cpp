/*
 * Turns a number from the owner into one picture out of a row. Update fetches the number and the
 * hour, and ShowValue picks the row index and swaps the picture only when that index changes. The
 * shown index also decides whether there is anything to make visible.
 */
#include "Interface/IE_RangeImage.h"

#include "Graphics/TexBlockMgr.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfGameClock.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/WidgetVisuals.h"

int32_t CIE_RangeImage::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_RangeImage::Init");
    const char* subtype = nullptr;
    int32_t align = -1;
    int32_t size[2] = {0, 0};
    if (!reader.Find(node, "DATAID", true) || reader.ReadDataId(node, "DATAID", m_dataId) != 0 ||
        reader.ReadString(node, "SUBTYPE", subtype) != 0 || reader.ReadAlign(node, "ALIGN", align) != 0)
        return 1;
    if (subtype)
    {
        // Without SUBTYPE the index stays 0, the first row; an unknown name gives a negative index
        // and fails the load.
        m_subtype = FindRangeImageSubtype(subtype);
        if (m_subtype < 0)
            return reader.Fail(reader.Find(node, "SUBTYPE", false), "SUBTYPE", "names no range-image subtype");
    }
    m_imageAlign = align >= 0 && align < kItfAlignCount ? align : ALIGN_MIDDLE_MIDDLE;
    if (reader.Find(node, "SIZE", false))
    {
        if (reader.ReadInt2(node, "SIZE", size) != 0)
            return 1;
        m_explicitSize = 1;
        SetSize(size[0], size[1]);
    }
    return 0;
}

bool CIE_RangeImage::ShowValue(float value, bool night)
{
    m_value = value;
    // Only the weather row has a night variant; other rows use variant 0 at any hour.
    const int32_t variant = night && m_subtype == RangeImageWeatherSubtype() ? 1 : 0;
    const int32_t index = SelectRangeImage(m_subtype, value, variant);
    if (index >= 0 && index != m_shown)
    {
        const TRangeImageEntry& entry = RangeImageRow(m_subtype)->entries[index];
        // A filled slot is reused: going from range 0 to 1 and back to 0 acquires two blocks, not
        // three.
        if (!m_entries[index])
            m_entries[index] = m_image.Acquire(MakeNameKey(entry.block), MakeNameKey(entry.texture));
        m_shown = index;
        m_tag = entry.tag;
        m_image.Show(index, m_entries[index], m_layer);
        // Applied after each swap so that a hidden element does not reveal its new picture.
        m_image.SetVisible(IsVisible());
        if (!m_explicitSize && m_entries[index])
            SetSize(static_cast<int32_t>(m_entries[index]->width), static_cast<int32_t>(m_entries[index]->height));
    }
    Place();
    return index >= 0;
}

void CIE_RangeImage::Update()
{
    CItfElem::Update();
    TItfMsgData answer;
    if (!RequestData(m_dataId, answer))
        return;
    // A negative hour counts as day.
    const int32_t hour = ItfGameHour();
    ShowValue(static_cast<float>(AnswerAsNumber(DataIdKind(m_dataId), answer)), hour >= 0 && IsNightHour(hour));
}

void CIE_RangeImage::Place()
{
    CItfElem::Place();
    m_image.Place(m_pos, m_size);
}

void CIE_RangeImage::SetVisible(bool visible)
{
    CItfElem::SetVisible(visible);
    m_image.SetVisible(visible && m_shown >= 0);
}
