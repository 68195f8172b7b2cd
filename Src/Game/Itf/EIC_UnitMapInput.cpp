#include "Game/Itf/EIC_Unit.h"

bool CEIC_Unit::OnMapInput(const TItfEvent& event, CClickArea* area)
{
    (void)event;
    (void)area;
    return false;
}

bool CEIC_Unit::OnPanelInput(const TItfEvent& event, CClickArea* area)
{
    (void)event;
    (void)area;
    return false;
}

bool CEIC_Unit::OrderAttackClicked(CClickArea* area, bool assault)
{
    (void)area;
    (void)assault;
    return false;
}

bool CEIC_Unit::OrderMoveToCursor()
{
    return false;
}

bool CEIC_Unit::IssueSabotageOrder(CEnt* bridge)
{
    (void)bridge;
    return false;
}

bool CEIC_Unit::IssueRepairOrder(CEnt* bridge)
{
    (void)bridge;
    return false;
}
