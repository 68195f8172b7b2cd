// Weather schedules of any text: read or refused with a message naming the file, never an
// accepted schedule without an entry, with a weather outside the five or out of date order,
// and the query always one of the five whatever the ticks bring.
#include "Game/WeatherMgr.h"
#include "WeatherChecks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CWeatherMgr weather;
    const int result = weather.InitFromText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (result != 0)
    {
        if (weather.LastError().rfind(kWeatherPath, 0) != 0)
            __builtin_trap();
        return 0;
    }
    if (!IsPlayableSchedule(weather))
        __builtin_trap();
    weather.Update({weather.Entry(weather.EntryCount() / 2).date});
    const int32_t now = weather.GetCurrentWeather(true);
    if (now < WEATHER_RAIN || now > WEATHER_CLEAR || weather.CurrentIndex() < weather.EntryCount() / 2)
        __builtin_trap();
    return 0;
}
