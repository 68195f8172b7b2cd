// The roads page: which places it names (a named kind on the screen; never a plain point, a
// crossroad or a depot) and its mesh of two triangles a road segment, 100 m wide about the road.
#include "Game/MapTraces.h"

#include "Base/NameTables.h"
#include "Base/Node.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Keeps what a mesh asks its device to hold.
class CMapTracesDevice final : public CSDODevice
{
public:
    // Copies three points for each primitive, the count of a triangle list; the test checks
    // `triangles` before it uses them. The parameters hide the members of the same names, hence
    // `this->`.
    void FillBuffer(std::unique_ptr<CSDOBuffer>& slot, const TVec3* points, const uint32_t*, uint32_t primitives,
                    bool triangles) override
    {
        slot = std::make_unique<CSDOBuffer>();
        this->points.assign(points, points + primitives * 3);
        this->triangles = triangles;
    }
    // Nothing to draw: the points were already taken when the buffer was filled.
    void DrawBuffer(CSDOBuffer&) override {}

    std::vector<TVec3> points;
    bool triangles = false;
};

class MapTraces : public testing::Test
{
protected:
    // `folder` is declared before `cwd`, so its path exists when the working folder is switched to
    // it.
    MapTraces() : cwd(folder.Path())
    {
        g_pNodeRegistry = &registry;
        InitNameTables();
        // Five nodes in a line along y = 100, joined by four edges. The bend and the depot are
        // ruled out by their kind, and Far Town only by its x of 5000.
        const std::vector<TRoadsFileNode> nodes = {{{100.0f, 100.0f, 0.0f}, "Arville", "CITY", 0, 0},
                                                   {{300.0f, 100.0f, 0.0f}, "bend", "UNKNOWN", 0, 0},
                                                   {{500.0f, 100.0f, 0.0f}, "depot", "SUPPLY_DEPOT", 0, 0},
                                                   {{700.0f, 100.0f, 0.0f}, "Morvelle Bridge", "BRIDGE_LIGHT", 0, 0},
                                                   {{5000.0f, 100.0f, 0.0f}, "Far Town", "TOWN", 0, 0}};
        const std::vector<uint8_t> bytes = EncodeRoadsFile(3, nodes, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
        folder.Write("DATA/WORLD/Trace.RDS", std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(roads.Load("Trace.RDS", nullptr), 0);
        EXPECT_EQ(debug.CreateTraces(nullptr), 0);
    }
    // Clears the global before the `registry` member it points to is destroyed, so it does not
    // dangle into the next test.
    ~MapTraces() override { g_pNodeRegistry = nullptr; }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd;
    CNodeRegistry registry;
    CRoadNetwork roads;
    CDebugDrawMgr debug;
};

TEST_F(MapTraces, TheRoadsPageNamesThePlacesOnTheScreenOnly)
{
    // Maps one metre to one pixel and reports every point as visible, so the 1000 by 1000 screen
    // size alone has to rule out the town.
    const auto identity = [](const TVec3& p, float& x, float& y)
    {
        x = p.x;
        y = p.y;
        return true;
    };
    EXPECT_EQ(DrawRoadNodeNames(debug, roads, identity, 1000, 1000), 2);
    std::vector<std::string> names;
    for (const TDebugText& text : debug.Texts())
        names.push_back(text.text);
    EXPECT_EQ(names, (std::vector<std::string>{"ARVILLE", "MORVELLE BRIDGE"})) << "the town lies off the screen";
    EXPECT_EQ(debug.Texts()[0].x, 100);
}

TEST_F(MapTraces, TheRoadsMeshIsAHundredMetreQuadAlongEverySegment)
{
    // Gives the first edge a middle point and so two segments. The three other edges count one
    // segment each: 5 segments of 2 triangles make 30 points.
    roads.Edges()[0]->points = {{100.0f, 100.0f, 0.0f}, {200.0f, 100.0f, 0.0f}, {300.0f, 100.0f, 0.0f}};
    const int32_t id = BuildRoadTraceMesh(debug, roads);
    ASSERT_NE(id, 0);
    CMapTracesDevice device;
    debug.Object(id)->Draw(device);
    ASSERT_TRUE(device.triangles);
    EXPECT_EQ(device.points.size(), (2u + 3u) * 2u * 3u) << "two segments on the traced edge, one on each other";
    // Every road runs along y = 100, so each corner must lie half the width to one side: at y 50
    // or 150 for a width of 100 m.
    for (const TVec3& point : device.points)
        EXPECT_FLOAT_EQ(std::abs(point.y - 100.0f), kRoadTraceWidth / 2.0f);
}
} // namespace
