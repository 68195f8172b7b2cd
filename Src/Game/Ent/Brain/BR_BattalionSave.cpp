#include "Game/Ent/Brain/BR_Battalion.h"

void CBR_Battalion::Save(CSaveStream& stream)
{
    CBrain::Save(stream);
}

void CBR_Battalion::Load(CSaveStream& stream)
{
    CBrain::Load(stream);
}
