// The countdown bar over a bridge or bunker with a demolition charge laid (`CRepr_Bar`): the
// share of the countdown still to run, read every frame by the bar. Pure arithmetic on the times
// it is handed; it owns nothing and never fails.
#pragma once

class CRepr_Bar
{
public:
    // (firing time - now) / (firing time - start time); 0 when no countdown was started (start
    // time 0) or the two times coincide.
    static float GetTimeFraction(float firingTime, float startTime, float now);
};
