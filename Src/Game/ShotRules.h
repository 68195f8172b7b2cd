// What a struck unit asks of the projectile and casualty rules (`CShotRules`): how many men one
// shot kills of it, and the floating count of losses shown above it. The world holds one set of
// rules, `CWorldShotRules`: the casualties of ComputeShotCasualties (each computation recorded in
// the world's shot history when it keeps one) and the floating numbers of its projectile
// manager. Deterministic: the casualties depend only on the shot, the unit and
// the tick, the same on every peer.
#pragma once

#include "Base/Maths.h"
#include "Game/ShotDesc.h"

#include <cstdint>

class CEnt;
class CProjectileMgr;
class CShotHistory;

// A floating count of losses above a point: kind 0 or 1 for a small or a large loss, 2 or 3 the
// same under adjacent fire.
struct TLossMarker
{
    TVec3 position;
    int32_t count = 0; // negative: men lost
    int32_t kind = 0;
};

class CShotRules
{
public:
    virtual ~CShotRules() = default;
    // The casualties (men, fractional) that the shot inflicts on the unit.
    virtual float ComputeShotCasualties(const CEnt& target, const TShotDesc& shot) const = 0;
    // Shows a count of losses rising from a point.
    virtual void ShowLossMarker(const TLossMarker& marker) = 0;
};

// The world's rules: ComputeShotCasualties, and the loss markers as the projectile manager's
// floating numbers (the marker's kind is the number's style). With a history, every computation
// is recorded there at the world's tick `tick` (the unit hit, its casualties, the shooter's
// effectiveness and the men of the unit hit).
class CWorldShotRules final : public CShotRules
{
public:
    explicit CWorldShotRules(CProjectileMgr& projectiles, CShotHistory* history = nullptr,
                             const uint32_t* tick = nullptr)
        : m_projectiles(projectiles), m_history(history), m_tick(tick)
    {
    }

    float ComputeShotCasualties(const CEnt& target, const TShotDesc& shot) const override;
    void ShowLossMarker(const TLossMarker& marker) override;

private:
    CProjectileMgr& m_projectiles;
    CShotHistory* m_history = nullptr;
    const uint32_t* m_tick = nullptr;
};
