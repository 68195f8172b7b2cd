// A small supply world for the supply network's tests, in a temporary working folder: a road
// network built in memory from nodes and edges, a holder of supplies on every settlement and
// depot node, battalions filed in a logic grid, and the network over them on a map of 100 km with
// supplies reaching every cell for both sides. Sides are set by hand; the game time moves on
// between steps so that the road edges' cached sides are taken again.
#pragma once

#include "Base/NameTables.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_SupplyHolder.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Game/Logistics/SupplyNetwork.h"
#include "ScopedRegistry.h"
#include "TestSupport.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{
// One node of the fixture: where it lies and its kind's name ("CITY", "SUPPLY_DEPOT", "UNKNOWN").
struct TSupplyNodeSpec
{
    float x = 0.0f, y = 0.0f;
    const char* kind = "UNKNOWN";
};

class CSupplyWorld
{
public:
    static constexpr TRectF kMap{0.0f, 0.0f, 100000.0f, 100000.0f};

    CSupplyWorld() : cwd(folder.Path())
    {
        InitNameTables();
        logic.Init(kMap);
    }
    ~CSupplyWorld() { CDataTables::Release(); }
    CSupplyWorld(const CSupplyWorld&) = delete;
    CSupplyWorld& operator=(const CSupplyWorld&) = delete;

    // Loads the roads, puts an Allied holder of capacity 100 on every settlement and depot node,
    // lists the connections and sets the network's grid up (every cell reached by both sides).
    bool Build(const std::vector<TSupplyNodeSpec>& nodes, const std::vector<TRoadsFileEdge>& edges)
    {
        std::vector<TRoadsFileNode> records;
        for (size_t i = 0; i < nodes.size(); ++i)
            records.push_back({{nodes[i].x, nodes[i].y, 0.0f}, "n" + std::to_string(i), nodes[i].kind});
        if (LoadRoadsFromBytes(roads, EncodeRoadsFile(1, records, edges), nullptr) != 0)
            return false;
        for (const auto& node : roads.Nodes())
        {
            if (node->kind == ENT_CITY || node->kind == ENT_TOWN || node->kind == ENT_VILLAGE ||
                node->kind == ENT_SUPPLY_DEPOT)
            {
                CEnt& entity = Add(node->kind, node->position.x, node->position.y);
                auto place = std::make_unique<CGE_SupplyHolder>();
                place->owner = &entity;
                place->side = SIDE_ALLIES;
                place->capacity = 100.0f;
                entity.gameEntity = std::move(place);
                node->entity = &entity;
            }
        }
        roads.BuildConnections();
        SetSides(SIDE_ALLIES);
        Setup();
        return true;
    }
    // The grid set-up again (after the holders or the parameters changed), supplies everywhere.
    void Setup()
    {
        network.SetupGrid(Context(), kMap);
        network.grid.FillDefault();
    }
    // What the network reads of the fixture: supplies everywhere (no index, no file).
    TSupplyContext Context()
    {
        TSupplyContext context;
        context.roads = &roads;
        context.logicGrid = &logic;
        context.gameTime = &now;
        context.localSide = SIDE_ALLIES;
        context.defaultSupplies = true;
        return context;
    }
    // Every node and edge of `side`; the time moves on so the road edges take it.
    void SetSides(int32_t side)
    {
        for (const auto& node : roads.Nodes())
            node->side = side;
        for (const auto& edge : roads.Edges())
            edge->side = side;
        now += 1.0f;
    }
    CEnt& Add(int32_t kind, float x, float y)
    {
        CEnt& entity = *entities.emplace_back(std::make_unique<CEnt>());
        entity.kind = kind;
        entity.position = {x, y, 0.0f};
        return entity;
    }
    // A battalion of `side` at (x, y), filed in the logic grid.
    CGE_Battalion& Battalion(float x, float y, int32_t side = SIDE_ALLIES)
    {
        CEnt& entity = Add(ENT_BATTALION, x, y);
        entity.gameEntity = CGameEntity::Create(ENT_BATTALION);
        auto& unit = dynamic_cast<CGE_Battalion&>(*entity.gameEntity);
        unit.owner = &entity;
        unit.side = side;
        logic.UpdateEntity(entity);
        return unit;
    }
    // The holder on a node.
    CGE_SupplyHolder& Holder(size_t node) const
    {
        return dynamic_cast<CGE_SupplyHolder&>(*roads.Nodes()[node]->entity->gameEntity);
    }
    TRoadNode& Node(size_t node) const { return *roads.Nodes()[node]; }
    // The producer on `node`: a base city of `side` making `production` per generation.
    void Produce(size_t node, float production, int32_t side = SIDE_ALLIES)
    {
        CGE_SupplyHolder& holder = Holder(node);
        holder.producer = 1;
        holder.producingSide = side;
        holder.productionPerGeneration = production;
    }

    CTempFolder folder;
    CScopedWorkingFolder cwd;
    CScopedRegistry registry;
    CRoadNetwork roads;
    CLogicGrid logic;
    std::list<std::unique_ptr<CEnt>> entities;
    CSupplyNetwork network;
    float now = 0.0f;
};
} // namespace TestSupport
