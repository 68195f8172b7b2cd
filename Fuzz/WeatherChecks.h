// What the weather fuzz targets ask of every schedule the game accepts, read from text or from a
// saved game: at least one entry, an index among them, weathers of the five and dates in order.
#pragma once

#include "Game/WeatherMgr.h"

inline bool IsPlayableSchedule(const CWeatherMgr& weather)
{
    const int32_t count = weather.EntryCount();
    if (count < 1 || weather.CurrentIndex() < 0 || weather.CurrentIndex() >= count)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        if (weather.Entry(i).weather < WEATHER_RAIN || weather.Entry(i).weather > WEATHER_CLEAR)
            return false;
        if (i > 0 && TDate::IsBefore(weather.Entry(i).date, weather.Entry(i - 1).date))
            return false;
    }
    return true;
}
