/*
 * Builds a game world in memory, fills it with entities and prints what came of it. Init does all
 * the work in one pass: terrain, corpse list, logic grid and roads come first, then PlaceScripts
 * and MakeArmy append to the world's one entity list, which PrintUnits walks at the end. A step
 * that fails ends Init with 1 and leaves the partly built world in m_world until Exit or the
 * destructor drops it.
 */
#include "EntsView.h"

#include "Base/Dtb.h"
#include "Base/Setup.h"
#include "Game/CorpseList.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainMap.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr char kRoadsFile[] = "Roads.DAT";

// Every entity script the game and its battles name, with the side and country it is made for.
struct TPlacedScript
{
    const char* script;
    int32_t side;
    int32_t country;
};

constexpr TPlacedScript kScripts[] = {
    {"City", 2, 8},
    {"Town", 2, 8},
    {"Village", 2, 8},
    {"Bridge_Light", 2, 8},
    {"Bridge_Heavy", 2, 8},
    {"SupplyDepot", 2, 8},
    {"Airfield_USA", 0, 7},
    {"Airfield_GER", 1, 1},
    {"Bunker", 2, 8},
    {"MineField", 1, 1},
    {"SupplyParcel", 0, 7},
    {"Explorer", 0, 7},
    {"AirGroup_USA", 0, 7},
    {"AirGroup_GER", 1, 1},
    {"Division_GB", 0, 2},
    {"Regiment_GER", 1, 1},
    {"Batallion_Tank_GER", 2, 8},
    {"Batallion_Garrison_GB", 2, 8},
    {"Batallion_Paratrooper_USA", 2, 8},
};

// The army of the view's battle file: an American division of one regiment of three battalions.
constexpr char kArmy[] =
    "[ .ARMY {\r\n"
    "    .UNIT \"Division_USA\"\r\n"
    "    .CHILDS ( {\r\n"
    "        .UNIT \"Regiment_USA\"\r\n"
    "        .CHILDS (\r\n"
    "            { .UNIT \"Batallion_Infantry_USA\" .POS ( 150000.0 200000.0 ) .ANGLE 90.0 }\r\n"
    "            { .UNIT \"Batallion_Tank_USA\" .POS ( 150500.0 200000.0 ) }\r\n"
    "            { .UNIT \"Batallion_Artillery_USA\" .POS ( 149500.0 199500.0 ) .SHORT \"ART\" }\r\n"
    "        )\r\n"
    "    } )\r\n"
    "} ]\r\n";
} // namespace

// Defined here and not in the header, where CGameWorld is only declared: the unique_ptr member
// needs the full type to destroy it.
CEntsView::CEntsView() = default;

CEntsView::~CEntsView()
{
    Exit();
}

int CEntsView::Init()
{
    if (!g_pSetup)
        return 1;
    m_world = std::make_unique<CGameWorld>(*g_pSetup);
    m_world->terrainMap = std::make_unique<CTerrainMap>();
    if (m_world->terrainMap->LoadTiles() != 0)
    {
        std::fprintf(stderr, "velmarra-devview: the terrain file %s is missing or damaged\n",
                     m_world->terrainMap->FailedFile().c_str());
        return 1;
    }
    m_world->corpses = std::make_unique<CCorpseList>();
    m_world->logicGrid = std::make_unique<CLogicGrid>();
    // The grid is set up from the terrain map, so the tiles must have loaded before this.
    m_world->logicGrid->Init(*m_world->terrainMap);
    m_world->roads = std::make_unique<CRoadNetwork>();
    // A roads file that loads but holds no nodes counts as a failure too.
    if (m_world->roads->Load(kRoadsFile, nullptr) != 0 || m_world->roads->Nodes().empty())
    {
        std::fprintf(stderr, "velmarra-devview: the roads file DATA/WORLD/%s cannot be read\n", kRoadsFile);
        return 1;
    }
    ResetUnitNumbering();
    // The army is tried only after every script has been placed, so its division is the last
    // entity this function's steps append to the list themselves.
    if (PlaceScripts() != 0 || MakeArmy() != 0)
        return 1;
    DumpEntityCounts(stdout);
    PrintUnits();
    std::fflush(stdout);
    return 0;
}

int CEntsView::PlaceScripts()
{
    // Borrowed pointers: the road network in m_world keeps owning the nodes.
    std::vector<const TRoadNode*> towns;
    for (const std::unique_ptr<TRoadNode>& node : m_world->roads->Nodes())
        if (node->kind == ENT_TOWN)
            towns.push_back(node.get());
    if (towns.empty())
    {
        std::fprintf(stderr, "velmarra-devview: the roads hold no town\n");
        return 1;
    }
    size_t next = 0;
    for (const TPlacedScript& placed : kScripts)
    {
        // The remainder wraps round the towns: with three towns, City, Town and Village take one
        // each and Bridge_Light, at index 3, goes back to the first. The check for an empty list
        // above keeps the divisor from being zero.
        const TRoadNode* town = towns[next++ % towns.size()];
        auto entity = std::make_unique<CEnt>();
        if (entity->Init(placed.script, 0.0f, placed.side, placed.country, town->position.x, town->position.y) != 0)
        {
            std::fprintf(stderr, "velmarra-devview: the entity script %s cannot be made\n", placed.script);
            return 1;
        }
        std::printf("placed %s (%s) at %s\n", placed.script, EntKindName(entity->kind),
                    NameKeyText(town->name).c_str());
        // The move empties the local pointer, so the line that prints the entity's kind has to
        // come before it.
        m_world->entities.push_back(std::move(entity));
    }
    return 0;
}

int CEntsView::MakeArmy()
{
    CDtbReader reader;
    if (reader.ParseText(kArmy) != 0)
        return 1;
    auto division = std::make_unique<CEnt>();
    // The result is kept and not tested at once, so that the world takes ownership of the division
    // even when its Init fails.
    const int32_t result = division->Init(FindDtbChild(reader.Root(), "ARMY", nullptr, false), -1);
    m_world->entities.push_back(std::move(division));
    if (result != 0)
        std::fprintf(stderr, "velmarra-devview: the army cannot be made\n");
    return result;
}

void CEntsView::PrintUnits() const
{
    for (const std::unique_ptr<CEnt>& entity : m_world->entities)
        if (IsUnitKind(entity->kind))
            std::printf("unit %s | %s | %s | %s\n", EntKindName(entity->kind), entity->name.c_str(),
                        entity->shortName.c_str(), entity->officer.c_str());
}

void CEntsView::Exit()
{
    m_world.reset();
}
