/*
 * Steps the world's clocks by one frame and looks up ground height through the world's camera.
 */
#include "Graphics/World/WorldClock.h"

#include "Graphics/Camera.h"
#include "Graphics/World/GRWorld.h"

#include <cmath>

TWorldClock g_worldClock;

void TWorldClock::Advance(float seconds)
{
    const float gameStep = seconds * timeZoom;
    frameSeconds = gameStep;
    frameMs = static_cast<uint32_t>(std::lround(gameStep * 1000.0f));
    gameMs += frameMs;
    // Taken from the whole-millisecond sum, so both clocks agree: a 0.0164 s frame adds 16 ms.
    gameSeconds = static_cast<float>(gameMs) * 0.001f;
    realSeconds += seconds;
}

float GroundHeightAt(float x, float y)
{
    if (!g_pGRWorld)
        return 0.0f;
    const auto& height = g_pGRWorld->Camera().Hooks().groundHeight;
    return height ? height(x, y) : 0.0f;
}
