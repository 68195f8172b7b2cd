/*
 * Switches chat typing on RETURN and times how long the chat window stays in view. Init connects
 * the screen, the window element and the input manager; ReceiveMessage turns key strokes into
 * SetTyping, which moves the keyboard between the game and the chat. Update compares the window's
 * last-line time with the one already seen, shows the window for a newer line and hides it when
 * its time has run out. Without a screen Init stops early, so neither list is joined.
 */
#include "Game/Hud/IC_InGameChat.h"

#include "Base/FrameClock.h"
#include "Game/Game.h"
#include "Game/Hud/HudModeActions.h"
#include "Input/KeyNames.h"
#include "Interface/IE_ChatWindow.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfScreen.h"

#include <algorithm>
#include <cstdio>

CIC_InGameChat::~CIC_InGameChat()
{
    // The captured keyboard must be released while the window pointer still serves; the screen
    // reference is a member and goes only after this body.
    if (m_typing)
        SetTyping(false);
    if (m_chatWindow)
        m_chatWindow->KeepOnChat(false);
    if (m_listening && g_pItfInputMgr)
        g_pItfInputMgr->RemoveListener(Id());
}

int32_t CIC_InGameChat::Init()
{
    // Without its screen there is nothing to type into: the battle goes on without chat and the
    // keyboard is never captured for it; the reason is told.
    if (m_screen.Acquire(kScreenName) != 0)
    {
        std::fprintf(stderr, "The chat cannot be shown: %s\n", m_screen.LastError().c_str());
        return 0;
    }
    m_screen.Show(Id());
    m_screen.Get()->SetShown(m_typing != 0);
    m_chatWindow = dynamic_cast<CIE_ChatWindow*>(m_screen.FindElem(kChatWindowElem));
    // The window hears every line of the battle, also while hidden, and takes keys only while
    // typing is open.
    if (m_chatWindow)
    {
        m_chatWindow->SetKeysTaken(m_typing != 0);
        m_chatWindow->KeepOnChat(true);
    }
    if (g_pItfInputMgr && !m_listening)
    {
        g_pItfInputMgr->AddListener(Id());
        m_listening = 1;
    }
    if (g_pItfManager)
        g_pItfManager->AddToUpdateList(*this);
    return 0;
}

bool CIC_InGameChat::ChatAllowed()
{
    // Without the mode actions the game does not count as a network game, so RETURN does nothing.
    const bool network = g_pHudModeActions && g_pHudModeActions->NetworkGame();
    return network && !(g_pGame && g_pGame->SinglePlayer());
}

void CIC_InGameChat::ReceiveMessage(TNodeMsg* msg)
{
    if (!msg || msg->kind != MSG_INPUT_EVENT || !msg->data)
        return;
    const TItfEvent* event = static_cast<const TItfInputData*>(msg->data)->event;
    // The permission is checked for closing as well as for opening.
    if (event && event->type == UIE_KEY_STROKE && event->key == FindKeyIndexByName("RETURN") && ChatAllowed())
        SetTyping(!m_typing);
}

void CIC_InGameChat::SetTyping(bool open)
{
    m_typing = open ? 1 : 0;
    const int32_t windowId = m_chatWindow ? m_chatWindow->Id() : -1;
    if (m_chatWindow)
        m_chatWindow->SetKeysTaken(open);
    if (g_pItfInputMgr)
    {
        g_pItfInputMgr->SetFocusCaptured(open);
        if (open)
        {
            if (windowId >= 0)
                g_pItfInputMgr->AddFocus(windowId);
            // This controller needs focus beside the window, or the RETURN that closes typing
            // would not reach it.
            g_pItfInputMgr->AddFocus(Id());
            g_pItfInputMgr->SetFocusedElem(windowId);
        }
        else
        {
            g_pItfInputMgr->RemoveFocus(Id());
            if (windowId >= 0)
                g_pItfInputMgr->RemoveFocus(windowId);
            // The focused element is cleared only if it is still the chat window, so another
            // element's focus is kept.
            if (g_pItfInputMgr->FocusedElem() == windowId)
                g_pItfInputMgr->SetFocusedElem(-1);
        }
    }
    if (!open)
        return;
    m_openTime = g_frameClock.totalSeconds;
    if (m_screen.Get())
        m_screen.Get()->SetShown(true);
}

void CIC_InGameChat::Hide()
{
    if (m_typing)
        SetTyping(false);
    if (m_screen.Get())
        m_screen.Get()->SetShown(false);
}

void CIC_InGameChat::Update()
{
    CGraphicItf* screen = m_screen.Get();
    if (!screen)
        return;
    // A line that arrived since the last look shows the window; its time restarts the hiding.
    const float lastMessage = m_chatWindow ? m_chatWindow->LastMessageTime() : 0.0f;
    // Each line time is acted on once, so an old line cannot reopen a window that has been hidden.
    if (lastMessage > m_seenMessage)
    {
        m_seenMessage = lastMessage;
        screen->SetShown(true);
    }
    if (!screen->IsShown() || m_typing)
        return;
    // Opened at 100 s with a last line at 105 s, the window hides from 116 s on. Closing does not
    // restart the time: typing opened at 100 s and closed at 115 s with no new line hides at the
    // next Update.
    if (g_frameClock.totalSeconds >= std::max(m_openTime, lastMessage) + kShowSeconds)
        screen->SetShown(false);
}
