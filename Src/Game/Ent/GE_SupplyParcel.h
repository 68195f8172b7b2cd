// The rules-side state of a supply parcel dropped on the map (`CGE_SupplyParcel`, entity kind
// SUPPLY_PARCEL): it keeps one word for its brain across saves and has no rules of its own.
#pragma once

#include "Game/Ent/GameEntity.h"

#include <cstdint>

class CGE_SupplyParcel final : public CGameEntity
{
public:
    // The base Init, then the word cleared; the base's result.
    int32_t Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx) override;
    // A parcel has no per-tick rules: its brain moves it.
    void Update() override {}
    void Save(CSaveStream& stream) override;
    // Reads what Save wrote, then shows the circle again.
    void Load(CSaveStream& stream) override;

    uint32_t word = 0;
};
