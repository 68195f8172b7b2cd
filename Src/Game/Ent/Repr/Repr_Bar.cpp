#include "Game/Ent/Repr/Repr_Bar.h"

float CRepr_Bar::GetTimeFraction(float firingTime, float startTime, float now)
{
    // A charge laid and firing in the same instant has no countdown to show.
    if (startTime == 0.0f || firingTime == startTime)
        return 0.0f;
    return (firingTime - now) / (firingTime - startTime);
}
