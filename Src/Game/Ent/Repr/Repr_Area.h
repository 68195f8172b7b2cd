// The area representation (`CRepr_Area`, TYPE "AREA"): a textured disc laid on the ground around
// an entity (a minefield's extent), optionally picked by a click box over it. It follows only its
// visibility-criteria row (an area stays on the map while its owner is switched off or hidden),
// fading in and out over 1.0 s. The owner sets its colour (SetParam) and its radius as it changes.
// An entry without TEXTURE makes no visual and every operation passes over it. The visual belongs
// to the graphic world, the click box to the input manager (given back on destruction). Main
// thread only.
#pragma once

#include "Game/Ent/Repr/Repr.h"
#include "Graphics/Visual/Pointed.h"

#include <cstdint>

class CClickArea;
class CVI_Area;

class CRepr_Area final : public CRepr
{
public:
    // CA_LAYER -1 leaves the box on the units' layer.
    static constexpr int32_t kNoClickLayer = -1;

    CRepr_Area() = default;
    // Retires the visual and gives the click box back.
    ~CRepr_Area() override;

    // The common keys; TEXTURE (the ground picture: the disc is made at the origin), CLICKAREA (a
    // click box over it) and CA_LAYER. 0, or 1 with Error() (a TEXTURE that is not a text).
    int32_t Init(const TDtbNode* node) override;
    // Lays the disc on the ground at the owner's place.
    void Place() override;
    // Visible exactly while its criteria row is; a change fades over 1.0 s.
    void ApplyVisibility() override;
    // The disc's colour (ARGB).
    void SetParam(uint32_t colour);
    // The disc's full radius; the disc is whole at that radius and the click box covers it.
    void SetRadius(float radius);
    // The base record, then two markers.
    void Save(CSaveStream& stream) const override;
    // Reads what Save wrote.
    void Load(CSaveStream& stream) override;

    // The visual, or null (no TEXTURE, or deleted by the world).
    CVI_Area* Visual() const;
    CClickArea* ClickArea() const { return m_area; }

private:
    // The click box takes the disc's place and bounding box.
    void FitClickBox();

    CGPointer_Visual m_visual;
    CClickArea* m_area = nullptr;
};
