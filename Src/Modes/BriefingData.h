// What the briefing knows of a battle before the world exists: its units read from the battle
// file's ARMIES and REINFORCEMENTS with the country and arm of each unit's entity script, the
// places of its roads file inside the playing area with the base cities marked, the airfield
// sites, the battalion tallies and the enemy's rough numbers, and the player's placements
// (moved units, garrison slots, paratrooper units behind the units read). The readers return 0,
// or 1 with LastError() saying what failed; a failure stops the list being read and keeps the
// units read before it.
#pragma once

#include "Base/Date.h"
#include "Base/Maths.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSetup;
struct TDeployPolygon;
struct TDtbNode;

inline constexpr int32_t kBriefingCountries = 9;
inline constexpr int32_t kBriefingArms = 13;
inline constexpr size_t kMaxBriefingChildren = 4;
inline constexpr int32_t kMaxGarrisonSlots = 100;
inline constexpr int32_t kMaxAirfieldSlots = 5;

// One unit of the briefing, in reading order; its place in the unit list is its unit index.
struct TBriefingUnit
{
    int32_t x = 0, y = 0;      // world position
    int32_t x2 = 0, y2 = 0;    // where the current drag started
    int32_t index = -1;        // unit index: the world's creation order, parents before children
    int32_t kind = -1;         // entity kind (ENT_DIVISION, ENT_REGIMENT, ENT_BATTALION, ...)
    int32_t country = -1;      // 0..8, -1 unknown
    int32_t arm = -1;          // 0..12, -1 unknown
    int32_t side = -1;         // the country's side, -1 for none
    uint8_t reinforcement = 0; // read from REINFORCEMENTS
    uint8_t hasArrival = 0;    // REINFORCEMENT_TIME given
    TDate arrival;
    TBriefingUnit* parent = nullptr;
    std::vector<TBriefingUnit*> children; // at most kMaxBriefingChildren
    uint8_t moved = 0;                    // the player moved it
    uint8_t deployable = 0;               // the player may move it
    uint8_t paratrooper = 0;              // dropped in this briefing
    std::string script;                   // entity script name
    std::string name;                     // NAME, else the default name
    int32_t number = 0;                   // per-country number, or place among its parent's children
    std::string numberLabel;              // "1st", "2nd", ...

    // The map's state of the unit (screen positions, drag bookkeeping, visuals). The positions
    // are map pixels: world times the map's scale, counted from the map's origin on screen.
    int32_t screenX = 0, screenY = 0;
    int32_t tentativeX = 0, tentativeY = 0;
    // Per stopping segment: 1 while the drag has carried the unit across it (an odd number of
    // times), so that it stands on the other side from where it started.
    std::vector<uint8_t> segmentSide;
    // Per frontier polygon: whether the unit stood inside it when the drag started.
    std::vector<uint8_t> frontierInside;
    uint8_t terrainMask = 0;
    uint8_t movedInDrag = 0;
};

// A place of the roads file shown on the briefing map.
struct TBriefingCity
{
    std::string name;
    int32_t kind = -1; // ENT_CITY, ENT_TOWN, ENT_VILLAGE or ENT_CROSSROAD
    int32_t x = 0, y = 0;
    uint8_t baseCity = 0;
    uint8_t garrisonCapable = 1; // not inside another side's deployment zone
    int32_t garrisonSlot = -1;
    uint8_t hovered = 0;
    uint8_t display = 1;
};

struct TGarrisonSlot
{
    int32_t x = 0, y = 0;
    uint8_t placed = 0;
};

struct TBriefingAirfield
{
    int32_t x = 0, y = 0;
    int32_t country = -1;
    uint8_t shown = 0;
};

class CBriefingData
{
public:
    // The side the player plays (0 Allies, 1 Axis).
    explicit CBriefingData(int32_t localSide = 0) : localSide(localSide) {}

    // Reads ARMIES (or REINFORCEMENTS) of DATA/WORLD/<setup's battle name>; records unitsRead.
    int32_t ReadUnits(const CSetup& setup, bool reinforcements);
    // The same from a parsed battle file's root.
    int32_t ReadUnitsFrom(const TDtbNode* root, const CSetup& setup, bool reinforcements);
    // One unit block and, through CHILDS, its children.
    int32_t ReadUnitData(const TDtbNode* unit, const CSetup& setup, bool reinforcements, TBriefingUnit* parent);
    // The places of the battle's roads file inside its playing area (less EXCLUDED_MAPENTS), and
    // the two airfield sites; `mapWidth` is the terrain map's width.
    int32_t ReadMapEntities(const CSetup& setup, float mapWidth);
    // Marks the places named by BASE_CITIES.
    int32_t ReadBaseCities(const CSetup& setup);
    int32_t ReadBaseCitiesFrom(const TDtbNode* root);
    // Numbers the units and names those without NAME ("%d%s %s %s").
    void NameUnits();

    const std::string& LastError() const { return m_error; }

    int32_t localSide = 0;
    std::vector<std::unique_ptr<TBriefingUnit>> units;
    size_t unitsRead = 0;
    std::vector<TBriefingCity> cities;
    // Battalions of both sides by country and arm.
    int32_t tallies[kBriefingCountries][kBriefingArms] = {};
    // The other side's divisions, regiments and battalions.
    int32_t enemyCounters[3] = {};
    TGarrisonSlot garrisons[kMaxGarrisonSlots];
    int32_t garrisonsAllowed = 0, garrisonsLeft = 0;
    int32_t paratroopersAllowed = 0, paratroopersLeft = 0;
    uint8_t garrisonMode = 0, paratrooperMode = 0, showObjectiveLines = 0;
    TBriefingAirfield airfields[kMaxAirfieldSlots];
    int32_t airfieldCount = 0, otherAirfields = 0;

private:
    std::string m_error;
};

// "ENTITY"'s COUNTRY and ARM of DATA/SCRIPTS/ENTS/<script>.DTB (-1 each when unknown); 1 when
// the script does not open.
int32_t ReadEntityCountryAndArm(const std::string& script, int32_t& country, int32_t& arm);
// The terrain bits a unit of `arm` may not stand on: by the arm's movement class, 0x5c, 0x40 or
// 0x58; 0x5c for a class off the table; 0 for a unit without an arm.
uint8_t DeployTerrainMask(int32_t arm);
// Whether (x, y) lies in a deployment zone (every edge's cross product >= 0); an empty zone
// holds nothing.
bool PointInDeployZone(const TDeployPolygon& zone, float x, float y);
// Whether (x, y) lies in a frontier polygon (even-odd: wound either way, not always convex);
// fewer than three points hold nothing.
bool PointInFrontier(const TDeployPolygon& polygon, float x, float y);
