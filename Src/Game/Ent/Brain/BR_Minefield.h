// The brain of a minefield (`CBR_Minefield`): every MINE interval (the weapon table's MINE row)
// it sweeps the battalions of any side inside its radius, engineers excepted, with one mine hit
// each at the field's density, and thins the field by 0.001 a hit until nothing is left (the
// field then leaves play and never fires again). Intervals missed by a long tick are swept in one
// update, one sweep an interval; an interval of 0 or less in the data sweeps once a tick. A
// field's first pass sweeps once and starts its clock there. Entity message 7 hides the field
// from the enemy again. Game thread only.
#pragma once

#include "Game/Ent/Brain/Brain.h"

#include <cstdint>
#include <vector>

class CBR_Minefield final : public CBrain
{
public:
    // What each hit takes from the field's density.
    static constexpr float kDensityPerHit = 0.001f;
    // The unit type whose battalions cross a field unharmed.
    static constexpr int32_t kEngineerType = 2;

    CBR_Minefield();

    // The sweeps that are due.
    void Update() override;
    // Message 7: the field is hidden from the enemy again.
    void ReceiveMessage(const int32_t* message) override;
    // The base record, then marker, exhausted, next hit time, marker.
    void Save(CSaveStream& stream) override;
    // Reads what Save wrote; an exhausted flag other than 0 or 1 or a time that is no number
    // fails the stream and keeps the field as it was.
    void Load(CSaveStream& stream) override;

    int32_t exhausted = 0;
    float nextHitTime = 0.0f;
    // The battalions alive inside the field at the start of the last sweep.
    std::vector<CEnt*> unitsInRange;

private:
    // One hit on each battalion in range but engineers; false once the field is exhausted.
    bool Sweep();
};
