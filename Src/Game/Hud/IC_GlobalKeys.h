// The global keys of the battle: unit groups, game speed, pause, the quit question, save and load.
// The controller hears every key the input manager hands its listeners and acts on key-down
// events only, and only while the game mode lets keys act (no question window or pop-up open).
// What a key does is looked up in one table by key and modifiers; the actions the header's buttons
// share with the keys (pause, speed, save/load window) are public here so both call one place.
// Without a running game, selection or game mode the keys that need them do nothing. A speed key
// that cannot change the speed says why in the selection's message line.
#pragma once

#include "Interface/ItfManager.h"

#include <cstdint>

class CTimeZoomCtrl;

// What a key of the battle does.
enum EGlobalKeyAction : int32_t
{
    GKEY_NONE,
    GKEY_SELECT_GROUP, // recall unit group `group` of the local side
    GKEY_STORE_GROUP,  // store the selection as unit group `group`
    GKEY_SPEED_UP,     // order a faster game
    GKEY_SLOW_DOWN,    // order a slower game
    GKEY_QUIT,         // ask the quit question
    GKEY_SAVELOAD,     // open the save/load window
    GKEY_PAUSE,        // pause or resume
    GKEY_QUICK_LOAD,   // load the quick save
    GKEY_QUICK_SAVE,   // save the quick save after this frame
};

// A key's action and, for the group keys, the group index 0..9.
struct TGlobalKey
{
    EGlobalKeyAction action = GKEY_NONE;
    int32_t group = -1;
};

// The action of a key index with a modifier mask (1 SHIFT, 2 CONTROL, 4 LALT); GKEY_NONE when the
// table has none.
TGlobalKey FindGlobalKey(int32_t key, uint32_t modifiers);

// The text key that tells the player why the speed keys and buttons change nothing now (an
// automatic or fixed speed, a break running); null while they do, or without a speed control.
const char* SpeedLockedReason(const CTimeZoomCtrl* speed);

class CIC_GlobalKeys final : public CItfCtr
{
public:
    CIC_GlobalKeys() : CItfCtr(ITFCTR_GLOBAL_KEYS) {}
    // Leaves the input manager's listener list.
    ~CIC_GlobalKeys() override;
    // Joins the input manager's listener list; 0.
    int32_t Init() override;
    // Key-down events go to the key table.
    void ReceiveMessage(TNodeMsg* msg) override;
    // Carries out one key's action (nothing while the mode's keys are disabled).
    void HandleKey(int32_t key, uint32_t modifiers);

    // Pauses or resumes the battle: not in a network game; the pause window (message window kind
    // 4) follows when the set-up shows it. The P key and the header's pause button.
    static void TogglePause();
    // Orders a faster (TIMEZOOM_INCREASE) or slower (TIMEZOOM_DECREASE) game when the game's
    // speed control takes changes, else shows why not. The keys ADD and SUBTRACT and the header's
    // speed buttons.
    static void ChangeSpeed(uint32_t mode);
    // Opens the game mode's save/load window. F8 and the header's save button.
    static void OpenSaveLoad();

private:
    // Recalls a unit group of the local side.
    static void SelectGroup(int32_t group);
    // Stores the selection (more than one unit) as a unit group through the create-multiselection order.
    static void StoreGroup(int32_t group);
    // The quit question, unless a division with pending orders is selected alone.
    static void AskQuit();
    static void QuickLoad();
    static void QuickSave();

    uint8_t m_listening = 0;
};
