#include "Game/Ent/GE_Explorer.h"

#include "Game/Ent/GE_Bridge.h"
#include "Game/Ent/GE_InfoAnswers.h"
#include "Game/SaveStream.h"

#include <cmath>

bool CGE_Explorer::IsDestroyed() const
{
    return CGE_Bridge::Usable(*this);
}

int32_t CGE_Explorer::GetInfoText(TInfoTextRequest& request) const
{
    if (request.item == INFO_HEALTH_PERC)
        return AnswerReal(request, maxHealth > 0.0f ? health / maxHealth : 0.0f);
    return CGameEntity::GetInfoText(request);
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
