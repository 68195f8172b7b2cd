// The road map view: the map's ground seen from high above, its attribute picture shown (where
// units may go and how fast), with its road network on it, every
// traced road drawn as a line a little over the ground, the cities and towns named, the bridges
// marked. With --route FROM TO the road search's route between two named places is drawn thick in
// yellow over the roads (the bridges stand: each bridge node gets a standing bridge). On the last
// frame of a counted run it prints where some traced road points, the two places and the middle
// of each route edge stand on the screen, so that a test can look there.
#pragma once

#include "Base/Maths.h"
#include "Modes/Mode.h"
#include "WorldStage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CEnt;
class CRoadNetwork;
struct TRoadEdge;
class CTerrainMap;
class CV2D_Text;
struct TRoadNode;

namespace RoadmapView
{
// The two places of --route (empty: none).
struct TRouteAsked
{
    std::string from, to;
};
} // namespace RoadmapView

class CRoadmapView final : public CMode
{
public:
    explicit CRoadmapView(RoadmapView::TRouteAsked route = {});
    ~CRoadmapView() override;
    // Loads the map and its roads (traced, or read from the cache beside the pack) and starts the
    // world over them; 1 when a height file or the roads file cannot be read.
    int Init() override;
    void Update() override;
    void Render() override;
    void Exit() override;

private:
    // The node of a place's name (any case), or null.
    TRoadNode* FindPlace(const std::string& name) const;
    void MakeRoadLines();
    // Searches the asked route and draws its edges thick.
    void MakeRouteLines();
    void PlaceLabels();
    void PrintScreenPlaces() const;

    RoadmapView::TRouteAsked m_route;
    std::unique_ptr<CTerrainMap> m_map;
    std::unique_ptr<CRoadNetwork> m_roads;
    CWorldStage m_stage;
    int32_t m_lines = 0;
    int32_t m_routeLines = 0;
    std::vector<const TRoadEdge*> m_routeEdges;
    std::vector<std::unique_ptr<CEnt>> m_bridges;
    std::vector<std::pair<const TRoadNode*, CV2D_Text*>> m_labels;
};
