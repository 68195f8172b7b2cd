/*
 * Keeps rows of text or pictures at fixed offsets below a movable origin and shows those that fit
 * the clip rectangle. Init reads the keywords and builds the visuals and click areas; rows are
 * then appended hidden, and LayoutRows places them and decides which are shown and clickable.
 * Scrolling by command, wheel or knob works by moving m_origin, after which LayoutRows has to run.
 * Scroll position and selection go to the linked lists by message, and those take them over
 * without passing them further. Visuals and click areas are created through their managers and
 * have to be given back to them.
 */
#include "Interface/IE_List.h"

#include "Base/Dtb.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Cursor.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Font.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Visual2D.h"
#include "Input/KeyNames.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/ItfScreen.h"
#include "Interface/ListLayout.h"

#include <algorithm>
#include <utility>

namespace
{
// Command numbers understood by HandleCommand. The two wheel commands are also issued by
// HandleInput, and kChangePos is what one list sends to its linked lists.
constexpr int32_t kListUp = 145;
constexpr int32_t kListDown = 146;
constexpr int32_t kListUpWheel = 147;
constexpr int32_t kListDownWheel = 148;
constexpr int32_t kChangePos = 143;
constexpr int32_t kListAddItem = 159;
constexpr uint32_t kDevRectColour = 0xFFFF0000u;

// Reads a list of names (absent: the output stays empty); 1 when the keyword is not a list.
int ReadNameList(CItfReader& reader, const TDtbNode* block, const char* keyword, std::vector<TNameKey>& out)
{
    const TDtbNode* list = reader.Find(block, keyword, false);
    if (!list)
        return 0;
    if (list->kind != DTB_LIST)
        return reader.Fail(list, keyword, "is not a list of names");
    // Cleared only once a list was found, so an absent keyword leaves the caller's names as they
    // were.
    out.clear();
    for (uint32_t i = 0; i < list->childCount; ++i)
    {
        const TDtbNode* item = list->Child(i);
        if (item->kind != DTB_VALUE || !item->value)
            return reader.Fail(item, keyword, "holds an item that is not a name");
        out.push_back(MakeNameKey(item->value));
    }
    return 0;
}

void DeleteVisual(CVisual2D* visual)
{
    if (g_pDrawBlockMgr)
        g_pDrawBlockMgr->DeleteVisual(visual);
}

void DeleteArea(CCA_2D_Box* area)
{
    if (g_pItfInputMgr && area)
        g_pItfInputMgr->DeleteClickArea(area);
}

void EnableArea(CCA_2D_Box* area, bool enabled)
{
    if (area)
        area->SetEnabled(enabled);
}
} // namespace

CVisual2D* TListRow::Visual() const
{
    return image ? static_cast<CVisual2D*>(image) : static_cast<CVisual2D*>(text);
}

void TListRow::MeasureHeight(int32_t font)
{
    // Zero stays the result when there is neither a picture nor a font to measure with. For text
    // the measured width is dropped.
    height = 0;
    if (image)
    {
        height = image->Bounds().h;
        return;
    }
    const CFont* face = g_pDrawBlockMgr ? g_pDrawBlockMgr->Font(font) : nullptr;
    int32_t w = 0;
    if (face && text)
        face->MeasureText(text->Text(), w, height);
}

CIE_List::CIE_List() : m_nextRow(kListFirstRowOffset)
{
}

CIE_List::~CIE_List()
{
    // Rows, border, background and knob go before the clip group, because the row visuals and the
    // background were created with a pointer to it.
    DeleteRows();
    DeleteVisual(m_border);
    DeleteVisual(m_background);
    DeleteVisual(m_knob);
    if (g_pDrawBlockMgr && m_clip)
        g_pDrawBlockMgr->DeleteClipGroup(m_clip);
    DeleteArea(m_knobArea);
    DeleteArea(m_listArea);
}

int32_t CIE_List::ReadKeywords(const TDtbNode* node, CItfReader& reader)
{
    bool useImages = false, selectable = true;
    const char* texBlock = nullptr;
    const char* barBlock = nullptr;
    const char* barImage = nullptr;
    // Defaults that survive when a keyword is absent: SIZE keeps the size the element already has,
    // and FONT falls back to the font of the block.
    int32_t size[2] = {m_size.x, m_size.y};
    // A negative width marks CLIPAREA_SIZE as not given; the clip area then takes the full size of
    // the list.
    int32_t clipSize[2] = {-1, -1};
    float barOffset[2] = {0.0f, 0.0f};
    m_font = m_block ? m_block->Font() : 0;
    if (reader.ReadBool(node, "USE_IMAGES", useImages) != 0 || reader.ReadInt(node, "ITEM_HEIGHT", m_itemHeight) != 0 ||
        reader.ReadInt(node, "LIST_ID", m_listId) != 0 || reader.ReadString(node, "TEXBLOCK", texBlock) != 0 ||
        ReadNameList(reader, node, "IMAGES", m_images) != 0 || reader.ReadFont(node, "FONT", m_font) != 0 ||
        reader.ReadInt2(node, "SIZE", size) != 0 || reader.ReadInt2(node, "CLIPAREA_SIZE", clipSize) != 0 ||
        reader.ReadColor(node, "COLOR_BACKGROUND", m_backgroundColour) != 0 ||
        reader.ReadColor(node, "COLOR_BORDER", m_borderColour) != 0 ||
        reader.ReadColor(node, "COLOR", m_textColour) != 0 || reader.ReadBool(node, "SELECTABLE", selectable) != 0 ||
        reader.ReadFloat2(node, "SCROLLBAR_OFFSET", barOffset) != 0 ||
        reader.ReadInt(node, "SCROLLBAR_HEIGHT", m_barHeight) != 0 ||
        reader.ReadString(node, "SCROLLBAR_TEXBLOCK", barBlock) != 0)
        return 1;
    if (barBlock && reader.ReadString(node, "SCROLLBAR_IMAGE", barImage) != 0)
        return 1;
    m_linked.clear();
    if (ReadNameList(reader, node, "LINKED_LISTS", m_linked) != 0)
        return 1;
    m_useImages = useImages ? 1 : 0;
    m_selectable = selectable ? 1 : 0;
    if (texBlock)
        m_texBlock = MakeNameKey(texBlock);
    SetSize(ClampWidgetPixels(size[0]), ClampWidgetPixels(size[1]));
    m_clipSize = clipSize[0] >= 0 ? ClampWidgetPoint({clipSize[0], clipSize[1]}) : m_size;
    // Clamped while still a float, since converting a float outside the int32_t range is undefined
    // in C++.
    m_barOffset = ClampWidgetPoint({static_cast<int32_t>(std::clamp(barOffset[0], -1e7f, 1e7f)),
                                    static_cast<int32_t>(std::clamp(barOffset[1], -1e7f, 1e7f))});
    m_barHeight = ClampWidgetPixels(m_barHeight);
    m_itemHeight = ClampWidgetPixels(m_itemHeight);
    if (barBlock && barImage && g_pDrawBlockMgr)
    {
        m_knob = g_pDrawBlockMgr->CreateQuadByName(MakeNameKey(barBlock), MakeNameKey(barImage), m_layer, nullptr);
        // The distance the knob can move: a bar of 200 pixels with a knob 20 high leaves 180.
        if (m_knob)
            m_knobTravel = m_barHeight - m_knob->Bounds().h;
    }
    return 0;
}

int32_t CIE_List::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_List::Init");
    if (ReadKeywords(node, reader) != 0)
        return 1;
    BuildVisuals();
    return 0;
}

// Runs once the keywords are read, because it needs the sizes, the colours and the knob. The steps
// up to the check for the draw manager set up click areas and scroll state and do not depend on
// it.
void CIE_List::BuildVisuals()
{
    m_pos = ClampWidgetPoint(m_pos);
    if (g_pItfInputMgr)
    {
        m_listArea = g_pItfInputMgr->CreateClickArea(this);
        m_listArea->SetRect(m_pos.x, m_pos.y, m_size.x, m_size.y);
        EnableArea(m_listArea, m_visible != 0);
        if (m_knob)
        {
            m_knobArea = g_pItfInputMgr->CreateClickArea(this);
            EnableArea(m_knobArea, m_visible != 0);
        }
    }
    m_barTop = {m_pos.x + m_barOffset.x, m_pos.y + m_barOffset.y};
    // Needs m_barTop and the knob's click area, so it comes after both.
    PlaceKnob(m_barTop.y);
    m_nextRow = kListFirstRowOffset;
    m_origin = m_pos;
    if (!g_pDrawBlockMgr)
        return;
    m_clip = g_pDrawBlockMgr->CreateClipGroup({m_pos.x, m_pos.y, m_clipSize.x, m_clipSize.y});
    m_background = g_pDrawBlockMgr->CreateNoTexQuad(m_layer, m_clip);
    m_background->SetColor(m_backgroundColour);
    m_background->SetSize(m_size);
    m_background->SetPosition(m_pos.x, m_pos.y);
    // The border lies one pixel outside the clip rectangle: it is drawn unclipped.
    m_border = g_pDrawBlockMgr->CreateLines(m_layer, nullptr);
    // For a list at 10, 20 of size 100 by 50 the box starts at 9, 19 and measures 102 by 52.
    m_border->AddBox({m_pos.x - 1, m_pos.y - 1, m_size.x + 2, m_size.y + 2}, m_borderColour);
    // Brings the new visuals in line with the visibility the element already had.
    SetVisible(m_visible != 0);
}

void CIE_List::Place()
{
    CItfElem::Place();
    m_pos = ClampWidgetPoint(m_pos);
    // Only the corner moves; the width and height from CLIPAREA_SIZE stay.
    if (m_clip)
        m_clip->rect = {m_pos.x, m_pos.y, m_clip->rect.w, m_clip->rect.h};
    if (m_background)
        m_background->SetPosition(m_pos.x, m_pos.y);
    if (m_listArea)
        m_listArea->SetRect(m_pos.x, m_pos.y, m_size.x, m_size.y);
    if (m_border)
    {
        // The lines hold absolute positions, so the box is dropped and added again at the new
        // place.
        m_border->Clear();
        m_border->AddBox({m_pos.x - 1, m_pos.y - 1, m_size.x + 2, m_size.y + 2}, m_borderColour);
    }
    m_barTop = {m_pos.x + m_barOffset.x, m_pos.y + m_barOffset.y};
    PlaceKnob(m_barTop.y);
    m_origin = m_pos;
    LayoutRows();
}

// The base call comes first, because LayoutRows reads m_visible. When the list is shown,
// LayoutRows decides row by row, as rows outside the clip rectangle have to stay hidden; when it
// is hidden, each row is simply switched off.
void CIE_List::SetVisible(bool visible)
{
    CItfElem::SetVisible(visible);
    for (CVisual2D* visual :
         {static_cast<CVisual2D*>(m_background), static_cast<CVisual2D*>(m_border), static_cast<CVisual2D*>(m_knob)})
        if (visual)
            visual->SetVisible(visible);
    EnableArea(m_knobArea, visible);
    EnableArea(m_listArea, visible);
    if (visible)
        LayoutRows();
    else
        for (const auto& row : m_rows)
        {
            if (CVisual2D* v = row->Visual())
                v->SetVisible(false);
            EnableArea(row->clickArea, false);
        }
}

void CIE_List::DrawDevMark()
{
    CItfElem::DrawDevMark();
    if (m_visible && g_pDebugDrawMgr && g_pDebugDrawMgr->Option(kItfDevMarkOption))
    {
        // The last pixel inside the rectangle: x 10 with width 100 gives 109.
        const int32_t x1 = m_pos.x + m_size.x - 1, y1 = m_pos.y + m_size.y - 1;
        g_pDebugDrawMgr->AddDebugLine2D(m_pos.x, m_pos.y, x1, m_pos.y, kDevRectColour);
        g_pDebugDrawMgr->AddDebugLine2D(x1, m_pos.y, x1, y1, kDevRectColour);
        g_pDebugDrawMgr->AddDebugLine2D(x1, y1, m_pos.x, y1, kDevRectColour);
        g_pDebugDrawMgr->AddDebugLine2D(m_pos.x, y1, m_pos.x, m_pos.y, kDevRectColour);
    }
}

// Appends an empty row at m_nextRow. The caller fills it and then calls RowAdded, which moves
// m_nextRow on; without that the next row would land on the same place. The reference stays valid
// while the vector grows, because the vector holds pointers to the rows.
TListRow& CIE_List::NewRow()
{
    auto row = std::make_unique<TListRow>();
    row->offset = m_nextRow;
    row->clip = m_clip ? m_clip->rect : TScreenRect{m_pos.x, m_pos.y, m_clipSize.x, m_clipSize.y};
    if (m_selectable && g_pItfInputMgr)
    {
        row->clickArea = g_pItfInputMgr->CreateClickArea(this);
        row->clickArea->SetRect(row->clip.x, m_origin.y + row->offset.y, row->clip.w, kListRowSpacing);
        // Off until LayoutRows finds the row in view, so that a row not yet laid out takes no
        // clicks.
        row->clickArea->SetEnabled(false);
    }
    m_rows.push_back(std::move(row));
    return *m_rows.back();
}

void CIE_List::RowAdded(int32_t h)
{
    // Uses the offset of the row just appended, so it has to run before m_nextRow moves on. The
    // step to the next row is the fixed spacing, whatever h is.
    m_contentHeight = ListContentHeight(m_nextRow.y, h);
    m_scrollRange = ListScrollRange(m_contentHeight, m_size.y);
    m_nextRow.y += kListRowSpacing;
}

// The new row stays hidden until the next layout, so a caller can append many rows and call
// RecountRows once at the end.
int32_t CIE_List::AddItem(const char* text)
{
    TListRow& row = NewRow();
    if (g_pDrawBlockMgr)
    {
        row.text = g_pDrawBlockMgr->CreateText(m_font, m_layer, m_clip);
        row.text->SetVisible(false);
        row.text->SetText(text);
        row.text->SetColor(m_textColour);
    }
    row.MeasureHeight(m_font);
    // ITEM_HEIGHT replaces the measured height only in the content height; the row itself keeps
    // the measured one, which LayoutRows uses to fit it.
    RowAdded(m_itemHeight != -1 ? m_itemHeight : row.height);
    return RowCount() - 1;
}

int32_t CIE_List::AddImageRow(int32_t image)
{
    TListRow& row = NewRow();
    row.imageIndex = image;
    // An index outside IMAGES still makes a row, created with an empty picture name, so row
    // indices stay in step with the caller's.
    const bool known = image >= 0 && image < static_cast<int32_t>(m_images.size());
    if (g_pDrawBlockMgr)
    {
        row.image = g_pDrawBlockMgr->CreateQuadByName(
            m_texBlock, known ? m_images[static_cast<size_t>(image)] : TNameKey{}, m_layer, m_clip);
        if (row.image)
            row.image->SetVisible(false);
    }
    row.MeasureHeight(m_font);
    RowAdded(m_itemHeight);
    return RowCount() - 1;
}

void CIE_List::SetRowImage(int32_t image)
{
    SetImageOfRow(0, image);
}

void CIE_List::SetImageOfRow(int32_t index, int32_t image)
{
    // The row index is tested before it is used to look into m_rows; the order of these conditions
    // matters.
    if (index < 0 || index >= RowCount() || m_rows[static_cast<size_t>(index)]->imageIndex == image || image < 0 ||
        image >= static_cast<int32_t>(m_images.size()))
        return;
    TListRow& row = *m_rows[static_cast<size_t>(index)];
    row.imageIndex = image;
    if (row.image)
        row.image->SetTextureByKey(m_images[static_cast<size_t>(image)]);
    // The new picture can have another height, and LayoutRows fits the row by it.
    row.MeasureHeight(m_font);
}

void CIE_List::SetRowId(int32_t index, uint32_t id)
{
    if (index >= 0 && index < RowCount())
        m_rows[static_cast<size_t>(index)]->id = id;
}

void CIE_List::ReleaseRow(TListRow& row)
{
    DeleteVisual(row.text);
    DeleteVisual(row.image);
    // Nulled so that Visual() and a later release find nothing to act on.
    row.text = nullptr;
    row.image = nullptr;
    DeleteArea(row.clickArea);
    row.clickArea = nullptr;
}

void CIE_List::DeleteRows()
{
    // The row destructor does not free visuals or click areas, so they are released before the
    // vector lets go of the rows.
    for (const auto& row : m_rows)
        ReleaseRow(*row);
    if (g_pItfInputMgr)
        g_pItfInputMgr->MarkVectorDirty();
    m_rows.clear();
    m_selected = -1;
    m_nextRow = kListFirstRowOffset;
}

void CIE_List::Clear()
{
    // The rows are released, not only forgotten: a forgotten row would stay drawn and clickable.
    DeleteRows();
    m_dragging = 0;
    m_contentHeight = 0;
    m_scrollRange = 0;
}

void CIE_List::RecountRows()
{
    LayoutRows();
}

void CIE_List::SwapRows(int32_t a, int32_t b)
{
    if (a < 0 || b < 0 || a >= RowCount() || b >= RowCount() || a == b)
        return;
    TListRow& ra = *m_rows[static_cast<size_t>(a)];
    TListRow& rb = *m_rows[static_cast<size_t>(b)];
    // Offsets belong to the place and not to the contents, so they are exchanged back. With row 0
    // at 10 and row 1 at 35, the contents of row 1 move to index 0 and take offset 10. The
    // references name the row objects, not the slots, so this has to precede the swap of the
    // pointers.
    std::swap(ra.offset, rb.offset);
    std::swap(m_rows[static_cast<size_t>(a)], m_rows[static_cast<size_t>(b)]);
    if (m_selected == a)
        m_selected = b;
    else if (m_selected == b)
        m_selected = a;
}

// Turns offsets into screen positions and sorts each row into above, below or visible. It has to
// run after anything that changes the origin, the rows or the visibility. The counters start from
// zero each time and are kept even while the list is hidden.
void CIE_List::LayoutRows()
{
    m_rowsAbove = m_rowsBelow = 0;
    const CFont* face = g_pDrawBlockMgr ? g_pDrawBlockMgr->Font(m_font) : nullptr;
    const int32_t ascent = face ? face->MaxAscent() : 0;
    for (const auto& rowPtr : m_rows)
    {
        TListRow& row = *rowPtr;
        const int32_t x = m_origin.x + row.offset.x, y = m_origin.y + row.offset.y;
        const TListRowFit fit = FitListRow(y, row.height, row.clip);
        if (fit.place == LISTROW_ABOVE)
            ++m_rowsAbove;
        else if (fit.place == LISTROW_BELOW)
            ++m_rowsBelow;
        const bool shown = fit.place == LISTROW_VISIBLE && m_visible;
        // Only the rows on show are moved: a long list's hidden rows cost no layout.
        if (shown && row.text)
            row.text->SetPosition(x, y + ascent);
        else if (shown && row.image)
            row.image->SetPosition(x, y);
        if (CVisual2D* visual = row.Visual())
            visual->SetVisible(shown);
        if (!row.clickArea)
            continue;
        if (shown)
        {
            // A picture takes clicks over its own width, a text row across the whole clip width,
            // so a short text is as easy to hit as a long one. The vertical part comes from the
            // fit.
            const bool image = row.image != nullptr;
            row.clickArea->SetRect(image ? x : row.clip.x, fit.clickY, image ? row.image->Bounds().w : row.clip.w,
                                   fit.clickH);
        }
        EnableArea(row.clickArea, shown);
    }
}

void CIE_List::PlaceKnob(int32_t y)
{
    if (!m_knob)
        return;
    m_knob->SetPosition(m_barTop.x, y);
    // The click area moves along with the knob, otherwise the next drag would have to start at the
    // knob's old place.
    if (m_knobArea)
        m_knobArea->SetRect(m_barTop.x, y, m_knob->Bounds().w, m_knob->Bounds().h);
}

void CIE_List::ReceiveMessage(TNodeMsg* msg)
{
    if (!msg || !msg->data)
        return;
    // Input events and interface commands end here; only other kinds reach the base class.
    if (msg->kind == MSG_INPUT_EVENT)
    {
        const auto* input = static_cast<const TItfInputData*>(msg->data);
        if (input->event)
            HandleInput(*input->event, static_cast<CCA_2D_Box*>(input->area));
        return;
    }
    if (msg->kind == MSG_INTERFACE)
    {
        const auto* data = static_cast<const TItfMsgData*>(msg->data);
        HandleCommand(data->command, data->value, data->text);
        return;
    }
    CItfElem::ReceiveMessage(msg);
}

int32_t CIE_List::RowOfArea(const CCA_2D_Box* area) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (area && m_rows[i]->clickArea == area)
            return static_cast<int32_t>(i);
    return -1;
}

void CIE_List::HandleInput(const TItfEvent& event, CCA_2D_Box* area)
{
    switch (event.type)
    {
    case UIE_MOUSE_START_DRAG:
        // Only a drag that begins on the knob scrolls; one begun on a row or the background is
        // ignored until the next start.
        m_dragging = area && area == m_knobArea ? 1 : 0;
        if (m_dragging && m_knob)
            m_grab = {m_knob->Position().x - event.x, m_knob->Position().y - event.y};
        break;
    case UIE_MOUSE_DRAG:
        if (m_dragging && m_knob)
        {
            // Drag events carry where the drag began: the knob follows the cursor itself.
            const CCursor* cursor = g_pGraphicsMgr ? g_pGraphicsMgr->Cursor() : nullptr;
            const int32_t knobY =
                ListDragKnobY(cursor ? cursor->Y() : event.y, m_grab.y, m_barTop.y, m_barHeight, m_knob->Bounds().h);
            PlaceKnob(knobY);
            // Here the scroll follows from the knob, the reverse of Scroll. With the list at y 80
            // and 50 pixels scrolled, the origin is 30 and the linked lists are sent -50.
            m_origin = {m_pos.x, m_pos.y - ListScrolledByKnob(knobY, m_barTop.y, m_scrollRange, m_knobTravel)};
            LayoutRows();
            TellLinkedLists(kChangePos, m_origin.y - m_pos.y);
        }
        break;
    case UIE_MOUSE_FINAL_DRAG:
        m_dragging = 0;
        break;
    case UIE_MOUSE_WHEEL:
        Scroll(event.wheel >= 0 ? kListDownWheel : kListUpWheel);
        break;
    case UIE_MOUSE_CLICK:
        if (event.key == KEY_BUTTON_1 && m_selectable)
            SelectRow(RowOfArea(area), false);
        break;
    case UIE_MOUSE_DOUBLE_CLICK:
        // A double click counts only when a row is already selected.
        if (event.key == KEY_BUTTON_1 && m_selectable && m_selected >= 0)
            SelectRow(RowOfArea(area), true);
        break;
    default:
        break;
    }
}

// Handles commands from the owner and from lists that name this one as linked. The meaning of
// value depends on the command: a scroll offset for kChangePos, a row index for
// ITFCMD_SELECT_ITEM.
void CIE_List::HandleCommand(int32_t command, int32_t value, const char* text)
{
    switch (command)
    {
    case kListUp:
    case kListDown:
    case kListUpWheel:
    case kListDownWheel:
        Scroll(command);
        break;
    case kChangePos:
        // The value is relative to the sender's top, so lists at different heights scroll alike:
        // -50 puts the origin of a list at y 200 to 150. Nothing is sent on, so two lists that
        // link each other do not answer back and forth.
        m_origin.y = m_pos.y + value;
        LayoutRows();
        break;
    // Goes through MarkSelected and not SelectRow, so neither the owner nor further linked lists
    // are told.
    case ITFCMD_SELECT_ITEM:
        // Only a row that exists is marked: the value comes from another list or the owner.
        if (value >= 0 && value < RowCount())
            MarkSelected(value);
        break;
    case kListAddItem:
        AddItem(text);
        break;
    case ITFCMD_ACTIVATE:
        SetVisible(true);
        SetAreasEnabled(true);
        break;
    case ITFCMD_DEACTIVATE:
        SetVisible(true);
        // Has to follow SetVisible, which switches the areas on. The list stays readable but takes
        // no clicks.
        SetAreasEnabled(false);
        break;
    default:
        break;
    }
}

void CIE_List::SetAreasEnabled(bool enabled)
{
    EnableArea(m_knobArea, enabled);
    EnableArea(m_listArea, enabled);
    if (enabled)
        LayoutRows();
    else
        for (const auto& row : m_rows)
            EnableArea(row->clickArea, false);
}

void CIE_List::Scroll(int32_t command)
{
    // The plain commands move by 1, the wheel commands by kListWheelStep. Only the upward scroll
    // is given the scroll range as a limit; the other direction is given just the top of the list.
    if (command == kListUp || command == kListUpWheel)
        m_origin.y = ListScrollUp(m_origin.y, m_pos.y, command == kListUp ? 1 : kListWheelStep, m_scrollRange);
    else
        m_origin.y = ListScrollDown(m_origin.y, m_pos.y, command == kListDown ? 1 : kListWheelStep);
    TellLinkedLists(kChangePos, m_origin.y - m_pos.y);
    // Scrolled() reads m_origin, so the knob is placed after the origin has changed.
    PlaceKnob(m_barTop.y + ListKnobOffset(Scrolled(), m_knobTravel, m_scrollRange));
    LayoutRows();
}

void CIE_List::TellLinkedLists(int32_t command, int32_t value)
{
    if (m_linked.empty() || !m_block || !m_block->Screen() || !m_block->Screen()->MainBlock())
        return;
    // Names are looked up at each call, so no pointer to another element is kept, and a name that
    // is not found is skipped.
    for (const TNameKey& name : m_linked)
        if (CItfElem* other = m_block->Screen()->MainBlock()->FindElem(name))
        {
            TItfMsgData data;
            data.command = command;
            data.value = value;
            SendItfMessage(other->Id(), data);
        }
}

void CIE_List::MarkSelected(int32_t index)
{
    // Picture rows have no text to colour, so such a list only remembers the index.
    if (!m_useImages)
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i]->text)
                m_rows[i]->text->SetColor(static_cast<int32_t>(i) == index ? m_selectedColour : m_textColour);
    m_selected = index;
}

void CIE_List::SelectRow(int32_t index, bool notify)
{
    if (index < 0 || index >= RowCount())
        return;
    // Marked before the message is sent, so an owner that calls GetSelectedId on hearing of the
    // click gets the new row.
    MarkSelected(index);
    TItfMsgData data;
    data.command = notify ? ITFCMD_LISTITEM_DOUBLECLICK : ITFCMD_LISTITEM_CLICK;
    data.value = index;
    data.rowId = m_useImages ? 0 : m_rows[static_cast<size_t>(index)]->id;
    data.listId = m_listId;
    SendItfMessage(OwnerId(), data);
    // Linked lists receive the index and not the id, so their rows must be in the same order to
    // match.
    TellLinkedLists(ITFCMD_SELECT_ITEM, index);
}

bool CIE_List::GetSelectedId(uint32_t& id) const
{
    id = 0;
    if (m_selected < 0 || m_selected >= RowCount())
        return false;
    id = m_rows[static_cast<size_t>(m_selected)]->id;
    return true;
}
