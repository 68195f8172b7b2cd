#include "Graphics/World/GWAWeather.h"

#include "Graphics/Visual/Visual.h"

int CGWA_Weather::Init()
{
    return JoinPasses({PASS_WEATHER});
}
