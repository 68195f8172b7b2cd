// The airfield panel's stop sign, driven by the airfield's brain: while the airfield is the one
// entity selected and its planes cannot fly, the sign shows for the first 601 ms of every second
// of the frame clock and hides for the rest; it stays hidden once flying is possible, and an
// airfield that is not selected leaves it alone.
#include "Game/Ent/Brain/BR_Airfield.h"

#include "Base/FrameClock.h"
#include "Game/Itf/EIC_Airfield.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfManager.h"
#include "Interface/ItfScreen.h"
#include "SelectionFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class AirfieldStopSign : public SelectionTest::SelectionStage
{
protected:
    void SetUp() override
    {
        SelectionStage::SetUp();
        WriteScript("AirGroup_USA", "AIRGROUP", "");
        g_pMultiSelection = selection.get();
        m_previousItf = g_pItfManager;
        g_pItfManager = &m_itf;
        m_itf.CreateScreenList();
        ASSERT_NE(
            m_itf.ScreenList()->LoadScreenFromText(
                "PANEL_AIRFIELD", TestSupport::Crlf("[\n.MAINBLOCK\n{\n.SIZE (400 300)\n.ELEMENTS\n(\n{\n.TYPE IMAGE\n"
                                                    ".NAME \"___AIRFIELD_STOP_SIGN\"\n.SIZE (20 20)\n}\n)\n}\n]\n")),
            nullptr)
            << m_itf.ScreenList()->LastError();
        airfield = Place("K_AIRFIELD");
        ASSERT_NE(airfield, nullptr);
        airfield->itfCtr = std::make_unique<CEIC_Airfield>();
        airfield->itfCtr->Open(airfield);
        brain = dynamic_cast<CBR_Airfield*>(airfield->brain.get());
        ASSERT_NE(brain, nullptr);
        m_savedClock = g_frameClock;
        m_world->date.hour = 10;
    }
    void TearDown() override
    {
        g_frameClock = m_savedClock;
        m_world->entities.clear();
        g_pItfManager = m_previousItf;
        g_pMultiSelection = nullptr;
        SelectionStage::TearDown();
    }
    bool SignShownAt(int32_t milliseconds)
    {
        g_frameClock.totalMilliseconds = milliseconds;
        brain->Update();
        const CItfElem* sign = brain->StopSign();
        EXPECT_NE(sign, nullptr);
        return sign && sign->IsVisible();
    }

    CItfManager m_itf;
    CItfManager* m_previousItf = nullptr;
    TFrameClock m_savedClock;
    CEnt* airfield = nullptr;
    CBR_Airfield* brain = nullptr;
};

TEST_F(AirfieldStopSign, BlinksSixHundredMillisecondsASecondWhileThePlanesCannotFly)
{
    selection->SelectEntity(airfield);
    const struct
    {
        int32_t milliseconds;
        bool shown;
    } cases[] = {{0, true}, {600, true}, {601, false}, {999, false}, {1000, true}, {12600, true}, {12601, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.milliseconds);
        EXPECT_EQ(SignShownAt(c.milliseconds), c.shown);
    }
    m_setup.dev.useWeather = 0;
    EXPECT_FALSE(SignShownAt(100)) << "hidden while the planes can fly";
}

TEST_F(AirfieldStopSign, AnAirfieldThatIsNotSelectedLeavesTheSignAsItIs)
{
    selection->SelectEntity(airfield);
    ASSERT_FALSE(SignShownAt(700));
    selection->Clear();
    g_frameClock.totalMilliseconds = 100;
    brain->Update();
    EXPECT_FALSE(brain->StopSign()->IsVisible());
}
} // namespace
