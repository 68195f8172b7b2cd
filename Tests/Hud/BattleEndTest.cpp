// The end of a battle as the HUD lives it: the selection lets go of its units, the chat closes
// its typing and its window, and the result banner hears the keys of the input manager, taking
// a key stroke only from three seconds after the end on.
#include "Game/GoalsMgr.h"
#include "Game/Hud/IC_InGameChat.h"
#include "HudStage.h"
#include "Input/KeyNames.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using HudTest::HudStage;

// The stage with the battle's controllers held by an interface manager of its own: bare ones
// in front of the chat, which loads a small screen of its name.
class BattleEnd : public HudStage
{
protected:
    void SetUp() override
    {
        HudStage::SetUp();
        mode.network = true;
        link.local = false;
        m_controllers = std::make_unique<CItfManager>(
            [](int32_t id) -> std::unique_ptr<CItfCtr>
            {
                if (id == ITFCTR_INGAME_CHAT)
                    return std::make_unique<CIC_InGameChat>();
                return std::make_unique<CItfCtr>(id);
            });
        m_controllers->CreateScreenList();
        ASSERT_NE(m_controllers->ScreenList()->LoadScreenFromText(CIC_InGameChat::kScreenName,
                                                                  HudTest::ScreenText(HudTest::TextElement("_T"))),
                  nullptr);
        g_pItfManager = m_controllers.get();
        ASSERT_EQ(m_controllers->CreateControllers(), 0);
        chat = dynamic_cast<CIC_InGameChat*>(m_controllers->FindController(ITFCTR_INGAME_CHAT));
        ASSERT_NE(chat, nullptr);
    }
    void TearDown() override
    {
        m_controllers->DestroyControllers();
        g_pItfManager = itf.get();
        m_controllers.reset();
        HudStage::TearDown();
    }
    void Stroke(const char* key) { DispatchRawKey(RAWINPUT_STROKE, FindKeyIndexByName(key)); }

    CIC_InGameChat* chat = nullptr;

private:
    std::unique_ptr<CItfManager> m_controllers;
};

TEST_F(BattleEnd, TheSelectionAndTheChatGoAndTheBannerTakesAKeyFromThreeSecondsOn)
{
    CEnt* unit = Battalion(1000.0f, 1000.0f);
    ASSERT_NE(unit, nullptr);
    selection->SelectEntity(unit);
    ASSERT_EQ(selection->Count(), 1u);
    Stroke("RETURN");
    ASSERT_TRUE(chat->TypingOpen());

    g_frameClock.totalSeconds = 50.0f;
    CGoalsMgr goals(m_setup);
    goals.EndBattle(END_ANNIHILATION, SIDE_ALLIES);
    ASSERT_TRUE(goals.Ended());
    EXPECT_EQ(selection->Count(), 0u);
    EXPECT_EQ(selection->Leader(), nullptr);
    EXPECT_FALSE(chat->TypingOpen());
    EXPECT_FALSE(input.FocusCaptured()) << "the keys reach the banner, not the chat";
    EXPECT_FALSE(chat->Screen()->IsShown());
    ASSERT_TRUE(goals.Banner().Shown());

    g_frameClock.totalSeconds = 52.9f;
    Stroke("X");
    EXPECT_FALSE(goals.Result().victoryDue) << "a key before three seconds";
    g_frameClock.totalSeconds = 53.0f;
    DispatchRawKey(RAWINPUT_DOWN, FindKeyIndexByName("X"));
    Stroke("BUTTON_1");
    EXPECT_FALSE(goals.Result().victoryDue) << "only a key stroke";
    Stroke("X");
    EXPECT_TRUE(goals.Result().victoryDue);
    EXPECT_FALSE(goals.Banner().Shown());
}

TEST_F(BattleEnd, AnEndTheSetUpDoesNotAllowLeavesTheSelectionAndHearsNoKey)
{
    m_setup.dev.allowVictory = 0;
    CEnt* unit = Battalion(1000.0f, 1000.0f);
    ASSERT_NE(unit, nullptr);
    selection->SelectEntity(unit);
    CGoalsMgr goals(m_setup);
    goals.EndBattle(END_ANNIHILATION, SIDE_ALLIES);
    EXPECT_FALSE(goals.Ended());
    EXPECT_EQ(selection->Count(), 1u);
    g_frameClock.totalSeconds = 100.0f;
    Stroke("X");
    EXPECT_FALSE(goals.Result().victoryDue);
}
} // namespace
