// How far a map point lies from the nearest river's centre line, for the generators that colour
// or plant the ground by the rivers. A grid of distances at the height samples answers far from the
// rivers; within kExact of a centre line the courses themselves are asked, so the answer there
// is exact. Made once from the plan; queries are read-only, allocation-free and thread-safe.
#pragma once

#include "MapGrid.h"
#include "MapPlan.h"

// The nearest river to a point: the distance to its centre line and its width.
struct TRiverPlace
{
    float distance = 0.0f;
    float width = 0.0f;
};

class CRiverDistance
{
public:
    // Distances below this are measured on the courses.
    static constexpr float kExact = 3000.0f;
    // Distances are capped here (the reach of a river's valley).
    static constexpr float kFar = CMapPlan::kValleyReach;

    explicit CRiverDistance(const CMapPlan& plan);

    // The nearest river to (x, y); its distance is capped at kFar, and its width is 0 when no
    // river lies within kExact.
    TRiverPlace At(float x, float y) const;

private:
    const CMapPlan& m_plan;
    CMapGrid m_grid;
};
