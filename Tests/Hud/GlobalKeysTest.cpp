// The battle's global keys: the key table by key and modifiers, and what each key does to the
// game, the selection and the game mode, only while the mode lets keys act.
#include "../Game/ShippedSpeeds.h"
#include "Game/Hud/IC_GlobalKeys.h"
#include "Game/TimeZoomCtrl.h"
#include "HudStage.h"
#include "Input/InputManager.h"
#include "Input/KeyNames.h"

#include <gtest/gtest.h>

#include <memory>

using HudTest::HudStage;

namespace
{
// Sends key events to the global-key controller and checks what comes of them: orders waiting in
// the game, the selection and its message line, or calls noted by the recording game mode. The
// plain tests check the key lookup and the speed-lock reason without a stage. The fixture tests
// build the stage first, then the controller, and call Init before a key is sent. Orders only wait
// until a tick, so most results are read from the pending list, while pausing shows at once.
int Key(const char* name)
{
    return FindKeyIndexByName(name);
}

// One expected lookup. `group` is the digit for the two group actions and -1 for every other row,
// GKEY_NONE included.
struct TKeyCase
{
    const char* key;
    uint32_t modifiers;
    EGlobalKeyAction action;
    int32_t group;
};

class GlobalKeys : public HudStage
{
protected:
    void SetUp() override
    {
        HudStage::SetUp();
        keys = std::make_unique<CIC_GlobalKeys>();
        // A fatal failure here keeps the test body from running, so no test sends keys to a
        // controller that did not start.
        ASSERT_EQ(keys->Init(), 0);
    }
    void TearDown() override
    {
        // The controller goes first, while the selection, game and input manager it works with
        // still exist.
        keys.reset();
        HudStage::TearDown();
    }
    // Messages the controller's node directly, past the input manager; only the last test goes
    // through the manager.
    void Press(const char* key, uint32_t modifiers = 0) { SendKey(*keys, UIE_KEY_DOWN, Key(key), modifiers); }

    // Made once the stage's node registry is there.
    std::unique_ptr<CIC_GlobalKeys> keys;
};
} // namespace

TEST(GlobalKeyTable, EachKeyActsOnlyWithItsExactModifiers)
{
    // Modifiers must match exactly, not merely be contained: "3" with CONTROL and SHIFT together
    // finds nothing, although CONTROL alone stores a group.
    const TKeyCase cases[] = {
        {"0", 0, GKEY_SELECT_GROUP, 0},
        {"9", 0, GKEY_SELECT_GROUP, 9},
        {"3", MODIFIER_CONTROL, GKEY_STORE_GROUP, 3},
        {"3", MODIFIER_SHIFT, GKEY_NONE, -1},
        {"3", MODIFIER_CONTROL | MODIFIER_SHIFT, GKEY_NONE, -1},
        {"ADD", 0, GKEY_SPEED_UP, -1},
        {"ADD", MODIFIER_CONTROL, GKEY_NONE, -1},
        {"SUBTRACT", 0, GKEY_SLOW_DOWN, -1},
        {"ESCAPE", 0, GKEY_QUIT, -1},
        {"F8", 0, GKEY_SAVELOAD, -1},
        {"P", 0, GKEY_PAUSE, -1},
        {"P", MODIFIER_CONTROL, GKEY_NONE, -1},
        {"L", MODIFIER_CONTROL, GKEY_QUICK_LOAD, -1},
        {"L", 0, GKEY_NONE, -1},
        {"S", MODIFIER_CONTROL, GKEY_QUICK_SAVE, -1},
        {"S", 0, GKEY_NONE, -1},
        {"M", 0, GKEY_NONE, -1},
    };
    for (const TKeyCase& c : cases)
    {
        const TGlobalKey found = FindGlobalKey(Key(c.key), c.modifiers);
        EXPECT_EQ(found.action, c.action) << c.key << " with modifiers " << c.modifiers;
        EXPECT_EQ(found.group, c.group) << c.key << " with modifiers " << c.modifiers;
    }
    // Indexes follow the keyboard and not the digit's value: "0" is index 1 yet means group 0, and
    // "9" is index 10 yet means group 9.
    EXPECT_EQ(Key("0"), 1);
    EXPECT_EQ(Key("9"), 10);
    EXPECT_EQ(Key("S"), 114);
}

TEST_F(GlobalKeys, ControlDigitStoresAGroupOnlyWithMoreThanOneUnitSelected)
{
    CEnt* a = Battalion(0.0f, 0.0f);
    CEnt* b = Battalion(100.0f, 0.0f);
    selection->SelectEntity(a);
    Press("3", MODIFIER_CONTROL);
    EXPECT_TRUE(StoredGroups().empty()) << "one unit selected stores nothing";

    selection->AddToMultiSelection(b);
    ASSERT_EQ(selection->Count(), 2u);
    Press("3", MODIFIER_CONTROL);
    // No tick runs between the two presses, so an order from the first one would still be pending
    // and make the size 2.
    const auto stored = StoredGroups();
    ASSERT_EQ(stored.size(), 1u);
    // The order is addressed to the group entity of the local side's group 3; the units travel as
    // a list of ids, compared in the order they were selected.
    EXPECT_EQ(static_cast<int32_t>(stored[0]->entity), selection->UnitGroup(SIDE_ALLIES, 3)->Id());
    const std::vector<uint32_t> ids = {static_cast<uint32_t>(a->Id()), static_cast<uint32_t>(b->Id())};
    EXPECT_EQ(stored[0]->ids, ids);
}

// What CONTROL and a digit stored, the digit selects again once the stored order executed.
TEST_F(GlobalKeys, ADigitRecallsTheLocalSidesGroupWithItsUnits)
{
    CEnt* a = Battalion(0.0f, 0.0f);
    CEnt* b = Battalion(100.0f, 0.0f);
    CEnt* other = Battalion(200.0f, 0.0f);
    CEnt* group = selection->UnitGroup(SIDE_ALLIES, 3);
    selection->SelectEntity(a);
    selection->AddToMultiSelection(b);
    Press("3", MODIFIER_CONTROL);
    ASSERT_EQ(StoredGroups().size(), 1u);
    // The pending orders execute as a tick runs them: the selection's group order, then the store.
    for (const TOrder* order : Pending(ORDER_COMMAND))
    {
        const auto* command = static_cast<const TOD_Command*>(order);
        // An order whose entity is missing or has no brain is not delivered, but the selection is
        // still told that it executed.
        if (CEnt* entity = FindEntityById(command->entity); entity && entity->brain)
            entity->brain->ReceiveOrder(*command);
        selection->OrderExecuted(*order);
    }
    // Selecting a third unit first clears the stored pair from the selection, so finding them
    // selected afterwards can only come from the recall.
    selection->SelectEntity(other);
    Press("3");
    EXPECT_EQ(selection->LeaderId(), group->Id());
    EXPECT_TRUE(selection->IsSelected(a));
    EXPECT_TRUE(selection->IsSelected(b));
    EXPECT_FALSE(selection->IsSelected(other));
}

TEST_F(GlobalKeys, SpeedKeysOrderAFasterOrSlowerGame)
{
    Press("ADD");
    Press("SUBTRACT");
    // The orders carry a direction and not a speed, and they wait in the order the keys were
    // pressed.
    const auto orders = Pending(ORDER_CHANGE_TIME_ZOOM);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(static_cast<const TOD_ChangeTimeZoom*>(orders[0])->mode, TIMEZOOM_INCREASE);
    EXPECT_EQ(static_cast<const TOD_ChangeTimeZoom*>(orders[1])->mode, TIMEZOOM_DECREASE);
}

TEST(SpeedLockedReason, NamesWhyTheSpeedCannotChangeAndNothingWhileItCan)
{
    // The last row fixes the precedence: with both automatic speed and a break, the break is the
    // reason given.
    const struct
    {
        int32_t mode;
        bool breakRunning;
        const char* reason;
    } cases[] = {
        {SPEED_MANUAL, false, nullptr},
        {SPEED_AUTO, false, "SPEED_LOCKED_AUTO"},
        {SPEED_FIXED, false, "SPEED_LOCKED_FIXED"},
        {SPEED_MANUAL, true, "SPEED_LOCKED_BREAK"},
        {SPEED_AUTO, true, "SPEED_LOCKED_BREAK"},
    };
    for (const auto& c : cases)
    {
        CTimeZoomCtrl speed;
        speed.Init(ShippedSpeeds(c.mode));
        if (c.breakRunning)
            speed.StartBreak(0.0f, false);
        const char* reason = SpeedLockedReason(&speed);
        // Null becomes "none" on both sides, so a missing reason matches only a row that expects
        // none.
        EXPECT_STREQ(reason ? reason : "none", c.reason ? c.reason : "none")
            << "mode " << c.mode << (c.breakRunning ? " in a break" : "");
    }
    EXPECT_EQ(SpeedLockedReason(nullptr), nullptr);
}

TEST_F(GlobalKeys, ASpeedKeyThatCannotChangeTheSpeedSaysWhyAndOrdersNothing)
{
    game->Speed()->StartBreak(0.0f, false);
    Press("ADD");
    EXPECT_TRUE(Pending(ORDER_CHANGE_TIME_ZOOM).empty());
    EXPECT_TRUE(selection->MessageShown());
    EXPECT_EQ(selection->MessageText(), "SPEED_LOCKED_BREAK") << "the key's text (no translation here)";
}

TEST_F(GlobalKeys, PPausesAndResumesOutsideNetworkGamesOnly)
{
    Press("P");
    EXPECT_TRUE(game->Paused());
    Press("P");
    EXPECT_FALSE(game->Paused());
    // Set long after Init, so the controller has to ask the mode at each press. The game is
    // running here, so a pause that slipped through would show.
    mode.network = true;
    Press("P");
    EXPECT_FALSE(game->Paused()) << "P does nothing online";
}

TEST_F(GlobalKeys, TheModesWindowsOpenFromTheirKeys)
{
    Press("F8");
    Press("ESCAPE");
    Press("L", MODIFIER_CONTROL);
    Press("S", MODIFIER_CONTROL);
    EXPECT_EQ(mode.calls, (std::vector<std::string>{"saveload", "quit", "quickload", "quicksave"}));
}

TEST_F(GlobalKeys, QuickSaveAndLoadAreRefusedOnlineAndQuickSaveWhileASaveIsPending)
{
    // The recording mode notes every quick-save request it gets, so an empty list means the
    // controller refused before calling it. The flag is cleared again to test the online refusal
    // by itself.
    mode.savePending = true;
    Press("S", MODIFIER_CONTROL);
    mode.savePending = false;
    mode.network = true;
    Press("S", MODIFIER_CONTROL);
    Press("L", MODIFIER_CONTROL);
    EXPECT_TRUE(mode.calls.empty());
}

TEST_F(GlobalKeys, EscapeAsksOnlyWhenTheModeAllowsIt)
{
    // Escape depends on the same answer as quick saving: the quit question is asked only if the
    // mode may quick-save now.
    mode.mayQuickSave = false;
    Press("ESCAPE");
    EXPECT_TRUE(mode.calls.empty());
}

TEST_F(GlobalKeys, NothingActsWhileTheModesKeysAreDisabled)
{
    mode.keysEnabled = false;
    CEnt* a = Battalion(0.0f, 0.0f);
    CEnt* b = Battalion(100.0f, 0.0f);
    // Two units are selected so that CONTROL and 3 would store a group if the keys were enabled.
    selection->SelectEntity(a);
    selection->AddToMultiSelection(b);
    for (const char* key : {"P", "F8", "ESCAPE", "ADD"})
        Press(key);
    Press("3", MODIFIER_CONTROL);
    Press("S", MODIFIER_CONTROL);
    EXPECT_FALSE(game->Paused());
    EXPECT_TRUE(mode.calls.empty());
    EXPECT_TRUE(Pending(ORDER_CHANGE_TIME_ZOOM).empty());
    EXPECT_TRUE(StoredGroups().empty());
}

TEST_F(GlobalKeys, OnlyKeyDownEventsAct)
{
    SendKey(*keys, UIE_KEY_STROKE, Key("P"));
    SendKey(*keys, UIE_KEY_UP, Key("P"));
    EXPECT_FALSE(game->Paused());
}

TEST_F(GlobalKeys, TheKeysReachTheControllerAsAListenerOfTheInputManager)
{
    // Goes through the stage's input manager, so it passes only if the controller has registered
    // itself there as a listener.
    DispatchRawKey(RAWINPUT_DOWN, FindKeyIndexByName("P"));
    EXPECT_TRUE(game->Paused());
}
