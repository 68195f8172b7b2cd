// The many-image representation (`CRepr_MultiSprite`, TYPE "MULTISPRITE"): one image at a time
// chosen among up to 20 named ones (a battalion's status icons, a bridge's or bunker's state, an
// explorer's country), each a block of the entry naming its TEXBLOCK and IMAGE. Index 0 BLANK
// shows nothing; the sprite of the chosen image is made when it is chosen and retired when
// another is. The records are owned here; the sprite belongs to the graphic world. A saved index
// outside the table is damage (the stream's error), never shown.
#pragma once

#include "Game/Ent/Repr/MultiSpriteNames.h"
#include "Game/Ent/Repr/Repr.h"
#include "Game/Ent/Repr/ReprSpriteVisual.h"

#include <cstdint>
#include <memory>
#include <string>

// Sprite numbers of the multi-sprite table.
enum EMultiSprite : int32_t
{
    MSPRITE_BLANK = 0,
    MSPRITE_STATUS_OK = 1,
    MSPRITE_STATUS_BROKEN = 2,
    MSPRITE_STATUS_UNDER_REPAIRS = 3,
    MSPRITE_USA = 14,
    MSPRITE_GB = 15,
    MSPRITE_GER = 16,
};

class CRepr_MultiSprite final : public CRepr
{
public:
    static constexpr int32_t kSpriteCount = kMultiSpriteCount;
    static constexpr const char* const* kSpriteNames = kMultiSpriteNames;

    // One named image: its texture block and image name.
    struct TRecord
    {
        std::string texBlock;
        std::string image;
    };

    // The common keys and a record for each sprite name that is a block of the entry; nothing
    // shown. 0, or 1 with Error() (a record whose IMAGE or TEXBLOCK is not a text).
    int32_t Init(const TDtbNode* node) override;
    // Reads a sprite block's IMAGE and TEXBLOCK (both texts) into the record of that index.
    int32_t ReadSlotSpriteDTB(int32_t index, const TDtbNode* block);
    // Shows sprite `index` (0 hides; the same index again changes nothing; an index without a
    // record shows nothing). The factory's error, 1 for an index outside the table (no change).
    int32_t SetSlot(int32_t index);
    // Moves the shown sprite to the position rule's point.
    void Place() override;
    // The common rule; nothing shown is never visible.
    void ApplyVisibility() override;
    // Its look follows only its container's look inputs and its own noted state.
    bool SteadyLook() const override { return true; }
    // The selection tint on the shown sprite.
    bool SetSelected(uint32_t value) override;
    // The base record, then marker, current index, marker.
    void Save(CSaveStream& stream) const override;
    // Reads what Save wrote and shows the saved index.
    void Load(CSaveStream& stream) override;
    // The shown sprite (the bars of a bridge lay themselves out against its state icon).
    CVisual* MainVisual() const override;

    int32_t Current() const { return m_current; }
    const TRecord* Record(int32_t index) const;
    const CReprSpriteVisual& Sprite() const { return m_sprite; }

private:
    int32_t m_current = MSPRITE_BLANK;
    const TRecord* m_shown = nullptr;
    std::unique_ptr<TRecord> m_records[kSpriteCount];
    CReprSpriteVisual m_sprite;
};
