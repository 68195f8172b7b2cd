// The map's settlements: 10 cities, 30 towns and 80 villages, each with a hand-written name of
// its own, placed from the seed on dry, fairly level open ground of the plan away from the river channels
// and the dense woods, spread over the map (a city keeps farther from its neighbours than a
// town, a town farther than a village). Each belongs to the country of its region: the U.S.A.
// in the north-west, Great Britain in the south-west, Germany east of the front line. Made once;
// the same plan gives the same settlements in the same order (cities, then towns, then villages).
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
