// The graphic world on a recording device and a camera without a device: the add-ons in their
// passes and their order, the build's failure chain and the camera's start, the sweep of dead
// visuals, the timed visuals, the sorted passes' depth order and runs, the queued blocks, the
// overlay anchors, the move to the alpha pass and the developer statistics.
#include "Graphics/World/GRWorld.h"

#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual2D.h"
#include "RecordingWorldDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using WorldTest::CRecordingWorldDevice;

constexpr TRectF kMap{0.0f, 0.0f, 100000.0f, 100000.0f};
constexpr float kGround = 120.0f;

// What the running test's add-ons, visuals and blocks did, in order.
std::vector<std::string>* g_log = nullptr;
// The add-on id whose Init fails in the running test, and its code.
int32_t g_failingAddOn = -1;
constexpr int kAddOnFailure = 7;

void Log(const std::string& line)
{
    if (g_log)
        g_log->push_back(line);
}

// The program's add-on of an id, in its places in the passes, logging each call it gets.
class CSpyAddOn final : public CGRWorldAddOn
{
public:
    explicit CSpyAddOn(int32_t addOnId) : m_inner(CreateAddOn(addOnId)) { id = addOnId; }

    int Init() override
    {
        const int result = id == g_failingAddOn ? kAddOnFailure : m_inner->Init();
        for (int32_t p = 0; p < kPassCount; ++p)
        {
            std::vector<CGRWorldAddOn*>& addOns = g_pGRWorld->Pass(p).addOns;
            std::replace(addOns.begin(), addOns.end(), m_inner.get(), static_cast<CGRWorldAddOn*>(this));
        }
        Log("init " + std::to_string(id));
        return result;
    }
    void Update() override { Log("update " + std::to_string(id)); }
    void Draw(int32_t pass) override
    {
        Log("draw " + std::to_string(id) + " in " + std::to_string(pass));
        m_inner->Draw(pass);
    }

private:
    std::unique_ptr<CGRWorldAddOn> m_inner;
};

std::unique_ptr<CGRWorldAddOn> MakeSpyAddOn(int32_t id)
{
    return std::make_unique<CSpyAddOn>(id);
}

// A visual that logs what the world asks of it. When drawn in a pass it hands itself to a
// block (`queueIn`) and/or as a sort record (`sortIn` at `depth`).
class CLogVisual final : public CVisual
{
public:
    explicit CLogVisual(std::string name) : name(std::move(name)) {}
    ~CLogVisual() override { Log(name + " deleted" + (g_deletingVisuals ? " in the sweep" : "")); }

    void CheckExpiry() override
    {
        CVisual::CheckExpiry();
        Log(name + " checked");
        if (leavesTimedList)
            g_pGRWorld->RemoveTimedVisual(this);
    }
    void Update() override { Log(name + " update"); }
    void PrepareRender() override
    {
        if (queueIn)
            g_pGRWorld->QueueOnce(queueIn, this, param);
        if (sortIn)
            g_pGRWorld->AddSortRecord(this, sortIn, depth, param);
    }
    void Render(uint32_t p) override { Log(name + " render " + std::to_string(p)); }
    void RenderShadow(uint32_t p) override { Log(name + " shadow in " + std::to_string(p)); }

    std::string name;
    CGRWDrawBlock* queueIn = nullptr;
    CGRWDrawBlock* sortIn = nullptr;
    float depth = 0.0f;
    uint32_t param = 0;
    bool leavesTimedList = false;
};

// A block that logs each draw with its entries, then draws them as the default block does.
class CLogBlock final : public CGRWDrawBlock
{
public:
    CLogBlock(std::string name, int32_t blockPass) : name(std::move(name)) { pass = blockPass; }

    void Draw(CGRWorldDevice& /*device*/) override
    {
        std::string line = name + " draws";
        for (const TGRWEntry& entry : entries)
            line += " " + static_cast<CLogVisual*>(entry.visual)->name;
        Log(line);
        entries.clear();
        queued = 0;
    }

    std::string name;
};

// A 2D item that only needs to be told where it stands.
class CAnchoredItem final : public CVisual2D
{
public:
    int32_t GetType() const override { return 0; }
    void Describe(char* buffer, size_t size) const override { std::snprintf(buffer, size, "anchored"); }
    void UpdateBounds() override {}
};

class GRWorldTest : public testing::Test
{
protected:
    GRWorldTest()
    {
        g_log = &log;
        g_frameClock = TFrameClock{};
        TCameraHooks hooks;
        hooks.mapRect = [](TRectF& rect)
        {
            rect = kMap;
            return true;
        };
        hooks.groundHeight = [](float, float) { return kGround; };
        camera.Init(setup.camera, std::move(hooks));
    }
    ~GRWorldTest() override
    {
        world.reset();
        g_log = nullptr;
        g_failingAddOn = -1;
        g_pDebugDrawMgr = nullptr;
        g_frameClock = TFrameClock{};
    }

    CGRWorld& MakeWorld()
    {
        world.reset();
        world = std::make_unique<CGRWorld>(device, camera, setup, nullptr, &MakeSpyAddOn);
        return *world;
    }
    CGRWorld& BuildWorld()
    {
        CGRWorld& built = MakeWorld();
        EXPECT_EQ(built.Init(), 0);
        log.clear();
        device.calls.clear();
        return built;
    }
    // A visual of a pass, linked as the factories link theirs, on the overflow list.
    CLogVisual* AddVisual(const std::string& name, int32_t pass)
    {
        auto* visual = new CLogVisual(name);
        visual->typeCode = VT_OBJ3D;
        TVisualDesc desc;
        desc.pass = pass;
        desc.gridMode = GRID_OVERFLOW;
        visual->Init(desc);
        world->LinkVisual(visual);
        return visual;
    }
    std::vector<int32_t> AddOnIds() const
    {
        std::vector<int32_t> ids;
        for (const std::unique_ptr<CGRWorldAddOn>& addOn : world->AddOns())
            ids.push_back(addOn->id);
        return ids;
    }
    static bool Holds(const std::list<CVisual*>& list, const CVisual* visual)
    {
        return std::find(list.begin(), list.end(), visual) != list.end();
    }

    CSetup setup;
    CCamera camera;
    CRecordingWorldDevice device;
    std::vector<std::string> log;
    std::unique_ptr<CGRWorld> world;
};

// The world makes terrain, forest, weather and traces; the roads come later from their builder
// and so update last. Each add-on draws in its passes in pass order: the forest twice (its
// shadows, then its trees), the traces in pass 6. The frame starts with the sun and the fog and
// ends with the fog off; the terrain stand-in draws the snow.
TEST_F(GRWorldTest, AddOnsDrawInTheirPassesInPassOrderAndTheRoadsUpdateLast)
{
    setup.detail.fog = 1;
    CGRWorld& built = BuildWorld();
    EXPECT_EQ(AddOnIds(), (std::vector<int32_t>{0, 1, 3, 4}));
    EXPECT_EQ(built.FindAddOn(ADDON_ROADS), nullptr) << "no roads until the road builder makes them";

    std::unique_ptr<CGRWorldAddOn> roads = MakeSpyAddOn(ADDON_ROADS);
    ASSERT_EQ(roads->Init(), 0);
    CGRWorldAddOn* roadsAddOn = roads.get();
    built.AddAddOn(std::move(roads));
    EXPECT_EQ(built.FindAddOn(ADDON_ROADS), roadsAddOn);
    log.clear();

    built.Update();
    built.Render();
    EXPECT_EQ(log,
              (std::vector<std::string>{"update 0", "update 1", "update 3", "update 4", "update 2", "draw 0 in 0",
                                        "draw 2 in 1", "draw 1 in 2", "draw 1 in 5", "draw 4 in 6", "draw 3 in 9"}));
    // The roads layer made its own indices; unbuilt, it draws nothing. The weather's first frame
    // makes its screen quad (fog, the effect at the start).
    EXPECT_EQ(device.calls,
              (std::vector<std::string>{"road indices 61440", "sun", "fog 1", "ground", "screen quad", "fog off"}));
}

// A layer the header hides is still updated but draws in none of its passes (the forest neither
// its trees nor their shadows); shown again, it draws again.
TEST_F(GRWorldTest, AHiddenAddOnIsUpdatedButNotDrawn)
{
    CGRWorld& built = BuildWorld();
    std::unique_ptr<CGRWorldAddOn> roads = MakeSpyAddOn(ADDON_ROADS);
    ASSERT_EQ(roads->Init(), 0);
    built.AddAddOn(std::move(roads));
    built.FindAddOn(ADDON_ROADS)->shown = 0;
    built.FindAddOn(ADDON_FOREST)->shown = 0;
    log.clear();
    built.Update();
    built.Render();
    EXPECT_EQ(log, (std::vector<std::string>{"update 0", "update 1", "update 3", "update 4", "update 2", "draw 0 in 0",
                                             "draw 4 in 6", "draw 3 in 9"}));
    built.FindAddOn(ADDON_FOREST)->shown = 1;
    log.clear();
    built.Render();
    EXPECT_EQ(log,
              (std::vector<std::string>{"draw 0 in 0", "draw 1 in 2", "draw 1 in 5", "draw 4 in 6", "draw 3 in 9"}));
}

// The first failing step ends the build with its code: the add-ons made so far stay (the one
// that failed included) and none after it is made. The camera is placed at the start whatever
// happened.
TEST_F(GRWorldTest, AFailingStepStopsTheBuildButTheCameraIsStillPlaced)
{
    struct TCase
    {
        int32_t failing;
        bool map;
        int result;
        std::vector<int32_t> addOns;
    } cases[] = {
        {ADDON_TERRAIN, true, kAddOnFailure, {0}},
        {ADDON_WEATHER, true, kAddOnFailure, {0, 1, 3}},
        {ADDON_TRACES3D, true, kAddOnFailure, {0, 1, 3, 4}},
        {-1, false, kGRWorldNoMap, {}},
    };
    for (const TCase& c : cases)
    {
        g_failingAddOn = c.failing;
        if (!c.map)
            camera.Hooks().mapRect = nullptr;
        camera.SetFromAngles({1.0f, 2.0f, 3.0f}, 0.0f, 0.0f);
        CGRWorld& built = MakeWorld();
        EXPECT_EQ(built.Init(), c.result) << c.failing;
        EXPECT_EQ(AddOnIds(), c.addOns) << c.failing;
        EXPECT_NE(camera.Position().z, 3.0f) << c.failing << ": the camera went to the start";
        world.reset();
        EXPECT_EQ(g_pGRWorld, nullptr);
    }
}

// The start view: the set-up's own position and angles when it has them; else, at the start
// angles, the middle of the picture on the centre of the battle's playing area, else of the map,
// from the distance above the ground there. A view that does not look down stays over the centre.
TEST_F(GRWorldTest, TheCameraStartsAtTheSetUpsPositionElseLooksAtThePlayingAreaElseAtTheMap)
{
    const float k = 0.017453292f;
    struct TCase
    {
        const char* name;
        bool position, area;
        float startPitch;
        // The eye for the set-up's position and the flat view; else the ground point looked at.
        TVec3 point;
        float yaw, pitch;
    } cases[] = {
        {"position", true, true, -45.0f, {1000.0f, 2000.0f, 3000.0f}, -30.0f, -60.0f},
        {"area", false, true, -45.0f, {30000.0f, 25000.0f, kGround}, -90.0f, -45.0f},
        {"map", false, false, -45.0f, {50000.0f, 50000.0f, kGround}, -90.0f, -45.0f},
        {"steep view of the area", false, true, -70.0f, {30000.0f, 25000.0f, kGround}, -90.0f, -70.0f},
        {"flat view over the area", false, true, 0.0f, {30000.0f, 25000.0f, kGround + 50000.0f}, -90.0f, 0.0f},
    };
    for (const TCase& c : cases)
    {
        setup.camera.positionPresent = c.position;
        setup.camera.startPosition = {1000.0f, 2000.0f, 3000.0f};
        setup.camera.startAngles[0] = -30.0f;
        setup.camera.startAngles[1] = -60.0f;
        setup.camera.startAngle[1] = c.startPitch;
        setup.battle.playingAreaPresent = c.area;
        setup.battle.playingArea = {20000.0f, 10000.0f, 20000.0f, 30000.0f};
        BuildWorld();
        const bool eyeGiven = c.position || c.startPitch == 0.0f;
        const TVec3 point = eyeGiven ? camera.Position() : camera.GroundPointAhead();
        EXPECT_NEAR(point.x, c.point.x, 1.0f) << c.name;
        EXPECT_NEAR(point.y, c.point.y, 1.0f) << c.name;
        EXPECT_NEAR(point.z, c.point.z, 1.0f) << c.name;
        if (!c.position)
            EXPECT_FLOAT_EQ(camera.Position().z, kGround + 50000.0f) << c.name << ": the distance above the ground";
        const TVec3 forward{std::cos(c.pitch * k) * std::cos(c.yaw * k), std::cos(c.pitch * k) * std::sin(c.yaw * k),
                            std::sin(c.pitch * k)};
        EXPECT_NEAR(camera.Forward().x, forward.x, 1e-5f) << c.name;
        EXPECT_NEAR(camera.Forward().y, forward.y, 1e-5f) << c.name;
        EXPECT_NEAR(camera.Forward().z, forward.z, 1e-5f) << c.name;
    }
}

// Only dirty passes are walked: a dead visual of a clean pass stays linked. The dead ones leave
// the timed list too and are deleted in collection order (pass by pass) during the sweep; the
// live counts follow.
TEST_F(GRWorldTest, TheSweepDeletesTheDeadVisualsOfDirtyPassesOnly)
{
    CGRWorld& built = BuildWorld();
    CLogVisual* a = AddVisual("a", PASS_MAIN_SOLID);
    CLogVisual* b = AddVisual("b", PASS_MAIN_SOLID);
    CLogVisual* shadow = AddVisual("shadow", PASS_SHADOW);
    CLogVisual* clean = AddVisual("clean", PASS_FOREST);
    EXPECT_EQ(built.LiveCount(VT_OBJ3D), 4u);
    a->SetLifetime(100.0f);
    ASSERT_TRUE(Holds(built.TimedVisuals(), a));

    b->dead = 1;
    KillVisual(a);
    KillVisual(shadow);
    clean->dead = 1; // its pass is not marked dirty
    built.Update();

    EXPECT_EQ(log,
              (std::vector<std::string>{"update 0", "update 1", "update 3", "update 4", "shadow deleted in the sweep",
                                        "a deleted in the sweep", "b deleted in the sweep"}));
    EXPECT_TRUE(built.TimedVisuals().empty());
    EXPECT_TRUE(built.Pass(PASS_MAIN_SOLID).members.empty());
    EXPECT_TRUE(Holds(built.Pass(PASS_FOREST).members, clean));
    EXPECT_EQ(built.Pass(PASS_MAIN_SOLID).dirty, 0);
    EXPECT_EQ(built.LiveCount(VT_OBJ3D), 1u);
    EXPECT_EQ(g_deletingVisuals, 0);

    log.clear();
    world.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"clean deleted in the sweep"})) << "the world deletes what it still holds";
}

// The timed visuals are checked in list order. One that expires is marked dead and stays in the
// list until the sweep; one whose check takes it off the list does not stop the walk.
TEST_F(GRWorldTest, TimedVisualsExpireAndStayListedUntilTheSweep)
{
    CGRWorld& built = BuildWorld();
    CLogVisual* leaving = AddVisual("leaving", PASS_MAIN_SOLID);
    CLogVisual* now = AddVisual("now", PASS_MAIN_ALPHA);
    CLogVisual* later = AddVisual("later", PASS_MAIN_ALPHA);
    leaving->leavesTimedList = true;
    leaving->SetLifetime(50.0f);
    now->SetLifetime(0.0f);
    later->SetLifetime(10.0f);

    built.UpdateTimedVisuals();
    EXPECT_EQ(log, (std::vector<std::string>{"leaving checked", "now checked", "later checked"}));
    EXPECT_EQ(now->dead, 1) << "a tie expires";
    EXPECT_EQ(later->dead, 0);
    EXPECT_TRUE(Holds(built.TimedVisuals(), now));
    EXPECT_FALSE(Holds(built.TimedVisuals(), leaving));
    EXPECT_EQ(built.Pass(PASS_MAIN_ALPHA).dirty, 1);

    log.clear();
    built.Update();
    EXPECT_EQ(log,
              (std::vector<std::string>{"update 0", "update 1", "update 3", "update 4", "now deleted in the sweep"}));
    EXPECT_EQ(built.TimedVisuals(), (std::list<CVisual*>{later}));
}

// A sorted pass draws its records far to near, records of equal depth in the order they came,
// and one draw for each run of records of one block, with the depth writes off around them.
TEST_F(GRWorldTest, SortedRecordsDrawFarToNearInRunsOfOneBlock)
{
    CGRWorld& built = BuildWorld();
    CLogBlock a("A", PASS_MAIN_ALPHA), b("B", PASS_MAIN_ALPHA);
    struct TRecord
    {
        const char* name;
        CGRWDrawBlock* block;
        float depth;
    } records[] = {
        {"near", &a, 10.0f}, {"far1", &a, 30.0f}, {"mid", &b, 20.0f}, {"far2", &a, 30.0f}, {"mid2", &b, 20.0f},
    };
    for (const TRecord& r : records)
    {
        CLogVisual* visual = AddVisual(r.name, PASS_MAIN_ALPHA);
        visual->sortIn = r.block;
        visual->depth = r.depth;
        built.Pass(PASS_MAIN_ALPHA).visible.push_back(visual);
    }
    built.DrawPass(PASS_MAIN_ALPHA);
    EXPECT_EQ(log, (std::vector<std::string>{"A draws far1 far2", "B draws mid mid2", "A draws near"}));
    EXPECT_EQ(device.calls, (std::vector<std::string>{"zwrite off", "zwrite on"}));
    EXPECT_EQ(a.queued, 0);
    EXPECT_TRUE(a.entries.empty());

    // Without records the sorted passes leave the depth writes alone.
    log.clear();
    device.calls.clear();
    built.Pass(PASS_MAIN_ALPHA).visible.clear();
    built.Render();
    EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "zwrite off"), 0);
}

// A block that the pass's visuals feed while they prepare and again through the sorted path is
// in the pass's queue once; so is a block fed twice while preparing. The shadow pass draws its
// self-drawn visuals' shadows.
TEST_F(GRWorldTest, ABlockFedByPrepareAndBySortingIsQueuedOnce)
{
    CGRWorld& built = BuildWorld();
    CLogBlock a("A", PASS_MAIN_SOLID);
    CLogVisual* first = AddVisual("first", PASS_MAIN_SOLID);
    CLogVisual* second = AddVisual("second", PASS_MAIN_SOLID);
    CLogVisual* sorted = AddVisual("sorted", PASS_MAIN_SOLID);
    first->queueIn = second->queueIn = &a;
    sorted->sortIn = &a;
    for (CVisual* visual : {static_cast<CVisual*>(first), static_cast<CVisual*>(second), static_cast<CVisual*>(sorted)})
        built.Pass(PASS_MAIN_SOLID).visible.push_back(visual);

    built.DrawPass(PASS_MAIN_SOLID);
    EXPECT_EQ(log, (std::vector<std::string>{"A draws first second", "A draws sorted"}));
    EXPECT_EQ(built.Pass(PASS_MAIN_SOLID).queued, (std::vector<CGRWDrawBlock*>{&a}));

    log.clear();
    CLogVisual* model = AddVisual("model", PASS_MAIN_SOLID);
    built.QueueShadow(model);
    built.DrawPass(PASS_SHADOW);
    EXPECT_EQ(log, (std::vector<std::string>{"draw 1 in 2", "model shadow in 2"}));
}

// The default block has each entry's visual draw itself with its parameter, once, and is
// emptied; the block lookups keep one block per type and pass.
TEST_F(GRWorldTest, DefaultBlocksDrawEachEntryOnceAndAreKeptPerPass)
{
    CGRWorld& built = BuildWorld();
    CGRWDrawBlock* block = built.GetDrawBlock(GRWDB_DEFAULT, PASS_BARS);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->pass, PASS_BARS);
    EXPECT_EQ(block->type, GRWDB_DEFAULT);
    EXPECT_EQ(built.GetDrawBlock(GRWDB_DEFAULT, PASS_BARS), block);
    EXPECT_NE(built.GetDrawBlock(GRWDB_DEFAULT, PASS_MAIN_SOLID), block);
    EXPECT_EQ(built.GetDrawBlock(GRWDB_DEFAULT, kPassCount), nullptr);
    EXPECT_EQ(CreateDrawBlock(4), nullptr);

    CLogVisual* one = AddVisual("one", PASS_BARS);
    CLogVisual* two = AddVisual("two", PASS_BARS);
    one->queueIn = two->queueIn = block;
    one->param = 5;
    two->param = 9;
    built.Pass(PASS_BARS).visible = {one, two};
    built.DrawPass(PASS_BARS);
    EXPECT_EQ(log, (std::vector<std::string>{"one render 5", "two render 9"}));
    EXPECT_TRUE(block->entries.empty());
    EXPECT_EQ(block->queued, 0);
}

// A visual moved to the alpha pass leaves its old pass's members, follows with its pass index
// and block, and is swept from the alpha pass once killed. A visual no pass holds is not taken.
TEST_F(GRWorldTest, AVisualMovedToTheAlphaPassIsSweptFromThereWhenKilled)
{
    CGRWorld& built = BuildWorld();
    CLogVisual* compass = AddVisual("compass", PASS_MAIN_SOLID);
    built.MoveVisualToAlphaPass(compass);
    EXPECT_FALSE(Holds(built.Pass(PASS_MAIN_SOLID).members, compass));
    EXPECT_TRUE(Holds(built.Pass(PASS_MAIN_ALPHA).members, compass));
    EXPECT_EQ(compass->pass, PASS_MAIN_ALPHA);
    EXPECT_EQ(compass->drawBlock, built.GetDrawBlock(GRWDB_DEFAULT, PASS_MAIN_ALPHA));

    KillVisual(compass);
    built.Update();
    EXPECT_EQ(log, (std::vector<std::string>{"update 0", "update 1", "update 3", "update 4",
                                             "compass deleted in the sweep"}));

    CLogVisual loose("loose");
    built.MoveVisualToAlphaPass(&loose);
    EXPECT_FALSE(Holds(built.Pass(PASS_MAIN_ALPHA).members, &loose));
    EXPECT_EQ(loose.pass, PASS_MAIN_SOLID);
}

// A new item goes to the front of the anchors; an item already there only gets its new point
// and offset.
TEST_F(GRWorldTest, OverlayItemsJoinAtTheFrontAndAreUpdatedInPlace)
{
    CGRWorld& built = BuildWorld();
    CAnchoredItem first, second;
    built.SetOverlay(&first, 1.0f, 2.0f, 3.0f, 4, 5);
    built.SetOverlay(&second, 10.0f, 20.0f, 30.0f, -1, -2);
    built.SetOverlay(&first, 6.0f, 7.0f, 8.0f, 9, 10);
    built.SetOverlay(nullptr, 0.0f, 0.0f, 0.0f, 0, 0);
    ASSERT_EQ(built.OverlayAnchors().size(), 2u);
    const TGRWOverlayAnchor& front = built.OverlayAnchors().front();
    const TGRWOverlayAnchor& back = built.OverlayAnchors().back();
    EXPECT_EQ(front.item, &second);
    EXPECT_EQ(back.item, &first);
    EXPECT_EQ(back.x, 6.0f);
    EXPECT_EQ(back.y, 7.0f);
    EXPECT_EQ(back.z, 8.0f);
    EXPECT_EQ(back.dx, 9);
    EXPECT_EQ(back.dy, 10);

    // An item that goes takes its anchor with it; the others stay.
    built.RemoveOverlay(&first);
    built.RemoveOverlay(nullptr);
    ASSERT_EQ(built.OverlayAnchors().size(), 1u);
    EXPECT_EQ(built.OverlayAnchors().front().item, &second);
}

// The traces pass hands the debug-draw manager's 3D lines and world triangles to the device;
// with nothing queued, or without a manager, it draws nothing.
TEST_F(GRWorldTest, TheTracesPassDrawsTheManagersLinesAndWorldTriangles)
{
    CGRWorld& built = BuildWorld();
    built.DrawPass(PASS_TRACES3D);
    EXPECT_TRUE(device.calls.empty()) << "without a manager";

    CDebugDrawMgr debug;
    g_pDebugDrawMgr = &debug;
    built.DrawPass(PASS_TRACES3D);
    EXPECT_TRUE(device.calls.empty()) << "with an empty manager";

    debug.AddDebugLine3D({0, 0, 0}, {1, 1, 1}, 0xFFFF0000u);
    debug.AddDebugLine3D({2, 0, 0}, {3, 1, 1}, 0xFF00FF00u);
    debug.AddDebugCube3D({0, 0, 0}, 10.0f, 0xFF0000FFu);
    debug.AddDebugRect2D(0, 0, 10, 10, 0xFFFFFFFFu);
    size_t worldTriangles = 0;
    for (const TDebugTriangle& t : debug.Triangles())
        worldTriangles += t.screen ? 0 : 1;
    built.DrawPass(PASS_TRACES3D);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"lines 2", "triangles " + std::to_string(worldTriangles)}));
}

// The statistics print what their switched-on options ask for, in the world's own words.
TEST_F(GRWorldTest, StatisticsPrintTheSwitchedOnOptions)
{
    CGRWorld& built = BuildWorld();
    CDebugDrawMgr debug;
    g_pDebugDrawMgr = &debug;
    AddVisual("a", PASS_MAIN_SOLID);
    AddVisual("b", PASS_MAIN_ALPHA);
    built.PrintStats();
    EXPECT_TRUE(debug.Texts().empty()) << "every option off";

    debug.SetOption(DBGOPT_WORLD_STATS, 1);
    debug.SetOption(DBGOPT_VISUAL_COUNTS, 1);
    built.PrintStats();
    std::vector<std::string> texts;
    for (const TDebugText& text : debug.Texts())
        texts.push_back(text.text);
    ASSERT_EQ(texts.size(), 14u);
    EXPECT_EQ(texts[0], "Visuales Renderizados: 0/2");
    EXPECT_EQ(texts[1], "Light color:             Ambient: ");
    EXPECT_EQ(texts[2], "1.0 1.0 1.0");
    EXPECT_EQ(texts[3], "                                 0.2 0.2 0.2");
    EXPECT_EQ(texts[4], "DECALS_CLUSTER : 0");
    EXPECT_EQ(texts[8], "OBJ3D : 2");
    EXPECT_EQ(texts[13], "AREA : 0");
}

// The light starts along (1, 1, -1) made unit length; the world's pointer is this world until it
// goes, and the camera's start key places it at the start meanwhile.
TEST_F(GRWorldTest, TheWorldIsTheProcesssOneWhileItLives)
{
    CGRWorld& built = BuildWorld();
    EXPECT_EQ(g_pGRWorld, &built);
    const float unit = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(built.Light().direction.x, unit, 1e-6f);
    EXPECT_NEAR(built.Light().direction.z, -unit, 1e-6f);
    ASSERT_TRUE(camera.Hooks().placeAtStart);
    camera.SetFromAngles({1.0f, 2.0f, 3.0f}, 0.0f, 0.0f);
    camera.Hooks().placeAtStart();
    EXPECT_FLOAT_EQ(camera.Position().z, kGround + setup.camera.centreDistance);
    world.reset();
    EXPECT_EQ(g_pGRWorld, nullptr);
    EXPECT_FALSE(camera.Hooks().placeAtStart);
}
} // namespace
