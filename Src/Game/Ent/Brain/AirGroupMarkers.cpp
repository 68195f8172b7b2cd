/*
 * Copies an air group's marker positions, shown flags and falling records into visuals and click
 * boxes, one way, each time Sync runs. The first Sync that finds a graphic world and a home
 * airfield calls Make, which creates everything hidden; later calls move, show and recolour what
 * is there. Release clears m_made, so the next Sync builds the set anew. Index 0 is the home
 * marker and 1 the target in the ring, sprite and click box arrays alike. Handles may be empty, so
 * the code that places or counts visuals tests the pointer first.
 */
#include "Game/Ent/Brain/AirGroupMarkers.h"

#include "Base/Color.h"
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GameEntity.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/GRWorld.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfInputMgr.h"

#include <algorithm>

namespace
{
constexpr const char* kMarkerImages[2][3] = {
    {"MARKER_AIRGROUP_ALLIED_1", "MARKER_AIRGROUP_ALLIED_2", "MARKER_AIRGROUP_ALLIED_3"},
    {"MARKER_AIRGROUP_AXIS_1", "MARKER_AIRGROUP_AXIS_2", "MARKER_AIRGROUP_AXIS_3"},
};
constexpr const char* kCrateImage = "FX_FALLING_SUPPLIES";
constexpr const char* kParachutistImage = "FX_FALLING_PARATROOPER";

// The alpha comes from the argument; argb[0] is ignored and only red, green and blue are taken
// from the array.
uint32_t RingColour(const float argb[4], float alpha)
{
    const float colour[4] = {alpha, argb[1], argb[2], argb[3]};
    return SetFloatColor(colour);
}

void Show(CVisual* visual, const TVec3& at, bool shown)
{
    if (!visual)
        return;
    visual->SetPosition(at);
    visual->visible = shown ? 1 : 0;
}
} // namespace

CAirGroupMarkers::~CAirGroupMarkers()
{
    Release();
}

const char* CAirGroupMarkers::MarkerImage(int32_t side, int32_t number)
{
    // A side other than 0 takes the Axis row, and the clamp keeps the index in the table: side 1
    // with number 5 gives MARKER_AIRGROUP_AXIS_3, and number 0 gives the first picture.
    return kMarkerImages[side != 0 ? 1 : 0][std::clamp(number, 1, 3) - 1];
}

float CAirGroupMarkers::TargetRingAlpha(bool periodic, bool airfieldSelected)
{
    return periodic && airfieldSelected ? kTargetRingPeriodicAlpha : kTargetRingColour[0];
}

void CAirGroupMarkers::Release()
{
    for (CGPointer_Visual* handle : {&m_rings[0], &m_rings[1], &m_sprites[0], &m_sprites[1]})
    {
        // Killed before the handle is cleared: the other way round the pointer would be lost and
        // the visual left in the world.
        KillVisual(handle->Get());
        handle->Set(nullptr);
    }
    for (CClickArea*& box : m_clickBoxes)
    {
        if (box && g_pItfInputMgr)
            g_pItfInputMgr->DeleteClickArea(box);
        // Nulled even without an input manager, so a second Release, such as the destructor's,
        // deletes no box twice.
        box = nullptr;
    }
    for (const TDropSprite& drop : m_drops)
        KillVisual(drop.sprite->Get());
    m_drops.clear();
    m_made = false;
}

// Needs a graphic world and a group with an owner; neither is tested here, as Sync has checked
// both.
void CAirGroupMarkers::Make(const CBR_AirGroup& group, const CEnt& airfield)
{
    // Set before anything is created: a ring, sprite or box that fails now is not tried again
    // until Release.
    m_made = true;
    CGRWorld* world = ReprWorld();
    const int32_t side = group.owner->gameEntity ? group.owner->gameEntity->side : 0;
    const float* colours[2] = {kHomeRingColour, kTargetRingColour};
    for (int32_t i = 0; i < 2; ++i)
    {
        TAreaDesc ring;
        ring.colour = SetFloatColor(colours[i]);
        ring.radius = kRingRadius;
        ring.currentRadius = kRingRadius;
        if (CVI_Area* area = world->CreateAreaAt(ring))
        {
            // Hidden only until the Sync that called Make goes on to set the real positions and
            // flags.
            area->visible = 0;
            m_rings[i].Set(area);
        }
        // groupNumber counts from 0 and the pictures from 1, hence the + 1.
        if (const TAspect* aspect = FindReprAspect(kMarkerAspect))
            if (CVI_Sprite2D* sprite =
                    world->CreateSprite2D(*aspect, kSpritesBlock, MarkerImage(side, group.groupNumber + 1), nullptr))
            {
                sprite->visible = 0;
                m_sprites[i].Set(sprite);
            }
        if (!g_pItfInputMgr)
            continue;
        // A click on either marker picks the airfield the group flies from.
        CClickArea* box = g_pItfInputMgr->CreateClickAreaOfType(CA_3D_BOX, CA_OWNER_WORLD, &airfield);
        if (!box)
            continue;
        box->priority = kClickPriority;
        // The extents start at the box's position and reach 1500 along x and y, so a box centred
        // on a target needs a position 750 short on both axes, as SetTarget gives it.
        static_cast<CCA_3D_Box*>(box)->SetExtents({0.0f, 0.0f, 0.0f}, {kClickSize, kClickSize, kClickHeight});
        box->SetEnabled(false);
        m_clickBoxes[i] = box;
    }
}

void CAirGroupMarkers::Sync(const CBR_AirGroup& group)
{
    if (!group.owner)
        return;
    // Used only by Make: once the markers exist, Sync goes on even if the group has lost its
    // airfield.
    const CEnt* airfield = group.HomeAirfield();
    if (!m_made)
    {
        // m_made stays false, so each Sync tries again until both are there.
        if (!ReprWorld() || !airfield)
            return;
        Make(group, *airfield);
    }
    using M = CBR_AirGroup;
    const int32_t rings[2] = {M::MARKER_RING_HOME, M::MARKER_RING_TARGET};
    const int32_t sprites[2] = {M::MARKER_SPRITE_HOME, M::MARKER_SPRITE_TARGET};
    const int32_t boxes[2] = {M::MARKER_CLICK_HOME, M::MARKER_CLICK_TARGET};
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* ring = static_cast<CVI_Area*>(m_rings[i].Get());
        if (ring)
        {
            const TVec3& at = group.markerPositions[rings[i]];
            // A moved ring rebuilds its vertices over the ground: only when it moved.
            if (ring->position.x != at.x || ring->position.y != at.y)
                ring->SetPosition2D({at.x, at.y});
            ring->visible = group.markerVisible[rings[i]];
        }
        Show(m_sprites[i].Get(), group.markerPositions[sprites[i]], group.markerVisible[sprites[i]] != 0);
        if (CClickArea* box = m_clickBoxes[i])
        {
            box->SetPosition(group.markerPositions[boxes[i]]);
            box->SetEnabled(group.markerVisible[boxes[i]] != 0);
        }
    }
    if (auto* target = static_cast<CVI_Area*>(m_rings[1].Get()))
        target->colour = RingColour(kTargetRingColour, group.targetRingAlpha);
    SyncDrops(group);
}

CAirGroupMarkers::TDropSprite CAirGroupMarkers::MakeDropSprite(const TFallingDrop& drop)
{
    // The serial is kept even when no sprite can be made; SyncDrops then finds the record paired
    // and does not try again.
    TDropSprite made{drop.serial, std::make_unique<CGPointer_Visual>()};
    CGRWorld* world = ReprWorld();
    if (const TAspect* aspect = world ? FindReprAspect(kDropAspect) : nullptr)
    {
        const char* image = drop.kind == TFallingDrop::KIND_PARACHUTIST ? kParachutistImage : kCrateImage;
        made.sprite->Set(world->CreateSprite2D(*aspect, kSpritesBlock, image, nullptr));
    }
    return made;
}

void CAirGroupMarkers::SyncDrops(const CBR_AirGroup& group)
{
    // The records and the sprites both rise by serial: a sprite whose record is gone (landed, or
    // cleared by a load) is killed, and a new record gets a sprite.
    std::vector<TDropSprite> kept;
    kept.reserve(group.fallingDrops.size());
    // One index walks the old sprites once, in step with the records: with sprites 3, 4, 6 and
    // records 4, 6, 7, sprite 3 is killed, 4 and 6 move over and 7 is made.
    size_t next = 0;
    for (const TFallingDrop& drop : group.fallingDrops)
    {
        for (; next < m_drops.size() && m_drops[next].serial < drop.serial; ++next)
            KillVisual(m_drops[next].sprite->Get());
        if (next < m_drops.size() && m_drops[next].serial == drop.serial)
            kept.push_back(std::move(m_drops[next++]));
        else
            kept.push_back(MakeDropSprite(drop));
        if (CVisual* visual = kept.back().sprite->Get())
        {
            Show(visual, drop.position, true);
            visual->SetAlpha(drop.alpha);
        }
    }
    // What is left has serials above the last record; with no records at all, every sprite goes
    // here.
    for (; next < m_drops.size(); ++next)
        KillVisual(m_drops[next].sprite->Get());
    m_drops = std::move(kept);
}

// `which` must be 0 or 1, as it is not checked; `centre` is left untouched when the answer is
// false.
bool CAirGroupMarkers::RingShown(int32_t which, TVec2& centre) const
{
    const CVisual* ring = m_rings[which].Get();
    if (!ring || !ring->visible)
        return false;
    centre = {ring->position.x, ring->position.y};
    return true;
}

int32_t CAirGroupMarkers::FallingShown() const
{
    int32_t shown = 0;
    for (const TDropSprite& drop : m_drops)
        if (const CVisual* visual = drop.sprite->Get(); visual && visual->visible)
            ++shown;
    return shown;
}

int32_t CAirGroupMarkers::DropSprites() const
{
    int32_t held = 0;
    for (const TDropSprite& drop : m_drops)
        if (drop.sprite->Get())
            ++held;
    return held;
}
