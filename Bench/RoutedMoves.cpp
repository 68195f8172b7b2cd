// Every battalion of the fifth battle ordered to move at once, as in one tick where each gets a
// player's move: the route planner cuts each move into legs (onto the roads, over the bridges,
// off them to the point), beside the same orders walked as one straight leg each. Each order
// takes the unit to where another battalion of the battle stands (half the list further on), so
// the moves run long and cross the map's rivers. Both are printed as shares of the 50 ms tick.
// The battle is started by the game from the build's run folder, linked into a temporary folder.
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/GameWorld.h"
#include "Game/Order.h"
#include "ShippedBattle.h"
#include "TickShare.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr const char* kBattle = "05_TheBattle.bat";

class CBattleWorld : public CShippedBattle
{
public:
    CBattleWorld() : CShippedBattle(kBattle)
    {
        if (!ready)
            return;
        for (const std::unique_ptr<CEnt>& entity : game.GameWorld()->entities)
            if (entity->kind == ENT_BATTALION && entity->brain && entity->brain->commandCtr)
                battalions.push_back(entity.get());
        if (battalions.size() < 2)
        {
            ready = false;
            error = "the battle has fewer than two battalions";
        }
    }

    // One move for every battalion, to the place of the battalion half the list further on.
    std::vector<std::unique_ptr<TOD_Command>> Orders(uint8_t legs) const
    {
        std::vector<std::unique_ptr<TOD_Command>> orders;
        const size_t count = battalions.size();
        for (size_t i = 0; i < count; ++i)
        {
            const CEnt& to = *battalions[(i + count / 2) % count];
            auto move = NewCmdMove(static_cast<uint32_t>(battalions[i]->Id()), to.position.x, to.position.y, 1, 0);
            move->prepare = legs;
            orders.push_back(std::move(move));
        }
        return orders;
    }

    std::vector<CEnt*> battalions;
};

CBattleWorld& World()
{
    static CBattleWorld world;
    return world;
}

// Hands every battalion its order (each replaces the unit's queue, so every round plans from the
// same places); the counters: "moving" the units with a queue after a round (a move with no way
// to its point is dropped), "legs" their queued commands each.
void GiveEveryBattalionItsMove(benchmark::State& state, uint8_t legs)
{
    if (!World().ready)
    {
        state.SkipWithError(World().error.c_str());
        return;
    }
    const std::vector<std::unique_ptr<TOD_Command>> orders = World().Orders(legs);
    for (auto _ : state)
        for (size_t i = 0; i < orders.size(); ++i)
        {
            orders[i]->sequence = ++g_orderSequence;
            World().battalions[i]->brain->ReceiveOrder(*orders[i]);
        }
    size_t queued = 0, moving = 0;
    for (const CEnt* unit : World().battalions)
    {
        queued += unit->brain->commandCtr->Count();
        moving += unit->brain->commandCtr->Count() > 0 ? 1 : 0;
    }
    state.counters["orders"] = static_cast<double>(orders.size());
    state.counters["moving"] = static_cast<double>(moving);
    state.counters["legs"] = static_cast<double>(queued) / static_cast<double>(std::max<size_t>(moving, 1));
}

void EveryBattalionMovesByTheRoutePlanner(benchmark::State& state)
{
    GiveEveryBattalionItsMove(state, 1);
}
BENCHMARK(EveryBattalionMovesByTheRoutePlanner)->Unit(benchmark::kMillisecond);

// The reference: the same orders as one straight leg each.
void EveryBattalionMovesStraight(benchmark::State& state)
{
    GiveEveryBattalionItsMove(state, 0);
}
BENCHMARK(EveryBattalionMovesStraight)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithTickShare(argc, argv, "Every battalion's move");
}
