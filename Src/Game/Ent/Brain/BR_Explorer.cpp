#include "Game/Ent/Brain/BR_Explorer.h"

CBR_Explorer::CBR_Explorer()
{
    typeCode = BRAIN_EXPLORER;
}

void CBR_Explorer::SetRoute(const std::vector<TVec3>& route)
{
    m_route = route;
}
