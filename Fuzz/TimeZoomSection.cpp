// Fuzzes the game speed control's saved-game section: any bytes as the saved game (its header,
// then the section), loaded against the shipped speeds. A section it refuses sets the stream's
// error and leaves the control as constructed; one it takes holds a known mode, speeds above 0,
// indices within the list and a notice timer within its span, and runs a minute of steps, orders
// and a break with the factor staying a speed and its text terminated.
#include "../Tests/Game/ShippedSpeeds.h"
#include "Game/Order.h"
#include "Game/SaveStream.h"
#include "Game/TimeZoomCtrl.h"
#include "SavedGameInput.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
bool Speed(float factor)
{
    return std::isfinite(factor) && factor > 0.0f;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSaveStream in;
    if (!OpenSavedGameInput("timezoom", data, size, in))
        return 0;
    const TTimeZoomSetup setup = ShippedSpeeds(SPEED_AUTO);
    CTimeZoomCtrl ctrl(5);
    const bool failedBefore = in.Failed();
    if (ctrl.Load(in, setup) != 0)
    {
        if (!in.Failed() || ctrl.Mode() != SPEED_UNSET || ctrl.BreaksLeft() != 5 || ctrl.HasNotice())
            __builtin_trap();
        return 0;
    }
    if (failedBefore)
        __builtin_trap();
    const int32_t count = static_cast<int32_t>(setup.manualValues.size());
    if (ctrl.Mode() < SPEED_FIXED || ctrl.Mode() > SPEED_AUTO || !Speed(ctrl.Factor()) ||
        !Speed(ctrl.PendingFactor()) || ctrl.ManualIndex() < 0 || ctrl.ManualIndex() >= count ||
        ctrl.BreaksLeft() < 0 || ctrl.NoticeTimer() < 0 || ctrl.NoticeTimer() > CTimeZoomCtrl::kNoticeMs)
        __builtin_trap();
    float now = ctrl.BreakEnd();
    for (int tick = 0; tick < 1200; ++tick)
    {
        ctrl.Step(now, 50);
        if (!Speed(ctrl.Factor()) || std::memchr(ctrl.FactorText(), 0, 10) == nullptr)
            __builtin_trap();
        now += ctrl.Factor() * 0.05f;
        if (tick % 100 == 0)
            ctrl.ChangeZoom(static_cast<uint32_t>(tick / 100 % 4));
        if (tick == 300)
            ctrl.SetAutoLevel(tick / 300, now);
        if (tick == 600)
            ctrl.StartBreak(now, true);
    }
    return 0;
}
