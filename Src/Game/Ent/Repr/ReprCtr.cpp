#include "Game/Ent/Repr/ReprCtr.h"

void CReprCtr::RefreshAll(CReprCtr& container)
{
    ++container.refreshes;
}
