// The motor on the shipped roads: a unit fast enough to reach one polyline point a tick walks every
// edge of the shipped roads file, over the polylines traced on the shipped ground, both ways, and
// lands on each of the edge's points in walking order, from the route's start index to its end
// index, then stands.
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/Motor.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/Route.h"
#include "MotorWorld.h"
#include "ShippedPack.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using MotorTest::CMotorWorld;

class MotorOnShippedRoads : public TestSupport::CShippedDataTest
{
};

TEST_F(MotorOnShippedRoads, AUnitWalksEveryShippedEdgeBothWaysPointByPoint)
{
    // The polylines are traced over the shipped ground; the trace writes its cache here.
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working(folder.Path());
    CTerrainMap ground;
    ASSERT_EQ(ground.LoadTiles(), 0) << ground.FailedFile();
    CMotorWorld w;
    w.world.roads = std::make_unique<CRoadNetwork>();
    CRoadNetwork& roads = *w.world.roads;
    ASSERT_EQ(roads.Load("Roads.DAT", nullptr), 0);
    ASSERT_FALSE(roads.Edges().empty());
    roads.InitRoadNetwork(&ground, false);
    CEnt& unit = w.Add(ENT_BATTALION, 0.0f, 0.0f);
    // 500 m a tick, more than any gap between two points, and no acceleration.
    CMotorWorld::Ge(unit).speed = 10000.0f;
    CMotor& motor = *unit.motor;
    motor.acceleration = 0.0f;
    int walked = 0;
    for (const std::unique_ptr<TRoadEdge>& edge : roads.Edges())
    {
        const int32_t last = static_cast<int32_t>(edge->points.size()) - 1;
        if (last < 1)
            continue;
        for (const bool forward : {true, false})
        {
            TRoute route;
            route.nodes = {static_cast<uint32_t>((forward ? edge->a : edge->b)->number),
                           static_cast<uint32_t>((forward ? edge->b : edge->a)->number)};
            route.edges = {static_cast<uint32_t>(edge->number)};
            route.directions = {static_cast<uint8_t>(forward ? 1 : 0)};
            route.startIndex = forward ? 0 : last;
            route.endIndex = forward ? last : 0;
            const TVec3& start = edge->points[static_cast<size_t>(route.startIndex)];
            unit.SetPosition({start.x, start.y, 0.0f});
            motor.StartRoute(route);
            ASSERT_EQ(motor.state, MOTOR_ROUTE) << "edge " << edge->number;
            std::vector<TVec2> reached;
            for (int32_t tick = 0; tick <= 2 * last + 2 && motor.state == MOTOR_ROUTE; ++tick)
            {
                w.Tick();
                reached.push_back({unit.position.x, unit.position.y});
            }
            ASSERT_EQ(motor.state, MOTOR_IDLE) << "edge " << edge->number << (forward ? " forward" : " backward");
            // The first tick lands on the start point the unit stands on, then one point a tick.
            ASSERT_EQ(reached.size(), edge->points.size()) << "edge " << edge->number;
            for (int32_t k = 0; k <= last; ++k)
            {
                const TVec3& point = edge->points[static_cast<size_t>(forward ? k : last - k)];
                ASSERT_EQ(reached[static_cast<size_t>(k)].x, point.x) << "edge " << edge->number << " point " << k;
                ASSERT_EQ(reached[static_cast<size_t>(k)].y, point.y) << "edge " << edge->number << " point " << k;
            }
            ++walked;
        }
    }
    EXPECT_EQ(walked, 2 * static_cast<int>(roads.Edges().size())) << "every shipped edge has a polyline";
}
} // namespace
