// The map view: the whole map as the game draws it (the graphic world over the real map with its
// terrain and every layer the world and the road network give it) with the weather asked for by
// --weather (rain, snow, fog or none), the forests planted over the map's ground as the game
// plants them. The camera stands over a bridge town by a wooded ridge:
// of the roads file's towns that have a bridge near them, the one with the most woods on high
// ground around it, seen from the side away from the woods so that the town, its bridge and the
// ridge behind lie ahead (the settlements keep their distance from the rivers, so a bridge town's
// bridge may stand a few kilometres off). It prints the place it chose as
// "map town NAME X Y bridge X Y ridge X Y". On the last frame of a run with --quit-after-frames
// it prints where a river, a road and a tree stand on the screen (MapScreenPlaces.h).
#pragma once

#include "Base/Maths.h"
#include "Modes/Mode.h"
#include "WorldStage.h"

#include <cstdint>
#include <memory>
#include <string>

class CMapForestGround;
class CRoadNetwork;
class CTerrainAttrMap;
class CTerrainHeights;
class CTerrainMap;

namespace MapView
{
// The weather effect type of a --weather value (rain 0, snow 1, fog 2, none 4 the clear
// weather); false for any other value.
bool WeatherFromOption(const std::string& value, int32_t& type);

// Where the view looks: a town, its nearest bridge and the middle of the wooded high ground by it.
struct TPlace
{
    std::string town;
    TVec3 position;
    TVec3 bridge;
    TVec3 ridge;
    int32_t woodedSamples = 0; // samples of wooded high ground found about the town
};

// The bridge town by the most wooded high ground; false when no town has a bridge near it.
bool ChoosePlace(const CRoadNetwork& roads, const CTerrainAttrMap& attributes, const CTerrainHeights& heights,
                 TPlace& place);
} // namespace MapView

class CMapView final : public CMode
{
public:
    // `weather` is a weather effect type (0 to 4).
    explicit CMapView(int32_t weather);
    ~CMapView() override;
    // Loads the map, its attributes and roads, chooses the place, starts the world with the
    // roads' layer and the weather, and places the camera; 1 when a map file cannot be read or
    // no bridge town is found.
    int Init() override;
    void Update() override;
    // The world's passes; the screen places on the last frame of a counted run.
    void Render() override;
    void Exit() override;

private:
    void PlaceCamera() const;

    int32_t m_weather;
    std::unique_ptr<CTerrainMap> m_map;
    std::unique_ptr<CTerrainAttrMap> m_attributes;
    std::unique_ptr<CRoadNetwork> m_roads;
    std::unique_ptr<CMapForestGround> m_forestGround;
    MapView::TPlace m_place;
    CWorldStage m_stage;
};
