// The brain of a road bridge (`CBR_Bridge`, light and heavy): a structure (CBR_Structure) whose
// fall kills every battalion standing within 150 of it, of any side, and cuts the queued road
// moves of every battalion that would cross it. It answers whether a charge is laid on it. Its
// fall and its repair go into the strategic brain's ledger of who blew and who repaired it, and
// to the brain log. A loaded bridge shows no countdown (its saved record has no charge start).
// Game thread only.
#pragma once

#include "Game/Ent/Brain/BR_Structure.h"

class CBR_Bridge final : public CBR_Structure
{
public:
    // Battalions this near the bridge's centre go down with it.
    static constexpr float kBlastRadius = 150.0f;

    CBR_Bridge();

    // Whether a demolition charge is laid.
    bool IsDown() const override { return armed != 0; }
    // The base record, then marker, state, firing time, armed, marker.
    void Save(CSaveStream& stream) override;
    // Reads what Save wrote; a state outside 0..2 or a firing time that is no number fails the
    // stream and keeps the bridge as it was.
    void Load(CSaveStream& stream) override;

protected:
    void Fallen() override;
    void RepairBegun() override;
    void Repaired() override;
};
