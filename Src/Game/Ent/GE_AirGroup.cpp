/*
 * Answers an air group's brain state on its info panel and carries one kept word through the saved
 * game.
 */
#include "Game/Ent/GE_AirGroup.h"

#include "Game/Ent/GE_InfoAnswers.h"
#include "Game/SaveStream.h"

int32_t CGE_AirGroup::GetInfoText(TInfoTextRequest& request) const
{
    if (request.item == INFO_STATE)
        return AnswerInt(request, BrainStateOf(*this));
    return CGameEntity::GetInfoText(request);
}

void CGE_AirGroup::Save(CSaveStream& stream)
{
    CGameEntity::Save(stream);
    stream.WriteMarker();
    stream.WriteU32(kept);
    stream.WriteMarker();
}

void CGE_AirGroup::Load(CSaveStream& stream)
{
    CGameEntity::Load(stream);
    stream.ReadMarker();
    kept = stream.ReadU32();
    stream.ReadMarker();
    // The circle is refreshed last, once the whole block has been read.
    RefreshCircle();
}
