/*
 * Maps key presses to battle commands. An input event passes from ReceiveMessage to HandleKey,
 * which checks that the game mode accepts keys, looks the key up with FindGlobalKey and calls the
 * matching action. Storing a group and changing the speed are submitted as orders, while selecting
 * a group, pausing, quitting and saving or loading call the selection, the game or the mode
 * actions directly. Init must run for events to arrive, and the destructor undoes it.
 */
#include "Game/Hud/IC_GlobalKeys.h"

#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/Game.h"
#include "Game/Hud/HudModeActions.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Order.h"
#include "Game/TimeZoomCtrl.h"
#include "Input/InputManager.h"
#include "Input/KeyNames.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/MsgPanel.h"

#include <vector>

namespace
{
// One row of the key table: a key by name, the exact modifier mask, the action.
struct TKeyRow
{
    const char* key;
    uint32_t modifiers;
    EGlobalKeyAction action;
};

// Modifiers must match exactly, so P with CONTROL held finds no row.
constexpr TKeyRow kKeyRows[] = {
    {"ADD", 0, GKEY_SPEED_UP},
    {"SUBTRACT", 0, GKEY_SLOW_DOWN},
    {"ESCAPE", 0, GKEY_QUIT},
    {"F8", 0, GKEY_SAVELOAD},
    {"P", 0, GKEY_PAUSE},
    {"L", MODIFIER_CONTROL, GKEY_QUICK_LOAD},
    {"S", MODIFIER_CONTROL, GKEY_QUICK_SAVE},
};

// The keys "0".."9" are the key indices 1..10: group key - 1.
constexpr int32_t kFirstDigitKey = 1;
constexpr int32_t kLastDigitKey = 10;

bool NetworkGame()
{
    // Without mode actions the game counts as not networked.
    return g_pHudModeActions && g_pHudModeActions->NetworkGame();
}

bool MessageWindowShown()
{
    return g_pMsgPanel && g_pMsgPanel->IsOpen();
}
} // namespace

TGlobalKey FindGlobalKey(int32_t key, uint32_t modifiers)
{
    // Digits are settled here and never reach the table. Key index 4 is the key "3" and gives
    // group 3; any modifier mask other than none or CONTROL gives no action.
    if (key >= kFirstDigitKey && key <= kLastDigitKey)
    {
        if (modifiers == 0)
            return {GKEY_SELECT_GROUP, key - kFirstDigitKey};
        if (modifiers == MODIFIER_CONTROL)
            return {GKEY_STORE_GROUP, key - kFirstDigitKey};
        return {};
    }
    for (const TKeyRow& row : kKeyRows)
        if (row.modifiers == modifiers && FindKeyIndexByName(row.key) == key)
            return {row.action, -1};
    return {};
}

const char* SpeedLockedReason(const CTimeZoomCtrl* speed)
{
    if (!speed || speed->ChangesAllowed())
        return nullptr;
    // A running break is reported ahead of the mode, whichever mode is set.
    if (speed->BreakRunning())
        return "SPEED_LOCKED_BREAK";
    return speed->Mode() == SPEED_AUTO ? "SPEED_LOCKED_AUTO" : "SPEED_LOCKED_FIXED";
}

CIC_GlobalKeys::~CIC_GlobalKeys()
{
    // The flag limits the removal to a controller that did join the list.
    if (m_listening && g_pItfInputMgr)
        g_pItfInputMgr->RemoveListener(Id());
}

int32_t CIC_GlobalKeys::Init()
{
    // The flag keeps a second Init from adding the listener twice.
    if (g_pItfInputMgr && !m_listening)
    {
        g_pItfInputMgr->AddListener(Id());
        m_listening = 1;
    }
    return 0;
}

void CIC_GlobalKeys::ReceiveMessage(TNodeMsg* msg)
{
    if (!msg || msg->kind != MSG_INPUT_EVENT || !msg->data)
        return;
    const TItfEvent* event = static_cast<const TItfInputData*>(msg->data)->event;
    if (event && event->type == UIE_KEY_DOWN)
        HandleKey(event->key, event->modifiers);
}

void CIC_GlobalKeys::HandleKey(int32_t key, uint32_t modifiers)
{
    // QuickLoad and QuickSave use the mode actions without a null test of their own, so they
    // depend on this check.
    if (!g_pHudModeActions || !g_pHudModeActions->KeysEnabled())
        return;
    const TGlobalKey found = FindGlobalKey(key, modifiers);
    switch (found.action)
    {
    case GKEY_SELECT_GROUP:
        SelectGroup(found.group);
        break;
    case GKEY_STORE_GROUP:
        StoreGroup(found.group);
        break;
    case GKEY_SPEED_UP:
        ChangeSpeed(TIMEZOOM_INCREASE);
        break;
    case GKEY_SLOW_DOWN:
        ChangeSpeed(TIMEZOOM_DECREASE);
        break;
    case GKEY_QUIT:
        AskQuit();
        break;
    case GKEY_SAVELOAD:
        OpenSaveLoad();
        break;
    case GKEY_PAUSE:
        TogglePause();
        break;
    case GKEY_QUICK_LOAD:
        QuickLoad();
        break;
    case GKEY_QUICK_SAVE:
        QuickSave();
        break;
    case GKEY_NONE:
        break;
    }
}

void CIC_GlobalKeys::SelectGroup(int32_t group)
{
    if (!g_pMultiSelection)
        return;
    // A group is reached through an entity that stands for it; when there is none, the selection
    // stays as it was.
    if (CEnt* entity = g_pMultiSelection->UnitGroup(LocalSide(), group))
        g_pMultiSelection->SelectGroup(entity);
}

void CIC_GlobalKeys::StoreGroup(int32_t group)
{
    // A group needs at least two members, so an empty or single selection leaves the stored group
    // untouched.
    if (!g_pMultiSelection || g_pMultiSelection->Count() <= 1)
        return;
    const CEnt* entity = g_pMultiSelection->UnitGroup(LocalSide(), group);
    if (!entity)
        return;
    std::vector<uint32_t> ids;
    for (int32_t id : g_pMultiSelection->Ids())
        ids.push_back(static_cast<uint32_t>(id));
    // The order carries the id of the group's entity and the ids of all selected units; the
    // selection itself is not changed here.
    SubmitOrder(NewCmdCreateMultisel(static_cast<uint32_t>(entity->Id()), ids));
}

void CIC_GlobalKeys::ChangeSpeed(uint32_t mode)
{
    const CTimeZoomCtrl* speed = g_pGame ? g_pGame->Speed() : nullptr;
    if (!speed)
        return;
    // A non-null reason means the speed is locked: the player gets the message and no order goes
    // out.
    if (const char* reason = SpeedLockedReason(speed))
    {
        if (g_pMultiSelection)
            g_pMultiSelection->ShowMessage(reason);
        return;
    }
    SubmitOrder(NewTimeZoomOrder(mode));
}

void CIC_GlobalKeys::AskQuit()
{
    if (!g_pHudModeActions || !g_pHudModeActions->MayQuickSaveNow())
        return;
    // A division selected alone whose orders are still on their way keeps the player in the battle.
    if (g_pMultiSelection)
    {
        // The check covers a division selected alone; with other selections, pending orders do not
        // hold back the question.
        const CEnt* single = g_pMultiSelection->GetSingleEntity();
        if (single && single->kind == ENT_DIVISION && g_pMultiSelection->PendingOrders() > 0)
            return;
    }
    g_pHudModeActions->AskQuit();
}

void CIC_GlobalKeys::OpenSaveLoad()
{
    if (g_pHudModeActions)
        g_pHudModeActions->OpenSaveLoadWindow();
}

void CIC_GlobalKeys::TogglePause()
{
    if (!g_pGame || NetworkGame())
        return;
    const bool paused = !g_pGame->Paused();
    // The pause is set before the window is considered, so it takes effect even when the set-up
    // shows no pause image.
    g_pGame->SetPaused(paused);
    if (!g_pMsgPanel || !g_pSetup || !g_pSetup->dev.showPauseImage)
        return;
    if (paused)
        g_pMsgPanel->Show(CMsgPanel::kFont, "", MSGPANEL_PAUSE);
    else
        g_pMsgPanel->Close();
}

void CIC_GlobalKeys::QuickLoad()
{
    if (!NetworkGame() && !MessageWindowShown())
        g_pHudModeActions->QuickLoad();
}

void CIC_GlobalKeys::QuickSave()
{
    // A save already requested blocks another, so repeated presses do not queue several.
    if (!NetworkGame() && !MessageWindowShown() && !g_pHudModeActions->SavePending())
        g_pHudModeActions->RequestQuickSave();
}
