// The world's set-up from the battle: the places on the road nodes, the depots, the armies, the
// bridge guardians, the garrisons and paratroopers of the deployment, the battle's per-place data,
// and the timed scan of enemy contacts.
#include "Base/Dtb.h"
#include "Base/Log.h"
#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_Minefield.h"
#include "Game/Ent/GE_SupplyHolder.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/TerrainMap.h"
#include "Sound/SoundMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int32_t kNoCountry = 8;
// A battalion whose brain is in this state is passed over by CheckEnemyContacts as something to be
// seen.
constexpr int32_t kStandbyState = 28;
// FindAirfieldNode accepts nodes whose y lies between the two band limits, and whose x is more
// than the margin from the west edge for the Allies or from the east edge for the Axis.
constexpr float kAirfieldMargin = 25000.0f;
constexpr float kAirfieldBandLow = 150000.0f;
constexpr float kAirfieldBandHigh = 250000.0f;
// A garrison takes over the settlements whose road node lies within this distance of the position
// it was ordered to.
constexpr float kGarrisonPlaceReach = 10.0f;
constexpr int32_t kGarrisonPasses = 3;

// A line of the set-up's log (the log file when open, else the error stream).
void LogLine(const std::string& text)
{
    FILE* out = LogFile() ? LogFile() : stderr;
    std::fprintf(out, "%s\n", text.c_str());
}

// The translated text of a key, or the key itself without a translation.
std::string TranslatedText(const char* key)
{
    const char* text = TranslateString(MakeNameKey(key), nullptr);
    return text ? text : key;
}

bool IsSettlementKind(int32_t kind)
{
    return kind == ENT_CITY || kind == ENT_TOWN || kind == ENT_VILLAGE;
}

// Left squared to save the root, so callers compare it with the square of their reach.
float DistanceSq(const TVec2& a, const TVec2& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// A bunker is known by the town, village or city nearest to it ("Bunker near PFAFFENRIED"); a
// second bunker by the same place is "Bunker 2 near PFAFFENRIED". Without places it is "Bunker".
std::string BunkerName(const std::list<std::unique_ptr<CEnt>>& entities, const TVec2& at)
{
    const CEnt* nearest = nullptr;
    float best = 0.0f;
    for (const std::unique_ptr<CEnt>& entity : entities)
    {
        if (!IsSettlementKind(entity->kind) || entity->name.empty())
            continue;
        const float d = DistanceSq(at, {entity->position.x, entity->position.y});
        // The strict comparison keeps the earlier entity on a tie. Settlements need their names by
        // now, so the places on the road nodes have to be made before the bunkers.
        if (!nearest || d < best)
        {
            nearest = entity.get();
            best = d;
        }
    }
    const std::string word = TranslatedText("BUNKER");
    if (!nearest)
        return word;
    const std::string place = " " + TranslatedText("NEAR_PLACE") + " " + nearest->name;
    // Matches the end of the name, so that both "Bunker near X" and "Bunker 2 near X" count for
    // the place X. The new bunker is already in the list but has not received its name yet; with
    // one named bunker there, the count is 1 and the new one gets the number 2.
    const auto byPlace = [&](const std::unique_ptr<CEnt>& entity)
    {
        const std::string& name = entity->name;
        return entity->kind == ENT_BUNKER && name.size() >= place.size() &&
               name.compare(name.size() - place.size(), place.size(), place) == 0;
    };
    const auto before = std::count_if(entities.begin(), entities.end(), byPlace);
    return before == 0 ? word + place : word + " " + std::to_string(before + 1) + place;
}

TVec2 NodePoint(const TRoadNode& node)
{
    return {node.position.x, node.position.y};
}

// The side a node's place starts on: its country's side when the country has one, else the
// node's controlling side.
int32_t NodeSide(const TRoadNode& node)
{
    return node.countrySide >= 0 ? node.countrySide : node.side;
}

// The first road node's entity whose name key equals `name`; null when none.
CEnt* EntityOfNodeNamed(const CRoadNetwork* roads, const std::string& name)
{
    if (!roads)
        return nullptr;
    const TNameKey key = MakeNameKey(name.c_str());
    for (const std::unique_ptr<TRoadNode>& node : roads->Nodes())
        if (node->name == key)
            return node->entity;
    return nullptr;
}

// Whether the entity's name is `name`, compared as name keys (the road file's keys are upper case).
bool EntityNamed(const CEnt& entity, const std::string& name)
{
    return MakeNameKey(entity.name.c_str()) == MakeNameKey(name.c_str());
}

// The script and angle of a place on a road node; null for kinds that stand for no entity.
const char* MapEntityScript(const TRoadNode& node, float& angle)
{
    angle = 0.0f;
    switch (node.kind)
    {
    case ENT_CITY:
        return "City";
    case ENT_TOWN:
        return "Town";
    case ENT_VILLAGE:
        return "Village";
    case ENT_BRIDGE_LIGHT:
    case ENT_BRIDGE_HEAVY:
    {
        // The deck lies along the road the bridge carries, where the roads off its ends start.
        TVec2 axis;
        // Without an axis the angle stays 0. An axis of (0, 1) gives a quarter turn, about 1.57
        // radians.
        if (node.BridgeAxis(axis))
            angle = std::atan2(axis.y, axis.x);
        return node.kind == ENT_BRIDGE_LIGHT ? "Bridge_Light" : "Bridge_Heavy";
    }
    case ENT_AIRFIELD:
        // CreateMapEntities writes the owner into both side fields of the node before it asks for
        // the script, so NodeSide answers the airfield's owner here.
        return NodeSide(node) == SIDE_ALLIES ? "Airfield_USA" : "Airfield_GER";
    default:
        return nullptr;
    }
}

// These names mark spots in the road file rather than places; CreateMapEntities gives such a node
// no entity.
bool IsAirfieldMarker(const TNameKey& name)
{
    for (const char* marker : {"AIRFIELD_ALLIES", "ALLIED_AIRFIELD", "AIRFIELD_AXIS"})
        if (name == MakeNameKey(marker))
            return true;
    return false;
}
} // namespace

const TRectF* CGameWorld::PlayingArea() const
{
    // Null means that the battle sets no limit; the callers then accept each point of the map.
    return m_setup.battle.playingAreaPresent ? &m_setup.battle.playingArea : nullptr;
}

CEnt* CGameWorld::CreateEntity(const char* script, float angle, int32_t side, int32_t country, const TVec2& position)
{
    auto entity = std::make_unique<CEnt>();
    // A failed entity is destroyed here without having entered the list. After success the list
    // owns it, and the returned pointer stays good while the list grows, because the entity itself
    // does not move.
    if (entity->Init(script, angle, side, country, position.x, position.y) != 0)
        return nullptr;
    entities.push_back(std::move(entity));
    return entities.back().get();
}

int32_t CGameWorld::FindAirfieldNode(int32_t side) const
{
    if (!roads || (side != SIDE_ALLIES && side != SIDE_AXIS))
        return -1;
    // Without a terrain map the width counts as 0 and the limit becomes -25000, so no Axis node
    // with a positive x qualifies. A map 400000 wide gives a limit of 375000.
    const float eastLimit = (terrainMap ? terrainMap->Rect().w : 0.0f) - kAirfieldMargin;
    const std::vector<std::unique_ptr<TRoadNode>>& nodes = roads->Nodes();
    int32_t best = -1;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const TRoadNode& node = *nodes[i];
        const float x = node.position.x, y = node.position.y;
        // Just nodes without a kind are candidates, so an airfield does not displace a town, a
        // bridge or a crossroad.
        if (node.kind != ENT_UNKNOWN || y < kAirfieldBandLow || y > kAirfieldBandHigh)
            continue;
        const bool qualifies = side == SIDE_ALLIES ? x > kAirfieldMargin : x < eastLimit;
        if (!qualifies)
            continue;
        const float bestX = best < 0 ? 0.0f : nodes[best]->position.x;
        // The Allies take the westernmost candidate and the Axis the easternmost: of two at x
        // 30000 and 90000, both within the limits, the Allies get the first and the Axis the
        // second. On equal x the lower index stays.
        if (best < 0 || (side == SIDE_ALLIES ? x < bestX : x > bestX))
            best = static_cast<int32_t>(i);
    }
    return best;
}

int32_t CGameWorld::CreateMapEntities()
{
    if (!roads)
        return 0;
    // Both airfields are chosen before the loop, since the loop rewrites node kinds and the search
    // goes by the kind.
    const int32_t airfields[2] = {FindAirfieldNode(SIDE_ALLIES), FindAirfieldNode(SIDE_AXIS)};
    for (int32_t side : {SIDE_ALLIES, SIDE_AXIS})
        if (airfields[side] < 0)
            LogLine(std::string("No road node qualifies for the ") + (side == SIDE_ALLIES ? "Allied" : "Axis") +
                    " airfield: the battle has none");
    const TRectF* area = PlayingArea();
    const std::vector<std::unique_ptr<TRoadNode>>& nodes = roads->Nodes();
    int32_t result = 0;
    // The first entity that cannot be made ends the loop and is reported as 1; those made before
    // it stay in the world.
    for (size_t i = 0; i < nodes.size() && result == 0; ++i)
    {
        TRoadNode& node = *nodes[i];
        std::string name = NameKeyText(node.name);
        if (IsAirfieldMarker(node.name))
        {
            // A marker with at most two links becomes a crossroad, which CreateSupplyDepots may
            // later turn into a depot; one with more links is left without a kind.
            node.kind = node.links.size() <= 2 ? ENT_CROSSROAD : ENT_UNKNOWN;
            continue;
        }
        for (int32_t side : {SIDE_ALLIES, SIDE_AXIS})
            if (airfields[side] == static_cast<int32_t>(i))
            {
                // The node is rewritten before MapEntityScript runs, because the script is chosen
                // by kind and side. Countries 7 and 1 are the ones CreateCountryBattalion maps to
                // USA and GER. The name key is renewed as well, so later look-ups find the
                // airfield under its translated name.
                node.kind = ENT_AIRFIELD;
                node.side = node.countrySide = side;
                node.country = side == SIDE_ALLIES ? 7 : 1;
                name = TranslatedText(side == SIDE_ALLIES ? "ALLIED_AIRFIELD" : "AXIS_AIRFIELD");
                node.name = MakeNameKey(name.c_str());
            }
        float angle = 0.0f;
        const char* script = MapEntityScript(node, angle);
        if (!script)
            continue;
        const bool excluded = std::any_of(m_setup.battle.excludedMapEnts.begin(), m_setup.battle.excludedMapEnts.end(),
                                          [&](const TNameKey& key) { return key == node.name; });
        const bool inside = !area || PointInRect(*area, NodePoint(node));
        const bool bridge = node.kind == ENT_BRIDGE_LIGHT || node.kind == ENT_BRIDGE_HEAVY;
        // The playing area holds back bridges alone: a town outside it still gets its entity. A
        // skipped node keeps its kind but has no entity, so code that walks the nodes has to allow
        // for null.
        if (excluded || (bridge && !inside))
            continue;
        CEnt* entity = CreateEntity(script, angle, NodeSide(node), node.country, NodePoint(node));
        if (!entity)
        {
            result = 1;
            break;
        }
        entity->name = name;
        node.entity = entity;
        // A place holds its node's country from the start (the scripts of places name none).
        if (entity->gameEntity && node.countrySide >= 0)
        {
            entity->gameEntity->country = node.country;
            entity->gameEntity->SetFaction(node.countrySide);
        }
    }
    // Runs after the loop because it finds the cities through the entity stored in each node. It
    // also overrides the country and side that the loop has just given them.
    ReadBaseCities();
    return result;
}

int32_t CGameWorld::CreateSupplyDepots()
{
    if (!roads)
        return 0;
    const TRectF* area = PlayingArea();
    const float minDistance = g_dataTables.supply.supplyDepotMinCityDistance;
    const std::vector<std::unique_ptr<TRoadNode>>& nodes = roads->Nodes();
    int32_t result = 0;
    for (const std::unique_ptr<TRoadNode>& node : nodes)
    {
        if (node->kind != ENT_CROSSROAD || (area && !PointInRect(*area, NodePoint(*node))))
            continue;
        // The distance is measured to nodes, not entities, so a settlement the battle excludes
        // still keeps depots away. With a minimum of 5000, a crossroad exactly 5000 from a village
        // is refused.
        const bool nearPlace =
            std::any_of(nodes.begin(), nodes.end(),
                        [&](const std::unique_ptr<TRoadNode>& other)
                        {
                            return IsSettlementKind(other->kind) &&
                                   DistanceSq(NodePoint(*other), NodePoint(*node)) <= minDistance * minDistance;
                        });
        if (nearPlace)
            continue;
        CEnt* entity = CreateEntity("SupplyDepot", 0.0f, NodeSide(*node), node->country, NodePoint(*node));
        result = entity ? 0 : 1;
        if (entity)
        {
            node->entity = entity;
            // The changed kind takes the node out of the crossroads, so another run would not put
            // a second depot on it.
            node->kind = ENT_SUPPLY_DEPOT;
        }
    }
    return result;
}

TRoadDepotRule CGameWorld::RoadDepotRule()
{
    TRoadDepotRule rule;
    rule.minLength = g_dataTables.misc.roadSupplyDepotMinLength;
    rule.newDepotDist = g_dataTables.misc.roadSupplyDepotNewDepotDist;
    // The callback keeps a pointer to this world, so the rule must not be used after the world is
    // gone. It returns null when the depot cannot be made.
    rule.make = [this](const TRoadNode& node)
    { return CreateEntity("SupplyDepot", 0.0f, NodeSide(node), node.country, NodePoint(node)); };
    return rule;
}

int32_t CGameWorld::InitUnits(const std::string& battleName)
{
    // The counter is shared by the whole program, so it is reset before the first unit of a battle
    // is made.
    g_entCounters.unitCounter = 0;
    CDtbReader reader;
    if (battleName.empty() || OpenDtbFileInDir("DATA/WORLD/", reader, battleName, true) != 0)
    {
        m_error = "The battle cannot start: DATA/WORLD/" + battleName + " cannot be read";
        return 1;
    }
    int32_t error = 0;
    const TDtbReadCtx ctx{__FILE__, "CGameWorld::InitUnits", "ARMIES", &error};
    const TDtbNode* armies = FindDtbChild(reader.Root(), "ARMIES", &ctx, true);
    // A battle file without the block is refused, while an empty block passes and leaves the
    // battle without units of its own.
    if (!armies)
    {
        m_error = "The battle cannot start: DATA/WORLD/" + battleName + " has no ARMIES";
        return 1;
    }
    for (uint32_t i = 0; i < armies->childCount; ++i)
        if (const int32_t result = CreateUnit(armies->Child(i), nullptr); result != 0)
        {
            m_error = "The battle cannot start: a unit of DATA/WORLD/" + battleName + " cannot be made";
            return result;
        }
    return 0;
}

int32_t CGameWorld::CreateUnit(const TDtbNode* unit, CEnt** out)
{
    // Init may append child entities to the list before it fails, so the size is noted first. With
    // 40 entities before and three children added, the clean-up below pops from 43 back to 40.
    const size_t before = entities.size();
    auto entity = std::make_unique<CEnt>();
    const int32_t result = entity->Init(unit, -1);
    if (result != 0)
    {
        // The unit and the children it appended were filed in the logic grid as they were placed.
        while (entities.size() > before)
        {
            // The grid entry goes before the entity is destroyed, or the grid would keep a pointer
            // to freed memory.
            if (logicGrid)
                logicGrid->RemoveEntity(*entities.back());
            entities.pop_back();
        }
        // The unit itself is not in the list yet, so it is taken out of the grid separately and
        // then freed with its local owner.
        if (logicGrid)
            logicGrid->RemoveEntity(*entity);
        return result;
    }
    // The unit is filed after the children its Init appended, so they stand before it in the list.
    // AfterCreation runs once the whole unit is in the world.
    entities.push_back(std::move(entity));
    CEnt* unitEnt = entities.back().get();
    if (unitEnt->brain)
        unitEnt->brain->AfterCreation();
    if (out)
        *out = unitEnt;
    return 0;
}

CEnt* CGameWorld::ArriveReinforcement(const TTimeEvent& event)
{
    CEnt* unit = nullptr;
    // A missing block or a unit that cannot be made costs the battle this one arrival, unlike in
    // InitUnits, where it stops the start.
    if (!event.unitBlock || CreateUnit(event.unitBlock, &unit) != 0)
    {
        char when[48];
        // The fields are padded to two digits, so 4:30 on 7 June reads "06/07 04:30".
        std::snprintf(when, sizeof when, "%02u/%02u %02u:%02u", event.date.month, event.date.day, event.date.hour,
                      event.date.minute);
        LogLine(std::string("The reinforcement due ") + when + " cannot be made: skipped");
        return nullptr;
    }
    // Recorded before the test for a game entity, so a unit without one still counts as arrived.
    arrivedReinforcements.push_back(unit->Id());
    if (!unit->gameEntity)
        return unit;
    // With the flag at 0 a battalion reports its contacts in CheckEnemyContacts.
    unit->gameEntity->SetFlag22(0);
    // The notice, the sound and the watchers are for the player's own side; an enemy arrival
    // passes without a sign.
    if (unit->gameEntity->side == LocalSide())
    {
        const std::string text = TranslatedText("REINFORCEMENTS");
        ShowNotice(NOTICE_REINFORCEMENTS, text.c_str());
        if (g_pSoundMgr)
            g_pSoundMgr->PlayGlobalSound(g_pSoundMgr->FindGlobalSound(MakeNameKey("REINFORCEMENTS")), TSoundVec{});
        NotifyWatchers();
    }
    return unit;
}

int32_t CGameWorld::AddBridgeGuardians()
{
    // When one of the three conditions fails, the battle starts without guardians and this counts
    // as success.
    if (!m_setup.battle.bridgeGuardians || !m_setup.dev.canAddBridgeGuardians || !terrainAttr)
        return 0;
    // Collected first because CreateEntity appends to the very list that is being walked.
    std::vector<CEnt*> bridges;
    for (const std::unique_ptr<CEnt>& entity : entities)
        if ((entity->kind == ENT_BRIDGE_LIGHT || entity->kind == ENT_BRIDGE_HEAVY) && entity->gameEntity)
            bridges.push_back(entity.get());
    for (CEnt* bridge : bridges)
    {
        const int32_t side = bridge->gameEntity->side;
        // A bridge that neither side holds gets no guardian.
        if (side != SIDE_ALLIES && side != SIDE_AXIS)
            continue;
        const TVec2 at = terrainAttr->FindFreePlacement({bridge->position.x, bridge->position.y});
        const char* script = side == SIDE_ALLIES ? "Batallion_Infantry_USA" : "Batallion_Infantry_GER";
        if (!CreateEntity(script, 0.0f, SIDE_NEUTRAL, kNoCountry, at))
            return 1;
        ++bridgeGuardians;
    }
    return 0;
}

CEnt* CGameWorld::CreateCountryBattalion(const char* arm, int32_t country, const TVec2& position, const char* nameKey)
{
    // A country other than these three has no battalion script; the call then logs a line and
    // returns null, which the callers treat as nothing made.
    const char* code = country == 1 ? "GER" : country == 2 ? "GB" : country == 7 ? "USA" : nullptr;
    if (!code)
    {
        LogLine(std::string("A ") + arm + " of country " + std::to_string(country) + " has no battalion: skipped");
        return nullptr;
    }
    // The arm "Garrison" and country 2 give "Batallion_Garrison_GB". The spelling is part of the
    // script's name and has to match the script files.
    const std::string script = std::string("Batallion_") + arm + "_" + code;
    // Without terrain attributes the unit stands exactly where it was asked for.
    const TVec2 at = terrainAttr ? terrainAttr->FindFreePlacement(position) : position;
    CEnt* unit = CreateEntity(script.c_str(), 0.0f, SIDE_NEUTRAL, kNoCountry, at);
    if (unit)
        unit->name = TranslatedText(nameKey);
    return unit;
}

void CGameWorld::CreateGarrison(int32_t country, const TVec2& position)
{
    CEnt* garrison = CreateCountryBattalion("Garrison", country, position, "GARRISON_UNIT");
    // No unit, no takeover: the place keeps its country and side.
    if (!garrison)
        return;
    if (garrison->gameEntity)
        garrison->gameEntity->SetFlag22(0);
    const int32_t side = GetCountrySide(country);
    // Tested because the side is an index into the two counters.
    if (side == SIDE_ALLIES || side == SIDE_AXIS)
        ++garrisons[side];
    if (!roads)
        return;
    // The distance is taken from the ordered position, not from the free spot the unit was moved
    // to, so a garrison pushed aside by the terrain still claims its place. The node and its
    // entity are changed together, as later set-up reads the side from either.
    for (const std::unique_ptr<TRoadNode>& node : roads->Nodes())
    {
        if (!IsSettlementKind(node->kind) ||
            DistanceSq(NodePoint(*node), position) > kGarrisonPlaceReach * kGarrisonPlaceReach)
            continue;
        node->country = country;
        node->side = node->countrySide = side;
        if (node->entity && node->entity->gameEntity)
        {
            node->entity->gameEntity->country = country;
            node->entity->gameEntity->SetFaction(side);
        }
    }
}

int32_t CGameWorld::CreateGarrisons()
{
    const TBattleInfo& battle = m_setup.battle;
    int32_t count[2] = {0, 0};
    const int32_t* max = battle.maxGarrisons;
    // The battle's own deployments are served first, in list order; entries beyond a side's
    // maximum are dropped. What remains of the maximum is filled from the settlements below.
    for (const TDeployChange& entry : battle.deployments)
    {
        if (entry.kind != DEPLOY_GARRISON)
            continue;
        const int32_t side = GetCountrySide(static_cast<int32_t>(entry.value));
        if (side != SIDE_ALLIES && side != SIDE_AXIS)
            continue;
        if (count[side] < max[side])
        {
            CreateGarrison(static_cast<int32_t>(entry.value),
                           {static_cast<float>(entry.x), static_cast<float>(entry.y)});
            // Counts orders given, while `garrisons` counts the units really made; the maximum is
            // held against the orders.
            ++count[side];
        }
    }
    const TRectF* area = PlayingArea();
    float reach = g_dataTables.misc.garrisonMinUnitsDist;
    // Each pass halves the distance a place must keep from battalions: 4000 becomes 2000, then
    // 1000. Well separated places are thus served first, and crowded ones get a turn if garrisons
    // are left over. The passes end early once both sides are full.
    for (int32_t pass = 0; pass < kGarrisonPasses && (count[0] < max[0] || count[1] < max[1]); ++pass, reach *= 0.5f)
    {
        // Gathered before any garrison is made, since CreateGarrison appends to the entity list.
        std::vector<CEnt*> places;
        for (const std::unique_ptr<CEnt>& entity : entities)
            if (IsSettlementKind(entity->kind) && entity->gameEntity)
                places.push_back(entity.get());
        for (CEnt* place : places)
        {
            const int32_t side = place->gameEntity->side;
            // The side test comes first so that a neutral place does not index past the two
            // counts.
            if ((side != SIDE_ALLIES && side != SIDE_AXIS) || count[side] >= max[side])
                continue;
            const TVec2 at{place->position.x, place->position.y};
            if (area && !PointInRect(*area, at))
                continue;
            // A place in its own side's deployment zone is accepted; one in the other side's zone
            // or in the third zone is not.
            bool inOtherZone = false;
            for (int32_t zone = 0; zone < 3; ++zone)
                if (zone != side && PointInConvexPolygonF(TPolygonF{battle.deployZones[zone].points}, at))
                    inOtherZone = true;
            if (inOtherZone || (logicGrid && logicGrid->AnyBattalionInRadius(nullptr, reach, side, at.x, at.y)))
                continue;
            CreateGarrison(side == SIDE_ALLIES ? 7 : 1, at);
            ++count[side];
        }
    }
    return 0;
}

void CGameWorld::CreateParatrooper(int32_t country, const TVec2& position)
{
    CreateCountryBattalion("Paratrooper", country, position, "PARATROOPER_UNIT");
}

int32_t CGameWorld::CreateParatroopers()
{
    // A side drops no more paratroopers than its airfield holds, whoever made the list.
    for (const TDeployChange& entry : m_setup.battle.deployments)
    {
        if (entry.kind != DEPLOY_PARATROOPER)
            continue;
        const int32_t country = static_cast<int32_t>(entry.value);
        const int32_t side = GetCountrySide(country);
        // The side is tested before it indexes the arrays. The counter belongs to the world and is
        // not reset here, so a second call would go on from the first one's total.
        if ((side != SIDE_ALLIES && side != SIDE_AXIS) ||
            static_cast<int64_t>(paratroopers[side]) >= m_setup.battle.airfields[side].paratroopers)
            continue;
        CreateParatrooper(country, {static_cast<float>(entry.x), static_cast<float>(entry.y)});
        ++paratroopers[side];
    }
    return 0;
}

int32_t CGameWorld::InitCityValuePoints()
{
    for (const TCityValuePoints& group : m_setup.battle.contents.cityValuePoints)
        for (const std::unique_ptr<CEnt>& entity : entities)
        {
            // Just the first settlement of the name gets the points, and a name that matches none
            // is passed over. The places must exist by now.
            if (!IsSettlementKind(entity->kind) || !entity->gameEntity || !EntityNamed(*entity, group.name))
                continue;
            CGameEntity& place = *entity->gameEntity;
            // Supply is set in the slot of the group's side, while the other points are added to
            // what the place has. A place listed once for each side with tactic 5 and 3 ends with
            // its own value plus 8 in slot 2. The game points go into both slots 3 and 4.
            place.SetValue(group.side == SIDE_ALLIES ? 0 : 1, static_cast<float>(group.supply));
            place.SetValue(2, place.GetValue(2) + static_cast<float>(group.tactic));
            place.SetValue(3, place.GetValue(3) + static_cast<float>(group.game));
            place.SetValue(4, place.GetValue(4) + static_cast<float>(group.game));
            break;
        }
    return 0;
}

std::vector<const CEnt*> CGameWorld::BaseCityEntities() const
{
    std::vector<const CEnt*> out;
    // Looked up afresh by name on each call; a city without a country, a node or an entity is left
    // out, so the result can be shorter than the battle's list.
    for (const TBaseCity& city : m_setup.battle.baseCities)
        if (const CEnt* entity = city.country >= 0 ? EntityOfNodeNamed(roads.get(), city.name) : nullptr)
            out.push_back(entity);
    return out;
}

int32_t CGameWorld::ReadBaseCities()
{
    for (const TBaseCity& city : m_setup.battle.baseCities)
    {
        if (city.country < 0)
            continue;
        // The name is looked up among the road nodes, and a city whose node was given no entity is
        // skipped without an error.
        CEnt* entity = EntityOfNodeNamed(roads.get(), city.name);
        if (!entity || !entity->gameEntity)
            continue;
        entity->gameEntity->country = city.country;
        entity->gameEntity->SetFaction(GetCountrySide(city.country));
        // A place that holds no supply changes hands but does not become a producer.
        if (auto* holder = dynamic_cast<CGE_SupplyHolder*>(entity->gameEntity.get()))
        {
            holder->producer = 1;
            // Read after SetFaction, so that the producing side follows the city's new country.
            holder->producingSide = holder->side;
            holder->productionPerGeneration = static_cast<float>(city.production);
        }
    }
    return 0;
}

int32_t CGameWorld::InitStats()
{
    if (!goals)
        return 0;
    // The first entity of each name is registered by its id; a name that matches nothing is
    // ignored.
    for (const std::string& name : m_setup.battle.contents.stats)
        for (const std::unique_ptr<CEnt>& entity : entities)
            if (EntityNamed(*entity, name))
            {
                goals->RegisterStatsEntity(entity->Id());
                break;
            }
    return 0;
}

namespace
{
CGE_Battalion* BattalionOf(CEnt& entity)
{
    // The kind is tested first, so callers can pass any entity and take null to mean that it is no
    // battalion.
    return entity.kind == ENT_BATTALION ? BattalionRules(entity.gameEntity.get()) : nullptr;
}
} // namespace

void CGameWorld::CheckEnemyContacts()
{
    // One value stamps the whole check. The second loop compares stamps for equality, which holds
    // because they are copies of this same float.
    const float now = gameTime;
    // The class starts at 3, no enemy in sight, and can just go down as nearer ones are found.
    int32_t speedClass = 3;
    // Reports wait until each seer has been handled, since a battalion may be put in contact by a
    // seer that comes later in the list.
    std::vector<CEnt*> reporters;
    for (const std::unique_ptr<CEnt>& seer : entities)
    {
        // An entity needs a vision with a radius above 0 and a game entity to see at all; the
        // loops below rely on both pointers.
        if (!seer->vision || seer->vision->radius <= 0.0f || seer->kind == ENT_EXPLORER || !seer->gameEntity)
            continue;
        const float r = seer->vision->radius;
        const CGE_Battalion* seerUnit = BattalionOf(*seer);
        const std::vector<CEnt*> seen = seer->vision->FindEntitiesInRadius();
        for (CEnt* other : seen)
        {
            const int32_t kind = other->kind;
            if (kind != ENT_DIVISION && kind != ENT_REGIMENT && kind != ENT_BATTALION && kind != ENT_MINEFIELD)
                continue;
            if (kind == ENT_BATTALION && other->brain && other->brain->StateValue() == kStandbyState)
                continue;
            // Neutral entities count as enemies here too, as the test asks for a different side
            // and nothing more.
            if (!other->gameEntity || other->gameEntity->side == seer->gameEntity->side)
                continue;
            SendNodeMessage(other->Id(), MSGSC_ALL, MSG_SEENBYENEMY, -1, seer.get());
            const float d = DistanceSq({seer->position.x, seer->position.y}, {other->position.x, other->position.y});
            // A battalion within a seeing battalion's reach is in contact with it in this check.
            CGE_Battalion* seenUnit = BattalionOf(*other);
            const float reach = seerUnit ? seerUnit->ContactReach() : 0.0f;
            if (seerUnit && seenUnit && d <= reach * reach)
                seenUnit->contactStamp = now;
            // The squares compare the distance with a third, a half and the whole of the radius.
            // For a radius of 3000, an enemy at 900 gives class 0, one at 1400 gives 1 and one at
            // 2500 gives 2. The nearest sighting of all seers decides, so one close enemy sets the
            // class for the world.
            if (d <= r * r / 9.0f)
                speedClass = 0;
            else if (d <= r * r / 4.0f)
                speedClass = std::min(speedClass, 1);
            else if (d <= r * r)
                speedClass = std::min(speedClass, 2);
        }
        // The game entity's flag byte (the one SetFlag22 sets) keeps a battalion from reporting.
        if (seerUnit && seerUnit->flag22 == 0)
            reporters.push_back(seer.get());
    }
    // Each reporting battalion tells the enemies in its reach that this check put in contact
    // (node message 9, the reporter as data); their brains keep it as a known contact.
    for (CEnt* reporter : reporters)
    {
        // Not null, because a seer enters the list just when BattalionOf found its battalion.
        CGE_Battalion* unit = BattalionOf(*reporter);
        unit->alertStamp = now;
        const std::vector<CEnt*> reached = reporter->vision->FindEnemiesInRadius(unit->ContactReach());
        for (CEnt* enemy : reached)
        {
            const CGE_Battalion* enemyUnit = BattalionOf(*enemy);
            if (enemyUnit && enemyUnit->contactStamp == now)
                SendNodeMessage(enemy->Id(), MSGSC_ALL, MSG_IEAR_NOTIFY, -1, reporter);
        }
    }
    // Stored once at the end, so the messages sent during the check still meet the class of the
    // check before.
    contactSpeedClass = speedClass;
}

int32_t CGameWorld::CreateMapObject(const TMapObjectEntity& object)
{
    CEnt* entity = CreateEntity(object.script, 0.0f, object.side, object.country, object.position);
    // A map object without its entity would vanish from the battle: the battle does not start, as
    // with a damaged map-object file.
    if (!entity)
    {
        char at[64];
        // Rounded to whole units, so a position of (1200.4, 3399.6) reads "(1200, 3400)".
        std::snprintf(at, sizeof at, "(%.0f, %.0f)", static_cast<double>(object.position.x),
                      static_cast<double>(object.position.y));
        m_error = std::string("The battle cannot start: the map's ") + object.script + " at " + at +
                  " has no entity: its script " + CEnt::kScriptFolder + object.script + ".DTB is missing or damaged";
        return 1;
    }
    // A bunker's side comes from its record, which is kept apart from the side handed to
    // CreateEntity.
    if (entity->kind == ENT_BUNKER && entity->gameEntity)
        entity->gameEntity->SetFaction(static_cast<int32_t>(object.recordSide));
    if (entity->kind == ENT_BUNKER)
        entity->name = BunkerName(entities, object.position);
    // A mine field's density comes from its record (held to 0..1 by the field).
    if (entity->kind == ENT_MINEFIELD)
        if (auto* field = dynamic_cast<CGE_Minefield*>(entity->gameEntity.get()))
            field->SetDensity(object.density);
    return 0;
}
