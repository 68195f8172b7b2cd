/*
 * Opens and closes the minimap window and passes its layer switches on. Key strokes and the
 * window's own commands both arrive in ReceiveMessage and end in SetOpen, which changes only the
 * screen's shown state. That state is the single record of being open, so IsOpen reads it back.
 */
#include "Game/Hud/IC_MiniMap.h"

#include "Input/KeyNames.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"

#include <cstdio>

CIC_MiniMap::~CIC_MiniMap()
{
    // Only a controller that joined the list leaves it; Init sets the flag with the joining.
    if (m_listening && g_pItfInputMgr)
        g_pItfInputMgr->RemoveListener(Id());
}

int32_t CIC_MiniMap::Init()
{
    // Without its screen the battle goes on without a minimap window; the reason is told.
    if (m_screen.Acquire(kScreenName) != 0)
    {
        std::fprintf(stderr, "The minimap cannot be shown: %s\n", m_screen.LastError().c_str());
        return 0;
    }
    m_screen.Show(Id());
    m_screen.Get()->SetShown(false);
    if (g_pItfInputMgr && !m_listening)
    {
        g_pItfInputMgr->AddListener(Id());
        m_listening = 1;
    }
    return 0;
}

bool CIC_MiniMap::IsOpen() const
{
    // Without a screen the window counts as closed, and SetOpen then changes nothing.
    return m_screen.Get() && m_screen.Get()->IsShown();
}

void CIC_MiniMap::SetOpen(bool open)
{
    if (m_screen.Get())
        m_screen.Get()->SetShown(open);
}

void CIC_MiniMap::ReceiveMessage(TNodeMsg* msg)
{
    if (!msg || !msg->data)
        return;
    if (msg->kind == MSG_INPUT_EVENT)
    {
        const TItfEvent* event = static_cast<const TItfInputData*>(msg->data)->event;
        if (event && event->type == UIE_KEY_STROKE && event->key == FindKeyIndexByName("M"))
            SetOpen(!IsOpen());
        return;
    }
    // Data requests are passed over here; other interface messages are taken as commands.
    if (msg->kind == MSG_INTERFACE && msg->scope != MSGSC_REQUEST_ITFDATA)
        HandleCommand(static_cast<const TItfMsgData*>(msg->data)->command);
}

void CIC_MiniMap::HandleCommand(int32_t command)
{
    // The command numbers are looked up by name on the first call and kept. Commands matching none
    // of the four fall through without effect.
    static const int32_t kClose = FindItfCommand("CLOSE");
    static const int32_t kSupplies = FindItfCommand("TOGGLE_LAYER_SUPPLIES");
    static const int32_t kDomination = FindItfCommand("TOGGLE_LAYER_DOMINATION");
    static const int32_t kOpenClose = FindItfCommand("TOGGLE_OPENCLOSE");
    if (command == kClose)
        SetOpen(false);
    else if (command == kOpenClose)
        SetOpen(!IsOpen());
    else if (command == kSupplies || command == kDomination)
        m_screen.SendCommand(command, kMinimapElem);
}
