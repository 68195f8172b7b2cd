#include "Game/WeatherMgr.h"

#include "Base/Dtb.h"
#include "Base/NameTables.h"
#include "Base/StringTables.h"
#include "Game/MessageHistory.h"
#include "Game/SaveRecordStream.h"
#include "Game/WorldDtb.h"
#include "Graphics/Shader.h"

namespace
{
bool IsWeather(int32_t weather)
{
    return weather >= WEATHER_RAIN && weather <= WEATHER_CLEAR;
}

// The translated text of a key, or the key without a translation.
const char* Translated(const char* key)
{
    const char* text = TranslateString(MakeNameKey(key), nullptr);
    return text ? text : key;
}

// A saved date a schedule's TIME can give: a month of the calendar and a day of 1 to 31.
bool IsScheduleDate(const TDate& date)
{
    return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31;
}
} // namespace

int CWeatherMgr::Init()
{
    return Read(nullptr);
}

int CWeatherMgr::InitFromText(std::string_view text)
{
    return Read(&text);
}

int CWeatherMgr::Read(const std::string_view* text)
{
    m_entries.clear();
    m_current = 0;
    m_started = 0;
    m_error.clear();
    m_ambience.Stop();
    m_ambience.LookUpSounds();
    CDtbReader reader;
    if (LoadWorldDtb(reader, kWeatherPath, text, false, m_error) != 0)
        return 1;
    const TDtbNode* root = reader.Root();
    if (root->kind != DTB_BLOCK)
        return WorldDtbFault(m_error, kWeatherPath, root, "the entries must stand in a block [ ]");
    // The query and the world need an entry in force from the first tick on.
    if (root->childCount == 0)
        return WorldDtbFault(m_error, kWeatherPath, root, "the schedule holds no entry");
    for (uint32_t i = 0; i < root->childCount; ++i)
        if (ReadEntry(root->Child(i)) != 0)
            return 1;
    return 0;
}

int CWeatherMgr::ReadEntry(const TDtbNode* block)
{
    TWeatherEntry entry;
    if (!ReadWorldDtbEntryDate(block, "TIME", "each entry must be a block { .TIME .WEATHER }", kWeatherPath, entry.date,
                               m_error))
        return 1;
    int32_t failed = 0;
    const TDtbReadCtx ctx{"WeatherMgr.cpp", "CWeatherMgr::Init", "", &failed};
    const TDtbNode* node = FindDtbChild(block, "WEATHER", nullptr, false);
    const char* name = node ? GetDtbString(node, &ctx) : nullptr;
    if (!name || failed)
        return WorldDtbFault(m_error, kWeatherPath, node ? node : block, "an entry without a WEATHER name");
    entry.weather = WeatherFromName(name);
    if (!IsWeather(entry.weather))
        return WorldDtbFault(m_error, kWeatherPath, node,
                             std::string("unknown WEATHER \"") + name + "\" (RAIN, SNOW, FOG, CLOUDY or CLEAR)");
    // The schedule plays forward: an entry dated before the one above it would come late.
    if (!m_entries.empty() && TDate::IsBefore(entry.date, m_entries.back().date))
        return WorldDtbFault(m_error, kWeatherPath, block, "an entry dated before the entry above it");
    m_entries.push_back(entry);
    return 0;
}

void CWeatherMgr::Update(const TWeatherTick& tick)
{
    while (m_current + 1 < EntryCount() && !TDate::IsBefore(tick.date, Entry(m_current + 1).date))
    {
        ++m_current;
        // The first step only brings the schedule up to the battle's start: the changes before it
        // are no news to the player.
        if (m_started && tick.history)
            tick.history->Add(ChangeLine(Entry(m_current).weather).c_str(), Entry(m_current).date,
                              static_cast<uint32_t>(tick.realSeconds * 1000.0f));
    }
    m_started = 1;
    m_ambience.Update(GetCurrentWeather(tick.effectsOn), tick.realSeconds);
}

std::string CWeatherMgr::ChangeLine(int32_t weather)
{
    const char* name = IsWeather(weather) ? g_NameTables.ambientWeather[weather].weather : "";
    return std::string(Translated("WEATHER_CHANGED_TO")) + " " + Translated(name);
}

int32_t CWeatherMgr::GetCurrentWeather(bool weatherEffectsOn) const
{
    const int32_t scheduled = m_entries.empty() ? WEATHER_CLEAR : Entry(m_current).weather;
    return ChooseWeatherIndex(weatherEffectsOn, m_started != 0, scheduled);
}

void CWeatherMgr::Save(CSaveStream& stream) const
{
    CSaveRecordStream record(stream);
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(m_entries.size()));
    stream.WriteU32(static_cast<uint32_t>(m_current));
    stream.WriteU32(static_cast<uint32_t>(m_entries.size()));
    for (const TWeatherEntry& entry : m_entries)
    {
        stream.WriteU32(static_cast<uint32_t>(entry.weather));
        entry.date.Save(record);
    }
    stream.WriteMarker();
}

int CWeatherMgr::Load(CSaveStream& stream)
{
    // An entry is a u32 weather and a 36-byte date.
    constexpr uint32_t kEntryBytes = 40;
    CSaveRecordStream record(stream);
    stream.ReadMarker();
    const uint32_t written = stream.ReadU32();
    const uint32_t current = stream.ReadU32();
    const uint32_t count = stream.ReadCount(kEntryBytes);
    // Init never keeps an empty schedule, and both counts are the one entry count.
    if (count == 0 || written != count || current >= count)
        stream.error = 1;
    std::vector<TWeatherEntry> entries(stream.Failed() ? 0 : count);
    for (size_t i = 0; i < entries.size() && !stream.Failed(); ++i)
    {
        TWeatherEntry& entry = entries[i];
        entry.weather = static_cast<int32_t>(stream.ReadU32());
        if (entry.date.Load(record) != 0 || !IsWeather(entry.weather) || !IsScheduleDate(entry.date) ||
            (i > 0 && TDate::IsBefore(entry.date, entries[i - 1].date)))
            stream.error = 1;
    }
    stream.ReadMarker();
    if (stream.Failed())
    {
        stream.error = 1;
        return 1;
    }
    m_entries = std::move(entries);
    m_current = static_cast<int32_t>(current);
    m_started = 0;
    m_ambience.Stop();
    m_ambience.LookUpSounds();
    return 0;
}
