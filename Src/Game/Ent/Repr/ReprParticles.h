// Particle effects a representation keeps going over its entity, read from its script entry:
// `CChimneySmoke`, wood smoke rising from every few houses of a settlement (SMOKE block), and
// `CFlakBursts`, anti-aircraft bursts among the planes of an air group over its target (FLAK
// block). Both are looks only: their draws come from the display's generator, never the
// simulation's, they read the world and change none of it, and nothing is made without a graphic
// world or with particles switched off. The particle-system visuals belong to the graphic world;
// the smoke retires its own. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Visual/Pointed.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct TDtbNode;

// Smoke over every EVERY-th house (counting from the first), HEIGHT above its foot, from the
// particle system PSYS.
class CChimneySmoke
{
public:
    // Retires every smoke.
    ~CChimneySmoke();

    // Reads the entry's SMOKE block when it has one (none: no smoke). 0, or 1 with `error` for a
    // PSYS that is not a name, an EVERY below 1 or a number key that holds no number.
    int32_t Read(const TDtbNode* entry, std::string& error);
    // Lights the smoke over the houses, shown by `shown`.
    void Light(const std::vector<TVec3>& houseFeet, bool shown);
    // Shows or hides every smoke with its settlement's buildings.
    void Show(bool shown) const;
    // The smokes made (null once the world deleted one).
    const std::deque<CGPointer_Visual>& Smokes() const { return m_smokes; }
    const std::string& System() const { return m_system; }
    int32_t Every() const { return m_every; }
    float Height() const { return m_height; }

private:
    std::string m_system;
    int32_t m_every = 0;
    float m_height = 0.0f;
    std::deque<CGPointer_Visual> m_smokes;
};

// Bursts of the particle system PSYS, one every INTERVAL game seconds or so (0.5 to 1.5 times
// it), each at a living plane within SPREAD of it on every axis.
class CFlakBursts
{
public:
    // Reads the entry's FLAK block when it has one (none: no bursts). 0, or 1 with `error` for a
    // PSYS that is not a name, or an INTERVAL or SPREAD that is not a number above 0.
    int32_t Read(const TDtbNode* entry, std::string& error);
    // While the planes are under fire, bursts among them as their time comes, at game time `now`;
    // `planes` are where the living planes fly. The first burst comes at once. The count of
    // bursts started is kept.
    void Fire(bool underFire, const std::vector<TVec3>& planes, float now);

    const std::string& System() const { return m_system; }
    float Interval() const { return m_interval; }
    float Spread() const { return m_spread; }
    uint32_t Bursts() const { return m_bursts; }

private:
    std::string m_system;
    float m_interval = 0.0f;
    float m_spread = 0.0f;
    // The game time of the next burst while under fire; below 0 while not.
    float m_next = -1.0f;
    uint32_t m_bursts = 0;
};
