// The rules side of an airfield (`CGE_Airfield`, entity kind 15): the planes its side's set-up
// gives it (fighters, bombers, transporters, with counts of those still at hand), what its bombers
// and transporters carry, and the paratroopers it can still drop, which never exceed what its
// side has left once the briefing placed some and never fall below 0. Game thread only.
#pragma once

#include "Game/Ent/GameEntity.h"

#include <cstdint>

class CBrain;

class CGE_Airfield final : public CGameEntity
{
public:
    static constexpr float kAreaRadius = 2500.0f;

    // The base keywords; the area radius; the planes, capacities and paratroopers of its side's
    // AIRFIELD_DATA in the set-up (none for a side without one).
    int32_t Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx) override;
    // The base update; the paratroopers held to what the side has left.
    void Update() override;
    // Takes the entity's brain again.
    void AfterLoad() override;
    // The base's lines, then the planes and paratroopers left while "Airfields" is on.
    void DebugDraw(CEntTraceLines& lines) const override;
    // The base block, then marker, area radius, the nine counts, marker (the brain is not saved).
    void Save(CSaveStream& stream) override;
    // Reads what Save wrote; a negative count or a radius that is no number fails the stream and
    // keeps the airfield as it was.
    void Load(CSaveStream& stream) override;

    // The paratroopers its side may still drop: its set-up count less those the world already
    // placed for it, never below 0.
    int32_t ParatroopersLeftForSide() const;

    float areaRadius = kAreaRadius;
    CBrain* brain = nullptr; // the entity's, not owned
    int32_t fighters = 0, bombers = 0, transporters = 0;
    int32_t fightersRemaining = 0, bombersRemaining = 0, transportersRemaining = 0;
    int32_t bombsCapacity = 0, suppliesCapacity = 0;
    int32_t paratroopers = 0;
};
