#include "Game/Ent/Repr/ReprCtr.h"

#include "Game/SaveStream.h"

void CReprCtr::RefreshAll(CReprCtr& container)
{
    ++container.refreshes;
}

void CReprCtr::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    stream.WriteU8(shownHidden);
    stream.WriteU8(corpseHidden);
    stream.WriteF32(deadState);
    stream.WriteMarker();
}

void CReprCtr::Load(CSaveStream& stream)
{
    stream.ReadMarker();
    shownHidden = stream.ReadU8() != 0 ? 1 : 0;
    corpseHidden = stream.ReadU8() != 0 ? 1 : 0;
    deadState = stream.ReadF32();
    stream.ReadMarker();
}
