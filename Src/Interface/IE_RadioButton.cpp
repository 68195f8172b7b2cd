/*
 * Keeps one button of a set turned on through messages alone. The group resolves its buttons'
 * names to ids after loading and sends each button the group's own id. A click then reports to
 * that id, and the group answers by sending the off command to its other buttons. Each button
 * holds its own checked flag and the group keeps no record of which one is on. The link step has
 * to come before the clicks, because a button without a group id turns on without turning others
 * off.
 */
#include "Interface/IE_RadioButton.h"

#include "Base/Dtb.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/ItfScreen.h"
#include "Interface/WidgetVisuals.h"

namespace
{
constexpr int32_t kPrimaryButton = 146;
constexpr int32_t kSetGroup = 1;
constexpr int32_t kNotifButtonOn = 2;
constexpr int32_t kSetButtonOff = 3;
constexpr int32_t kMinGroupButtons = 2;

// Sends `command` with the value word `value` (of data id `dataId`, -1 for none) to `target`.
void SendValue(const CItfElem& from, int32_t target, int32_t command, int32_t dataId, int32_t value)
{
    TItfMsgData data = MakeItfValue(command, dataId);
    data.data.value.i = value;
    from.SendItfMessage(target, data);
}
} // namespace

int32_t CIE_RadioButton::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_RadioButton::Init");
    if (reader.ReadSound(node, "SOUND", kDefaultSound, m_sound) != 0 ||
        reader.ReadDataId(node, "DATAID", m_dataId) != 0 || reader.ReadCommand(node, "ORDER", m_command) != 0)
        return 1;
    if (m_command == ITFCMD_INVALID)
        return reader.Fail(reader.Find(node, "ORDER", false), "ORDER", "may not be INVALID");
    if (m_looks.Read(node, block->TexBlock(), true, reader) != 0 || ReadSize(node, reader) != 0)
        return 1;
    FinishInit();
    return 0;
}

uint32_t CIE_RadioButton::LookColour() const
{
    return m_pointerInside ? kHoverColour : kWhite;
}

void CIE_RadioButton::SendState() const
{
    // A button without a real command still changes its look and tells its group; just the message
    // to the owner is left out.
    if (m_command <= ITFCMD_NONE)
        return;
    SendValue(*this, OwnerId(), m_command, m_dataId, m_checked);
}

void CIE_RadioButton::Click()
{
    if (m_checked)
        return;
    // Set before SendState, which sends this flag as the value word, so the owner receives 1.
    m_checked = 1;
    SendState();
    // The group id is -1 until a group sends one, so an ungrouped button skips this. The value
    // word carries this button's id, by which the group knows whom to spare.
    if (m_group >= 0)
        SendValue(*this, m_group, kNotifButtonOn, -1, Id());
    PlayWidgetSound(m_sound);
    ShowLook();
}

void CIE_RadioButton::TurnOff()
{
    // There is no test for being on already. With buttons 4, 7 and 9, a click on 7 makes both 4
    // and 9 send 0 to the owner.
    m_checked = 0;
    ShowLook();
    SendState();
}

void CIE_RadioButton::ReceiveMessage(TNodeMsg* msg)
{
    if (msg && msg->data && msg->kind == MSG_INTERFACE)
    {
        const TItfMsgData& data = *static_cast<const TItfMsgData*>(msg->data);
        if (data.command == kSetGroup)
            m_group = data.data.value.i;
        else if (data.command == kSetButtonOff)
            TurnOff();
        else
            CItfElem::ReceiveMessage(msg);
        // The base has already had any command not handled above, so returning keeps it from
        // getting the message twice.
        return;
    }
    CItfElem::ReceiveMessage(msg);
    if (!msg || !msg->data || msg->kind != MSG_INPUT_EVENT)
        return;
    const TItfEvent* event = static_cast<const TItfInputData*>(msg->data)->event;
    if (!event)
        return;
    if (event->type == UIE_MOUSE_IN || event->type == UIE_MOUSE_OUT)
        TrackPointer(event->type);
    else if ((event->type == UIE_MOUSE_FINAL_DRAG || event->type == UIE_MOUSE_CLICK) && event->key == kPrimaryButton)
        Click();
}

int32_t CIE_RadioButtonsGroup::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_RadioButtonsGroup::Init");
    const TDtbNode* list = reader.Find(node, "BUTTONS", true);
    if (!list)
        return 1;
    if (list->kind != DTB_LIST || list->childCount < kMinGroupButtons)
        return reader.Fail(list, "BUTTONS", "must list at least two buttons");
    for (uint32_t i = 0; i < list->childCount; ++i)
    {
        const TDtbNode* item = list->Child(i);
        if (item->kind != DTB_VALUE || !item->value)
            return reader.Fail(list, "BUTTONS", "holds an item that is not a name");
        m_names.push_back(MakeNameKey(item->value));
    }
    return 0;
}

int32_t CIE_RadioButtonsGroup::AfterLoadLink()
{
    // The search starts at the outermost block, so a group can name buttons outside its own block.
    CItfBlock* root = m_block;
    while (root && root->Parent())
        root = root->Parent();
    // Linking again rebuilds the list instead of adding every id a second time.
    m_ids.clear();
    for (const TNameKey& name : m_names)
    {
        CItfElem* button = root ? root->FindElem(name) : nullptr;
        // Stops at the first missing name; buttons found before it keep their group id.
        if (!button)
            return 1;
        m_ids.push_back(button->Id());
        SendValue(*this, button->Id(), kSetGroup, -1, Id());
    }
    return 0;
}

void CIE_RadioButtonsGroup::ReceiveMessage(TNodeMsg* msg)
{
    if (msg && msg->data && msg->kind == MSG_INTERFACE)
    {
        const TItfMsgData& data = *static_cast<const TItfMsgData*>(msg->data);
        if (data.command == kNotifButtonOn)
        {
            // The sender is skipped, or it would be turned off by its own click.
            for (int32_t id : m_ids)
                if (id != data.data.value.i)
                    SendValue(*this, id, kSetButtonOff, -1, 0);
            return;
        }
    }
    CItfElem::ReceiveMessage(msg);
}
