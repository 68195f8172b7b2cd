// What settlements and supply depots share as holders of supplies (`CGE_SupplyHolder`): the
// supplies they hold up to a capacity, whether the last generation reached them, their road node,
// whether they produce and for which side, the ring of their last 19 hand-outs with its averages,
// the blocking check (enemy battalions near and none of their own), and the road search for a
// base city of a side that decides what a captured holder still produces. The supply network
// reads and writes these fields; the kinds (CGE_City, CGE_SupplyDepot) add their own rules.
// The road node is referenced, never owned; saved blocks name it by its index in the world's
// road network, and a load that names no node of the table, or a ring position outside the ring,
// fails the stream and keeps the holder as it was.
#pragma once

#include "Game/Ent/GameEntity.h"

#include <cstdint>

class CSaveStream;
struct TRoadNode;

// One hand-out of a holder, kept for an hour of game time.
struct TSupplyDelivery
{
    uint8_t active = 0;
    uint8_t counted = 0;
    float amount = 0.0f;
    float expiry = 0.0f;
};

// The panel items settlements and depots answer besides the base's (their supplies' share is the
// battalion's INFO_SUPPLIES_PERC item).
enum EHolderInfo : int32_t
{
    INFO_SUPPLIES_DATA = 100,
    INFO_SUPPLIED_STR,
    INFO_CITYNAME,
};

class CGE_SupplyHolder : public CGameEntity
{
public:
    static constexpr int32_t kRingSize = 20;
    static constexpr float kDeliverySeconds = 3600.0f;
    static constexpr float kBlockRadius = 3000.0f;
    static constexpr float kBlockCheckSeconds = 3.0f;
    static constexpr size_t kDataTextBytes = 20;

    // Records a hand-out: kept an hour, the oldest dropped when 19 are live.
    void AddDelivery(uint8_t counted, float amount);
    // The averages over the live hand-outs (newest first, at most 19): all, and the counted ones
    // over the same count; 0 without any.
    float AverageAll() const;
    float AverageCounted() const;
    // Drops the hand-outs whose hour has passed at game time `now` (an expiry equal to `now` has).
    void ExpireDeliveries(float now);
    // Whether a base city of `side` is reached from the holder's road node along roads `side`
    // holds, inside the playing area.
    bool ReachesBaseCity(int32_t side) const;
    // Blocked: battalions of another real side within kBlockRadius and none of its own. A change
    // shows or hides the blocked marker (the WARNINGICON slot) when the looks have one.
    void CheckBlocked();
    // Whether the holder stands where it may act: anywhere without a playing area, else inside it.
    bool InsidePlayingArea() const;
    // The base's lines, then the stock and the last gain while "Supplies info" is on.
    void DebugDraw(CEntTraceLines& lines) const override;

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
    float boxSize = 1000.0f;
    TSupplyDelivery ring[kRingSize];
    int32_t ringTail = 0;
    int32_t ringHead = 0;
    // The text of the last SUPPLIES_DATA answer.
    mutable char dataText[kDataTextBytes] = {};

protected:
    // Hands the holder to `newSide`: what it still produces (a share of its capacity when a base
    // city of that side is reached by road, else nothing; nothing either when it was neutral),
    // then its faction and country (1 for the Axis, 7 otherwise).
    void TakeSide(int32_t newSide);
    // Empties the ring and the data text.
    void ClearRing();
    // The per-tick steps both kinds share after their ownership step: blocking every 3 game
    // seconds, then the expiry of hand-outs.
    void UpdateBlockingAndRing(float now);
    // The panel items both kinds answer (supplies' share and text, kind, name); 0 for the others.
    int32_t AnswerHolderInfo(TInfoTextRequest& request) const;
    // The translated key of the supply state of a holder that is no base city.
    const char* SupplyStateKey() const;

    // The road node's index in the world's network, or CSaveStream::kNone without one.
    uint32_t RoadNodeIndex() const;
    // The node of a saved index: null for kNone; false for an index past the network's table.
    static bool ResolveRoadNode(uint32_t index, TRoadNode*& out);
    // Ring tail, ring head and the 20 records, as both kinds save them.
    void SaveRing(CSaveStream& stream) const;
    // Reads what SaveRing wrote into `tail`, `head` and `records`; false when a ring position lies
    // outside the ring.
    static bool ReadRing(CSaveStream& stream, int32_t& tail, int32_t& head, TSupplyDelivery* records);
    // Takes a ring read by ReadRing.
    void TakeRing(int32_t tail, int32_t head, const TSupplyDelivery* records);

    // A ring as read from a saved block, before the block is accepted.
    struct TLoadedRing
    {
        int32_t tail = 0;
        int32_t head = 0;
        TSupplyDelivery records[kRingSize];
    };
    // The end every holder's saved block shares: the ring and the closing marker, then the checks
    // before anything is taken (the stream whole, the ring's positions inside it, the amounts
    // numbers, the node in the network's table). True with `node` resolved; false with the
    // stream's error set.
    static bool ReadTail(CSaveStream& stream, uint32_t nodeIndex, float savedSupplies, float savedCapacity,
                         TLoadedRing& loaded, TRoadNode*& node);
};

// The game time of the running world, 0 without one.
float HolderGameTime();
// The translated text of a key, or the key itself without a translation.
const char* HolderText(const char* key);
