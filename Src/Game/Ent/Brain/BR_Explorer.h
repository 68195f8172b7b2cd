// The brain of an explorer (`CBR_Explorer`): the scout a division sends out along a route of map
// points and that comes back to it. The division's brain deploys it, names itself its parent and
// hands it the route; the explorer keeps its own copy, walks it point by point, reports every
// enemy battalion it sees that the enemy has not spotted yet, aims its last leg at where its
// division stands now, tells the division when it is back and leaves play. A route of fewer than
// two points ends at once. It draws its route as move arrows for its own side only (and for the
// neutral side), and owns those arrows; they are not saved but rebuilt after a load. The parent's
// node id lives in the explorer's game entity (its kept word), so it is saved with it. Game
// thread only.
#pragma once

#include "Base/Maths.h"
#include "Game/Ent/Brain/Brain.h"

#include <cstdint>
#include <vector>

class CVI_MoveArrow;

class CBR_Explorer final : public CBrain
{
public:
    // The kept word of an explorer without a parent.
    static constexpr uint32_t kNoParent = 0xFFFFFFFFu;
    // The route arrows' look: width, and colour as alpha, red, green, blue.
    static constexpr float kMarkerWidth = 50.0f;
    static constexpr float kMarkerColour[4] = {0.3f, 0.63f, 0.26f, 0.04f};
    // A route with more points than this is damage in a saved game.
    static constexpr uint32_t kMaxRoutePoints = 4096;

    CBR_Explorer();
    // Kills the route arrows.
    ~CBR_Explorer() override;

    // State 0, index 0, no parent, markers shown as the view shows explorer routes; true when
    // flag is 0.
    bool Attach(CEnt* ownerEnt, int32_t flag) override;
    // The spotting, the walk from point to point, the return.
    void Update() override;
    // The route arrows show while the view shows explorer routes.
    void FollowView() override;
    // Rebuilds the route arrows after a load.
    void AfterLoad() override { BuildRouteMarkers(); }
    // The base record, then marker, state, route, current index, markers shown, marker.
    void Save(CSaveStream& stream) override;
    // Reads what Save wrote; a route longer than the bytes left (or kMaxRoutePoints), a point
    // that is no number or an index outside -1..n fails the stream and keeps the explorer as it
    // was.
    void Load(CSaveStream& stream) override;

    // The route the explorer walks: the division's place at deployment first, its place when
    // the route was closed last. Its arrows are drawn again.
    void SetRoute(const std::vector<TVec3>& route);
    const std::vector<TVec3>& Route() const { return m_route; }
    // The division the explorer reports back to.
    void SetParent(const CEnt& group);
    // The parent division while it exists and is not destroyed; null otherwise.
    CEnt* Parent() const;
    // Drops every route arrow, then draws one for each leg when the explorer is of the local side
    // (or neutral): from the explorer to the first point, then from point to point.
    void BuildRouteMarkers();
    size_t MarkerCount() const { return m_markers.size(); }
    const CVI_MoveArrow* Marker(size_t i) const { return m_markers[i]; }

    int32_t state = 0;
    // The route point the explorer last set out for.
    int32_t currentIndex = 0;
    uint8_t markersShown = 1;

private:
    void ReleaseMarkers();
    // Reports the enemy battalions in sight that the enemy has not spotted.
    void Spot() const;
    // The next leg, or the return when the route is done.
    void NextLeg(CEnt* parent);

    std::vector<TVec3> m_route;
    std::vector<CVI_MoveArrow*> m_markers;
};
