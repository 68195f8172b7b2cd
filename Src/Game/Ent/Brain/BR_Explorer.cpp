/*
 * Walks a scout along its route, one leg each time its motor falls idle, while it looks for enemy
 * battalions on every update. The current index drives it: NextLeg raises it by one per leg and
 * sets it past the route's end once the return is reported, which keeps the report from being sent
 * twice. The parent is kept as an id and looked up anew on each use, so a division that is gone
 * simply yields null. The route arrows follow the route, the view switch and the parent's place.
 */
#include "Game/Ent/Brain/BR_Explorer.h"

#include "Base/Color.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Explorer.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/VI_MoveArrow.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"

#include <cmath>

namespace
{
// Whether the view shows explorer routes (on when no view exists).
uint8_t ViewShowsRoutes()
{
    return g_pVisualizationMgr ? g_pVisualizationMgr->explorerSwitch : 1;
}

TVec2 Flat(const TVec3& point)
{
    return {point.x, point.y};
}
} // namespace

CBR_Explorer::CBR_Explorer()
{
    typeCode = BRAIN_EXPLORER;
}

CBR_Explorer::~CBR_Explorer()
{
    ReleaseMarkers();
}

bool CBR_Explorer::Attach(CEnt* ownerEnt, int32_t flag)
{
    const bool attached = CBrain::Attach(ownerEnt, flag);
    state = 0;
    currentIndex = 0;
    markersShown = ViewShowsRoutes();
    // The parent is cleared here, so SetParent has to come after Attach or its id is lost.
    if (auto* scout = owner ? dynamic_cast<CGE_Explorer*>(owner->gameEntity.get()) : nullptr)
        scout->kept = kNoParent;
    return attached;
}

void CBR_Explorer::SetRoute(const std::vector<TVec3>& route)
{
    m_route = route;
    BuildRouteMarkers();
}

void CBR_Explorer::SetParent(const CEnt& group)
{
    if (auto* scout = owner ? dynamic_cast<CGE_Explorer*>(owner->gameEntity.get()) : nullptr)
        scout->kept = static_cast<uint32_t>(group.Id());
}

CEnt* CBR_Explorer::Parent() const
{
    const auto* scout = owner ? dynamic_cast<const CGE_Explorer*>(owner->gameEntity.get()) : nullptr;
    if (!scout || scout->kept == kNoParent)
        return nullptr;
    CEnt* parent = EntityOfId(scout->kept);
    // A parent that is the explorer itself or is already destroyed counts as none; the explorer
    // then walks to the route's stored last point and reports to nobody.
    if (!parent || parent == owner || (parent->gameEntity && parent->gameEntity->destroyed))
        return nullptr;
    return parent;
}

void CBR_Explorer::Update()
{
    if (!owner)
        return;
    FollowView();
    Spot();
    // The motor is asked for only after the spotting, so an explorer without one still sees.
    CMotor* motor = owner->motor.get();
    if (!motor)
        return;
    CEnt* parent = Parent();
    if (motor->state == MOTOR_IDLE)
    {
        NextLeg(parent);
        return;
    }
    if (!parent || m_route.empty())
        return;
    // The division may have moved: the way back leads to where it stands now.
    m_route.back() = parent->position;
    if (!m_markers.empty())
        m_markers.back()->SetPendingEnd(Flat(parent->position));
    // Only on the last leg is the motor's running target moved along with the division; on earlier
    // legs the motor keeps heading for its route point, and the new end waits in the route.
    if (currentIndex == static_cast<int32_t>(m_route.size()) - 1)
    {
        motor->moveTarget[0] = parent->position.x;
        motor->moveTarget[1] = parent->position.y;
    }
}

void CBR_Explorer::FollowView()
{
    const uint8_t view = ViewShowsRoutes();
    if (markersShown == view)
        return;
    for (CVI_MoveArrow* marker : m_markers)
        marker->visible = view;
    markersShown = view;
}

void CBR_Explorer::NextLeg(CEnt* parent)
{
    const int32_t n = static_cast<int32_t>(m_route.size());
    if (currentIndex < n - 1)
    {
        // With 3 points, index 0 sends the explorer to point 1 and index 1 to point 2, the last
        // leg, which aims at the parent. At index 2 no leg is left and the return follows.
        const bool lastLeg = currentIndex >= n - 2;
        const TVec3 to = parent && lastLeg ? parent->position : m_route[static_cast<size_t>(currentIndex) + 1];
        owner->motor->WalkLogged(true, to.x, to.y);
        ++currentIndex;
        return;
    }
    // The route is done (or had no leg to walk): report back once and leave play.
    if (currentIndex > n)
        return;
    // The message goes out before the explorer is taken from the world.
    if (parent)
        SendNodeMessageParam(parent->Id(), MSGSC_BRAIN, MSG_EXPLORER_RETURNED, nullptr);
    if (owner->gameEntity && !owner->gameEntity->destroyed)
    {
        owner->gameEntity->destroyed = 1;
        owner->RemoveFromWorld(1);
    }
    // One past the point count marks the explorer as finished: for 3 points this is 4, and the
    // test above then ends every later call.
    currentIndex = n + 1;
}

void CBR_Explorer::Spot() const
{
    if (!owner->vision || !owner->gameEntity)
        return;
    const int32_t side = owner->gameEntity->side;
    for (CEnt* seen : owner->vision->FindEntitiesInRadius())
    {
        const CGameEntity* entity = seen ? seen->gameEntity.get() : nullptr;
        // Any battalion of another side counts, the neutral side included, as long as its
        // unspotted flag is set.
        if (!entity || seen->kind != ENT_BATTALION || entity->side == side || !entity->unspotted)
            continue;
        // The message goes to the brain of the battalion that was seen, not to the parent, and
        // carries the explorer as its sender.
        SendNodeMessage(seen->Id(), MSGSC_BRAIN, MSG_SEENBYEXPLORER, -1, owner);
    }
}

void CBR_Explorer::ReleaseMarkers()
{
    // The arrows belong to the graphic world's passes: they are touched only while it stands.
    if (g_pGRWorld)
        for (CVI_MoveArrow* marker : m_markers)
        {
            marker->visible = 0;
            KillVisual(marker);
        }
    m_markers.clear();
}

void CBR_Explorer::BuildRouteMarkers()
{
    ReleaseMarkers();
    if (!owner || !owner->gameEntity || !g_pGRWorld)
        return;
    const int32_t side = owner->gameEntity->side;
    if (side != LocalSide() && side != SIDE_NEUTRAL)
        return;
    const uint32_t colour = PackColorARGB(kMarkerColour[0], kMarkerColour[1], kMarkerColour[2], kMarkerColour[3]);
    TVec2 from = Flat(owner->position);
    // Point 0 is where the explorer was deployed, so no arrow leads to it: 3 points give 2 arrows,
    // the first from the explorer's own place to point 1.
    for (size_t k = 0; k + 1 < m_route.size(); ++k)
    {
        const TVec2 to = Flat(m_route[k + 1]);
        CVI_MoveArrow* arrow = g_pGRWorld->CreateMoveArrow(from, to, colour);
        // The start point stays as it is when an arrow can't be made, so the next arrow spans both
        // legs.
        if (!arrow)
            continue;
        arrow->width = kMarkerWidth;
        // New arrows take the stored switch because FollowView touches them only when the view's
        // setting changes.
        arrow->visible = markersShown;
        m_markers.push_back(arrow);
        from = to;
    }
}

void CBR_Explorer::Save(CSaveStream& stream)
{
    CBrain::Save(stream);
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(state));
    stream.WriteU32(static_cast<uint32_t>(m_route.size()));
    for (const TVec3& point : m_route)
    {
        stream.WriteF32(point.x);
        stream.WriteF32(point.y);
        stream.WriteF32(point.z);
    }
    stream.WriteU32(static_cast<uint32_t>(currentIndex));
    stream.WriteU8(markersShown);
    stream.WriteMarker();
}

void CBR_Explorer::Load(CSaveStream& stream)
{
    CBrain::Load(stream);
    stream.ReadMarker();
    const uint32_t savedState = stream.ReadU32();
    const uint32_t count = stream.ReadCount(3 * sizeof(float));
    // The count is checked before memory is taken for the points; at 12 bytes each, the limit of
    // 4096 points comes to 49152 bytes.
    if (stream.Failed() || count > kMaxRoutePoints)
    {
        stream.error = 1;
        return;
    }
    std::vector<TVec3> route(count);
    bool numbers = true;
    for (TVec3& point : route)
    {
        point.x = stream.ReadF32();
        point.y = stream.ReadF32();
        point.z = stream.ReadF32();
        numbers = numbers && std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
    }
    const int32_t savedIndex = static_cast<int32_t>(stream.ReadU32());
    const uint8_t savedShown = stream.ReadU8();
    stream.ReadMarker();
    // The index runs from 0 to one past the route's end (a finished explorer).
    if (stream.Failed() || !numbers || savedIndex < 0 || savedIndex > static_cast<int32_t>(count) + 1 || savedShown > 1)
    {
        stream.error = 1;
        return;
    }
    state = static_cast<int32_t>(savedState);
    m_route = std::move(route);
    currentIndex = savedIndex;
    markersShown = savedShown;
}
