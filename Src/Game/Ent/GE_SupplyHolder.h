// What settlements and supply depots share as holders of supplies (`CGE_SupplyHolder`): the
// supplies they hold up to a capacity, whether the last generation reached them, their road node,
// whether they produce and for which side, the ring of their last 19 hand-outs with its averages,
// the blocking check (enemy battalions near and none of their own), and the road search for a
// base city of a side that decides what a captured holder still produces. The supply network
// reads and writes these fields; the kinds (CGE_City, CGE_SupplyDepot) add their own rules.
#pragma once

#include "Game/Ent/GameEntity.h"

#include <cstdint>

struct TRoadNode;

// One hand-out of a holder, kept for an hour of game time.
struct TSupplyDelivery
{
    uint8_t active = 0;
    uint8_t counted = 0;
    float amount = 0.0f;
    float expiry = 0.0f;
};

class CGE_SupplyHolder : public CGameEntity
{
public:
    static constexpr int32_t kRingSize = 20;
    static constexpr float kDeliverySeconds = 3600.0f;
    static constexpr float kBlockRadius = 3000.0f;
    static constexpr float kBlockCheckSeconds = 3.0f;

    // Records a hand-out: kept an hour, the oldest dropped when 19 are live.
    void AddDelivery(uint8_t counted, float amount);
    // The averages over the live hand-outs (newest first, at most 19): all, and the counted ones
    // over the same count; 0 without any.
    float AverageAll() const;
    float AverageCounted() const;
    // Drops the hand-outs whose hour has passed at game time `now`.
    void ExpireDeliveries(float now);
    // Whether a base city of `side` is reached from the holder's road node along roads `side`
    // holds, inside the playing area.
    bool ReachesBaseCity(int32_t side) const;
    // Blocked: battalions of another real side within kBlockRadius and none of its own.
    void CheckBlocked();

    // The supplies held now, and the most it holds.
    float supplies = 0.0f;
    float capacity = 0.0f;
    uint8_t supplied = 0;       // the last generation reached it
    uint8_t suppliesHalted = 0; // the one before did
    TRoadNode* roadNode = nullptr;
    // Base cities produce for their side while that side holds them.
    uint8_t producer = 0;
    int32_t producingSide = 0;
    float productionPerGeneration = 0.0f;
    uint8_t blocked = 0;
    float nextBlockCheck = 0.0f;
    TSupplyDelivery ring[kRingSize];
    int32_t ringTail = 0;
    int32_t ringHead = 0;
};
