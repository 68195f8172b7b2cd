// The name plates of settlements on the screen stage: nothing with the option off, the look by
// kind, the fades, hiding off screen, the supply ticks (blinking, clamped), the hand-out gauges,
// the flag made again on capture and the fog of war over other sides' supplies.
#include "Game/Ent/Repr/Repr_NamePlate.h"

#include "Game/Ent/GE_City.h"
#include "Graphics/Visual2D.h"
#include "ReprFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using ReprTest::ReprScreenStage;

std::string PlateEntry(const std::string& kind)
{
    return ".NAMEPLATE { .TEXBLOCK \"NAMEPLATE_BGS\" .IMAGE \"NAMEPLATE_" + kind + "\" }";
}

class NamePlateTest : public ReprScreenStage
{
protected:
    void SetUp() override
    {
        ReprScreenStage::SetUp();
        m_setup.detail.cityNames = 1;
        m_setup.profile.enemyFog = 0;
    }

    // A settlement of a kind showing its plate; fails the test when it cannot be made.
    CEnt& Place(const char* kind, int32_t side = SIDE_ALLIES, int32_t country = 7)
    {
        // Real time starts again with each place.
        g_frameClock = TFrameClock{};
        CEnt* place = Settlement(kind, PlateEntry(kind), side, country);
        EXPECT_NE(place, nullptr);
        m_place = place;
        return *place;
    }
    CRepr_NamePlate& Plate() const { return *SlotAs<CRepr_NamePlate>(*m_place, RSLOT_NAMEPLATE); }
    CGE_City& Rules() const { return *dynamic_cast<CGE_City*>(m_place->gameEntity.get()); }

    // One frame of the place's looks at real time `seconds` (and the blink clock at `ms`).
    void FrameAt(float seconds, int32_t ms = 0)
    {
        g_frameClock.totalSeconds = seconds;
        g_frameClock.totalMilliseconds = ms;
        m_place->reprCtr->UpdateByKind();
    }
    // The plate faded in fully.
    void ShowFully()
    {
        FrameAt(0.0f);
        FrameAt(1.0f);
        ASSERT_FLOAT_EQ(Plate().Opacity(), CRepr_NamePlate::kMaxOpacity);
    }
    // Where the plate stands on the screen.
    TPointI Anchor() const
    {
        TPointI at;
        EXPECT_TRUE(screen->WorldToScreen(Plate().GetWorldPos(), at.x, at.y));
        return at;
    }
    // The empty ticks shown, as a row of 'o' (shown) and '-' (hidden).
    std::string TickRow() const
    {
        std::string row;
        for (int32_t i = 0; i < Plate().TickCount(); ++i)
            row += Plate().Tick(i)->Visible() ? 'o' : '-';
        return row;
    }
    // Every visual of the plate hidden, or every one of them shown.
    std::vector<const CVisual2D*> Visuals() const
    {
        std::vector<const CVisual2D*> all{Plate().Background(),     Plate().NameText(),   Plate().Flag(),
                                          Plate().TickBackground(), Plate().GaugeFrame(), Plate().GaugeAll()};
        for (int32_t i = 0; i < Plate().TickCount(); ++i)
            all.push_back(Plate().Tick(i));
        return all;
    }

    CEnt* m_place = nullptr;
};

TEST_F(NamePlateTest, WithTheOptionOffAPlateBuildsAndMakesNothing)
{
    m_setup.detail.cityNames = 0;
    CEnt& place = Place("TOWN");
    ASSERT_NE(SlotAs<CRepr_NamePlate>(place, RSLOT_NAMEPLATE), nullptr);
    FrameAt(0.0f);
    FrameAt(2.0f);
    place.reprCtr->PlaceAll();
    EXPECT_FALSE(Plate().Made());
    EXPECT_EQ(Plate().Background(), nullptr);
    EXPECT_EQ(Plate().NameText(), nullptr);
    EXPECT_EQ(Plate().TickCount(), 0);
    EXPECT_EQ(Plate().Opacity(), 0.0f);
}

TEST_F(NamePlateTest, APlateBelongsToASettlement)
{
    EXPECT_EQ(Shown(PlateEntry("CITY")), nullptr) << "a battalion has no name plate";
}

// Each kind has its font, colour and ticks; the plate stands on its place's screen point with the
// tick row centred on its foot, the ticks one tick picture apart, the name over them.
TEST_F(NamePlateTest, EachKindHasItsFontColourAndTickRow)
{
    const struct
    {
        const char* kind;
        int32_t font;
        uint32_t colour;
        int32_t ticks;
        int32_t plateW, plateH, rowW;
    } cases[] = {
        {"CITY", 9, 0xAF0A0603u, 10, 128, 30, 70},
        {"TOWN", 7, 0xE1100D0Bu, 5, 104, 27, 35},
        {"VILLAGE", 2, 0xD714100Cu, 3, 84, 24, 21},
    };
    for (const auto& c : cases)
    {
        Place(c.kind);
        m_place->name = "Marlinne";
        ShowFully();
        const TPointI at = Anchor();
        const CRepr_NamePlate& plate = Plate();
        EXPECT_EQ(plate.NameText()->FontSlot(), c.font) << c.kind;
        EXPECT_EQ(plate.NameText()->Color() & 0xFFFFFFu, c.colour & 0xFFFFFFu) << c.kind;
        EXPECT_NEAR(static_cast<int>(plate.NameText()->Color() >> 24), static_cast<int>(c.colour >> 24), 1)
            << c.kind << ": faded in, the name has its own alpha";
        EXPECT_EQ(plate.NameText()->Text(), "Marlinne") << c.kind << ": the name given after creation shows";
        ASSERT_EQ(plate.TickCount(), c.ticks) << c.kind;
        EXPECT_EQ(plate.Background()->Position().x, at.x - c.plateW / 2) << c.kind;
        EXPECT_EQ(plate.Background()->Position().y, at.y - c.plateH) << c.kind;
        EXPECT_EQ(plate.TickBackground()->Position().x, at.x - c.rowW / 2) << c.kind;
        EXPECT_EQ(plate.TickBackground()->Position().y, at.y - 8) << c.kind << ": on the plate's foot";
        for (int32_t i = 0; i < c.ticks; ++i)
        {
            EXPECT_EQ(plate.Tick(i)->Position().x, at.x - c.rowW / 2 + 7 * i) << c.kind << " tick " << i;
            EXPECT_EQ(plate.Tick(i)->Position().y, at.y - 8) << c.kind << " tick " << i;
        }
        EXPECT_LT(plate.NameText()->Position().y, at.y - 8) << c.kind << ": the name above the ticks";
        EXPECT_GT(plate.NameText()->Position().y, at.y - c.plateH) << c.kind << ": the name on the plate";
        m_world->entities.clear();
    }
}

// In to 0.75 at 1.2 a second (0.625 s), out at 2.5 a second (0.3 s), every visual taking the
// opacity; a plate wanted again while fading out fades back in.
TEST_F(NamePlateTest, APlateFadesInIn0625SecondsAndOutIn03Seconds)
{
    Place("CITY");
    const struct
    {
        float time;
        int enabled; // -1: unchanged
        float opacity;
        uint8_t visible;
        bool backgroundShown;
    } steps[] = {
        {0.0f, -1, 0.0f, 1, true},
        {0.3125f, -1, 0.375f, 1, true},
        {0.625f, -1, 0.75f, 1, true},
        {0.9f, -1, 0.75f, 1, true},
        {1.0f, 0, 0.75f, 1, true},
        {1.15f, -1, 0.375f, 1, true},
        {1.3001f, -1, 0.0f, 0, false},
        {2.0f, -1, 0.0f, 0, false},
        {3.0f, 1, 0.0f, 1, true},
        {3.625f, -1, 0.75f, 1, true},
        {4.0f, 0, 0.75f, 1, true},
        {4.1f, 1, 0.5f, 1, true},
        {4.1f + 0.25f / 1.2f, -1, 0.75f, 1, true},
    };
    for (const auto& step : steps)
    {
        if (step.enabled >= 0)
            Plate().SetEnabled(static_cast<uint8_t>(step.enabled));
        FrameAt(step.time);
        EXPECT_NEAR(Plate().Opacity(), step.opacity, 1e-4f) << "at " << step.time;
        EXPECT_EQ(Plate().visible, step.visible) << "at " << step.time;
        EXPECT_EQ(Plate().Background()->Visible(), step.backgroundShown) << "at " << step.time;
        if (step.backgroundShown)
            EXPECT_NEAR((Plate().Background()->Color() >> 24) / 255.0f, step.opacity, 2.0f / 255.0f)
                << "at " << step.time;
    }
}

// Behind the camera or off the back buffer the whole plate hides; back on screen it shows again.
TEST_F(NamePlateTest, APlateOffScreenOrBehindTheCameraIsHiddenCompletely)
{
    Place("TOWN");
    // Without a capacity every tick shows, so the whole plate is seen.
    Rules().capacity = 0.0f;
    ShowFully();
    const TVec3 home = m_place->position;
    const TVec3 eye = camera.Position();
    const struct
    {
        const char* where;
        TVec3 at;
        bool shown;
    } cases[] = {
        {"under the camera", home, true},
        {"far east", {eye.x + 200000.0f, eye.y, 0.0f}, false},
        {"far south", {eye.x, eye.y - 200000.0f, 0.0f}, false},
        {"above the camera", {eye.x, eye.y, eye.z + 5000.0f}, false},
        {"back home", home, true},
    };
    for (const auto& c : cases)
    {
        m_place->position = c.at;
        m_place->reprCtr->PlaceAll();
        for (const CVisual2D* visual : Visuals())
            if (visual)
                EXPECT_EQ(visual->Visible(), c.shown) << c.where;
        FrameAt(2.0f);
        EXPECT_EQ(Plate().Background()->Visible(), c.shown) << c.where << ", next frame";
    }
}

// Every drawn frame, also while no tick runs, the plate follows the camera.
TEST_F(NamePlateTest, APlateFollowsTheCameraEveryFrame)
{
    Place("CITY");
    ShowFully();
    const TPointI before = Anchor();
    EXPECT_EQ(Plate().Background()->Position().x, before.x - 64);
    for (float zoom : {2.0f, 0.5f})
    {
        ZoomTo(zoom);
        const TPointI at = Anchor();
        m_place->reprCtr->UpdateByKind();
        EXPECT_EQ(Plate().Background()->Position().x, at.x - 64) << zoom;
        EXPECT_EQ(Plate().Background()->Position().y, at.y - 30) << zoom;
    }
    EXPECT_NE(Anchor().y, before.y) << "the camera moved the place on the screen";
}

// Filled ticks up to the supplies, blinking ones up to the next generation's (capped at the
// capacity), empty ones after; a capacity of 0 or less shows them all empty, and what lies outside
// 0..capacity is clamped. 'o' marks an empty tick shown over the filled row.
TEST_F(NamePlateTest, TicksShowTheSuppliesAndBlinkTheComingProduction)
{
    const struct
    {
        float supplies, production, capacity;
        const char* blinkOn;
        const char* blinkOff;
    } cases[] = {
        {60.0f, 0.0f, 100.0f, "---oo", "---oo"},  {40.0f, 20.0f, 100.0f, "--ooo", "---oo"},
        {19.9f, 60.0f, 100.0f, "ooooo", "---oo"}, {90.0f, 500.0f, 100.0f, "----o", "-----"},
        {100.0f, 5.0f, 100.0f, "-----", "-----"}, {50.0f, 10.0f, 0.0f, "ooooo", "ooooo"},
        {50.0f, 10.0f, -10.0f, "ooooo", "ooooo"}, {-20.0f, 0.0f, 100.0f, "ooooo", "ooooo"},
        {500.0f, 0.0f, 100.0f, "-----", "-----"},
    };
    Place("TOWN");
    ShowFully();
    for (const auto& c : cases)
    {
        Rules().supplies = c.supplies;
        Rules().productionPerGeneration = c.production;
        Rules().capacity = c.capacity;
        FrameAt(2.0f, 0);
        EXPECT_EQ(TickRow(), c.blinkOn) << c.supplies << " + " << c.production << " of " << c.capacity;
        FrameAt(2.0f, 250);
        EXPECT_EQ(TickRow(), c.blinkOff) << c.supplies << " + " << c.production << " of " << c.capacity;
        FrameAt(2.0f, 500);
        EXPECT_EQ(TickRow(), c.blinkOn) << "the blink comes back every 500 ms";
    }
}

// The gauges: all hand-outs in red, the counted ones in green, 35 pixels for 9,500, black when
// nothing was handed out (all of them never narrower than a pixel), right-aligned in a frame two
// gauges and three pixels wide that hangs under the plate's right edge.
TEST_F(NamePlateTest, GaugesMeasureTheLastHandOuts)
{
    const struct
    {
        std::vector<std::pair<uint8_t, float>> handOuts;
        int32_t allWidth;
        uint32_t allColour;
        int32_t countedWidth;
        uint32_t countedColour;
    } cases[] = {
        {{}, 1, 0xFF000000u, 0, 0xFF000000u},
        {{{1, 9600.0f}}, 35, 0xFFFF0000u, 35, 0xFF00FF00u},
        {{{0, 2000.0f}}, 7, 0xFFFF0000u, 0, 0xFF000000u},
        {{{1, 1900.0f}, {0, 3800.0f}}, 10, 0xFFFF0000u, 3, 0xFF00FF00u},
        {{{1, 100000.0f}}, 35, 0xFFFF0000u, 35, 0xFF00FF00u},
    };
    for (const auto& c : cases)
    {
        Place("CITY");
        for (const auto& [counted, amount] : c.handOuts)
            Rules().AddDelivery(counted, amount);
        ShowFully();
        const TPointI at = Anchor();
        const int32_t frameWidth = c.allWidth + c.countedWidth + 3;
        const CV2D_NoTexQuad& all = *Plate().GaugeAll();
        const CV2D_NoTexQuad& counted = *Plate().GaugeCounted();
        const CV2D_NoTexQuad& frame = *Plate().GaugeFrame();
        EXPECT_EQ(frame.Bounds().w, frameWidth) << c.allWidth;
        EXPECT_EQ(frame.Bounds().h, 7);
        EXPECT_EQ(frame.Position().x + frameWidth, at.x + 64) << "against the plate's right edge";
        EXPECT_EQ(frame.Position().y, at.y + 1) << "under the plate";
        EXPECT_EQ(all.Bounds().w, c.allWidth);
        EXPECT_EQ(all.Bounds().h, 5);
        EXPECT_EQ(all.Position().x + all.Bounds().w, at.x + 64 - 1) << "right-aligned";
        EXPECT_EQ(all.Color() | 0xFF000000u, c.allColour);
        EXPECT_EQ(counted.Visible(), c.countedWidth > 0);
        if (c.countedWidth > 0)
        {
            EXPECT_EQ(counted.Bounds().w, c.countedWidth);
            EXPECT_EQ(counted.Position().x + c.countedWidth, all.Position().x - 1) << "left of a divider";
        }
        EXPECT_EQ(counted.Color() | 0xFF000000u, c.countedColour);
        m_world->entities.clear();
    }
}

// The flag follows the holder: the U.S.A.'s over the ticks of a local place, the Axis's above the
// plate once the Axis takes it; an unknown country keeps the flag shown.
TEST_F(NamePlateTest, ACaptureMakesTheFlagAgain)
{
    Place("CITY", SIDE_ALLIES, 7);
    ShowFully();
    const TPointI at = Anchor();
    ASSERT_NE(Plate().Flag(), nullptr);
    EXPECT_EQ(Plate().FlagCountry(), 7);
    EXPECT_EQ(Plate().Flag()->Entry()->name, MakeNameKey("COUNTRY_USA"));
    EXPECT_EQ(Plate().Flag()->Position().x, at.x - 9);
    EXPECT_EQ(Plate().Flag()->Position().y, at.y - 8 - 22);

    const CV2D_Quad* before = Plate().Flag();
    FrameAt(1.5f);
    EXPECT_EQ(Plate().Flag(), before) << "the same holder keeps its flag";

    Rules().SetFaction(SIDE_AXIS);
    Rules().country = 1;
    FrameAt(2.0f);
    ASSERT_NE(Plate().Flag(), nullptr);
    EXPECT_EQ(Plate().FlagCountry(), 1);
    EXPECT_EQ(Plate().Flag()->Entry()->name, MakeNameKey("COUNTRY_GER"));
    EXPECT_EQ(Plate().Flag()->Position().y, at.y - 17 - 30) << "above the plate of an enemy place";
    EXPECT_TRUE(Plate().Flag()->Visible());
    EXPECT_NEAR((Plate().Flag()->Color() >> 24) / 255.0f, 0.75f, 2.0f / 255.0f) << "the new flag takes the opacity";

    Rules().country = 8;
    FrameAt(2.5f);
    EXPECT_EQ(Plate().FlagCountry(), 1) << "an unknown country changes nothing";
    EXPECT_TRUE(Plate().Flag()->Visible());
}

// Under fog of war the ticks and gauges of another side's place hide; the name stays.
TEST_F(NamePlateTest, FogOfWarHidesOtherSidesSupplies)
{
    const struct
    {
        uint8_t fog;
        int32_t side;
        bool suppliesShown;
    } cases[] = {
        {1, SIDE_AXIS, false}, {1, SIDE_NEUTRAL, false}, {1, SIDE_ALLIES, true},
        {0, SIDE_AXIS, true},  {0, SIDE_ALLIES, true},
    };
    for (const auto& c : cases)
    {
        m_setup.profile.enemyFog = c.fog;
        Place("VILLAGE", c.side, c.side == SIDE_AXIS ? 1 : 7);
        Rules().supplies = 0.0f;
        ShowFully();
        EXPECT_TRUE(Plate().Background()->Visible());
        EXPECT_TRUE(Plate().NameText()->Visible());
        EXPECT_EQ(Plate().TickBackground()->Visible(), c.suppliesShown) << int(c.fog) << " side " << c.side;
        EXPECT_EQ(TickRow(), c.suppliesShown ? "ooo" : "---") << int(c.fog) << " side " << c.side;
        EXPECT_EQ(Plate().GaugeFrame()->Visible(), c.suppliesShown) << int(c.fog) << " side " << c.side;
        m_world->entities.clear();
    }
}

// The ticks and gauges show only where the local side knows the supplies: its own places, and
// places inside the playing area; a place taken by the local side shows them from then on.
TEST_F(NamePlateTest, PlacesOutsideThePlayingAreaShowSuppliesOnlyToTheirHolder)
{
    m_setup.battle.playingAreaPresent = 1;
    const struct
    {
        TRectF area;
        int32_t side;
        bool shown;
    } cases[] = {
        {{50000.0f, 50000.0f, 10000.0f, 10000.0f}, SIDE_AXIS, false},
        {{50000.0f, 50000.0f, 10000.0f, 10000.0f}, SIDE_ALLIES, true},
        {{0.0f, 0.0f, 10000.0f, 10000.0f}, SIDE_AXIS, true},
    };
    for (const auto& c : cases)
    {
        m_setup.battle.playingArea = c.area;
        Place("TOWN", c.side, c.side == SIDE_AXIS ? 1 : 7);
        Rules().supplies = 0.0f;
        ShowFully();
        EXPECT_EQ(Plate().TickBackground()->Visible(), c.shown) << c.area.x << " side " << c.side;
        EXPECT_EQ(TickRow(), c.shown ? "ooooo" : "-----") << c.area.x << " side " << c.side;
        EXPECT_EQ(Plate().GaugeFrame()->Visible(), c.shown) << c.area.x << " side " << c.side;
        if (!c.shown)
        {
            Rules().SetFaction(SIDE_ALLIES);
            FrameAt(2.0f);
            EXPECT_EQ(TickRow(), "ooooo") << "taken by the local side";
        }
        m_world->entities.clear();
    }
}
} // namespace
