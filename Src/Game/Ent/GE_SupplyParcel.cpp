/*
 * Adds one word to the base entity's saved block, between markers of its own that Load must read
 * in the same order.
 */
#include "Game/Ent/GE_SupplyParcel.h"

#include "Game/SaveStream.h"

int32_t CGE_SupplyParcel::Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    const int32_t result = CGameEntity::Init(ownerEnt, block, ctx);
    word = 0;
    return result;
}

void CGE_SupplyParcel::Save(CSaveStream& stream)
{
    CGameEntity::Save(stream);
    stream.WriteMarker();
    stream.WriteU32(word);
    stream.WriteMarker();
}

void CGE_SupplyParcel::Load(CSaveStream& stream)
{
    CGameEntity::Load(stream);
    if (stream.Failed())
        return;
    stream.ReadMarker();
    const uint32_t saved = stream.ReadU32();
    stream.ReadMarker();
    // The word is replaced only after the closing marker reads well.
    if (stream.Failed())
        return;
    word = saved;
    RefreshCircle();
}
