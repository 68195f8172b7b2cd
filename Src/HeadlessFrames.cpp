/*
 * Runs a clock from the count of begun frames instead of elapsed time, and tells which frames are
 * drawn. The rate has to be set before the clock is first read, because the clock is built once
 * and kept.
 */
#include "HeadlessFrames.h"

#include "Input/InputScriptRunner.h"

#include <chrono>
#include <thread>

namespace
{
uint64_t g_framesBegun = 0;
uint64_t g_framesPerSecond = kHeadlessFramesPerSecond;

uint64_t ReadFramesBegun()
{
    return g_framesBegun;
}

THiResClock MakeHeadlessClock()
{
    THiResClock clock;
    clock.readCounter = ReadFramesBegun;
    std::string unused;
    CheckHiResCounter(clock, g_framesPerSecond, unused);
    return clock;
}
} // namespace

void SetHeadlessFramesPerSecond(uint64_t perSecond)
{
    if (perSecond != 0)
        g_framesPerSecond = perSecond;
}

const THiResClock& HeadlessFrameClock()
{
    static const THiResClock clock = MakeHeadlessClock();
    return clock;
}

void BeginHeadlessFrame(bool online)
{
    static double lastBegun = 0.0;
    const double now = GetTimeSeconds();
    const double frameSeconds = 1.0 / static_cast<double>(g_framesPerSecond);
    if (online && now - lastBegun < frameSeconds)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(frameSeconds - (now - lastBegun)));
        // Moving on by exactly one frame, not to the present time, makes up for oversleeping: a
        // late wake-up shortens the next wait.
        lastBegun += frameSeconds;
    }
    else
        lastBegun = now;
    ++g_framesBegun;
}

bool HeadlessFramePictured(uint32_t frame, bool quitAsked, uint32_t quitAfterFrames, bool lastFramePictured,
                           const CInputScriptRunner* script)
{
    // A quitAfterFrames of 0 means no frame limit.
    if (lastFramePictured && (quitAsked || (quitAfterFrames != 0 && frame >= quitAfterFrames)))
        return true;
    return script && script->PicturesFrame(frame, lastFramePictured);
}
