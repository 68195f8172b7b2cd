// The discovery marker (`CRepr_DiscoveryIcon`, TYPE "DISCOVERY ICON"): the image "ICON_DISCOVERY"
// of the entry's TEXBLOCK, left on the ground where an enemy was discovered and staying there
// while the enemy moves on, for 72,000 game seconds. It starts disabled; the discovery message
// shows it. Its visibility is its own row's (the fog of war that hides the enemy does not hide
// where it was seen). The sprite belongs to the graphic world.
#pragma once

#include "Base/Maths.h"
#include "Game/Ent/Repr/Repr.h"
#include "Game/Ent/Repr/ReprSpriteVisual.h"

#include <cstdint>

class CRepr_DiscoveryIcon final : public CRepr
{
public:
    static constexpr float kShownSeconds = 72000.0f;
    static constexpr const char* kImage = "ICON_DISCOVERY";

    // The common keys and TEXBLOCK (a text); the sprite, hidden; disabled. 0, or 1 with Error().
    int32_t Init(const TDtbNode* node) override;
    // The enemy was discovered: shown at the owner's map point until game time + 72,000 s.
    void Show();
    // The expiry is checked while the container is hidden too (the visibility pass skips it).
    void UpdateFrame() override;
    bool WantsFrameUpdate() const override { return true; }
    // Keeps the sprite at the discovery point.
    void Place() override;
    // Disables itself once expired; enabled and its row visible; placed on the ground at the
    // discovery point while shown or fading.
    void ApplyVisibility() override;
    // The selection tint on the sprite.
    bool SetSelected(uint32_t value) override;
    // The base record, then marker, discovery point, expiry, marker.
    void Save(CSaveStream& stream) const override;
    // Reads what Save wrote (a point or expiry that is not a number is damage).
    void Load(CSaveStream& stream) override;

    CReprSpriteVisual sprite;
    TVec2 point;
    float expiry = 0.0f;

private:
    // The discovery point on the ground.
    TVec3 GroundPoint() const;
};
