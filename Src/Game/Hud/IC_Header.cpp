/*
 * Runs the header's screen from three entry points. Init acquires and shows the screen, joins the
 * update list and looks up the airfield once, keeping only its id. Update then works out each
 * frame what the stop sign, the break caption and the speed buttons should look like, and sends a
 * command only when that differs from the remembered state. ReceiveMessage splits interface
 * messages into data requests, which are answered in place, and commands, which HandleCommand
 * carries out.
 */
#include "Game/Hud/IC_Header.h"

#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Hud/HudModeActions.h"
#include "Game/Hud/IC_GlobalKeys.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Order.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"

#include <cstdio>

bool CBreakCaptionBlink::Step(bool breakRunning, float gameSeconds)
{
    if (!breakRunning)
    {
        m_accumulator = 0.0f;
        return false;
    }
    m_accumulator += gameSeconds;
    // Subtracting in a loop keeps the remainder when a long frame spans several periods: 1.4 s
    // plus a frame of 3.2 s gives 4.6, which drops to 0.1, so the caption shows.
    while (m_accumulator >= kPeriodSeconds)
        m_accumulator -= kPeriodSeconds;
    return m_accumulator < kShownSeconds;
}

int32_t CIC_Header::Init()
{
    // Without its screen the battle goes on without a header; the reason is told.
    if (m_screen.Acquire(kScreenName) != 0)
        std::fprintf(stderr, "The header cannot be shown: %s\n", m_screen.LastError().c_str());
    m_screen.Show(Id());
    if (g_pItfManager)
        g_pItfManager->AddToUpdateList(*this);
    m_airfieldId = FindPlayerAirfield();
    if (m_airfieldId < 0)
    {
        m_screen.SendCommand(ITFCMD_DISABLE, kAirfieldButton);
        m_screen.SendCommand(ITFCMD_DISABLE, kAirfieldStopSign);
        // The state starts at 1, so it is set by hand to match the command just sent. Update
        // leaves the sign alone while the id is negative.
        m_stopSignShown = 0;
    }
    return 0;
}

int32_t CIC_Header::FindPlayerAirfield()
{
    const int32_t side = LocalSide();
    if (!g_pGameWorld)
        return -1;
    for (const auto& entity : g_pGameWorld->entities)
        if (entity && entity->kind == ENT_AIRFIELD && entity->gameEntity && entity->gameEntity->side == side)
            return entity->Id();
    return -1;
}

bool CIC_Header::AirfieldCanAct() const
{
    // An airfield that has left the registry counts as unable to act, just like a destroyed one.
    const auto* airfield = g_pNodeRegistry ? g_pNodeRegistry->GetEntity(m_airfieldId) : nullptr;
    return airfield && airfield->gameEntity && !airfield->gameEntity->destroyed;
}

void CIC_Header::ShowElem(const char* name, uint8_t& state, bool shown)
{
    // The remembered state must match what the screen was last told, or a needed command is
    // skipped here.
    if ((state != 0) == shown)
        return;
    state = shown ? 1 : 0;
    m_screen.SendCommand(shown ? ITFCMD_ACTIVATE : ITFCMD_DISABLE, name);
}

void CIC_Header::Update()
{
    // With a limit of 600 the sign shows at 0 to 600 ms of each second and is off from 601 to 999.
    if (m_airfieldId >= 0)
        ShowElem(kAirfieldStopSign, m_stopSignShown,
                 !AirfieldCanAct() && g_frameClock.totalMilliseconds % 1000 <= kStopSignShownMs);
    const CTimeZoomCtrl* speed = g_pGame ? g_pGame->Speed() : nullptr;
    const float gameSeconds = g_pGame ? static_cast<float>(g_pGame->FrameGameMs()) * 0.001f : 0.0f;
    // The caption's state starts at 1, so the first Update outside a break sends the command that
    // hides it.
    ShowElem(kBreakCaption, m_captionShown, m_blink.Step(speed && speed->BreakRunning(), gameSeconds));
    SetSpeedButtonsReady(speed && speed->ChangesAllowed());
}

void CIC_Header::SetSpeedButtonsReady(bool ready)
{
    // The starting value -1 equals neither state, so the first call sends its commands whichever
    // way it goes.
    if (m_speedButtons == (ready ? 1 : 0))
        return;
    m_speedButtons = ready ? 1 : 0;
    for (const char* button : {kSpeedDownButton, kSpeedUpButton})
        m_screen.SendCommand(ready ? ITFCMD_ACTIVATE : ITFCMD_DEACTIVATE, button);
}

void CIC_Header::ReceiveMessage(TNodeMsg* msg)
{
    if (!msg || msg->kind != MSG_INTERFACE || !msg->data)
        return;
    auto& data = *static_cast<TItfMsgData*>(msg->data);
    if (msg->scope == MSGSC_REQUEST_ITFDATA)
    {
        // The second answerer is asked only when the switches did not know the request.
        if (data.command == ITFCMD_REQUEST_DATA && !m_toggles.Answer(data))
            m_answers.Answer(data);
        // A request never reaches HandleCommand, whatever its command.
        return;
    }
    HandleCommand(data.command);
}

bool CIC_Header::HandleCommand(int32_t command)
{
    static const int32_t kSelectAirfield = FindItfCommand("SELECT_AIRFIELD");
    static const int32_t kSaveLoad = FindItfCommand("SHOW_SAVELOAD_WINDOW");
    static const int32_t kIncSpeed = FindItfCommand("INC_TIMEZOOM");
    static const int32_t kDecSpeed = FindItfCommand("DEC_TIMEZOOM");
    static const int32_t kPause = FindItfCommand("TOGGLE_PAUSE");
    static const int32_t kScoreDetail = FindItfCommand("SCORE_DETAIL");
    static const int32_t kBreakTime = FindItfCommand("START_BREAKTIME");
    if (m_toggles.Toggle(command))
        return true;
    if (command == kSelectAirfield)
    {
        auto* airfield = g_pNodeRegistry ? g_pNodeRegistry->GetEntity(m_airfieldId) : nullptr;
        if (airfield && g_pMultiSelection)
            g_pMultiSelection->SelectEntity(airfield);
    }
    else if (command == kSaveLoad)
        CIC_GlobalKeys::OpenSaveLoad();
    else if (command == kIncSpeed || command == kDecSpeed)
        CIC_GlobalKeys::ChangeSpeed(command == kIncSpeed ? TIMEZOOM_INCREASE : TIMEZOOM_DECREASE);
    else if (command == kPause)
        CIC_GlobalKeys::TogglePause();
    else if (command == kScoreDetail)
    {
        if (g_pHudModeActions)
            g_pHudModeActions->OpenScoreDetail();
    }
    else if (command == kBreakTime)
    {
        // A break is asked for when none runs and the player has one left; it carries the local
        // player's slot, so only this player's count goes down.
        const CTimeZoomCtrl* speed = g_pGame ? g_pGame->Speed() : nullptr;
        // Only an order is submitted here; the caption waits until BreakRunning reports the break.
        if (speed && !speed->BreakRunning() && speed->BreaksLeft() > 0)
            SubmitOrder(NewBreakTimeOrder(g_pGame->LocalPlayerSlot()));
    }
    else
        return false;
    return true;
}
