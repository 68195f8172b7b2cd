// The visuals of an air group's markers (`CAirGroupMarkers`): the home and target rings on the
// ground, the numbered marker sprite beside each, the two click boxes that pick the home airfield,
// and one sprite for each falling crate or parachutist. It only mirrors what the brain holds (the
// marker positions and shown flags, which are saved, and the falling records, which are not), so
// a loaded game shows the same markers again; nothing here changes the simulation. A falling
// record's sprite lives as long as the record: it is killed once the record has landed. Visuals
// are made once a graphic world is there and the group has a home airfield; the rings and sprites
// belong to the graphic world and are marked dead on release, the click boxes go back to the
// input manager. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Visual/Pointed.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBR_AirGroup;
struct TFallingDrop;
class CClickArea;
class CEnt;

class CAirGroupMarkers
{
public:
    // The rings' size and colours (alpha, red, green, blue): the home ring red, the target ring
    // yellow, brighter while a daily launch is set from the selected airfield's panel.
    static constexpr float kRingRadius = 1000.0f;
    static constexpr float kHomeRingColour[4] = {0.155f, 1.0f, 0.0f, 0.0f};
    static constexpr float kTargetRingColour[4] = {0.18f, 1.0f, 1.0f, 0.0f};
    static constexpr float kTargetRingPeriodicAlpha = 0.25f;
    // The click boxes: their side, height and priority among the world's click areas.
    static constexpr float kClickSize = 1500.0f;
    static constexpr float kClickHeight = 10.0f;
    static constexpr int32_t kClickPriority = 800;
    // The sprites' aspects and texture block.
    static constexpr const char* kMarkerAspect = "AIRGROUP_TARGET_MARKER";
    static constexpr const char* kDropAspect = "AIRGROUP_FALLING_DROP";
    static constexpr const char* kSpritesBlock = "SPRITES_MISC";

    CAirGroupMarkers() = default;
    // Releases every visual and click box.
    ~CAirGroupMarkers();
    CAirGroupMarkers(const CAirGroupMarkers&) = delete;
    CAirGroupMarkers& operator=(const CAirGroupMarkers&) = delete;

    // Brings the visuals in step with the group: makes them on the first call that has a graphic
    // world and a home airfield, then places and shows each marker as the brain's positions and
    // flags say, and each falling record's sprite where it is (hidden once landed).
    void Sync(const CBR_AirGroup& group);
    // Marks every visual dead and gives back the click boxes; the next Sync makes them again.
    void Release();

    // The marker sprite's picture for a side (0 Allies) and group number (1 to 3; others are
    // held to that range).
    static const char* MarkerImage(int32_t side, int32_t number);
    // The target ring's alpha: brighter for a periodic launch set while its airfield is selected.
    static float TargetRingAlpha(bool periodic, bool airfieldSelected);

    // Whether the visuals were made, and the click box of marker 0 (home) or 1 (target).
    bool Made() const { return m_made; }
    const CClickArea* ClickBox(int32_t which) const { return m_clickBoxes[which]; }
    // Whether ring 0 (home) or 1 (target) is made and shown, and where its centre stands.
    bool RingShown(int32_t which, TVec2& centre) const;
    // The drop sprites shown now (crates and parachutists still in the air).
    int32_t FallingShown() const;
    // The drop sprites held, shown or not: one for each falling record, none once it landed.
    int32_t DropSprites() const;

private:
    void Make(const CBR_AirGroup& group, const CEnt& airfield);
    void SyncDrops(const CBR_AirGroup& group);

    bool m_made = false;
    CGPointer_Visual m_rings[2];
    CGPointer_Visual m_sprites[2];
    CClickArea* m_clickBoxes[2] = {nullptr, nullptr};
    // One falling record's sprite, paired with the record by its serial.
    struct TDropSprite
    {
        uint32_t serial = 0;
        std::unique_ptr<CGPointer_Visual> sprite;
    };
    // Makes the sprite of a record (none without a graphic world or the drop aspect).
    static TDropSprite MakeDropSprite(const TFallingDrop& drop);

    std::vector<TDropSprite> m_drops;
};
