// The artillery row (`CRepr_ShootableIcon`, TYPE "SHOOTABLE_BY_ARTILLERY"): over a visible enemy
// battalion, one icon (TEXBLOCK, IMAGE) for each of up to three of the local side's gun
// battalions whose first weapon reaches it, nearest first, each with a bar of the time its gun
// still needs to reload (colours and sizes from BARDATA1). The row is filled every frame for the
// display only, and only while it lies in the camera's view, and centred on the position rule's
// point at every zoom; with no gun in reach or off screen nothing is drawn. Its sprites and bars belong to the graphic
// world; the records are owned here.
#pragma once

#include "Base/Maths.h"
#include "Game/Ent/Repr/Repr.h"
#include "Game/Ent/Repr/ReprSpriteVisual.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CVI_Bar2D;

// The gun battalions of a side whose first weapon reaches a target, nearest first (ties keep
// the logic grid's order), at most `count`.
std::vector<const CEnt*> GunsReaching(const CEnt& target, int32_t side, size_t count);

class CRepr_ShootableIcon final : public CRepr
{
public:
    static constexpr int32_t kRowCapacity = 3;
    // The step between icons and the bar's offset below its icon, in world units at zoom 1.
    static constexpr float kIconStep = 600.0f;
    static constexpr float kBarOffset = 400.0f;

    // One icon of the row: its sprite, its bar, the gun it stands for and whether it shows.
    struct TIcon
    {
        CReprSpriteVisual sprite;
        CGPointer_Visual bar;
        int32_t gun = -1;
        uint8_t shown = 0;

        CVI_Bar2D* Bar() const;
    };

    // Retires the bars (the sprites retire themselves).
    ~CRepr_ShootableIcon() override;
    // The common keys, TEXBLOCK and IMAGE, the BARDATA1 colours and sizes; 3 empty icons in the
    // SHOOTABLEICON slot (none elsewhere); enabled. 0, or 1 with Error().
    int32_t Init(const TDtbNode* node) override;
    // Stores the wish; each icon's sprite and bar show only while enabled and filled.
    void SetEnabled(uint8_t on) override;
    // Fills the row with the guns in reach and sets each bar to its gun's reload time left.
    void UpdateFrame() override;
    bool WantsFrameUpdate() const override { return true; }
    // The row is laid out with the visibility.
    void Place() override {}
    // The common rule on every filled icon; the row centred on the position rule's point.
    void ApplyVisibility() override;
    // The selection tint on every filled icon.
    bool SetSelected(uint32_t value) override;

    const std::vector<std::unique_ptr<TIcon>>& Icons() const { return m_icons; }
    int32_t ShownCount() const { return m_shownCount; }
    int32_t Capacity() const { return m_capacity; }

    uint32_t colours[3] = {0xFF202020u, 0xFFE0E0E0u, 0xFF000000u}; // background, foreground, border
    float sizeWorld[2] = {0.0f, 0.0f};
    float heightProportion = 0.0f;
    float spriteWidthProportion = 0.0f;
    std::string texBlock;
    std::string image;

private:
    // Makes an icon's sprite and bar when it has none.
    void MakeIcon(TIcon& icon);
    // Shows the filled icons as the row decides (hides the others).
    void ShowIcons(bool show, bool fadeIt);

    std::vector<std::unique_ptr<TIcon>> m_icons;
    int32_t m_capacity = 0;
    int32_t m_shownCount = 0;
};
