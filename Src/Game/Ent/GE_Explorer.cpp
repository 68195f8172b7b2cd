/*
 * Answers panel requests for a scout and carries its health through the saved game. Items the
 * switch does not name go to CGameEntity. Save and Load must keep the same field order, because
 * the block is read back by position between its two markers.
 */
#include "Game/Ent/GE_Explorer.h"

#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_Bridge.h"
#include "Game/Ent/GE_InfoAnswers.h"
#include "Game/Ent/Motor.h"
#include "Game/SaveStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

bool CGE_Explorer::IsDestroyed() const
{
    return CGE_Bridge::Usable(*this);
}

int32_t CGE_Explorer::GetInfoText(TInfoTextRequest& request) const
{
    // Without a positive maximum the share is 0, which also avoids a division by zero; 45 of 60
    // answers 0.750.
    const float healthShare = maxHealth > 0.0f ? health / maxHealth : 0.0f;
    const float speed = owner && owner->motor ? owner->motor->speed : 0.0f;
    switch (request.item)
    {
    case INFO_HEALTH_PERC:
    case INFO_EFECTIVENESS_PERC:
        return AnswerReal(request, healthShare);
    case INFO_VELOCITY_PERC:
        // GetSpeed() is 1 here, so a motor speed of 0.5 answers 0.500 and a speed of 2 is held to
        // 1.000.
        return AnswerReal(request, std::clamp(speed / GetSpeed(), 0.0f, 1.0f));
    case INFO_SPEED_STR:
        return AnswerSpeed(request, speed);
    // A scout lives off what it carries: it is never short of supplies.
    case INFO_SUPPLYRATE_PERC:
    case INFO_SUPPLIES_PERC:
        return AnswerReal(request, 1.0f);
    case INFO_SUPPLIES_REMAININGTIME:
        std::snprintf(request.text, sizeof request.text, "--");
        return 1;
    default:
        return CGameEntity::GetInfoText(request);
    }
}

void CGE_Explorer::Save(CSaveStream& stream)
{
    CGameEntity::Save(stream);
    stream.WriteMarker();
    stream.WriteF32(maxHealth);
    stream.WriteF32(health);
    stream.WriteU32(kept);
    stream.WriteMarker();
}

void CGE_Explorer::Load(CSaveStream& stream)
{
    CGameEntity::Load(stream);
    stream.ReadMarker();
    // The values go into locals first, so a non-finite one leaves maxHealth, health and kept
    // unchanged.
    const float savedMax = stream.ReadF32();
    const float savedHealth = stream.ReadF32();
    const uint32_t savedKept = stream.ReadU32();
    stream.ReadMarker();
    if (!std::isfinite(savedMax) || !std::isfinite(savedHealth))
    {
        stream.error = 1;
        return;
    }
    maxHealth = savedMax;
    health = savedHealth;
    kept = savedKept;
    RefreshCircle();
}
