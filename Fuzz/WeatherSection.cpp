// Fuzzes the weather schedule's saved section: any bytes as the saved game (its header, then the
// section) read into a schedule read beforehand. A refused section changes nothing and sets the
// stream's error; an accepted one holds at least one entry, an index among them, weathers of the
// five and dates in order, and plays forward from its index.
#include "Game/SaveStream.h"
#include "Game/WeatherMgr.h"
#include "SavedGameInput.h"
#include "WeatherChecks.h"

#include <cstdint>

namespace
{
constexpr const char* kSchedule = R"([
    .E { .TIME "1944/12/15 - 05:00" .WEATHER FOG }
    .E { .TIME "1944/12/16 - 11:00" .WEATHER SNOW }
])";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSaveStream in;
    if (!OpenSavedGameInput("weather", data, size, in))
        return 0;
    CWeatherMgr weather;
    if (weather.InitFromText(kSchedule) != 0)
        __builtin_trap();
    if (weather.Load(in) != 0)
    {
        if (!in.Failed() || weather.EntryCount() != 2 || weather.CurrentIndex() != 0 ||
            weather.Entry(1).weather != WEATHER_SNOW)
            __builtin_trap();
        return 0;
    }
    if (!IsPlayableSchedule(weather))
        __builtin_trap();
    // A date no entry comes after: the schedule plays to its last entry.
    TDate last;
    last.year = last.month = last.day = last.hour = last.minute = last.second = UINT32_MAX;
    weather.Update({last});
    const int32_t count = weather.EntryCount();
    if (weather.CurrentIndex() != count - 1 || weather.GetCurrentWeather(true) != weather.Entry(count - 1).weather)
        __builtin_trap();
    return 0;
}
