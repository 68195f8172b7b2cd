/*
 * Drives a clickable picture from two kinds of message: input events go to OnInput and interface
 * commands to OnCommand. Both update the enabled, pressed and holding flags and then choose a
 * look, which ShowLook passes to the image. SendCommand is the shared way out for clicks, the hot
 * key and the repeat in Update. Visibility is tied to the rest: SetVisible also sets the enabled
 * flag and switches hot-key listening, so code that wants a visible but disabled button must clear
 * the flag afterwards.
 */
#include "Interface/IE_Button.h"

#include "Base/Dtb.h"
#include "Graphics/TexBlockMgr.h"
#include "Input/KeyNames.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/ItfScreen.h"
#include "Sound/SoundMgr.h"

namespace
{
// In the order of ELook, because one index serves this table, m_looks and m_hasLook.
constexpr const char* kLookKeywords[4] = {"IDLE", "PRESSED", "MOUSEIN", "DISABLED"};
}

CIE_Button::~CIE_Button()
{
    // Mirrors SetVisible, which listens for keys while the button is visible and has a hot key.
    if (m_hotKey != 0 && IsVisible())
        ListenForKeys(false);
}

int32_t CIE_Button::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_Button::Init");
    bool hold = false;
    const char* linked = nullptr;
    if (reader.ReadSound(node, "SOUND", kDefaultSound, m_sound) != 0 ||
        reader.ReadCommand(node, "ORDER", m_command) != 0 || reader.ReadBool(node, "ALLOW_MOUSEHOLD", hold) != 0 ||
        reader.ReadString(node, "LINKED_IE", linked) != 0 || ReadImage(node, reader) != 0)
        return 1;
    m_allowHold = hold ? 1 : 0;
    if (linked)
        m_linked = MakeNameKey(linked);
    int32_t size[2] = {m_size.x, m_size.y};
    // ReadImage has already run, so the idle texture can supply the size that stands unless SIZE
    // gives another. A 64 by 32 idle texture makes a 64 by 32 button.
    if (m_looks[LOOK_IDLE])
    {
        size[0] = static_cast<int32_t>(m_looks[LOOK_IDLE]->width);
        size[1] = static_cast<int32_t>(m_looks[LOOK_IDLE]->height);
    }
    if (reader.ReadInt2(node, "SIZE", size) != 0 || reader.ReadKey(node, "KEY", m_hotKey) != 0)
        return 1;
    SetSize(size[0], size[1]);
    CreateClickArea();
    return 0;
}

int32_t CIE_Button::ReadImage(const TDtbNode* node, CItfReader& reader)
{
    const TDtbNode* image = reader.Find(node, "IMAGE", false);
    if (!image)
        return 0;
    if (image->kind != DTB_BLOCK)
        return reader.Fail(image, "IMAGE", "must be a block");
    const char* texBlock = nullptr;
    const char* names[4] = {};
    if (reader.ReadString(image, "TEXBLOCK", texBlock) != 0 || !reader.Find(image, "IDLE", true))
        return 1;
    for (int i = 0; i < 4; ++i)
        if (reader.ReadString(image, kLookKeywords[i], names[i]) != 0)
            return 1;
    // Without a TEXBLOCK of its own the image takes its textures from the texture block of the
    // interface block.
    const TNameKey block = texBlock ? MakeNameKey(texBlock) : m_block->TexBlock();
    m_hasImage = 1;
    for (int i = 0; i < 4; ++i)
    {
        m_hasLook[i] = names[i] ? 1 : 0;
        // IDLE is required and comes first in the loop, so its entry is there for later looks to
        // borrow. m_hasLook remembers which looks are borrowed: with IDLE and PRESSED alone it
        // holds 1, 1, 0, 0, and the pointer-in look is then the idle picture in the hover tint.
        m_looks[i] = names[i] ? m_image.Acquire(block, MakeNameKey(names[i])) : m_looks[LOOK_IDLE];
    }
    m_image.Show(LOOK_IDLE, m_looks[LOOK_IDLE], m_layer);
    m_image.SetVisible(IsVisible());
    return 0;
}

void CIE_Button::ShowLook(int32_t look, uint32_t colour)
{
    m_image.Show(look, m_looks[look], m_layer);
    m_image.SetColour(colour);
}

void CIE_Button::ShowRestingLook()
{
    // Disabled wins over the pointer, so a disabled button does not light up. A look with a
    // picture of its own keeps the normal colour; a borrowed idle picture is tinted to tell the
    // states apart.
    if (!m_enabled)
        ShowLook(LOOK_DISABLED, m_hasLook[LOOK_DISABLED] ? m_normalColour : kDisabledColour);
    else if (PointerInside())
        ShowLook(LOOK_POINTER_IN, m_hasLook[LOOK_POINTER_IN] ? m_normalColour : m_hoverTint);
    else
        ShowLook(LOOK_IDLE, m_normalColour);
}

void CIE_Button::SendCommand()
{
    if (m_command == ITFCMD_NONE)
        return;
    TItfMsgData data;
    data.command = m_command;
    // The linked name is looked up again at every send, so the element may be created after this
    // button.
    if (m_linked.IsEmpty())
        return SendItfMessage(OwnerId(), data);
    // A linked name that no element holds sends nothing.
    if (const CItfElem* linked = m_block->FindElem(m_linked))
        SendItfMessage(linked->Id(), data);
}

void CIE_Button::ReceiveMessage(TNodeMsg* msg)
{
    if (!msg || !msg->data)
        return;
    // Interface commands end here and do not reach the base class; other messages go to the base
    // before the button acts on them.
    if (msg->kind == MSG_INTERFACE)
        return OnCommand(static_cast<const TItfMsgData*>(msg->data)->command);
    CItfElem::ReceiveMessage(msg);
    if (msg->kind == MSG_INPUT_EVENT)
        if (const TItfEvent* event = static_cast<const TItfInputData*>(msg->data)->event)
            OnInput(*event);
}

void CIE_Button::OnInput(const TItfEvent& event)
{
    switch (event.type)
    {
    case UIE_MOUSE_IN:
        // While pressed, the button keeps its pressed look.
        if (m_enabled && !m_pressed && m_hasImage)
            ShowLook(LOOK_POINTER_IN, m_hasLook[LOOK_POINTER_IN] ? m_normalColour : m_hoverTint);
        break;
    case UIE_MOUSE_OUT:
        // Leaving cancels the press and stops the repeat. Coming back does not resume it, since
        // holding starts with a new button press.
        m_pressed = m_holding = 0;
        if (m_enabled)
            ShowLook(LOOK_IDLE, m_normalColour);
        break;
    case UIE_MOUSE_CLICK:
        if (event.key == KEY_BUTTON_1 && m_enabled)
            SendCommand();
        break;
    case UIE_KEY_DOWN:
        if (event.key == KEY_BUTTON_1 && m_enabled)
        {
            m_pressed = 1;
            ShowLook(LOOK_PRESSED, kPressedColour);
            if (g_pSoundMgr && m_sound >= 0)
                g_pSoundMgr->PlayGlobalSound(m_sound, {});
            // With holding allowed, Update sends the command on every frame until the button is
            // released or the pointer leaves.
            m_holding = m_allowHold;
        }
        else if (m_hotKey != 0 && event.key == m_hotKey)
            SendCommand();
        break;
    case UIE_KEY_UP:
        if (event.key == KEY_BUTTON_1)
        {
            // The resting look is chosen from the current flags, so a release over the button
            // returns to the pointer-in look and not to idle.
            m_pressed = m_holding = 0;
            ShowRestingLook();
        }
        break;
    default:
        break;
    }
}

void CIE_Button::OnCommand(int32_t command)
{
    if (command == ITFCMD_ACTIVATE)
    {
        SetVisible(true);
        ShowRestingLook();
    }
    else if (command == ITFCMD_DEACTIVATE)
    {
        // SetVisible(true) enables the button, so the flag must be cleared after it and before the
        // look is chosen.
        SetVisible(true);
        m_enabled = 0;
        ShowRestingLook();
    }
    else if (command == ITFCMD_DISABLE)
        SetVisible(false);
}

void CIE_Button::Update()
{
    CItfElem::Update();
    if (m_holding)
        SendCommand();
}

void CIE_Button::Place()
{
    CItfElem::Place();
    m_image.Place(m_pos, m_size);
}

void CIE_Button::SetVisible(bool visible)
{
    // Taken before the base class changes the flag. Listening is switched on real changes alone,
    // so showing a visible button twice does not register it twice.
    const bool changed = IsVisible() != visible;
    CItfElem::SetVisible(visible);
    m_enabled = visible ? 1 : 0;
    m_image.SetVisible(visible);
    if (changed && m_hotKey != 0)
        ListenForKeys(visible);
}

void CIE_Button::SetFade(float fade)
{
    // The base call comes first because the colour is worked out from m_fade and not from the
    // argument.
    CItfElem::SetFade(fade);
    m_image.SetColour(CItfImageQuad::FadedColour(m_fade, m_normalColour));
}
