// The routes view: the route planner at work on a small map of its own, seen from above. A T of
// roads, a river (impassable but at the road's crossing), a deep forest, a forest band and a ford
// are drawn as coloured areas; one unit per movement mask plans a move with the planner (infantry
// across the river, a tank round the deep forest, artillery to the road and along it, a garrison
// straight over the river), and each route is drawn by its legs: straight legs, the grid search's
// cell path, the smoothed legs and the road part, each in its own colour. RoutesView's functions
// give the scene and where it stands on the screen, so that a test can look there. The visuals
// belong to the view; without a draw-block manager nothing is drawn.
#pragma once

#include "Base/Maths.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Vertex2D.h"
#include "Modes/Mode.h"

#include <cstdint>
#include <string>
#include <vector>

class CVisual2D;

namespace RoutesView
{
inline constexpr uint32_t kGround = 0xFF2A3A22u;
inline constexpr uint32_t kRiver = 0xFF2060C0u;
inline constexpr uint32_t kDeepForest = 0xFF0F4A1Au;
inline constexpr uint32_t kForest = 0xFF3E8A42u;
inline constexpr uint32_t kFord = 0xFF8A6A3Au;
inline constexpr uint32_t kRoad = 0xFF9A9A9Au;
inline constexpr uint32_t kText = 0xFFE6ECF2u;

// The kinds of drawn legs and their colours.
enum ELegKind : int32_t
{
    LEG_STRAIGHT, // a straight first or last leg
    LEG_GRID,     // the grid search's cell path before smoothing
    LEG_SMOOTHED, // the smoothed path the orders follow
    LEG_ROAD,     // the road part
    kLegKindCount
};
inline constexpr uint32_t kLegColours[kLegKindCount] = {0xFFFFFFFFu, 0xFFF0E040u, 0xFFFF8020u, 0xFFE03030u};

struct TDrawnLeg
{
    ELegKind kind;
    std::vector<TVec2> points; // map positions
};

// One unit's planned move.
struct TUnitRoute
{
    std::string name;
    uint8_t mask = 0;
    TVec2 from, to;
    bool found = false;
    std::vector<TDrawnLeg> legs;
};

// The map's areas, in map units.
struct TArea
{
    TRectF rect;
    uint32_t colour;
};

// Builds the scene's map and plans every unit's move on it.
std::vector<TUnitRoute> PlanScene(std::vector<TArea>& areas, std::vector<std::vector<TVec2>>& roads);
// Where the map stands on a back buffer of width x height.
TScreenRect MapPlace(int32_t width, int32_t height);
// The screen pixel of a map position.
TPointI ToScreen(const TScreenRect& place, const TVec2& position);
} // namespace RoutesView

class CRoutesView final : public CMode
{
public:
    ~CRoutesView() override;
    // Plans the scene and draws it; 0.
    int Init() override;

private:
    // A polyline of map positions, `thickness` pixels wide.
    void AddPolyline(const std::vector<TVec2>& points, uint32_t colour, int32_t thickness, int32_t layer);
    void AddFill(const TScreenRect& place, uint32_t colour, int32_t layer);
    template <typename T> T* Keep(T* visual)
    {
        if (visual)
            m_visuals.push_back(TVisual2DPtr<CVisual2D>(visual, TVisual2DDeleter{m_manager}));
        return visual;
    }

    CDrawBlockMgr* m_manager = nullptr;
    TScreenRect m_place;
    std::vector<TVisual2DPtr<CVisual2D>> m_visuals;
};
