// The computer's planning of an air group's missions.
#include "Game/Ent/Brain/BR_AirGroup.h"

void CBR_AirGroup::PlanMission()
{
}

void CBR_AirGroup::StartComputerMission(int32_t m, int32_t count, float x, float y)
{
    if (state != ST_IN_BASE_READY)
        return;
    ChangeMission(m);
    AssignPlanes(m == MISSION_ATTACK ? PLANE_BOMBER : PLANE_TRANSPORTER, count);
    SetTarget(x, y);
    Launch();
}
