// The deploy graph's data and drawing plan. An owner answers the DEPLOY_GRAPH data request with
// a pointer to a TItfDeployGraph: where the members of a unit stand in its formation, in metres
// from the leader facing +x, kept alive by the owner until the request returns. The layout
// scales those places, the leader's included, into a widget's size: the front at the top, +y to
// the right, centred, one marker square per member. Pure functions, no allocation beyond the
// returned list.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Vertex2D.h"

#include <cstdint>
#include <vector>

inline constexpr int32_t kDeployGraphMaxSlots = 8;

struct TItfDeployGraph
{
    int32_t formation = -1;
    int32_t count = 0; // members in slots[0 .. count-1]; slot 0 is the leader
    TVec2 slots[kDeployGraphMaxSlots];
};

// The marker squares (side `marker` pixels, relative to the widget's top left) of the graph's
// members laid out in `size`; none for an empty graph, a count outside 1..8 is held to it.
std::vector<TScreenRect> LayoutDeployGraph(const TItfDeployGraph& graph, const TPointI& size, int32_t marker);
