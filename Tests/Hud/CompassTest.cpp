// The compass controller: the latitude and longitude of the ground under the cursor as its
// screen's texts ask for them, written with the code page's degree byte, empty off the ground; and
// the compass and scale-gauge screens shown with their controllers as owners.
#include "Base/Node.h"
#include "Game/Hud/IC_Compass.h"
#include "Game/Hud/IC_ScaleGauge.h"
#include "Game/Itf/MapPointer.h"
#include "Game/Logistics/TerrainMap.h"
#include "Graphics/DrawBlocks.h"
#include "Interface/IE_Value.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"
#include "MarkersStage.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Runs the compass and scale-gauge controllers against a fake map pointer whose ground point the
// tests set directly. The fixture installs that pointer and a node registry as globals, so a
// controller built in a test body finds them and is destroyed before they are cleared. The first
// two tests query the compass itself, by message and by its map frame. The last one builds an
// interface manager with screens loaded from text and lets a screen's own text fetch the latitude
// during an update.
class CFixedGround final : public IMapPointer
{
public:
    TPointI Cursor() const override { return {10, 20}; }
    bool Ground(const TPointI&, TVec3& out) const override
    {
        // The point is written even when the answer is false, so a caller has to go by the return
        // value to know that the cursor is off the ground.
        out = point;
        return onGround;
    }
    bool RoadAt(const TPointI&, TRoadPos&) const override { return false; }

    TVec3 point;
    bool onGround = true;
};

class CompassTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_pNodeRegistry = &m_registry;
        UseMapPointer(&m_ground);
    }
    void TearDown() override
    {
        UseMapPointer(nullptr);
        g_pNodeRegistry = nullptr;
    }

    // What the compass answers a text's request for data id `id`; "<unanswered>" when it does not.
    std::string Ask(const CNode& compass, int32_t id) const
    {
        TItfMsgData request = MakeItfDataRequest(id);
        SendNodeMessage(compass.Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, -1, &request);
        // The reply is read from the same request straight after sending. The marker keeps a
        // request nobody took apart from one answered with empty text.
        return request.data.answered ? request.data.value.text : "<unanswered>";
    }

    CNodeRegistry m_registry;
    CFixedGround m_ground;
};

TEST_F(CompassTest, CursorGroundReadsAsDegreesAndMinutes)
{
    EXPECT_EQ(FindDataId("CURSORLATITUDE_STR"), CIC_Compass::kDataIdLatitude);
    EXPECT_EQ(FindDataId("CURSORLONGITUDE_STR"), CIC_Compass::kDataIdLongitude);
    CIC_Compass compass;
    ASSERT_EQ(compass.Init(), 0) << "no screen list: the compass goes on without its screen";
    // The middle row pins the rounding: longitude runs from 169 to 540 minutes, halfway is 354.5,
    // and the expected 5 degrees 54 minutes is 354, so the half minute is dropped. Latitude does
    // the same, 2949.5 becoming 49 degrees 09. The space after \xBA also ends the hex escape,
    // which would otherwise take in the digits.
    struct TCase
    {
        const char* what;
        TVec3 ground;
        const char* latitude;
        const char* longitude;
    } cases[] = {
        {"the map's top-left corner", {0, 0, 0}, "49\xBA 49'", "2\xBA 49'"},
        {"the map's centre", {200000, 200000, 120}, "49\xBA 09'", "5\xBA 54'"},
        {"the map's bottom-right corner", {400000, 400000, 0}, "48\xBA 30'", "9\xBA 00'"},
    };
    for (const TCase& c : cases)
    {
        m_ground.point = c.ground;
        EXPECT_EQ(Ask(compass, CIC_Compass::kDataIdLatitude), c.latitude) << c.what;
        EXPECT_EQ(Ask(compass, CIC_Compass::kDataIdLongitude), c.longitude) << c.what;
    }
    m_ground.onGround = false;
    // Off the ground the request still counts as answered, with empty text; the marker would fail
    // here.
    EXPECT_EQ(Ask(compass, CIC_Compass::kDataIdLatitude), "") << "off the ground";
    EXPECT_EQ(Ask(compass, CIC_Compass::kDataIdLongitude), "");
    EXPECT_EQ(Ask(compass, FindDataId("NAME")), "<unanswered>") << "other data is not the compass's";
}

TEST_F(CompassTest, TheBattlesMapIsTheFrame)
{
    CSetup setup;
    CGameWorld world(setup);
    // The map is set before Init, and no call hands it to the compass.
    world.terrainMap = std::make_unique<CTerrainMap>();
    CIC_Compass compass;
    compass.Init();
    EXPECT_FLOAT_EQ(compass.MapRect().w, world.terrainMap->Rect().w);
    EXPECT_FLOAT_EQ(compass.Longitude(world.terrainMap->Rect().w), CIC_Compass::kEast);
}

// The shown screens: their texts ask the compass, the gauge's screen is shown for its controller.
TEST_F(CompassTest, ScreensAreShownWithTheirControllersAsOwners)
{
    GraphicsTest::CRecordingDevice device;
    CDrawBlockMgr drawBlocks{device, [](int32_t) -> const CFont* { return nullptr; }, nullptr};
    g_pDrawBlockMgr = &drawBlocks;
    // Reset after the interface manager (declared after it) has deleted its screens' visuals.
    struct TResetGlobals
    {
        // Locals die in reverse order: the interface manager first, then this reset, then the draw
        // blocks and the device they were built on.
        ~TResetGlobals()
        {
            g_pItfManager = nullptr;
            g_pDrawBlockMgr = nullptr;
        }
    } reset;
    CItfManager itf;
    itf.CreateScreenList();
    g_pItfManager = &itf;
    const std::string compassText = "[\r\n.MAINBLOCK\r\n{\r\n.SIZE ( 200 92 )\r\n.ELEMENTS\r\n(\r\n{\r\n"
                                    ".TYPE \"VALUE\"\r\n.NAME \"_LATITUDE\"\r\n.DATAID CURSORLATITUDE_STR\r\n}\r\n"
                                    ")\r\n}\r\n]\r\n";
    ASSERT_NE(itf.ScreenList()->LoadScreenFromText("COMPASS", compassText), nullptr) << itf.ScreenList()->LastError();
    ASSERT_NE(
        itf.ScreenList()->LoadScreenFromText("SCALE_GAUGE", "[\r\n.MAINBLOCK\r\n{\r\n.SIZE ( 240 36 )\r\n}\r\n]\r\n"),
        nullptr)
        << itf.ScreenList()->LastError();
    {
        // The inner scope ends the controllers while the interface manager still lives, so its
        // list of shown screens can be checked afterwards.
        CIC_Compass compass;
        CIC_ScaleGauge gauge;
        ASSERT_EQ(compass.Init(), 0);
        ASSERT_EQ(gauge.Init(), 0);
        ASSERT_NE(compass.Screen().Get(), nullptr);
        EXPECT_TRUE(compass.Screen().Get()->IsShown());
        EXPECT_EQ(compass.Screen().Get()->OwnerId(), compass.Id());
        ASSERT_NE(gauge.Screen().Get(), nullptr);
        EXPECT_EQ(gauge.Screen().Get()->OwnerId(), gauge.Id());

        // The ground is set before the update, since the text takes its value during it.
        m_ground.point = {0, 0, 0};
        itf.Update();
        // The cast is unchecked and relies on the element being declared as VALUE in the screen
        // text above; a null result stays null for the assertion.
        const auto* latitude = static_cast<const CIE_Value*>(compass.Screen().FindElem("_LATITUDE"));
        ASSERT_NE(latitude, nullptr);
        EXPECT_EQ(latitude->Text(), "49\xBA 49'");
    }
    EXPECT_TRUE(itf.ScreenList()->Shown().empty()) << "the controllers' screens go with them";
}
} // namespace
