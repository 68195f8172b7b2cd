/*
 * Keeps a value and a knob in step and lets the user change both by dragging or clicking. The mode
 * chosen while reading decides whether the stored value is a number or an index into the listed
 * values. User input passes through ChangeValue, which places the knob and sends the value to the
 * owner, while the owner's answers are stored without being sent back. PlaceKnob derives the knob,
 * its click area, the text and the bar from the value, so it has to follow a change of value or
 * position.
 */
#include "Interface/IE_Slider.h"

#include "Base/Dtb.h"
#include "Base/Maths.h"
#include "Graphics/Cursor.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual2D.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/ItfScreen.h"
#include "Interface/WidgetVisuals.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int32_t kPrimaryButton = 146;
constexpr int32_t kPlainKnobWidth = 8;

// In these modes the stored value is an index into m_values, not the value itself.
bool IsList(int32_t mode)
{
    return mode == SLIDER_TEXT_LIST || mode == SLIDER_INT_LIST;
}

bool Contains(const TScreenRect& rect, int32_t x, int32_t y)
{
    // The right and bottom edges are outside: a rectangle at x 10 with width 8 covers 10 to 17.
    return x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
}

// Reads an optional number keyword; absent leaves `out`; 1 when it is not a number.
int32_t ReadNumber(CItfReader& reader, const TDtbNode* node, const char* keyword, float& out)
{
    const TDtbNode* value = reader.Find(node, keyword, false);
    if (!value)
        return 0;
    // A parse failure is reported through the context, as the returned number alone cannot show
    // it. The output is written only after both checks, so a bad keyword leaves the default.
    int32_t error = 0;
    TDtbReadCtx ctx;
    ctx.error = &error;
    const float number = GetDtbFloat(value, &ctx);
    if (error || value->kind != DTB_VALUE)
        return reader.Fail(value, keyword, "is not a number");
    out = number;
    return 0;
}
} // namespace

CIE_Slider::~CIE_Slider()
{
    DeleteWidgetVisual(m_knobQuad);
    DeleteWidgetVisual(m_text);
    DeleteWidgetVisual(m_bar);
    // The area belongs to the input manager's list and is given back through it, if the manager
    // still exists.
    if (m_knobArea && g_pItfInputMgr)
        g_pItfInputMgr->DeleteClickArea(m_knobArea);
}

int32_t CIE_Slider::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_Slider::Init");
    int32_t size[2] = {m_size.x, m_size.y};
    if (reader.ReadDataId(node, "DATAID", m_dataId) != 0 || reader.ReadCommand(node, "ORDER", m_command) != 0 ||
        reader.ReadInt2(node, "SIZE", size) != 0)
        return 1;
    // The size has to be set before the scale takes its width and before ReadKnob uses the height.
    SetSize(size[0], size[1]);
    m_scale.width = m_size.x;
    // The starting font, which LINKED_TEXTVIS may replace, so it is set before that is read.
    m_textFont = block->Font();
    if (ReadRange(node, reader) != 0 || ReadLinkedText(node, reader) != 0 || ReadKnob(node, reader) != 0)
        return 1;
    // A list starts at its first entry, a range at its minimum.
    m_value = IsList(m_scale.mode) ? 0.0f : m_scale.min;
    CreateClickArea();
    // The knob gets an area of its own because it can stick out of the element: at position 0, an
    // 8 pixel knob begins 4 pixels to the left.
    if (g_pItfInputMgr)
        m_knobArea = g_pItfInputMgr->CreateClickArea(this);
    PlaceKnob();
    // Brings the parts just created to the element's visibility; the knob picture was made hidden.
    SetVisible(IsVisible());
    return 0;
}

int32_t CIE_Slider::ReadRange(const TDtbNode* node, CItfReader& reader)
{
    const int32_t kind = DataIdKind(m_dataId);
    if (const TDtbNode* list = reader.Find(node, "VALUES", false))
    {
        if (list->kind != DTB_LIST || list->childCount == 0)
            return reader.Fail(list, "VALUES", "must list the values");
        for (uint32_t i = 0; i < list->childCount; ++i)
        {
            const TDtbNode* item = list->Child(i);
            if (item->kind != DTB_VALUE || !item->value)
                return reader.Fail(list, "VALUES", "holds an item that is not a value");
            m_values.emplace_back(item->value);
        }
        // With VALUES, text data gives a text list and every other kind an integer list.
        m_scale.mode = kind == DATAKIND_TEXT ? SLIDER_TEXT_LIST : SLIDER_INT_LIST;
        m_scale.count = static_cast<int32_t>(m_values.size());
    }
    else
        m_scale.mode = kind == DATAKIND_INT ? SLIDER_INT_RANGE : SLIDER_FLOAT_RANGE;
    if (ReadNumber(reader, node, "MIN_VALUE", m_scale.min) != 0 ||
        ReadNumber(reader, node, "MAX_VALUE", m_scale.max) != 0 ||
        ReadNumber(reader, node, "CLICK_INCREMENT", m_increment) != 0)
        return 1;
    return 0;
}

int32_t CIE_Slider::ReadLinkedText(const TDtbNode* node, CItfReader& reader)
{
    const TDtbNode* linked = reader.Find(node, "LINKED_TEXTVIS", false);
    if (!linked)
        return 0;
    int32_t pos[2] = {0, 0};
    bool bar = false;
    if (reader.ReadInt2(linked, "POS", pos) != 0 || reader.ReadFont(linked, "FONT", m_textFont) != 0 ||
        reader.ReadColor(linked, "COLOR", m_textColour) != 0 || reader.ReadBool(linked, "BAR", bar) != 0)
        return 1;
    m_textPos = {pos[0], pos[1]};
    m_hasBar = bar ? 1 : 0;
    // The text exists only with LINKED_TEXTVIS, and the bar only when BAR is also set inside it.
    // Both pointers may therefore be null later.
    m_text = CreateWidgetText(m_textFont, m_layer, m_textColour, m_filtered != 0);
    if (m_hasBar)
        m_bar = CreateWidgetRect(m_layer, m_textColour);
    return 0;
}

int32_t CIE_Slider::ReadKnob(const TDtbNode* node, CItfReader& reader)
{
    const char* block = nullptr;
    const char* image = nullptr;
    if (reader.ReadString(node, "KNOB_TEXBLOCK", block) != 0 || reader.ReadString(node, "KNOB_IMAGE", image) != 0)
        return 1;
    // The plain knob is as high as the element; a loaded picture replaces this size below.
    m_knobSize = {kPlainKnobWidth, m_size.y};
    if (image && g_pDrawBlockMgr)
    {
        // One layer above the element's own, where the text and the bar are. Without KNOB_TEXBLOCK
        // the block's own texture block is used.
        m_knobQuad = g_pDrawBlockMgr->CreateQuadByName(block ? MakeNameKey(block) : m_block->TexBlock(),
                                                       MakeNameKey(image), ItfSaturatingAdd(m_layer, 1), nullptr);
        // A picture that is not loaded leaves the plain knob.
        if (const TTexEntry* entry = m_knobQuad ? m_knobQuad->Entry() : nullptr)
            m_knobSize = {static_cast<int32_t>(entry->width), static_cast<int32_t>(entry->height)};
        if (m_knobQuad)
            m_knobQuad->SetVisible(false);
    }
    // Centres the knob on its position and in the height: a 16 by 20 knob in a slider 30 high gets
    // the offset -8, 5.
    m_knobOffset = {-(m_knobSize.x / 2), m_size.y / 2 - m_knobSize.y / 2};
    return 0;
}

TScreenRect CIE_Slider::KnobRect() const
{
    // Added as double so that large positions cannot overflow an int32 before the truncation.
    return {TruncToInt32(static_cast<double>(m_pos.x) + m_knob + m_knobOffset.x),
            TruncToInt32(static_cast<double>(m_pos.y) + m_knobOffset.y), m_knobSize.x, m_knobSize.y};
}

int32_t CIE_Slider::ListIndex() const
{
    const int32_t index = TruncToInt32(m_value);
    // Gives -1 for an index outside the list, and also in the range modes, where the list is
    // empty.
    return index >= 0 && static_cast<size_t>(index) < m_values.size() ? index : -1;
}

std::string CIE_Slider::ValueText() const
{
    char buffer[64];
    if (IsList(m_scale.mode))
    {
        const int32_t index = ListIndex();
        return index >= 0 ? m_values[static_cast<size_t>(index)] : std::string();
    }
    // Truncated just as SendValue does it, so the number shown is the number sent: 3.9 becomes 3
    // in both.
    if (m_scale.mode == SLIDER_INT_RANGE)
        std::snprintf(buffer, sizeof buffer, "%d", TruncToInt32(m_value));
    else
        std::snprintf(buffer, sizeof buffer, "%0.2f", static_cast<double>(m_value));
    return buffer;
}

void CIE_Slider::PlaceKnob()
{
    // The position comes from the value, so during a drag the knob stands where the value puts it,
    // not where the cursor is.
    m_knob = SliderKnobFromValue(m_scale, m_value);
    const TScreenRect knob = KnobRect();
    if (m_knobQuad)
        m_knobQuad->SetPosition(knob.x, knob.y);
    if (m_knobArea)
        m_knobArea->SetRect(knob.x, knob.y, knob.w, knob.h);
    if (m_text)
    {
        m_text->SetText(ValueText().c_str());
        TPointI pen;
        MeasureText(m_textFont, m_text->Text().c_str(), &pen);
        m_text->SetPosition(ItfSaturatingAdd(ItfSaturatingAdd(m_pos.x, m_textPos.x), pen.x),
                            ItfSaturatingAdd(ItfSaturatingAdd(m_pos.y, m_textPos.y), pen.y));
    }
    if (m_bar)
    {
        m_bar->SetPosition(m_pos.x, ItfSaturatingAdd(m_pos.y, m_size.y / 3));
        // The bar fills the middle third and takes the rounding remainder: a height of 20 gives a
        // top margin of 6 and a bar 8 high.
        m_bar->SetSizeWH(m_knob, m_size.y - 2 * (m_size.y / 3));
    }
}

void CIE_Slider::SendValue() const
{
    if (m_command == ITFCMD_NONE)
        return;
    TItfMsgData data = MakeItfValue(m_command, m_dataId);
    const int32_t index = ListIndex();
    // The message carries a pointer into m_values, not a copy, so it depends on this slider's list
    // staying in place.
    if (m_scale.mode == SLIDER_TEXT_LIST)
        data.data.value.text = index >= 0 ? m_values[static_cast<size_t>(index)].c_str() : "";
    else if (m_scale.mode == SLIDER_INT_LIST)
        data.data.value.i = index >= 0 ? std::atoi(m_values[static_cast<size_t>(index)].c_str()) : 0;
    else if (m_scale.mode == SLIDER_INT_RANGE)
        data.data.value.i = TruncToInt32(m_value);
    else
        data.data.value.f = m_value;
    SendItfMessage(OwnerId(), data);
}

void CIE_Slider::ChangeValue(float value)
{
    // Drag events that lead to the same value stop here, so the owner is not sent it again.
    if (value == m_value)
        return;
    m_value = value;
    PlaceKnob();
    SendValue();
}

void CIE_Slider::StartDrag(int32_t x, int32_t y)
{
    // A press outside the knob clears the flag, and DragTo then ignores the moves that follow.
    m_dragging = Contains(KnobRect(), x, y) ? 1 : 0;
    // The knob position and cursor at the start are kept so that the knob moves by the cursor's
    // travel and does not jump to it.
    m_dragKnob = m_knob;
    m_dragStartX = x;
}

void CIE_Slider::DragTo(int32_t cursorX)
{
    if (!m_dragging)
        return;
    // A knob at 40 grabbed at x 100 and pulled to 130 goes to 70, or to 60 when the slider is 60
    // wide. The inner max keeps the upper bound from falling below 0, as clamp requires.
    const int32_t knob =
        std::clamp(TruncToInt32(static_cast<double>(m_dragKnob) + cursorX - m_dragStartX), 0, std::max(m_size.x, 0));
    ChangeValue(SliderValueFromKnob(m_scale, knob));
}

void CIE_Slider::ClickAt(int32_t x)
{
    // With the element at 100 and the knob at 40, a click at x 150 raises the value and one at 120
    // lowers it.
    const bool raise = static_cast<double>(x) - m_pos.x >= m_knob;
    ChangeValue(SliderStepValue(m_scale, m_value, m_increment, raise));
}

void CIE_Slider::SetValueFromOwner(const TItfMsgData& answer)
{
    const int32_t kind = DataIdKind(m_dataId);
    // An answer that matches no list entry leaves the value as it was.
    float value = m_value;
    if (kind == DATAKIND_TEXT && m_scale.mode == SLIDER_TEXT_LIST)
    {
        const char* text = answer.data.value.text ? answer.data.value.text : "";
        // The loop runs to the end, so with duplicate entries the last match is taken.
        for (size_t i = 0; i < m_values.size(); ++i)
            if (m_values[i] == text)
                value = static_cast<float>(i);
    }
    else if (kind == DATAKIND_INT && m_scale.mode == SLIDER_INT_LIST)
    {
        for (size_t i = 0; i < m_values.size(); ++i)
            if (std::atoi(m_values[i].c_str()) == answer.data.value.i)
                value = static_cast<float>(i);
    }
    else if (kind == DATAKIND_INT)
        value = static_cast<float>(answer.data.value.i);
    else if (kind == DATAKIND_REAL)
        value = answer.data.value.f;
    // Assigned directly rather than through ChangeValue, which would send the owner its own value.
    // The caller places the knob.
    m_value = value;
}

void CIE_Slider::Update()
{
    CItfElem::Update();
    TItfMsgData answer;
    // The owner is not asked during a drag, as its answer could pull the knob away from the user.
    if (!m_dragging && RequestData(m_dataId, answer))
        SetValueFromOwner(answer);
    PlaceKnob();
}

void CIE_Slider::Place()
{
    CItfElem::Place();
    PlaceKnob();
}

void CIE_Slider::SetVisible(bool visible)
{
    CItfElem::SetVisible(visible);
    if (m_knobQuad)
        m_knobQuad->SetVisible(visible);
    if (m_text)
        m_text->SetVisible(visible);
    if (m_bar)
        m_bar->SetVisible(visible);
    // A hidden slider's knob must not take input either.
    if (m_knobArea)
        m_knobArea->SetEnabled(visible);
}

void CIE_Slider::OnInput(const TItfEvent& event)
{
    switch (event.type)
    {
    case UIE_MOUSE_START_DRAG:
        StartDrag(event.x, event.y);
        break;
    case UIE_MOUSE_DRAG:
        if (event.key == kPrimaryButton)
        {
            const CCursor* cursor = g_pGraphicsMgr ? g_pGraphicsMgr->Cursor() : nullptr;
            // Prefers the cursor's present position to the one recorded in the event.
            DragTo(cursor ? cursor->X() : event.x);
        }
        break;
    case UIE_MOUSE_FINAL_DRAG:
        // The value was already sent during the drag; clearing the flag lets Update follow the
        // owner again.
        m_dragging = 0;
        break;
    case UIE_MOUSE_CLICK:
    case UIE_MOUSE_DOUBLE_CLICK:
        // A click on the knob itself changes nothing, and a double click is handled like a single
        // one.
        if (event.key == kPrimaryButton && !Contains(KnobRect(), event.x, event.y))
            ClickAt(event.x);
        break;
    default:
        break;
    }
}

void CIE_Slider::ReceiveMessage(TNodeMsg* msg)
{
    if (msg && msg->data && msg->kind == MSG_INTERFACE)
    {
        const int32_t command = static_cast<const TItfMsgData*>(msg->data)->command;
        if (command == ITFCMD_ACTIVATE || command == ITFCMD_DISABLE)
            SetVisible(command == ITFCMD_ACTIVATE);
        // Interface messages end here whatever their command, and the base does not see them.
        return;
    }
    // Other messages, null included, go to the base first; the checks before OnInput come after
    // it.
    CItfElem::ReceiveMessage(msg);
    if (msg && msg->data && msg->kind == MSG_INPUT_EVENT)
        if (const TItfEvent* event = static_cast<const TItfInputData*>(msg->data)->event)
            OnInput(*event);
}
