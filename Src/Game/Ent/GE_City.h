// The rules-side state of a settlement (`CGE_City`, entity kinds CITY, TOWN and VILLAGE): its
// structure points, the fortress zone it registers, the supplies it holds for the side that holds
// it, and the score it gives that side every tick. A settlement changes hands only when the side
// holding its road node differs from its own: the new owner gets a message (not in the battle's
// first hour), a notice and a sound, and keeps a share of the supplies when its roads still lead
// to one of its base cities. Without a road node there is no ownership step. The saved block
// follows the base's; a damaged one fails the stream and changes nothing.
#pragma once

#include "Game/Ent/GE_SupplyHolder.h"

#include <cstdint>

class CGE_City final : public CGE_SupplyHolder
{
public:
    // Reads BOXSIZE and, when the base Init succeeded, FORTRESS_VAL and FORTRESS_RAD; registers the
    // fortress zone and sets health, capacity and production by kind. The base Init's result.
    int32_t Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx) override;
    // The base's step, then ownership from the road node, blocking, the ring's expiry and score.
    void Update() override;
    void Save(CSaveStream& stream) override;
    // Reads what Save wrote; a node index past the road table or a ring position outside the ring
    // fails the stream and keeps the settlement as it was.
    void Load(CSaveStream& stream) override;
    // Supplies' share and text, supply state, kind, name and health's share; the base's others.
    int32_t GetInfoText(TInfoTextRequest& request) const override;

    // Hands the settlement to `newSide` with its message, notice and sound.
    void ChangeOwner(int32_t newSide);
    // A base city held by its own side.
    bool IsProducing() const { return producer != 0 && producingSide == side; }

    int32_t maxHealth = 0;
    int32_t health = 0;
    uint32_t savedWord = 0;
    int32_t fortressZone = -1;
    float fortressRadius = 0.0f;
    uint32_t savedWordB = 0;
    float savedFloat = 0.0f;

private:
    // Whether the game's date still lies in the battle's starting hour.
    static bool InStartHour();
};
