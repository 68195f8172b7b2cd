// The rules-side state of a supply depot (`CGE_SupplyDepot`, entity kind SUPPLY_DEPOT): a holder
// of supplies at a crossroad, always named by the translated "SUPPLY_DEPOT", held by whichever
// side dominates the ground it stands on. It changes hands silently when that side differs from
// its own, can be blocked by enemy units and records its hand-outs like a settlement. The saved
// block follows the base's; a damaged one fails the stream and changes nothing.
#pragma once

#include "Game/Ent/GE_SupplyHolder.h"

#include <cstdint>

class CGE_SupplyDepot final : public CGE_SupplyHolder
{
public:
    // Takes the translated depot name whatever the script says, reads BOXSIZE and starts full
    // when supplies are used and the depot stands in the playing area. The base Init's result.
    int32_t Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx) override;
    // The base's step, then ownership from the domination grid, blocking and the ring's expiry.
    void Update() override;
    void Save(CSaveStream& stream) override;
    // Reads what Save wrote; a node index past the road table or a ring position outside the ring
    // fails the stream and keeps the depot as it was.
    void Load(CSaveStream& stream) override;
    // Supplies' share and text, supply state, kind and name; the base's others.
    int32_t GetInfoText(TInfoTextRequest& request) const override;

    // Two words other parts keep with the depot; saved and restored only.
    uint32_t savedWords[2] = {0, 0};
};
