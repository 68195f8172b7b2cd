// The strategic brain suites' stage: the motor suites' flat running world with a playing area over
// the whole map, plain ground everywhere, the strategic brain read from tables of the test's own,
// domination strengths the test sets, and entities whose brains keep the orders they receive and
// queue them as a unit does (or drop those on the targets they refuse).
#pragma once

#include "Base/Setup.h"
#include "Game/Ent/Brain/Brain.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Brain/StrategicBrain.h"
#include "Game/Order.h"
#include "MotorWorld.h"
#include "ScopedRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace StrategicTest
{
using MotorTest::CMotorWorld;

// Strengths by 2500-unit cell; every cell not listed holds `everywhere`. A side's strength over
// the whole playing area is `whole`, over any smaller rectangle `rear`.
class CCellStrengths final : public IDominationSource
{
public:
    void StrengthsAt(float x, float y, int32_t& allies, int32_t& axis) const override
    {
        const auto it =
            cells.find({static_cast<int32_t>(std::floor(x / 2500.0f)), static_cast<int32_t>(std::floor(y / 2500.0f))});
        const std::pair<int32_t, int32_t> s = it == cells.end() ? everywhere : it->second;
        allies = s.first;
        axis = s.second;
    }
    int64_t SideStrengthIn(const TRectF& rect, int32_t) const override
    {
        return rect.w >= kAreaSize && rect.h >= kAreaSize ? whole : rear;
    }

    static constexpr float kAreaSize = 400000.0f;
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> cells;
    std::pair<int32_t, int32_t> everywhere{0, 0};
    int64_t whole = 0, rear = 0;
};

// A brain that keeps the orders it receives; with a queue, it queues them as a unit does, but for
// the orders on the targets it refuses, which it drops at once. (A queue is a node: it takes an
// id of its own.)
class COrderLog final : public CBrain
{
public:
    explicit COrderLog(bool queues)
    {
        if (queues)
            commandCtr = CreateCommandCtr(*this, COMMANDCTR_PLAIN);
    }
    void ReceiveOrder(const TOD_Command& command) override
    {
        orders.push_back(command);
        if (commandCtr && refused.count(command.target) == 0)
            commandCtr->AddCommand(command);
    }
    std::vector<TOD_Command> orders;
    std::set<uint32_t> refused;
};

// One row of eleven values as the file holds them.
inline std::string Row(const char* order, const char* distanceScale = "1", const char* distanceWeight = "1")
{
    return std::string("    .ROW ( 5 0 ") + distanceWeight + " 0 1 1 " + distanceScale + " 5 10 " + order + " 10 )\n";
}

// Six rows: enemy units ATTACK, own units MOVE, enemy towns ATTACK, own towns MOVE, bridges none.
inline std::string Block(const char* name, const std::vector<std::string>& rows = {})
{
    std::string text = std::string(".") + name + "\n{\n";
    const char* orders[kStrategicRows] = {"ATTACK", "MOVE", "ATTACK", "MOVE", "NONE", "NONE"};
    for (int32_t r = 0; r < kStrategicRows; ++r)
        text += r < static_cast<int32_t>(rows.size()) ? rows[static_cast<size_t>(r)] : Row(orders[r]);
    return text + "}\n";
}

inline std::string Tables(const std::string& allies, const std::string& axis)
{
    return "[\n" + allies + axis + "]\n";
}

// The flat world with a playing area over the whole map, plain ground everywhere, the strategic
// brain read from the tables above and the domination strengths of the test.
class StrategicWorld
{
public:
    static constexpr float kX = 100000.0f, kY = 100000.0f;

    explicit StrategicWorld(bool playingArea = true)
    {
        m_previousSetup = g_pSetup;
        g_pSetup = &w.setup;
        w.setup.battle.playingAreaPresent = playingArea ? 1 : 0;
        w.setup.battle.playingArea = {0.0f, 0.0f, CCellStrengths::kAreaSize, CCellStrengths::kAreaSize};
        w.setup.battle.offensiveSide = SIDE_AXIS;
        std::fill(w.world.terrainAttr->grid.cells.begin(), w.world.terrainAttr->grid.cells.end(), FL_PLAIN);
        EXPECT_EQ(brain.InitFromText(Tables(Block("BRAIN_ALLIES"), Block("BRAIN_AXIS")), 0.0f), 0) << brain.LastError();
        brain.domination = &strengths;
        brain.SetStrategicFactor(SIDE_ALLIES, 5.0f);
        brain.SetStrategicFactor(SIDE_AXIS, 5.0f);
    }
    ~StrategicWorld() { g_pSetup = m_previousSetup; }
    StrategicWorld(const StrategicWorld&) = delete;
    StrategicWorld& operator=(const StrategicWorld&) = delete;

    // An entity with a brain that keeps its orders (and queues them, when asked).
    CEnt& Add(int32_t kind, float x, float y, int32_t side, bool queues = false)
    {
        CEnt& entity = w.Add(kind, x, y, side);
        entity.brain = std::make_unique<COrderLog>(queues);
        entity.brain->owner = &entity;
        return entity;
    }
    static std::vector<TOD_Command>& Orders(CEnt& entity) { return Log(entity).orders; }
    static COrderLog& Log(CEnt& entity) { return static_cast<COrderLog&>(*entity.brain); }
    static void MoveTo(CMotorWorld& world, CEnt& entity, float x, float y)
    {
        entity.position = {x, y, world.Ground(x, y)};
        world.world.logicGrid->UpdateEntity(entity);
    }

    TestSupport::CScopedRegistry registry;
    CMotorWorld w;
    CCellStrengths strengths;
    CStrategicBrain brain;

private:
    CSetup* m_previousSetup = nullptr;
};
} // namespace StrategicTest
