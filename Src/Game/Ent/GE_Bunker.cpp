/*
 * Gives a bunker its integrity and registers a fortress zone for it in the world's list. Init adds
 * the zone once and keeps its index; Save and Load carry that index instead of adding the zone
 * again, so it must still point to the same entry of the list after a load.
 */
#include "Game/Ent/GE_Bunker.h"

#include "Base/Dtb.h"
#include "Game/Ent/GE_Bridge.h"
#include "Game/Ent/GE_InfoAnswers.h"
#include "Game/FortressList.h"
#include "Game/GameWorld.h"
#include "Game/SaveStream.h"

#include <cmath>

int32_t CGE_Bunker::Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    const int32_t result = CGameEntity::Init(ownerEnt, block, ctx);
    if (result == 0)
    {
        float radius = 0.0f;
        if (const TDtbNode* value = FindDtbChild(block, "FORTRESS_VAL", ctx, false))
            fortressValue = GetDtbFloat(value, ctx);
        if (const TDtbNode* value = FindDtbChild(block, "FORTRESS_RAD", ctx, false))
            radius = GetDtbFloat(value, ctx);
        // The zone is laid where the owner stands at this moment; without an owner or a zone list
        // zoneIndex stays -1, although fortressValue may be set.
        if (owner && g_pGameWorld && g_pGameWorld->fortressZones)
            zoneIndex = g_pGameWorld->fortressZones->Add({owner->position.x, owner->position.y}, radius, fortressValue);
    }
    integrity = maxIntegrity = kIntegrity;
    return result;
}

bool CGE_Bunker::IsDestroyed() const
{
    return CGE_Bridge::Usable(*this);
}

int32_t CGE_Bunker::GetInfoText(TInfoTextRequest& request) const
{
    switch (request.item)
    {
    case INFO_STATE:
        return AnswerInt(request, BrainStateOf(*this));
    case INFO_HEALTH_PERC:
        return AnswerReal(request, HealthShareOf(*this));
    default:
        return CGameEntity::GetInfoText(request);
    }
}

void CGE_Bunker::Save(CSaveStream& stream)
{
    CGameEntity::Save(stream);
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(zoneIndex));
    stream.WriteF32(fortressValue);
    stream.WriteMarker();
}

void CGE_Bunker::Load(CSaveStream& stream)
{
    CGameEntity::Load(stream);
    stream.ReadMarker();
    const int32_t savedZone = static_cast<int32_t>(stream.ReadU32());
    const float savedValue = stream.ReadF32();
    stream.ReadMarker();
    // -1 is accepted because a bunker without a zone saves it; anything lower, or a value that is
    // NaN or infinite, fails the stream before either field is changed.
    if (savedZone < -1 || !std::isfinite(savedValue))
    {
        stream.error = 1;
        return;
    }
    zoneIndex = savedZone;
    fortressValue = savedValue;
    RefreshCircle();
}
