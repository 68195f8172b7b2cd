/*
 * Turns pointer, key and command messages into a flag's look and orders to the owner. Interface
 * messages end in OnCommand and skip the base class; all others pass through the base first, and
 * input events then reach OnInput. A click runs Toggle, which flips the flag before SendState
 * reads it.
 */
#include "Interface/IE_Checkbox.h"

#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/ItfScreen.h"
#include "Interface/WidgetVisuals.h"

namespace
{
constexpr int32_t kPrimaryButton = 146;
}

CIE_Checkbox::~CIE_Checkbox()
{
    if (m_hotKey != 0)
        ListenForKeys(false);
}

int32_t CIE_Checkbox::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_Checkbox::Init");
    // DATAID is looked up as required before it is read. The block is dereferenced for its
    // textures, so it must not be null.
    if (reader.ReadSound(node, "SOUND", kDefaultSound, m_sound) != 0 || !reader.Find(node, "DATAID", true) ||
        reader.ReadDataId(node, "DATAID", m_dataId) != 0 || reader.ReadCommand(node, "ORDER", m_command) != 0 ||
        m_looks.Read(node, block->TexBlock(), false, reader) != 0)
        return 1;
    if (ReadSize(node, reader) != 0 || reader.ReadKey(node, "KEY", m_hotKey) != 0)
        return 1;
    FinishInit();
    return 0;
}

uint32_t CIE_Checkbox::LookColour() const
{
    // The order is the priority: a disabled box stays grey even with the pointer on it, and the
    // hover tint wins over the unchecked one.
    if (!m_enabled)
        return kDisabledColour;
    if (m_pointerInside && !m_looks.HasPointerLooks())
        return kHoverTint;
    if (!m_checked && !m_looks.HasUnchecked())
        return kUncheckedTint;
    return kWhite;
}

void CIE_Checkbox::SetVisible(bool visible)
{
    // Compared before the base class changes the visibility, so showing a box that is already
    // shown does not start listening a second time.
    const bool changed = visible != IsVisible();
    CItfTwoStateElem::SetVisible(visible);
    if (changed && m_hotKey != 0)
        ListenForKeys(visible);
}

void CIE_Checkbox::SendState() const
{
    if (m_command == ITFCMD_NONE)
        return;
    TItfMsgData data = MakeItfValue(m_command, m_dataId);
    data.data.value.i = m_checked;
    SendItfMessage(OwnerId(), data);
}

// Does not test m_enabled itself; OnInput does that before calling.
void CIE_Checkbox::Toggle()
{
    m_checked = m_checked ? 0 : 1;
    SendState();
    PlayWidgetSound(m_sound);
    ShowLook();
}

void CIE_Checkbox::OnInput(const TItfEvent& event)
{
    switch (event.type)
    {
    case UIE_MOUSE_IN:
    case UIE_MOUSE_OUT:
        TrackPointer(event.type);
        break;
    case UIE_MOUSE_CLICK:
    case UIE_MOUSE_DOUBLE_CLICK:
        if (event.key == kPrimaryButton && m_enabled)
            Toggle();
        break;
    case UIE_KEY_DOWN:
        if (m_hotKey != 0 && event.key == m_hotKey && m_enabled)
            SendState();
        break;
    default:
        break;
    }
}

void CIE_Checkbox::OnCommand(int32_t command)
{
    if (command == ITFCMD_ACTIVATE || command == ITFCMD_DEACTIVATE)
    {
        // Set before the look is refreshed, because LookColour reads it. DISABLE leaves it as it
        // was.
        m_enabled = command == ITFCMD_ACTIVATE ? 1 : 0;
        SetVisible(true);
        ShowLook();
    }
    else if (command == ITFCMD_DISABLE)
        SetVisible(false);
}

void CIE_Checkbox::ReceiveMessage(TNodeMsg* msg)
{
    if (msg && msg->data && msg->kind == MSG_INTERFACE)
        return OnCommand(static_cast<const TItfMsgData*>(msg->data)->command);
    CItfElem::ReceiveMessage(msg);
    if (msg && msg->data && msg->kind == MSG_INPUT_EVENT)
        if (const TItfEvent* event = static_cast<const TItfInputData*>(msg->data)->event)
            OnInput(*event);
}
