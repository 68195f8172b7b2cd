/*
 * Shows the opening screen until its time is up, a mouse button is clicked or a key is pressed,
 * then asks for the main menu; Escape quits the program instead. Init fixes the end time, Update
 * watches the clock and the mouse, and ProcessMessage takes the keys.
 */
#include "Modes/ModeSplash.h"

#include "Input/InputManager.h"
#include "Input/KeyNames.h"
#include "Interface/ItfInputMgr.h"
#include "Modes/ModeManager.h"

int CModeSplash::Init()
{
    if (const int32_t result = OpenScreen(kScreenName); result != 0)
        return result;
    // Keys reach a mode only through the listener list: without joining it no key could skip
    // the splash or end the program.
    ListenToKeys();
    m_endTime = m_manager.TotalMilliseconds() + kShowMilliseconds;
    SetDefaultCursor();
    return 0;
}

void CModeSplash::Update()
{
    if (m_manager.TotalMilliseconds() > m_endTime)
        m_manager.ChangeMode(MODE_MAIN_MENU);
    const bool captured = g_pItfInputMgr && g_pItfInputMgr->FocusCaptured();
    const bool held =
        !captured && g_pInputMgr && (g_pInputMgr->IsKeyDown(KEY_BUTTON_1) || g_pInputMgr->IsKeyDown(KEY_BUTTON_2));
    // Leaving waits for the release: a held button only marks the click, and the next update
    // without it changes the mode.
    if (held)
        m_clickSeen = 1;
    else if (m_clickSeen)
        m_manager.ChangeMode(MODE_MAIN_MENU);
}

void CModeSplash::ProcessMessage(TNodeMsg& msg)
{
    const TItfEvent* event = ItfInputEvent(msg);
    if (!event || event->type != UIE_KEY_STROKE)
        return;
    if (event->key == kKeyEscape)
        m_manager.RequestQuit();
    else
        m_manager.ChangeMode(MODE_MAIN_MENU);
}
