// The minimap controller (the "M" key, CLOSE, the fold button, the layer switches passed to the
// minimap element, the roads switch ignored) and the in-game chat controller (RETURN opens and
// closes typing with the keyboard capture in network games only; the window hides 11 s after the
// later of the opening and the last message).
#include "Game/Hud/HeaderData.h"
#include "Game/Hud/IC_InGameChat.h"
#include "Game/Hud/IC_MiniMap.h"
#include "HudStage.h"
#include "Input/InputManager.h"
#include "Input/KeyNames.h"
#include "Interface/ItfNames.h"

#include <gtest/gtest.h>

#include <memory>

using HudTest::Element;
using HudTest::HudStage;

namespace
{
// A minimap element that records the interface commands addressed to it.
class CRecordingMinimap final : public CItfElem
{
public:
    void ReceiveMessage(TNodeMsg* msg) override
    {
        if (msg && msg->kind == MSG_INTERFACE && msg->data)
            s_commands.push_back(static_cast<const TItfMsgData*>(msg->data)->command);
        CItfElem::ReceiveMessage(msg);
    }
    static std::vector<int32_t> s_commands;
};
std::vector<int32_t> CRecordingMinimap::s_commands;

class MiniMapCtr : public HudStage
{
protected:
    void SetUp() override
    {
        HudStage::SetUp();
        CRecordingMinimap::s_commands.clear();
        ASSERT_TRUE(CItfElem::RegisterType("MINIMAP", [] { return std::unique_ptr<CItfElem>(new CRecordingMinimap); }));
        LoadScreen(CIC_MiniMap::kScreenName, Element("MINIMAP", CIC_MiniMap::kMinimapElem));
        minimap = std::make_unique<CIC_MiniMap>();
        ASSERT_EQ(minimap->Init(), 0);
    }
    void TearDown() override
    {
        minimap.reset();
        HudStage::TearDown();
    }

    // Made once the stage's node registry is there.
    std::unique_ptr<CIC_MiniMap> minimap;
};

class Chat : public HudStage
{
protected:
    void SetUp() override
    {
        HudStage::SetUp();
        LoadScreen(CIC_InGameChat::kScreenName, HudTest::TextElement("_CHAT_TITLE"));
        mode.network = true;
        link.local = false;
        chat = std::make_unique<CIC_InGameChat>();
        ASSERT_EQ(chat->Init(), 0);
    }
    void TearDown() override
    {
        chat.reset();
        HudStage::TearDown();
    }
    void Return() { SendKey(*chat, UIE_KEY_STROKE, FindKeyIndexByName("RETURN")); }

    // Made once the stage's node registry is there.
    std::unique_ptr<CIC_InGameChat> chat;
};
} // namespace

TEST_F(MiniMapCtr, StartsHiddenAndMOpensAndClosesIt)
{
    EXPECT_FALSE(minimap->IsOpen());
    EXPECT_EQ(minimap->Screen()->OwnerId(), minimap->Id()) << "hidden, still owned";
    SendKey(*minimap, UIE_KEY_STROKE, FindKeyIndexByName("M"));
    EXPECT_TRUE(minimap->IsOpen());
    SendKey(*minimap, UIE_KEY_DOWN, FindKeyIndexByName("M"));
    EXPECT_TRUE(minimap->IsOpen()) << "only the stroke acts";
    SendKey(*minimap, UIE_KEY_STROKE, FindKeyIndexByName("M"));
    EXPECT_FALSE(minimap->IsOpen());
}

TEST_F(MiniMapCtr, CloseHidesAndTheFoldButtonOpensAndCloses)
{
    SendCommand(*minimap, FindItfCommand("TOGGLE_OPENCLOSE"));
    EXPECT_TRUE(minimap->IsOpen());
    SendCommand(*minimap, FindItfCommand("CLOSE"));
    EXPECT_FALSE(minimap->IsOpen());
    SendCommand(*minimap, FindItfCommand("CLOSE"));
    EXPECT_FALSE(minimap->IsOpen()) << "closing a closed window keeps it closed";
}

TEST_F(MiniMapCtr, LayerSwitchesReachTheMinimapElementButTheRoadsSwitchIsIgnored)
{
    for (const char* command : {"TOGGLE_LAYER_ROADS", "TOGGLE_LAYER_SUPPLIES", "TOGGLE_LAYER_DOMINATION"})
        SendCommand(*minimap, FindItfCommand(command));
    EXPECT_EQ(CRecordingMinimap::s_commands, (std::vector<int32_t>{FindItfCommand("TOGGLE_LAYER_SUPPLIES"),
                                                                   FindItfCommand("TOGGLE_LAYER_DOMINATION")}));
}

TEST_F(MiniMapCtr, TheKeyReachesItAsAListenerOfTheInputManager)
{
    DispatchRawKey(RAWINPUT_STROKE, FindKeyIndexByName("M"));
    EXPECT_TRUE(minimap->IsOpen());
}

TEST_F(Chat, ReturnTwiceOpensTypingAndGivesTheKeyboardBack)
{
    EXPECT_FALSE(chat->Screen()->IsShown());
    g_frameClock.totalSeconds = 5.0f;
    Return();
    EXPECT_TRUE(chat->TypingOpen());
    EXPECT_TRUE(input.FocusCaptured());
    EXPECT_TRUE(input.HasFocus(chat->Id())) << "RETURN still reaches the controller";
    EXPECT_TRUE(chat->Screen()->IsShown());
    EXPECT_EQ(chat->OpenTime(), 5.0f);

    // With the keyboard captured the key comes through the focus list alone.
    DispatchRawKey(RAWINPUT_STROKE, FindKeyIndexByName("RETURN"));
    EXPECT_FALSE(chat->TypingOpen());
    EXPECT_FALSE(input.FocusCaptured()) << "the keys are the game's again";
    EXPECT_FALSE(input.HasFocus(chat->Id()));
}

TEST_F(Chat, TheWindowHidesElevenSecondsAfterTheOpening)
{
    g_frameClock.totalSeconds = 2.0f;
    Return();
    Return();
    g_frameClock.totalSeconds = 12.9f;
    chat->Update();
    EXPECT_TRUE(chat->Screen()->IsShown());
    g_frameClock.totalSeconds = 13.0f;
    chat->Update();
    EXPECT_FALSE(chat->Screen()->IsShown());
}

TEST_F(Chat, TheWindowStaysWhileTypingIsOpen)
{
    Return();
    g_frameClock.totalSeconds = 60.0f;
    chat->Update();
    EXPECT_TRUE(chat->Screen()->IsShown());
}

TEST_F(Chat, IsClosedOutsideNetworkGamesAndWhileTheSinglePlayerFlagIsSet)
{
    mode.network = false;
    Return();
    EXPECT_FALSE(chat->TypingOpen()) << "a single-player game";
    mode.network = true;
    link.local = true;
    Return();
    EXPECT_FALSE(chat->TypingOpen()) << "the client's single-player flag";
    EXPECT_FALSE(input.FocusCaptured());
}

TEST_F(Chat, DeletingTheControllerWhileTypingGivesTheKeyboardBack)
{
    {
        CIC_InGameChat second;
        ASSERT_EQ(second.Init(), 0);
        SendKey(second, UIE_KEY_STROKE, FindKeyIndexByName("RETURN"));
        ASSERT_TRUE(input.FocusCaptured());
    }
    EXPECT_FALSE(input.FocusCaptured());
}

TEST_F(MiniMapCtr, TheHeadersMinimapSwitchOpensTheWindowOfTheControllerTheManagerHolds)
{
    // The camera's place is taken by a bare controller; the walk stops after the minimap->
    CItfManager manager(
        [](int32_t id) -> std::unique_ptr<CItfCtr>
        {
            if (id == ITFCTR_CAMERA)
                return std::make_unique<CItfCtr>(ITFCTR_CAMERA);
            if (id == ITFCTR_MINIMAP)
                return std::make_unique<CIC_MiniMap>();
            return nullptr;
        });
    manager.CreateScreenList();
    ASSERT_NE(manager.ScreenList()->LoadScreenFromText(CIC_MiniMap::kScreenName,
                                                       HudTest::ScreenText(HudTest::TextElement("_TITLE"))),
              nullptr);
    g_pItfManager = &manager;
    manager.CreateControllers();
    auto* held = dynamic_cast<CIC_MiniMap*>(manager.FindController(ITFCTR_MINIMAP));
    ASSERT_NE(held, nullptr);
    CHeaderToggles toggles;
    const int32_t dataId = FindDataId("SHOWMINIMAP");
    EXPECT_FALSE(toggles.State(dataId));
    toggles.Toggle(FindItfCommand("TOGGLE_MINIMAP"));
    EXPECT_TRUE(held->IsOpen());
    EXPECT_TRUE(toggles.State(dataId));
    manager.DestroyControllers();
    g_pItfManager = itf.get();
}

// A window whose screen file cannot be read is told on the error output; the battle goes on
// without it, and the chat never takes the keyboard with nothing to type into.
TEST_F(HudStage, ControllersWhoseScreenCannotBeReadLetTheBattleGoOn)
{
    mode.network = true;
    link.local = false;
    CIC_MiniMap minimap;
    CIC_InGameChat chat;
    EXPECT_EQ(minimap.Init(), 0);
    EXPECT_EQ(chat.Init(), 0);
    EXPECT_EQ(minimap.Screen(), nullptr);
    SendKey(minimap, UIE_KEY_STROKE, FindKeyIndexByName("M"));
    EXPECT_FALSE(minimap.IsOpen());
    DispatchRawKey(RAWINPUT_STROKE, FindKeyIndexByName("RETURN"));
    EXPECT_FALSE(chat.TypingOpen());
    EXPECT_FALSE(input.FocusCaptured());
}
