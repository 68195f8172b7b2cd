/*
 * Shows one image at a time from a table of named ones, making its sprite only on demand. Init
 * fills the records from the entry's blocks and ensures an aspect, which SetSlot dereferences, so
 * Init has to come first. SetSlot swaps the sprite and points m_shown at the chosen record;
 * ApplyVisibility hides everything while that pointer is null. Only the index is saved, and Load
 * rebuilds the sprite from it through SetSlot.
 */
#include "Game/Ent/Repr/Repr_MultiSprite.h"

#include "Base/Dtb.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/Aspect.h"

int32_t CRepr_MultiSprite::Init(const TDtbNode* node)
{
    int32_t result = CRepr::Init(node);
    for (int32_t index = 0; index < kSpriteCount; ++index)
    {
        const TDtbNode* block = FindDtbChild(node, kSpriteNames[index], nullptr, false);
        // A bad block marks the result but does not end the loop, so the remaining images still
        // get their records.
        if (block && block->kind == DTB_BLOCK && ReadSlotSpriteDTB(index, block) != 0)
            result = 1;
    }
    if (!aspect)
    {
        localAspect = std::make_unique<TAspect>();
        aspect = localAspect.get();
    }
    m_current = MSPRITE_BLANK;
    m_shown = nullptr;
    ApplyVisibility();
    return result;
}

int32_t CRepr_MultiSprite::ReadSlotSpriteDTB(int32_t index, const TDtbNode* block)
{
    const char* image = GetDtbString(FindDtbChild(block, "IMAGE", nullptr, false), nullptr);
    const char* texBlock = GetDtbString(FindDtbChild(block, "TEXBLOCK", nullptr, false), nullptr);
    if (!image || !texBlock)
        return Fail(std::string(kSpriteNames[index]) + ": IMAGE and TEXBLOCK must be texts");
    // The record holds its own copies of both texts, so it does not depend on the script tree
    // afterwards.
    m_records[index] = std::make_unique<TRecord>(TRecord{texBlock, image});
    return 0;
}

const CRepr_MultiSprite::TRecord* CRepr_MultiSprite::Record(int32_t index) const
{
    return index >= 0 && index < kSpriteCount ? m_records[index].get() : nullptr;
}

int32_t CRepr_MultiSprite::SetSlot(int32_t index)
{
    if (index < 0 || index >= kSpriteCount)
        return 1;
    if (index == m_current)
        return 0;
    // SteadyLook answers true, so a change of image has to be noted here.
    NoteLookChange();
    m_sprite.Retire();
    m_shown = nullptr;
    m_current = index;
    const TRecord* record = m_records[index].get();
    // The index is kept even when it has no record, so Save writes it and asking for it again
    // changes nothing. Clearing `visible` makes the next image start hidden and fade in at the
    // next visibility pass; going straight from one image to another keeps `visible`, so the new
    // sprite is made shown.
    if (index == MSPRITE_BLANK || !record)
    {
        visible = 0;
        return 0;
    }
    const int made =
        m_sprite.Make(*aspect, record->texBlock.c_str(), record->image.c_str(), owner, visible != 0, scale, fade != 0);
    m_shown = record;
    // The icon keeps its screen size by itself: the sprite scales with the camera's zoom.
    fixedScale = 1;
    // The tint and position belonged to the retired sprite, so the new one is given both again.
    ApplySelectionTint(m_sprite.Visual(), selected);
    Place();
    return made;
}

void CRepr_MultiSprite::Place()
{
    if (CVI_Sprite2D* visual = m_sprite.Visual())
        visual->SetPosition(GetWorldPos());
}

void CRepr_MultiSprite::ApplyVisibility()
{
    const bool show = m_shown && BaseVisible();
    const bool changed = (show ? 1 : 0) != visible;
    visible = show ? 1 : 0;
    CVI_Sprite2D* visual = m_sprite.Visual();
    SwitchVisual(visual, show, fade && changed ? kFadeSeconds : 0.0f);
    if (visual && show)
        visual->SetPosition(GetWorldPos());
    m_sprite.SetClickable(show);
}

bool CRepr_MultiSprite::SetSelected(uint32_t value)
{
    CRepr::SetSelected(value);
    ApplySelectionTint(m_sprite.Visual(), value);
    return selected != 0;
}

void CRepr_MultiSprite::Save(CSaveStream& stream) const
{
    CRepr::Save(stream);
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(m_current));
    stream.WriteMarker();
}

void CRepr_MultiSprite::Load(CSaveStream& stream)
{
    CRepr::Load(stream);
    stream.ReadMarker();
    const uint32_t index = stream.ReadU32();
    stream.ReadMarker();
    if (stream.Failed())
        return;
    // The unsigned comparison also rejects a negative index: -1 would read back as 4,294,967,295.
    if (index >= static_cast<uint32_t>(kSpriteCount))
    {
        stream.error = 1;
        return;
    }
    // The sprite must exist before visibility is applied, since ApplyVisibility works on m_shown
    // and the current visual.
    SetSlot(static_cast<int32_t>(index));
    ApplyVisibility();
}

CVisual* CRepr_MultiSprite::MainVisual() const
{
    return m_sprite.Visual();
}
