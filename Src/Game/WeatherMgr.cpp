#include "Game/WeatherMgr.h"

#include "Base/Dtb.h"
#include "Base/NameTables.h"
#include "Game/SaveRecordStream.h"
#include "Game/WorldDtb.h"
#include "Graphics/Shader.h"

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
    if (entry.weather == WEATHER_NONE)
        return WorldDtbFault(m_error, kWeatherPath, node,
                             std::string("unknown WEATHER \"") + name + "\" (RAIN, SNOW, FOG, CLOUDY or CLEAR)");
    // The schedule plays forward: an entry dated before the one above it would come late.
    if (!m_entries.empty() && TDate::IsBefore(entry.date, m_entries.back().date))
        return WorldDtbFault(m_error, kWeatherPath, block, "an entry dated before the entry above it");
    m_entries.push_back(entry);
    return 0;
}

void CWeatherMgr::Update(const TDate& now)
{
    while (m_current + 1 < EntryCount() && !TDate::IsBefore(now, Entry(m_current + 1).date))
        ++m_current;
    m_started = 1;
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
    stream.ReadU32();
    const auto current = static_cast<int32_t>(stream.ReadU32());
    const uint32_t count = stream.ReadCount(kEntryBytes);
    std::vector<TWeatherEntry> entries(count);
    for (TWeatherEntry& entry : entries)
    {
        entry.weather = static_cast<int32_t>(stream.ReadU32());
        const bool known =
            (entry.weather >= WEATHER_RAIN && entry.weather <= WEATHER_CLEAR) || entry.weather == WEATHER_NONE;
        if (entry.date.Load(record) != 0 || !known)
            stream.error = 1;
        if (stream.Failed())
            return 1;
    }
    stream.ReadMarker();
    if (current < 0 || (count > 0 && current >= static_cast<int32_t>(count)))
        stream.error = 1;
    if (stream.Failed())
        return 1;
    m_entries = std::move(entries);
    m_current = current;
    m_started = 0;
    return 0;
}
