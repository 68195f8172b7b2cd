// The weather schedule of a battle (`CWeatherMgr`): dated weather states read from
// DATA/WORLD/Weather.DTB, played forward by the world's per-tick update, and the query of the
// weather in force. Each change the battle lives through writes "WEATHER_CHANGED_TO" and the
// weather's name into the world's message history; the ambient sound follows the weather in
// force (CWeatherAmbience). Owns its entries and its ambient sound. Reading is strict: a
// schedule with no entry, an entry without a date or weather, a weather name outside the five,
// a date that does not parse or an entry dated before the one above it fails Init, naming the
// file and the entry in LastError(); a saved section holding what no schedule can hold fails Load.
#pragma once

#include "Base/Date.h"
#include "Game/WeatherAmbience.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CMessageHistory;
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

// What one step of the schedule reads and writes beyond it.
struct TWeatherTick
{
    TDate date;                         // the game's date after this tick's advance
    bool effectsOn = true;              // the set-up's weather switch (WeatherEffectsOn)
    float realSeconds = 0.0f;           // the mode manager's running time, which the sound fades on
    CMessageHistory* history = nullptr; // where changes are reported; null: nowhere
};

class CWeatherMgr
{
public:
    // Reads the schedule from DATA/WORLD/Weather.DTB; 0, or 1 with the fault in LastError().
    int Init();
    // The same from DTB text standing for the file (tests, fuzzing).
    int InitFromText(std::string_view text);
    // The world's per-tick step: every entry whose date the game's date has reached comes into
    // force in turn (several in one tick when the game jumps), each writing its line into the
    // history, except on the first step, which only catches up with the battle's start; the
    // query leaves its start answer; the ambient sound follows the weather in force.
    void Update(const TWeatherTick& tick);
    // The weather in force: CLEAR when the set-up's weather effects are off, FOG before the
    // first update, else the current entry's.
    int32_t GetCurrentWeather(bool weatherEffectsOn) const;

    // The schedule's section of a saved game: marker, entry count, current index, entry count
    // again, each entry's weather and date, marker.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote in place of the schedule; 0, or 1 (the schedule kept, the stream's
    // error set) when the stream fails or holds what Init never reads: no entry, two counts that
    // differ, an index past the entries, a weather outside the five, a date outside the calendar
    // or out of order. The started flag and the sound are not saved: the first update after a
    // load starts the weather in force and its sound without writing a line.
    int Load(CSaveStream& stream);
    // The history line of a change to `weather`: the translated "WEATHER_CHANGED_TO" and the
    // translated weather name.
    static std::string ChangeLine(int32_t weather);

    int32_t EntryCount() const { return static_cast<int32_t>(m_entries.size()); }
    const TWeatherEntry& Entry(int32_t index) const { return m_entries[static_cast<size_t>(index)]; }
    // The entry in force (0 after reading).
    int32_t CurrentIndex() const { return m_current; }
    bool Started() const { return m_started != 0; }
    // A loaded game's schedule is started when the saved one's was (its section leaves that out,
    // and until the first update a schedule not started answers no weather of its own).
    void SetStarted(bool started) { m_started = started ? 1 : 0; }
    const CWeatherAmbience& Ambience() const { return m_ambience; }
    const std::string& LastError() const { return m_error; }

private:
    int Read(const std::string_view* text);
    int ReadEntry(const TDtbNode* block);

    std::vector<TWeatherEntry> m_entries;
    int32_t m_current = 0;
    uint8_t m_started = 0;
    CWeatherAmbience m_ambience;
    std::string m_error;
};
