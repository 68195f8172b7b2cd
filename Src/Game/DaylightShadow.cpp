/*
 * Scales kDaylightShadowStrength by where the ambient level lies between the hourly row's
 * extremes: with levels 0.2 to 1.0, an ambient of 0.6 gives half of it.
 */
#include "Game/DaylightShadow.h"

#include "Graphics/World/GRWorld.h"

#include <algorithm>

float DaylightShadowStrength(float ambient, const float hourly[24])
{
    const auto [darkest, brightest] = std::minmax_element(hourly, hourly + 24);
    const float span = *brightest - *darkest;
    // Written as a negation so that a NaN span is caught along with a flat row, which would divide
    // by zero below.
    if (!(span > 0.0f))
        return kDaylightShadowStrength;
    return kDaylightShadowStrength * std::clamp((ambient - *darkest) / span, 0.0f, 1.0f);
}
