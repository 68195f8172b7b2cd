// The explorer's brain: it walks its route leg by leg, aims the way back at where its division
// stands now, reports back and leaves play (quietly when the division is gone, at once when the
// route has no leg), reports the unspotted enemy battalions it sees, draws its route only for its
// own side, and its saved record comes back (a damaged one fails the stream).
#include "Game/Ent/Brain/BR_Explorer.h"

#include "../World/RecordingWorldDevice.h"
#include "EntFixture.h"
#include "Game/Ent/GE_Explorer.h"
#include "Game/SaveStream.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual/VI_MoveArrow.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"
#include "MapCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using EntTest::EntFixture;

// A brain that notes the kinds of the messages it is sent and who sent them.
class CMessageBrain final : public CBrain
{
public:
    void ReceiveNodeMessage(TNodeMsg& msg) override
    {
        // The message's data is read as the sending entity with no check of the kind, so senders
        // means something only for messages that carry an entity there.
        kinds.push_back(msg.kind);
        senders.push_back(static_cast<const CEnt*>(msg.data));
    }
    std::vector<int32_t> kinds;
    std::vector<const CEnt*> senders;
};

// The tests drive the scout by hand: they call the brain's Update themselves and set the motor
// idle to stand for an arrival, so no world tick is needed and each step of the route can be
// looked at on its own.
class ExplorerBrain : public EntFixture
{
protected:
    // A division at (x, y) whose brain notes its messages.
    CEnt* Division(float x, float y, int32_t side = SIDE_ALLIES)
    {
        CEnt* division = Place("K_DIVISION", x, y, side);
        if (division)
            division->brain = std::make_unique<CMessageBrain>();
        return division;
    }
    // The cast is to a reference, so an entity with another kind of brain throws std::bad_cast
    // here instead of giving a null.
    static CMessageBrain& Messages(CEnt& entity) { return dynamic_cast<CMessageBrain&>(*entity.brain); }
    // A scout of `side` sent from (0, 0) along `route` by `parent` (none: no parent).
    CEnt* Scout(const std::vector<TVec3>& route, const CEnt* parent, int32_t side = SIDE_ALLIES)
    {
        CEnt* scout = Place("K_EXPLORER", 0.0f, 0.0f, side);
        if (!scout)
            return nullptr;
        if (parent)
            Brain(*scout).SetParent(*parent);
        // Setting the route also builds its arrows where a graphic world exists: the route tests
        // count them straight after this call, before any update.
        Brain(*scout).SetRoute(route);
        return scout;
    }
    static CBR_Explorer& Brain(CEnt& scout) { return dynamic_cast<CBR_Explorer&>(*scout.brain); }
    // The scout arrives where it walked to and thinks again.
    static void Arrive(CEnt& scout)
    {
        // An idle motor is what tells the brain that the leg is done. The update that follows then
        // starts the next leg or, after the last one, ends the trip.
        scout.motor->SetIdle();
        scout.brain->Update();
    }
    static TVec2 Target(const CEnt& scout) { return {scout.motor->moveTarget[0], scout.motor->moveTarget[1]}; }
};

TEST_F(ExplorerBrain, ARouteOfTwoPointsLeadsStraightBackToWhereTheDivisionStandsNow)
{
    CEnt* division = Division(500.0f, 600.0f);
    ASSERT_NE(division, nullptr);
    CEnt* scout = Scout({{0.0f, 0.0f, 0.0f}, {100.0f, 100.0f, 0.0f}}, division);
    ASSERT_NE(scout, nullptr);
    // With two points the first leg is also the last, so it is aimed at the division at (500, 600)
    // and not at the stored point (100, 100).
    scout->brain->Update();
    EXPECT_EQ(scout->motor->state, MOTOR_WALK);
    EXPECT_EQ(Target(*scout).x, 500.0f);
    EXPECT_EQ(Target(*scout).y, 600.0f);
    EXPECT_EQ(Brain(*scout).currentIndex, 1);
    // The report belongs to the arrival, so setting out must not send it.
    EXPECT_TRUE(Messages(*division).kinds.empty());

    Arrive(*scout);
    EXPECT_EQ(Messages(*division).kinds, std::vector<int32_t>{MSG_EXPLORER_RETURNED});
    EXPECT_TRUE(scout->gameEntity->destroyed);
    EXPECT_EQ(scout->removed, 1) << "kept in the lists";
}

TEST_F(ExplorerBrain, TheWayBackFollowsTheDivisionWhileItMoves)
{
    CEnt* division = Division(1000.0f, 0.0f);
    ASSERT_NE(division, nullptr);
    // Point 0 is the start, point 1 the outward target and point 2 the way back. Only the last one
    // is tied to the division.
    CEnt* scout = Scout({{1000.0f, 0.0f, 0.0f}, {3000.0f, 3000.0f, 0.0f}, {1000.0f, 0.0f, 0.0f}}, division);
    ASSERT_NE(scout, nullptr);
    scout->brain->Update();
    EXPECT_EQ(Target(*scout).x, 3000.0f) << "the first leg goes to the route's point";
    EXPECT_EQ(Target(*scout).y, 3000.0f);

    // The scout is still on its outward leg. The update moves the end of the route to the
    // division's new place but must leave the motor's target alone.
    division->SetPositionOnGround(1500.0f, 800.0f);
    scout->brain->Update();
    EXPECT_EQ(Brain(*scout).Route().back().x, 1500.0f) << "the route's end follows the division";
    EXPECT_EQ(Target(*scout).x, 3000.0f) << "the outward leg is kept";

    // Reaching (3000, 3000) starts the last leg, which goes to (1500, 800), the division's place,
    // and not to the (1000, 0) first given.
    Arrive(*scout);
    EXPECT_EQ(Target(*scout).x, 1500.0f);
    // Now the scout is on the last leg, so the same kind of move has to change the motor's target
    // as well, without an arrival.
    division->SetPositionOnGround(2500.0f, 900.0f);
    scout->brain->Update();
    EXPECT_EQ(Target(*scout).x, 2500.0f) << "the last leg is re-aimed while walking";
    EXPECT_EQ(Target(*scout).y, 900.0f);
    Arrive(*scout);
    EXPECT_EQ(Messages(*division).kinds, std::vector<int32_t>{MSG_EXPLORER_RETURNED});
}

TEST_F(ExplorerBrain, WithoutItsDivisionTheScoutFinishesTheStoredRouteAndLeavesQuietly)
{
    CEnt* division = Division(1000.0f, 0.0f);
    ASSERT_NE(division, nullptr);
    CEnt* scout = Scout({{1000.0f, 0.0f, 0.0f}, {3000.0f, 3000.0f, 0.0f}, {1000.0f, 0.0f, 0.0f}}, division);
    ASSERT_NE(scout, nullptr);
    scout->brain->Update();
    // No update runs between this move and the loss of the division, so the stored end is still
    // (1000, 0). The different places show which of the two the scout walks to.
    division->SetPositionOnGround(1500.0f, 800.0f);
    // Only the flag is set. The entity stays in place, so its brain can still be asked at the end
    // whether a message came.
    division->gameEntity->destroyed = 1;
    Arrive(*scout);
    EXPECT_EQ(Target(*scout).x, 1000.0f) << "the stored end, not the division's place";
    EXPECT_EQ(Target(*scout).y, 0.0f);
    Arrive(*scout);
    EXPECT_TRUE(Messages(*division).kinds.empty());
    EXPECT_TRUE(scout->gameEntity->destroyed);
}

TEST_F(ExplorerBrain, ARouteWithoutALegEndsAtOnce)
{
    // A leg needs two points, so both an empty route and a single point leave nothing to walk.
    for (size_t points : {0u, 1u})
    {
        SCOPED_TRACE(points);
        CEnt* division = Division(200.0f, 200.0f);
        ASSERT_NE(division, nullptr);
        CEnt* scout = Scout(std::vector<TVec3>(points, TVec3{50.0f, 50.0f, 0.0f}), division);
        ASSERT_NE(scout, nullptr);
        scout->brain->Update();
        EXPECT_EQ(scout->motor->state, MOTOR_IDLE) << "nowhere to walk";
        EXPECT_EQ(Messages(*division).kinds, std::vector<int32_t>{MSG_EXPLORER_RETURNED});
        EXPECT_TRUE(scout->gameEntity->destroyed);
        // A further update after the end must not send the report a second time.
        scout->brain->Update();
        EXPECT_EQ(Messages(*division).kinds.size(), 1u) << "reported once";
    }
}

TEST_F(ExplorerBrain, TheScoutReportsTheUnspottedEnemyBattalionsItSees)
{
    // Two points, though equal, make one leg, so the scout does not end its route at once as it
    // would with fewer.
    CEnt* scout = Scout({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, nullptr);
    ASSERT_NE(scout, nullptr);
    // Reaches the units at 1000, 1200 and 1400 but not the one at 9000.
    scout->vision->radius = 3000.0f;
    struct TCase
    {
        float x;
        int32_t side;
        uint8_t unspotted;
        bool reported;
    };
    // The first row meets every condition. Each later row breaks one of them: already spotted, the
    // scout's own side, out of sight.
    const TCase cases[] = {
        {1000.0f, SIDE_AXIS, 1, true},
        {1200.0f, SIDE_AXIS, 0, false},
        {1400.0f, SIDE_ALLIES, 1, false},
        {9000.0f, SIDE_AXIS, 1, false},
    };
    std::vector<CEnt*> units;
    for (const TCase& c : cases)
    {
        CEnt* unit = Place("K_BATTALION", c.x, 0.0f, c.side);
        ASSERT_NE(unit, nullptr);
        unit->brain = std::make_unique<CMessageBrain>();
        unit->gameEntity->SetFaction(c.side);
        unit->gameEntity->unspotted = c.unspotted;
        units.push_back(unit);
    }
    // One update has to serve all four units, which are placed beforehand so that they stand
    // together in the scout's view.
    scout->brain->Update();
    for (size_t i = 0; i < units.size(); ++i)
    {
        SCOPED_TRACE(cases[i].x);
        const CMessageBrain& heard = Messages(*units[i]);
        if (!cases[i].reported)
        {
            EXPECT_TRUE(heard.kinds.empty());
            continue;
        }
        // Comparing the whole list also proves that the unit was told once, not several times in
        // the update.
        EXPECT_EQ(heard.kinds, std::vector<int32_t>{MSG_SEENBYEXPLORER});
        EXPECT_EQ(heard.senders, std::vector<const CEnt*>{scout});
    }
}

// The explorer's stage with a graphic world, which draws the route's arrows.
class ExplorerRoutes : public ExplorerBrain
{
protected:
    void SetUp() override
    {
        // The base comes first, since the camera and the graphic world are both built from its
        // setup.
        ExplorerBrain::SetUp();
        TestSupport::InitMapCamera(camera, m_setup);
        graphics = std::make_unique<CGRWorld>(device, camera, m_setup);
        ASSERT_EQ(graphics->Init(), 0);
    }
    // The scouts' arrows go before the world that holds them.
    void TearDown() override
    {
        m_world->entities.clear();
        graphics.reset();
        ExplorerBrain::TearDown();
    }

    // The graphic world is given the device and the camera, so both are declared before it and are
    // destroyed after it.
    WorldTest::CRecordingWorldDevice device;
    CCamera camera;
    std::unique_ptr<CGRWorld> graphics;
};

TEST_F(ExplorerRoutes, TheRouteIsDrawnForTheScoutsOwnSideOnly)
{
    // Four points make three legs and so three arrows.
    const std::vector<TVec3> route = {{0, 0, 0}, {2000, 0, 0}, {2000, 2000, 0}, {0, 0, 0}};
    struct TCase
    {
        int32_t side;
        size_t markers;
    };
    // A neutral scout has its arrows drawn like an allied one; only the enemy's route stays
    // hidden.
    for (const TCase& c : {TCase{SIDE_ALLIES, 3}, TCase{SIDE_NEUTRAL, 3}, TCase{SIDE_AXIS, 0}})
    {
        SCOPED_TRACE(c.side);
        CEnt* scout = Scout(route, nullptr, c.side);
        ASSERT_NE(scout, nullptr);
        EXPECT_EQ(Brain(*scout).MarkerCount(), c.markers);
        // Building the arrows again must replace the old ones: the count stays at 3 and does not
        // grow to 6.
        Brain(*scout).AfterLoad();
        EXPECT_EQ(Brain(*scout).MarkerCount(), c.markers) << "rebuilt, not added to";
    }
}

// The route's arrows follow the view's explorer-route switch every frame, so the switch acts on a
// paused battle too: no world update is needed.
TEST_F(ExplorerRoutes, TheRouteArrowsFollowTheViewSwitchWithoutAWorldUpdate)
{
    CVisualizationMgr view(m_setup);
    // The switch starts on, so each of the values 0, 1, 0 tried below is a change from the one
    // before.
    view.explorerSwitch = 1;
    CEnt* scout = Scout({{0, 0, 0}, {2000, 0, 0}, {0, 0, 0}}, nullptr);
    ASSERT_NE(scout, nullptr);
    ASSERT_EQ(Brain(*scout).MarkerCount(), 2u);
    for (uint8_t on : {0, 1, 0})
    {
        view.explorerSwitch = on;
        scout->brain->FollowView();
        for (size_t i = 0; i < Brain(*scout).MarkerCount(); ++i)
            EXPECT_EQ(Brain(*scout).Marker(i)->visible, on) << "arrow " << i << ", switch " << int{on};
    }
}

TEST_F(ExplorerBrain, TheSavedRecordComesBackAndADamagedOneFailsTheStream)
{
    CEnt* scout = Scout({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, nullptr);
    ASSERT_NE(scout, nullptr);
    Brain(*scout).currentIndex = 2;
    Brain(*scout).markersShown = 0;
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("S.DAT", nullptr, SIDE_ALLIES), 0);
        // The closing brace ends the writer's life before the same file is opened for reading.
        scout->brain->Save(out);
        ASSERT_EQ(out.Close(), 0);
    }
    // This brain belongs to no entity, so loading the record must work without an owner.
    CBR_Explorer back;
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("S.DAT"), 0);
    back.Load(in);
    EXPECT_FALSE(in.Failed());
    ASSERT_EQ(back.Route().size(), 3u);
    EXPECT_EQ(back.Route()[2].z, 9.0f);
    EXPECT_EQ(back.currentIndex, 2);
    EXPECT_EQ(back.markersShown, 0);

    struct TDamage
    {
        const char* what;
        uint32_t count;
        float x;
        uint32_t index;
    };
    // Each row spoils one value of a record that holds a single point. A count of 1000000 would
    // need 12 million bytes where 12 are written, and 0xFFFFFFFF is -1 once read as a signed
    // index.
    const TDamage damages[] = {
        {"more points than bytes", 1000000, 0.0f, 0},
        {"a point no number", 1, NAN, 0},
        {"index past the end", 1, 0.0f, 7},
        {"index negative", 1, 0.0f, 0xFFFFFFFFu},
    };
    for (const TDamage& d : damages)
    {
        SCOPED_TRACE(d.what);
        {
            CSaveStream out;
            ASSERT_EQ(out.OpenWrite("Bad.DAT", nullptr, SIDE_ALLIES), 0);
            // The record is written by hand in the order the explorer's Load reads it, with the
            // plain brain's part first and the explorer's own values between two markers. A change
            // to the saved layout has to be made here too.
            CBrain().Save(out);
            out.WriteMarker();
            out.WriteU32(0);
            out.WriteU32(d.count);
            out.WriteF32(d.x);
            out.WriteF32(0.0f);
            out.WriteF32(0.0f);
            out.WriteU32(d.index);
            out.WriteU8(1);
            out.WriteMarker();
            ASSERT_EQ(out.Close(), 0);
        }
        CBR_Explorer damaged;
        // Two points, while three of the damaged records claim one, so a route overwritten before
        // the check would show in its size.
        damaged.SetRoute({{5, 5, 5}, {6, 6, 6}});
        CSaveStream bad;
        ASSERT_EQ(bad.OpenRead("Bad.DAT"), 0);
        damaged.Load(bad);
        // The damage is reported through the stream's state, so a caller has to ask the stream
        // after loading.
        EXPECT_TRUE(bad.Failed());
        EXPECT_EQ(damaged.Route().size(), 2u) << "kept as it was";
    }
}
} // namespace
