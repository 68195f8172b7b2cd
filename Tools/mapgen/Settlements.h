// The map's settlements: 10 cities, 30 towns and 80 villages, each with a hand-written name of
// its own, placed from the seed on dry, fairly level open ground of the plan away from the dense
// woods. Most spread over the map away from the river channels (a city keeps farther from its
// neighbours than a town, a town farther than a village); the river towns stand on the valley
// floors beside their rivers, each with a village across the water, and the hamlets cluster
// beside lone villages and round the towns. Each belongs to the country of its region: the
// U.S.A. in the north-west, Great Britain in the south-west, Germany east of the front line.
// Made once; the same plan gives the same settlements in the same order (cities, towns, villages).
#pragma once

#include "ForestPlan.h"
#include "HeightField.h"
#include "MapPlan.h"
#include "RiverDistance.h"

#include <cstdint>
#include <string>
#include <vector>

struct TSettlement
{
    std::string name;
    int32_t kind = 0; // ENT_CITY, ENT_TOWN or ENT_VILLAGE
    float x = 0.0f, y = 0.0f;
    int32_t country = 0;
    // A river town's village across the river from it (its index), -1 for any other place.
    int32_t across = -1;
    // A village that grew beside another place rather than where the spreading put it.
    bool hamlet = false;
    // Where the spreading drew the place, whether or not it stands there: the hill country keeps
    // off these sites too, so the ground about them stays as open as when places stood there.
    float spreadX = 0.0f, spreadY = 0.0f;
};

// The front between the two rivers: the Allies hold the ground west of this x, the Axis east.
inline constexpr float kFrontX = 200000.0f;
// Settlements keep at least this far from the map's edges.
inline constexpr float kSettlementMargin = 12000.0f;

// The country of a map point's region (an index of the country table).
int32_t RegionCountry(float x, float y);
// The ground's height at a map point, between the field's samples.
float GroundHeightAt(const CHeightField& field, float x, float y);
// The plan ground's height at a map point, and its steepness there (rise over run, measured a
// sample either side): what the layout of settlements, woods and roads follows.
float PlanHeightAt(const CHeightField& field, float x, float y);
float PlanSlopeAt(const CHeightField& field, float x, float y);

// Places every settlement; the sources must agree (made from one plan).
std::vector<TSettlement> PlaceSettlements(const CMapPlan& plan, const CHeightField& field, const CRiverDistance& rivers,
                                          const CForestPlan& forests);
