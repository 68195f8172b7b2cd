// What a struck unit asks of the projectile and casualty rules (`CShotRules`): how many men one
// shot kills of it, and the floating count of losses shown above it. The world holds one set of
// rules; until the projectile manager lands, `CShotRulesPlaceholder` stands in for them.
// Deterministic: the answers depend only on the shot and the unit, the same on every peer.
#pragma once

#include "Base/Maths.h"
#include "Game/ShotDesc.h"

#include <cstddef>
#include <cstdint>
#include <deque>

class CEnt;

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

// The stand-in rules: a shot kills its strength x the shooter's effectiveness x the weapon's
// damage, divided by the struck arm's resistance (when it has one); the last loss markers are
// kept for whoever shows them.
class CShotRulesPlaceholder final : public CShotRules
{
public:
    static constexpr size_t kKeptMarkers = 32;

    float ComputeShotCasualties(const CEnt& target, const TShotDesc& shot) const override;
    void ShowLossMarker(const TLossMarker& marker) override;

    // The newest markers, oldest first (at most kKeptMarkers).
    const std::deque<TLossMarker>& Markers() const { return m_markers; }

private:
    std::deque<TLossMarker> m_markers;
};
