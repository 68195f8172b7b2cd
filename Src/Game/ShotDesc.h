// One shot as the projectile rules carry it from the shooter to the struck unit (`TShotDesc`):
// which weapon fired, how strongly, from whom at whom (or at an area), from where to where.
// A plain record, copied by value into each projectile and saved field by field.
#pragma once

#include <cstdint>

struct TShotDesc
{
    // No weapon, entity or projectile (-1).
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    // The target id of a shot at an area rather than at one unit.
    static constexpr uint32_t kAreaTarget = kNone;

    uint32_t weapon = 0;        // index into the weapon table
    float effectiveness = 0.0f; // the shooter's effectiveness value
    float strength = 0.0f;      // the amount of fire
    uint32_t shooterId = 0;     // entity id of the shooter
    uint32_t targetId = 0;      // entity id of the aimed-at unit, or kAreaTarget
    uint8_t firstShot = 0;      // the first shot of a new engagement
    uint32_t side = 0;          // the shooter's side
    float from[3] = {};         // shooter position
    float to[3] = {};           // aim point
    uint32_t mode = 0;          // the shooter's fire mode (used only in seeds)

    // No weapon, shooter or target (all -1), no fire, both points at the origin: the state a
    // brain starts from before it fills in a shot.
    void Init()
    {
        *this = TShotDesc{};
        weapon = shooterId = targetId = kNone;
    }
    bool IsAreaShot() const { return targetId == kAreaTarget; }
};
