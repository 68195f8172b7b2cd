/*
 * Gives the interface elements their common behaviour and creates them by type name. Create looks
 * a maker up in a table, and Init then ties the new element to its block, reads the shared
 * keywords and prepares the help box. Afterwards Place works out the screen position from the
 * block, the alignment and the size, and the click area follows each change of position or size.
 * Input messages record where the pointer is and since when it has rested; Update uses this to
 * open the help box. Values are asked of the block's owner by messages whose data the owner fills
 * in.
 */
#include "Interface/ItfElem.h"

#include "Base/Dtb.h"
#include "Base/FrameClock.h"
#include "Base/StringTables.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/TextBox.h"
#include "Graphics/Visual2D.h"
#include "Interface/ClickArea.h"
#include "Interface/IE_Bar.h"
#include "Interface/IE_Button.h"
#include "Interface/IE_ChatWindow.h"
#include "Interface/IE_Checkbox.h"
#include "Interface/IE_Compass.h"
#include "Interface/IE_DeployGraph.h"
#include "Interface/IE_EditText.h"
#include "Interface/IE_FadingText.h"
#include "Interface/IE_Image.h"
#include "Interface/IE_List.h"
#include "Interface/IE_RadioButton.h"
#include "Interface/IE_RangeImage.h"
#include "Interface/IE_RangeText.h"
#include "Interface/IE_ScaleGauge.h"
#include "Interface/IE_Slider.h"
#include "Interface/IE_Text.h"
#include "Interface/IE_TextHistoryWindow.h"
#include "Interface/IE_Value.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/ItfScreen.h"

#include <algorithm>
#include <array>

namespace
{
// A help box lies this far above its screen's main block: over every element of its own screen,
// under the screens stacked higher (the message window over the battle's interface).
constexpr int32_t kHelpLift = 100;
constexpr uint32_t kHelpQuadColour = 0xC0000000u;
// Space between the help text and each edge of its box, also used to offset the box from the
// pointer.
constexpr int32_t kHelpMargin = 5;
constexpr int32_t kDevMarkHalf = 3;
constexpr uint32_t kDevMarkColour = 0xFF00FF00u;

// Gives each element class a maker of the same signature. The element is only default-constructed
// and needs Init before use.
template <typename T> std::unique_ptr<CItfElem> MakeElem()
{
    return std::make_unique<T>();
}

// The element factory: one maker per type of the type table, null for the types not built.
std::array<TItfElemMaker, kItfElemTypeCount>& Makers()
{
    // Built on first use and then shared, so RegisterType changes the same table that Create
    // reads.
    static std::array<TItfElemMaker, kItfElemTypeCount> makers = []
    {
        // Starts with every maker null. Each name below must exist in the type table, since a
        // result of -1 would be cast to an index far outside the array.
        std::array<TItfElemMaker, kItfElemTypeCount> built{};
        built[static_cast<size_t>(FindItfElemType("BUTTON"))] = &MakeElem<CIE_Button>;
        built[static_cast<size_t>(FindItfElemType("TEXT"))] = &MakeElem<CIE_Text>;
        built[static_cast<size_t>(FindItfElemType("IMAGE"))] = &MakeElem<CIE_Image>;
        built[static_cast<size_t>(FindItfElemType("BAR"))] = &MakeElem<CIE_Bar>;
        built[static_cast<size_t>(FindItfElemType("CHECKBOX"))] = &MakeElem<CIE_Checkbox>;
        built[static_cast<size_t>(FindItfElemType("VALUE"))] = &MakeElem<CIE_Value>;
        built[static_cast<size_t>(FindItfElemType("RANGETEXT"))] = &MakeElem<CIE_RangeText>;
        built[static_cast<size_t>(FindItfElemType("MESSAGE_HISTORY"))] = &MakeElem<CIE_TextHistoryWindow>;
        built[static_cast<size_t>(FindItfElemType("RADIO_BUTTON"))] = &MakeElem<CIE_RadioButton>;
        built[static_cast<size_t>(FindItfElemType("RADIO_BUTTONS_GROUP"))] = &MakeElem<CIE_RadioButtonsGroup>;
        built[static_cast<size_t>(FindItfElemType("RANGEIMAGE"))] = &MakeElem<CIE_RangeImage>;
        built[static_cast<size_t>(FindItfElemType("SCALE_GAUGE"))] = &MakeElem<CIE_ScaleGauge>;
        built[static_cast<size_t>(FindItfElemType("SLIDER"))] = &MakeElem<CIE_Slider>;
        built[static_cast<size_t>(FindItfElemType("DEPLOY_GRAPH"))] = &MakeElem<CIE_DeployGraph>;
        built[static_cast<size_t>(FindItfElemType("EDIT_TEXT"))] = &MakeElem<CIE_EditText>;
        built[static_cast<size_t>(FindItfElemType("CHAT_WINDOW"))] = &MakeElem<CIE_ChatWindow>;
        built[static_cast<size_t>(FindItfElemType("FADINGTEXT"))] = &MakeElem<CIE_FadingText>;
        built[static_cast<size_t>(FindItfElemType("LIST"))] = &MakeElem<CIE_List>;
        built[static_cast<size_t>(FindItfElemType("COMPASS"))] = &MakeElem<CIE_Compass>;
        return built;
    }();
    return makers;
}
} // namespace

CItfElem::CItfElem() = default;

CItfElem::~CItfElem()
{
    // The area is deleted through the manager it reports itself, and only if it still has one.
    if (m_clickArea && m_clickArea->Manager())
        m_clickArea->Manager()->DeleteClickArea(m_clickArea);
    if (g_pDrawBlockMgr)
    {
        g_pDrawBlockMgr->DeleteVisual(m_helpText);
        g_pDrawBlockMgr->DeleteVisual(m_helpQuad);
    }
}

std::unique_ptr<CItfElem> CItfElem::Create(const char* typeName)
{
    const int32_t type = FindItfElemType(typeName);
    // Null covers both a name outside the type table and a listed type without a maker; the caller
    // has to test for it.
    if (type < 0 || !Makers()[static_cast<size_t>(type)])
        return nullptr;
    // Done only after the lookup has succeeded and just before the element is constructed, so a
    // failed Create leaves the registry untouched.
    if (g_pNodeRegistry)
        g_pNodeRegistry->SetNextInSecondRange();
    return Makers()[static_cast<size_t>(type)]();
}

bool CItfElem::RegisterType(const char* typeName, TItfElemMaker maker)
{
    const int32_t type = FindItfElemType(typeName);
    if (type < 0)
        return false;
    // Replaces a maker already there, so a built-in type can be overridden; elements created
    // earlier are not affected.
    Makers()[static_cast<size_t>(type)] = maker;
    return true;
}

// Derived classes call this first and give up when it returns nonzero. Defaults are taken from the
// members where a derived class may have set its own, so a missing keyword keeps them.
int32_t CItfElem::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    CItfReadScope scope(reader, "CItfElem::Init");
    m_block = block;
    m_layer = block->Layer();
    bool useClickArea = true;
    const char* name = nullptr;
    int32_t pos[2] = {m_relPos.x, m_relPos.y};
    bool startHidden = false;
    int32_t layer = 0;
    bool filtered = false;
    const char* help = nullptr;
    if (reader.ReadBool(node, "USE_CLICKAREA", useClickArea) != 0 || reader.ReadString(node, "NAME", name) != 0 ||
        reader.ReadInt2(node, "POS", pos) != 0 || reader.ReadBool(node, "START_HIDDEN", startHidden) != 0 ||
        reader.ReadInt(node, "LAYER", layer) != 0 || reader.ReadBool(node, "FILTERED", filtered) != 0)
        return 1;
    m_useClickArea = useClickArea ? 1 : 0;
    if (name)
        m_name = MakeNameKey(name);
    m_relPos = {pos[0], pos[1]};
    // Without the keyword the visibility stays as it was. With it, the element shows only if its
    // block does: START_HIDDEN false in a hidden block still gives 0.
    if (reader.Find(node, "START_HIDDEN", false))
        m_visible = !startHidden && block->IsShown() ? 1 : 0;
    // LAYER is relative to the block: a block in layer 200 and LAYER 5 give 205.
    m_layer = ItfSaturatingAdd(m_layer, layer);
    m_filtered = filtered ? 1 : 0;
    int32_t align = m_align;
    if (reader.ReadAlign(node, "ALIGN", align) != 0)
        return 1;
    // ALIGN sets the anchor as well, so ANCHOR must be read after it to override the anchor alone.
    if (reader.Find(node, "ALIGN", false))
        m_align = m_anchor = align;
    if (reader.ReadAlign(node, "ANCHOR", m_anchor) != 0 || reader.ReadString(node, "HELP_TEXT", help) != 0)
        return 1;
    const char* text = help ? TranslateString(MakeNameKey(help), nullptr) : nullptr;
    // No HELP_TEXT, or a key without a translation, is not a failure. The click area is then not
    // made here, and an element that needs one calls CreateClickArea itself.
    if (!text)
        return 0;
    m_hasHelp = 1;
    if (g_pDrawBlockMgr)
    {
        // Starts from the outermost block, so the help box's layer does not depend on how deeply
        // the element is nested.
        const CItfBlock* top = block;
        while (top->Parent())
            top = top->Parent();
        const int32_t quadLayer = ItfSaturatingAdd(top->Layer(), kHelpLift);
        // The text lies one layer above its quad: with the main block in layer 50 the quad is in
        // 150 and the text in 151.
        m_helpText = g_pDrawBlockMgr->CreateText(block->HelpFont(), ItfSaturatingAdd(quadLayer, 1), nullptr);
        m_helpText->SetWrap(block->HelpWidth(), FontLineHeight(block->HelpFont()));
        m_helpText->SetText(text);
        m_helpText->SetVisible(false);
        m_helpQuad = g_pDrawBlockMgr->CreateNoTexQuad(quadLayer, nullptr);
        m_helpQuad->SetColor(kHelpQuadColour);
        // Read only after the wrap and the text are set, as the box is sized from them: a text of
        // 120 x 30 gets a quad of 130 x 40.
        const TScreenRect& bounds = m_helpText->Bounds();
        m_helpQuad->SetSizeWH(bounds.w + 2 * kHelpMargin, bounds.h + 2 * kHelpMargin);
        m_helpQuad->SetVisible(false);
    }
    CreateClickArea();
    return 0;
}

void CItfElem::CreateClickArea()
{
    // Does nothing when an area already exists, so calling it again after Init is harmless.
    if (!m_useClickArea || m_clickArea || !g_pItfInputMgr)
        return;
    m_clickArea = g_pItfInputMgr->CreateClickArea(this);
    // A new area knows neither the element's rectangle nor its visibility, so both are passed on
    // at once.
    UpdateClickAreaBox();
    m_clickArea->SetEnabled(IsVisible());
}

void CItfElem::UpdateClickAreaBox()
{
    if (m_clickArea)
        m_clickArea->SetRect(m_pos.x, m_pos.y, m_size.x, m_size.y);
}

void CItfElem::ListenForKeys(bool on)
{
    if (!g_pItfInputMgr)
        return;
    if (on)
        g_pItfInputMgr->AddListener(Id());
    else
        g_pItfInputMgr->RemoveListener(Id());
}

// Only the size and the click area change here. The position depends on the size through the
// alignment, so callers follow with Place.
void CItfElem::SetSize(int32_t width, int32_t height)
{
    m_size = {width, height};
    UpdateClickAreaBox();
}

TPointI CItfElem::MeasureText(int32_t font, const char* text, TPointI* offset)
{
    TPointI size;
    const CFont* face = g_pDrawBlockMgr ? g_pDrawBlockMgr->Font(font) : nullptr;
    if (face)
        face->MeasureText(text ? text : "", size.x, size.y, offset);
    else if (offset)
        *offset = {};
    return size;
}

int32_t CItfElem::FontLineHeight(int32_t font)
{
    const CFont* face = g_pDrawBlockMgr ? g_pDrawBlockMgr->Font(font) : nullptr;
    return face ? face->LineHeight() : 0;
}

int32_t CItfElem::OwnerId() const
{
    // Gives -1 until Init has set the block.
    return m_block ? m_block->OwnerId() : -1;
}

void CItfElem::SendItfMessage(int32_t target, TItfMsgData& data) const
{
    SendNodeMessage(target, MSGSC_INTERFACE, MSG_INTERFACE, Id(), &data);
}

void CItfElem::SendCommandToOwner(int32_t command) const
{
    // An element with no command configured sends nothing.
    if (command == ITFCMD_NONE)
        return;
    TItfMsgData data;
    data.command = command;
    SendItfMessage(OwnerId(), data);
}

bool CItfElem::RequestData(int32_t dataId, TItfMsgData& out) const
{
    out = MakeItfDataRequest(dataId);
    SendNodeMessage(OwnerId(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, Id(), &out);
    // The answer is read back from the same structure right after sending, so the owner must fill
    // it in while handling the message.
    return out.data.answered != 0;
}

void CItfElem::ReceiveMessage(TNodeMsg* msg)
{
    if (!msg || !msg->data)
        return;
    // The kind decides what data points to, so it is tested before each cast.
    if (msg->kind == MSG_INPUT_EVENT)
    {
        const TItfEvent* event = static_cast<const TItfInputData*>(msg->data)->event;
        if (!event)
            return;
        // The last position is kept because the help box opens later, from Update, when no event
        // is at hand.
        if (event->type == UIE_MOUSE_IN || event->type == UIE_MOUSE_MOVE)
            m_pointer = {event->x, event->y};
        if (event->type == UIE_MOUSE_IN)
        {
            m_pointerInside = 1;
            if (m_hasHelp)
                m_enterTime = g_frameClock.totalSeconds;
        }
        else if (event->type == UIE_MOUSE_OUT)
        {
            m_pointerInside = 0;
            HideHelp();
        }
        else if (event->type == UIE_MOUSE_MOVE)
        {
            // Each move closes the help and restarts the delay, so it opens only once the pointer
            // has rested on the element.
            HideHelp();
            m_enterTime = g_frameClock.totalSeconds;
        }
        return;
    }
    if (msg->kind == MSG_INTERFACE)
    {
        const int32_t command = static_cast<const TItfMsgData*>(msg->data)->command;
        if (command == ITFCMD_ACTIVATE)
            SetVisible(true);
        else if (command == ITFCMD_DEACTIVATE)
            SetVisible(false);
    }
}

void CItfElem::Update()
{
    // The test of m_helpShown opens the box once per rest instead of placing it again on each
    // update.
    if (m_hasHelp && m_pointerInside && !m_helpShown && g_frameClock.totalSeconds - m_enterTime > kHelpDelay)
        ShowHelp();
    DrawDevMark();
}

// Takes the text's size without margins and returns the corner of the box. On an 800 x 600 screen
// with a text of 100 x 20, a pointer at (400, 300) gives (395, 275); at (750, 300) the box would
// pass the right edge and moves to (645, 275).
TPointI HelpBoxCorner(const TPointI& pointer, int32_t w, int32_t h, const TPointI& screen)
{
    int32_t x = pointer.x - kHelpMargin;
    int32_t y = pointer.y - (h + kHelpMargin);
    // With the same text a pointer at (400, 10) gives y = -15, so the box goes to (295, 10)
    // instead.
    if (y < 0)
    {
        // No room above the pointer: at its height, to its left.
        y = pointer.y;
        x -= w;
    }
    else if (x + w >= screen.x)
        x -= w;
    // Whatever the pointer's place, the box and its text stay on the screen (its left and top
    // edges win on a screen too small for it).
    x = std::max(std::min(x, screen.x - (w + 2 * kHelpMargin)), 0);
    y = std::max(std::min(y, screen.y - (h + 2 * kHelpMargin)), 0);
    return {x, y};
}

void CItfElem::ShowHelp()
{
    // Set even when there are no visuals to show, so that Update does not come back here each
    // time.
    m_helpShown = 1;
    if (!m_helpText || !m_helpQuad)
        return;
    const TPointI corner = HelpBoxCorner(m_pointer, m_helpText->Bounds().w, m_helpText->Bounds().h, ItfScreenSize());
    const int32_t x = corner.x, y = corner.y;
    m_helpQuad->SetPosition(x, y);
    // The text is placed by its bounds, not its pen, so that it sits one margin inside the quad.
    PlaceTextBounds(*m_helpText, x + kHelpMargin, y + kHelpMargin);
    m_helpQuad->SetVisible(true);
    m_helpText->SetVisible(true);
}

void CItfElem::HideHelp()
{
    if (!m_helpShown)
        return;
    m_helpShown = 0;
    if (m_helpText)
        m_helpText->SetVisible(false);
    if (m_helpQuad)
        m_helpQuad->SetVisible(false);
}

void CItfElem::DrawDevMark()
{
    if (!m_visible || !g_pDebugDrawMgr || !g_pDebugDrawMgr->Option(kItfDevMarkOption))
        return;
    // The anchor counts through a grid of three columns, row by row: 5 is column 2, row 1. For an
    // element of 40 x 20 at (100, 50) that marks (140, 60). A value out of range marks the top
    // left corner.
    const int32_t column = m_anchor >= 0 && m_anchor < kItfAlignCount ? m_anchor % 3 : 0;
    const int32_t row = m_anchor >= 0 && m_anchor < kItfAlignCount ? m_anchor / 3 : 0;
    const int32_t x = ItfSaturatingAdd(m_pos.x, column == 1 ? m_size.x / 2 : column == 2 ? m_size.x : 0);
    const int32_t y = ItfSaturatingAdd(m_pos.y, row == 1 ? m_size.y / 2 : row == 2 ? m_size.y : 0);
    const int32_t left = ItfSaturatingAdd(x, -kDevMarkHalf);
    const int32_t right = ItfSaturatingAdd(x, kDevMarkHalf);
    const int32_t top = ItfSaturatingAdd(y, -kDevMarkHalf);
    const int32_t bottom = ItfSaturatingAdd(y, kDevMarkHalf);
    g_pDebugDrawMgr->AddDebugLine2D(left, top, right, bottom, kDevMarkColour);
    g_pDebugDrawMgr->AddDebugLine2D(left, bottom, right, top, kDevMarkColour);
}

void CItfElem::Place()
{
    // An element without a block has nothing to align to and keeps its position.
    if (!m_block)
        return;
    m_pos = ItfAlignedPosition(m_block->Position(), m_block->Size(), m_relPos, m_align, m_anchor, m_size);
    // The click area holds its own copy of the rectangle, so it would stay at the old place
    // without this.
    UpdateClickAreaBox();
}

void CItfElem::SetVisible(bool visible)
{
    m_visible = visible ? 1 : 0;
    // A hidden element must not catch clicks, so its area is switched along with it.
    if (m_clickArea)
        m_clickArea->SetEnabled(visible);
    // Hiding closes an open help box, whose visuals are separate from the element; showing does
    // not open it again.
    if (!visible)
        HideHelp();
}

void CItfElem::SetFade(float fade)
{
    // Values outside the range are cut to its ends: -0.5 becomes 0 and 1.7 becomes 1. Only the
    // number is stored here.
    m_fade = std::clamp(fade, 0.0f, 1.0f);
}
