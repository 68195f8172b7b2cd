// The rules side of a bunker (`CGE_Bunker`, entity kind 16): 200 points of integrity and a fortress
// zone around it (FORTRESS_VAL, FORTRESS_RAD of its script) that protects the units inside. It can
// be used while it stands and its brain is at rest, as a bridge. Game thread only.
#pragma once

#include "Game/Ent/GameEntity.h"

#include <cstdint>

class CGE_Bunker final : public CGameEntity
{
public:
    static constexpr float kIntegrity = 200.0f;

    // The base keywords; when they were read, FORTRESS_VAL and FORTRESS_RAD (0 when absent) make
    // its fortress zone in the world's list. Full integrity in every case.
    int32_t Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx) override;
    bool IsDestroyed() const override;
    // The brain's state and the integrity's share, the rest through the base.
    int32_t GetInfoText(TInfoTextRequest& request) const override;
    // The base block, then marker, zone index, fortress value, marker.
    void Save(CSaveStream& stream) override;
    // Reads what Save wrote; a fortress value that is no number fails the stream.
    void Load(CSaveStream& stream) override;

    // The index of its zone in the world's fortress list; -1 until one is made.
    int32_t zoneIndex = -1;
    float fortressValue = 0.0f;
};
