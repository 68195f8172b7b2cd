// The weather schedule of a battle (`CWeatherMgr`): dated weather states read from
// DATA/WORLD/Weather.DTB, played forward by the world's per-tick update, and the query of the
// weather in force. Owns its entries. Reading is strict: a schedule with no entry, an entry
// without a date or weather, a weather name outside the five, a date that does not parse or an
// entry dated before the one above it fails Init, naming the file and the entry in LastError().
#pragma once

#include "Base/Date.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CSaveStream;
struct TDtbNode;

enum EWeather : int32_t
{
    WEATHER_RAIN = 0,
    WEATHER_SNOW = 1,
    WEATHER_FOG = 2,
    WEATHER_CLOUDY = 3,
    WEATHER_CLEAR = 4,
    WEATHER_NONE = 6, // a name that matches none of the five
};

inline constexpr const char* kWeatherPath = "DATA/WORLD/Weather.DTB";

// One dated weather state of the schedule.
struct TWeatherEntry
{
    int32_t weather = WEATHER_NONE;
    TDate date;
};

class CWeatherMgr
{
public:
    // Reads the schedule from DATA/WORLD/Weather.DTB; 0, or 1 with the fault in LastError().
    int Init();
    // The same from DTB text standing for the file (tests, fuzzing).
    int InitFromText(std::string_view text);
    // The world's per-tick step: every entry whose date the game's date has reached comes into
    // force in turn (several in one tick when the game jumps); the query leaves its start answer.
    void Update(const TDate& now);
    // The weather in force: CLEAR when the set-up's weather effects are off, FOG before the
    // first update, else the current entry's.
    int32_t GetCurrentWeather(bool weatherEffectsOn) const;

    // The schedule's section of a saved game: marker, entry count, current index, entry count
    // again, each entry's weather and date, marker.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote in place of the schedule; 0, or 1 (the schedule kept, the stream's
    // error set) when the stream fails or holds a weather, count or index no schedule can have.
    // The started flag is not saved: the first update after a load starts the weather in force.
    int Load(CSaveStream& stream);

    int32_t EntryCount() const { return static_cast<int32_t>(m_entries.size()); }
    const TWeatherEntry& Entry(int32_t index) const { return m_entries[static_cast<size_t>(index)]; }
    // The entry in force (0 after reading).
    int32_t CurrentIndex() const { return m_current; }
    bool Started() const { return m_started != 0; }
    const std::string& LastError() const { return m_error; }

private:
    int Read(const std::string_view* text);
    int ReadEntry(const TDtbNode* block);

    std::vector<TWeatherEntry> m_entries;
    int32_t m_current = 0;
    uint8_t m_started = 0;
    std::string m_error;
};
