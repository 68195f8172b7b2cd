// The command queue of a unit of another side (`CCC_UnitOpponent`): besides the queue it shows
// only a faint red direction arrow at the unit while the unit moves and may be seen, pointing
// where it goes and sized by its speed. The arrow belongs to the graphic world (none without
// one); the last position it was compared with is saved.
#pragma once

#include "Game/Ent/Brain/CommandCtr.h"

class CVI_DirArrow;

class CCC_UnitOpponent final : public CCommandCtr
{
public:
    CCC_UnitOpponent() = default;
    // Takes the arrow down.
    ~CCC_UnitOpponent() override;

    // Stores the brain, makes the arrow and notes where the unit stands.
    int32_t Attach(CBrain& owner) override;
    // Turns, places and sizes the arrow while the unit moves.
    void Update() override;
    void SetVisible(bool on) override;
    // Arrow alpha.
    void SetHighlight(bool on, bool force) override;
    // The base block, then marker, the last position, marker.
    void Save(CSaveStream& stream) const override;
    // Reads what Save wrote and makes a new arrow.
    void Load(CSaveStream& stream) override;
    ECommandCtrKind Kind() const override { return COMMANDCTR_OPPONENT; }

    CVI_DirArrow* Arrow() const { return m_arrow; }

    TVec2 lastPosition;
    uint8_t moving = 0;

private:
    // A new arrow (after the old one dies), shown as the queue is.
    void MakeArrow();

    CVI_DirArrow* m_arrow = nullptr;
};
