// How the game-entity kinds write their panel answers: integers as "%d", ratios and other reals
// as "%.3f" (the panel reads each back by its data id's kind), speeds in km/h, and the values
// several kinds share: the brain's state and the integrity's share of its maximum (0 without a
// maximum).
#pragma once

#include "Game/Ent/Ent.h"
#include "Game/Ent/GameEntity.h"

#include <cstdio>

inline int32_t AnswerInt(TInfoTextRequest& request, int32_t value)
{
    std::snprintf(request.text, sizeof request.text, "%d", value);
    return 1;
}

inline int32_t AnswerReal(TInfoTextRequest& request, float value)
{
    std::snprintf(request.text, sizeof request.text, "%.3f", static_cast<double>(value));
    return 1;
}

// A speed of metres per second in km/h: "%0.1fkm/h" below 1 km/h, else whole "%dkm/h".
inline int32_t AnswerSpeed(TInfoTextRequest& request, float metresPerSecond)
{
    const float kmh = metresPerSecond * 3.6f;
    if (kmh < 1.0f)
        std::snprintf(request.text, sizeof request.text, "%0.1fkm/h", static_cast<double>(kmh));
    else
        std::snprintf(request.text, sizeof request.text, "%dkm/h", static_cast<int32_t>(kmh));
    return 1;
}

// The owner's brain state value; 0 without a brain.
inline int32_t BrainStateOf(const CGameEntity& entity)
{
    return entity.owner && entity.owner->brain ? entity.owner->brain->StateValue() : 0;
}

// integrity / maxIntegrity; 0 when there is no maximum.
inline float HealthShareOf(const CGameEntity& entity)
{
    return entity.maxIntegrity > 0.0f ? entity.integrity / entity.maxIntegrity : 0.0f;
}
