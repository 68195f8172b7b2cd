/*
 * Checks a marker laid on the ground under a chosen unit: its radius, its colour, its ring of
 * vertices and when it draws. The size and colour tests call static functions on units filled in
 * by hand and need no world. The others make a marker through the fixture's world; where it needs
 * a target, the unit goes into a table reached through the global g_pMarkerTargets and the marker
 * is given its node id. The marker looks that id up again when it draws, so a change to the table
 * shows without another SetTarget.
 */
#include "Graphics/Visual/VI_SelectionMarker.h"

#include "MarksFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

using WorldTest::CMarksTest;

namespace
{
using Calls = std::vector<std::string>;

// The entities' lookup as a table of units by node id.
class CStandInTargets final : public CMarkerTargets
{
public:
    // An unknown id gives null, which is how a test plays a unit that is gone. The pointer leads
    // into the map itself, so it outlives inserts of other units but not the erase of its own.
    const TMarkerTarget* Find(int32_t nodeId) override
    {
        const auto it = units.find(nodeId);
        return it == units.end() ? nullptr : &it->second;
    }
    std::map<int32_t, TMarkerTarget> units;
};

class SelectionMarker : public CMarksTest
{
protected:
    void SetUp() override
    {
        CMarksTest::SetUp();
        g_pMarkerTargets = &targets;
    }
    void TearDown() override
    {
        // Cleared before the base is torn down: the table is a member of the fixture, so a pointer
        // left in the global would dangle into the next test.
        g_pMarkerTargets = nullptr;
        CMarksTest::TearDown();
    }

    static TMarkerTarget Unit(int32_t kind, const TVec3& at, int32_t strength = 0, int32_t full = 0,
                              int32_t parent = -1)
    {
        TMarkerTarget unit;
        unit.kind = kind;
        unit.position = at;
        unit.strength = strength;
        unit.fullStrength = full;
        unit.parentId = parent;
        return unit;
    }

    CStandInTargets targets;
};
} // namespace

// The battalion radii fit 100 + 225 * sqrt(strength / full): a quarter strength gives 100 + 225 *
// 0.5 = 212.5. No strength, a negative one or a full strength of 0 must all end at 100. The
// regiment at 10 of 1000 shows that other kinds ignore strength.
TEST(SelectionMarkerSize, ABattalionGrowsWithItsStrengthAndEveryOtherKindIsFullSize)
{
    struct TCase
    {
        const char* what;
        int32_t kind, strength, full;
        float radius;
    };
    const TCase cases[] = {
        {"a division", MARKER_DIVISION, 0, 0, 325.0f},
        {"a regiment", MARKER_REGIMENT, 10, 1000, 325.0f},
        {"a city", 5, 0, 0, 325.0f},
        {"a battalion at full strength", MARKER_BATTALION, 1000, 1000, 325.0f},
        {"a battalion at a quarter strength", MARKER_BATTALION, 250, 1000, 212.5f},
        {"a battalion with nobody left", MARKER_BATTALION, 0, 1000, 100.0f},
        {"a battalion without a full strength", MARKER_BATTALION, 500, 0, 100.0f},
        {"a battalion of negative strength", MARKER_BATTALION, -40, 1000, 100.0f},
    };
    for (const TCase& c : cases)
    {
        TMarkerTarget unit;
        unit.kind = c.kind;
        unit.strength = c.strength;
        unit.fullStrength = c.full;
        EXPECT_FLOAT_EQ(CVI_SelectionMarker::BaseRadius(unit), c.radius) << c.what;
    }
}

// A battalion is coloured by its parentId, or by its own id when that is -1. Ids 4 and 8 share a
// colour, as do 5 here and 21 in the drawing test, which fits four colours picked by id modulo 4.
TEST(SelectionMarkerColour, FormationsTakeTheColourOfTheirFormationsNodeId)
{
    struct TCase
    {
        const char* what;
        int32_t kind, nodeId, parentId;
        float opacity;
        uint32_t colour;
    };
    // Opacity scales the top byte alone: 0xD8 is 216, half of it is 108 or 0x6C, and the lower
    // three bytes stay.
    const TCase cases[] = {
        {"a battalion of formation 5", MARKER_BATTALION, 12, 5, 1.0f, 0xD844A844u},
        {"a battalion without a formation", MARKER_BATTALION, 6, -1, 1.0f, 0xD8444E9Eu},
        {"a division by its own id", MARKER_DIVISION, 7, -1, 1.0f, 0xD88F9944u},
        {"a regiment by its own id, whatever it names", MARKER_REGIMENT, 8, 1, 1.0f, 0xD89E4E44u},
        {"a city keeps the marker's colour", 5, 9, 2, 1.0f, 0x401C801Cu},
        {"half opacity halves the alpha", MARKER_BATTALION, 12, 5, 0.5f, 0x6C44A844u},
        {"no opacity leaves no alpha", MARKER_DIVISION, 4, -1, 0.0f, 0x009E4E44u},
    };
    for (const TCase& c : cases)
    {
        TMarkerTarget unit;
        unit.kind = c.kind;
        unit.parentId = c.parentId;
        EXPECT_EQ(CVI_SelectionMarker::ColourFor(unit, c.nodeId, CVI_SelectionMarker::kDefaultColour, c.opacity),
                  c.colour)
            << c.what;
    }
}

TEST_F(SelectionMarker, TheFactoryMakesAHiddenMarkerWithoutATarget)
{
    CVI_SelectionMarker* marker = world->CreateSelectionMarker();
    EXPECT_EQ(marker->typeCode, VT_SELECTION_MARKER);
    EXPECT_EQ(marker->radius, 100.0f);
    EXPECT_EQ(marker->Target(), -1);
    EXPECT_EQ(marker->colour, 0x401C801Cu);
    EXPECT_EQ(marker->visible, 0);
    EXPECT_EQ(marker->flagB, 0);
    EXPECT_EQ(marker->linked, 1);
    EXPECT_EQ(marker->Indices().size(), 192u);
    marker->SetScale(3.0f);
    EXPECT_EQ(marker->scale, 3.0f);
}

TEST_F(SelectionMarker, TheRingPulsesWithTheTickAndGrowsWithTheCamerasSizeFactor)
{
    const float zoom = camera.ZoomScale();
    ASSERT_GT(zoom, 0.0f);
    const TVec3 at{2000, 3000, 500};
    targets.units[40] = Unit(MARKER_BATTALION, at, 250, 1000, 3);
    CVI_SelectionMarker* marker = world->CreateSelectionMarker();
    marker->SetTarget(40);

    struct TCase
    {
        uint32_t tick;
        float pulse;
    };
    const TCase cases[] = {{0, 0.8f}, {7, 0.3f}, {12, 0.1f}, {27, 0.3f}, {39, 0.7f}};
    for (const TCase& c : cases)
    {
        g_worldClock.tick = c.tick;
        ASSERT_TRUE(marker->BuildRing());
        // 212.5 is the base radius at quarter strength. At tick 0 the pulse of 0.8 gives 1.38 *
        // 212.5 = 293.25, times the zoom.
        const float size = (c.pulse * 0.35f + 1.1f) * 212.5f * zoom;
        const auto& v = marker->Vertices();
        ASSERT_EQ(v.size(), 64u);
        EXPECT_EQ(marker->position.z, at.z - 15.0f);
        EXPECT_EQ(marker->scale, zoom);
        EXPECT_FLOAT_EQ(v[0].x, at.x);
        EXPECT_FLOAT_EQ(v[0].z, Ground(at.x, at.y));
        EXPECT_EQ(v[0].u, 0.5f);
        // Vertex 0 is the centre and vertex 1 points to +x. Vertices 17 and 33 lie 16 and 32 steps
        // on, a quarter and a half turn, so u runs from 1 down to 0.
        EXPECT_NEAR(v[1].x, at.x + size, 0.01f) << c.tick;
        EXPECT_NEAR(v[17].y, at.y + size, 0.01f) << c.tick;
        EXPECT_NEAR(v[17].z, Ground(v[17].x, v[17].y), 0.01f) << c.tick;
        EXPECT_NEAR(v[1].u, 1.0f, 1e-5f);
        EXPECT_NEAR(v[33].u, 0.0f, 1e-5f);
    }
}

TEST_F(SelectionMarker, DrawsUnderItsTargetHidesWithoutOneAndSkipsAGoneOne)
{
    targets.units[21] = Unit(MARKER_DIVISION, TVec3{100, 100, 0});
    CVI_SelectionMarker* marker = world->CreateSelectionMarker();
    TakeCalls();

    marker->PrepareRender();
    EXPECT_TRUE(TakeCalls().empty());

    marker->SetTarget(21);
    EXPECT_EQ(marker->visible, 1);
    marker->PrepareRender();
    EXPECT_EQ(TakeCalls(), Calls{"ground mesh 64 plain"});
    EXPECT_EQ(device.groundColour, 0xD844A844u);
    EXPECT_FLOAT_EQ(device.groundBias, -0.0001f);

    // A target missing from the table stops the drawing but leaves the marker visible; clearing
    // the target, as below, hides it.
    targets.units.erase(21);
    marker->PrepareRender();
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(marker->visible, 1);

    g_pMarkerTargets = nullptr;
    marker->PrepareRender();
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_FALSE(marker->BuildRing());

    marker->SetTarget(-1);
    marker->PrepareRender();
    EXPECT_EQ(marker->visible, 0);
    EXPECT_TRUE(TakeCalls().empty());
}
