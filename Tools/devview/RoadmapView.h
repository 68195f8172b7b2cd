// The road map view: the map's ground seen from high above, its attribute picture shown (where
// units may go and how fast), with its road network on it, every
// traced road drawn as a line a little over the ground, the cities and towns named, the bridges
// marked. With --route FROM TO the road route between two named places is drawn thick over the
// roads (once the route search exists; until then the view names the two places). On the last
// frame of a counted run it prints where some traced road points and the two places stand on the
// screen, so that a test can look there.
#pragma once

#include "Base/Maths.h"
#include "Modes/Mode.h"
#include "WorldStage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRoadNetwork;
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
    const TRoadNode* FindPlace(const std::string& name) const;
    void MakeRoadLines();
    void PlaceLabels();
    void PrintScreenPlaces() const;

    RoadmapView::TRouteAsked m_route;
    std::unique_ptr<CTerrainMap> m_map;
    std::unique_ptr<CRoadNetwork> m_roads;
    CWorldStage m_stage;
    int32_t m_lines = 0;
    std::vector<std::pair<const TRoadNode*, CV2D_Text*>> m_labels;
};
