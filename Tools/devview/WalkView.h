// The walk view: an American infantry battalion walks on the demo map's real ground, attribute map
// and roads. On entry it finds a bridge whose road joins two ordinary road nodes on the two banks
// of its river (the straight line between them crosses ground the battalion may not enter),
// stands the battalion at the first, has the road search find the route to the second and the
// motor follow it, then walks it about 500 m straight off the road to a point it may stand on. It
// ticks the battalion itself at the game step of normal speed until the motor stands, and prints
// the route's nodes and edges, the bridge it crossed, its position every 2000 ticks, its end and the
// tick count, with what a test needs to judge the walk. It shows nothing. 1 when the map, the
// roads, a fitting bridge or the battalion cannot be had, or the walk does not end.
#pragma once

#include "Base/Maths.h"
#include "Modes/Mode.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEnt;
class CGameWorld;
struct TRoadNode;
struct TRoute;

namespace WalkView
{
// A bridge with the road nodes on its two banks and the road search's path between them.
struct TCrossing
{
    TRoadNode* from = nullptr;
    TRoadNode* bridge = nullptr;
    TRoadNode* to = nullptr;
    std::vector<TRoadNode*> path;
};

// What a walk saw, tick by tick.
struct TWalkRecord
{
    int32_t ticks = 0;
    int32_t bridgeSeen = 0;    // the motor's bridge id while it walked off a bridge node
    int32_t blockedTicks = 0;  // ticks that ended on a cell the battalion may not enter, off the bridge
    int32_t inWater = 0;       // ticks that ended in the river under the bridge
    TVec2 waterIn, waterOut;   // the first and last of those points
    float longestStep = 0.0f;  // the longest move of one tick
    float fastestSpeed = 0.0f; // the highest speed the motor had
};
} // namespace WalkView

class CWalkView final : public CMode
{
public:
    CWalkView();
    ~CWalkView() override;
    int Init() override;
    void Exit() override;

private:
    // The world's ground, attribute map, logic grid and traced roads with standing bridges.
    int MakeWorld();
    // The first bridge of the roads file whose road joins two ordinary nodes across its river,
    // the road search's route between them passing the bridge.
    bool FindCrossing(WalkView::TCrossing& crossing);
    // The route along the path's nodes from the first node to the last, printed.
    TRoute MakeRoute(const std::vector<TRoadNode*>& path) const;
    // A point about 500 m from `from`, on free ground reached by a straight line over free ground,
    // away from the roads, preferring the way `away` points; false when none.
    bool FindLeg(const TVec3& from, TVec2 away, TVec2& end) const;
    // Whether the battalion's terrain mask forbids the cell under the point.
    bool Blocked(float x, float y) const;
    // Ticks the battalion until its motor stands; false when it still walks after the tick limit.
    bool TickUntilIdle(WalkView::TWalkRecord& record);

    std::vector<std::unique_ptr<CEnt>> m_bridges;
    std::unique_ptr<CGameWorld> m_world;
    CEnt* m_unit = nullptr;
    TVec3 m_bridge;
    uint32_t m_mask = 0;
};
