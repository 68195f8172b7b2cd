// One sprite visual a representation shows (`CReprSpriteVisual`): an image of a texture block
// made from an aspect through the graphic world's factory, carrying a click area of the
// interface input manager for its owner entity (a camera-facing picture that follows the
// sprite, enabled while it shows). The visual belongs to the graphic world: the handle reads
// null once the world deleted it, and retiring it only marks it dead; the click area is the
// input manager's, given back on retiring. Main thread only.
#pragma once

#include "Graphics/Visual/Pointed.h"

class CClickArea;
class CEnt;
class CVI_Sprite2D;
struct TAspect;

class CReprSpriteVisual
{
public:
    CReprSpriteVisual() = default;
    // Retires the visual.
    ~CReprSpriteVisual();
    CReprSpriteVisual(const CReprSpriteVisual&) = delete;
    CReprSpriteVisual& operator=(const CReprSpriteVisual&) = delete;

    // Retires the visual held, then makes the image of the block from the aspect, shown or
    // hidden, at the base scale, with a click area for the owner; a hidden one that `fades` starts
    // transparent, so that its first showing fades in. The factory's result (0 made without
    // error), or 1 where no graphic world makes visuals.
    int Make(const TAspect& aspect, const char* texBlock, const char* image, const CEnt* owner, bool shown,
             float baseScale, bool fades);
    // Marks the visual dead (its pass dirty) and gives back its click area.
    void Retire();
    // The click area follows the sprite's showing: enabled while shown.
    void SetClickable(bool shown);
    // The visual, or null (never made, retired, or deleted by the world).
    CVI_Sprite2D* Visual() const { return m_visual.Get(); }
    // The click area, or null without an input manager.
    CClickArea* ClickArea() const { return m_area; }

private:
    CGPointerTo<CVI_Sprite2D> m_visual;
    CClickArea* m_area = nullptr;
};
