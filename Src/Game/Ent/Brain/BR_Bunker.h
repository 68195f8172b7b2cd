// The brain of a bunker (`CBR_Bunker`): a structure (CBR_Structure) whose fall switches its
// fortress zone off and whose repair gives the zone back its value. A bunker without a zone in the
// world's fortress list skips the zone. Its saved record keeps the charge's start, so a loaded
// bunker goes on showing its countdown. Game thread only.
#pragma once

#include "Game/Ent/Brain/BR_Structure.h"

class CBR_Bunker final : public CBR_Structure
{
public:
    CBR_Bunker();

    // The base record, then marker, state, firing time, charge start, armed, marker.
    void Save(CSaveStream& stream) override;
    // Reads what Save wrote; a state outside 0..2 or a time that is no number fails the stream
    // and keeps the bunker as it was.
    void Load(CSaveStream& stream) override;

protected:
    void Fallen() override;
    void Repaired() override;

private:
    // Gives the bunker's zone a value and refreshes it; nothing without a zone.
    void SetZoneValue(float value) const;
};
