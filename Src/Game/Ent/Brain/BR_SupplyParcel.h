// The brain of a supply parcel (`CBR_SupplyParcel`): a parcel an air group drops falls at 2.25
// units a second from its drop height to the ground, then hands its load to the nearest
// settlements and bound supply depots on the road network around it, filling each to its
// capacity before the next, and leaves play. It keeps the air group that dropped it (told to
// refresh its markers on landing), the drop height, the drop time and the landing time, and
// saves them behind the base section. A parcel that starts at ground height, or that nothing
// dropped, lands at once.
#pragma once

#include "Game/Ent/Brain/Brain.h"

#include <cstdint>

// What a parcel reads and writes of the supplies: its own load and a place's stock and capacity.
class ISupplyHolder
{
public:
    virtual ~ISupplyHolder() = default;
    // The supplies a parcel carries.
    virtual float ParcelLoad(const CEnt& parcel) const = 0;
    // A place's stock and room.
    virtual float Stock(const CEnt& place) const = 0;
    virtual float Capacity(const CEnt& place) const = 0;
    virtual void SetStock(CEnt& place, float value) const = 0;
};

// The supplies the game entities keep: a parcel's load is its game entity's supply count, a
// place's stock and capacity those of its settlement or depot (none for other entities).
const ISupplyHolder& HolderSupplies();

class CBR_SupplyParcel final : public CBrain
{
public:
    // Seconds of fall per unit of height: a fall speed of 2.25 units a second.
    static constexpr float kFallSecondsPerUnit = 0.44444445f;
    // The road-node records a landing parcel looks at, and the farthest place it supplies.
    static constexpr float kSearchRadius = 5000.0f;
    static constexpr float kSupplyRange = 20000.0f;

    CBR_SupplyParcel();

    // Each tick: the parcel falls, or lands and hands its load on.
    void Update() override;
    void Save(CSaveStream& stream) override;
    void Load(CSaveStream& stream) override;

    // Starts the fall from height `height` now, dropped by `airGroup` (may be null); its
    // duration in `duration` when given.
    void StartFall(float height, const CEnt* airGroup, float* duration = nullptr);
    // Hands `load` to the places around (x, y) and returns what they took; the rest is lost.
    float HandOn(float x, float y, float load) const;

    // The node id of the air group that dropped it (-1 for none), looked up when the parcel
    // lands: the group may have left play or not yet be loaded when the parcel is.
    int32_t droppedBy = -1;
    float dropHeight = 0.0f;
    float dropTime = 0.0f;
    float landingTime = 0.0f;
    // The supplies the places around took when the parcel landed (0 before).
    float handedOn = 0.0f;

private:
    // Hands the load on, tells the air group, and takes the parcel out of play.
    void Land();

    const ISupplyHolder& m_supplies;
};
