#include "Game/Game.h"

#include "Base/Dtb.h"
#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/CarriedOrders.h"
#include "Game/DataTables.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/SaveRecordStream.h"
#include "Game/SaveStream.h"
#include "Game/VisSaveSection.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"
#include "Platform/LooseFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace
{
// The camera's record where the program draws nothing: the same 56 bytes, an eye at the origin
// looking north, so that a saved game has one layout whatever made it.
void SaveRestingCamera(CSaveStream& stream)
{
    stream.WriteMarker();
    for (float v : {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        stream.WriteF32(v);
    stream.WriteMarker();
}

void SkipCamera(CSaveStream& stream)
{
    stream.ReadMarker();
    for (int i = 0; i < 12; ++i)
        stream.ReadF32();
    stream.ReadMarker();
}

CCamera* GraphicsCamera()
{
    return g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr;
}

// The first layout whose carried-over part holds the strategic brain's memory; an earlier save
// loads with an empty one.
constexpr uint32_t kStrategicMemoryLayout = 3;
constexpr uint32_t kRoadSuppliedLayout = 4;
} // namespace

int32_t CGame::Save(const char* name)
{
    // Only a prepared battle is saved; anything less would replace a good saved game with a
    // file no load accepts.
    if (!m_speed || !m_vis || !m_gameWorld || !m_gameWorld->CanSave())
        return 1;
    CSaveStream stream;
    if (stream.OpenWrite(name, m_setup.battleText[0] ? m_setup.battleText : nullptr, m_setup.profile.localSide) != 0)
    {
        stream.Close();
        return 1;
    }
    CSaveRecordStream record(stream);
    stream.WriteMarker();
    m_speed->Save(stream);
    SaveVisSection(stream, *m_vis);
    if (CCamera* camera = GraphicsCamera())
        camera->Save(record);
    else
        SaveRestingCamera(stream);
    stream.WriteU32(m_tick);
    stream.WriteF32(m_gameTime);
    stream.WriteF32(m_lastStep);
    stream.WriteU32(m_frameRealMs);
    stream.WriteU32(m_totalRealMs);
    stream.WriteF32(m_frameRealS);
    stream.WriteF32(m_totalRealS);
    stream.WriteF32(m_lastTickRealS);
    stream.WriteU32(m_frameGameMs);
    stream.WriteF32(m_frameGameS);
    stream.WriteU32(m_totalGameMs);
    stream.WriteF32(m_totalGameS);
    m_date.Save(record);
    if (g_pNodeRegistry)
        g_pNodeRegistry->Save(record);
    else
        stream.error = 1;
    m_gameWorld->Save(stream);
    stream.WriteMarker();
    SaveCarryOver(stream);
    return stream.Close();
}

void CGame::SaveCarryOver(CSaveStream& stream) const
{
    stream.WriteMarker();
    SaveCarriedOrders(stream, g_orderSequence, m_link.QueuedTurns(), m_pendingOrders);
    m_gameWorld->dominationGrid->SaveCounts(stream);
    m_gameWorld->goals->SaveScore(stream);
    stream.WriteU8(m_gameWorld->weather->Started() ? 1 : 0);
    m_gameWorld->strategicBrain->SaveMemory(stream);
    if (m_gameWorld->roads)
        m_gameWorld->roads->SaveSupplied(stream);
    stream.WriteMarker();
    stream.WriteU32(kCarryOverTag);
    stream.WriteU32(kCarryOverVersion);
}

int32_t CGame::LoadCarryOver(CSaveStream& stream)
{
    stream.ReadMarker();
    TCarriedOrders carried;
    if (!LoadCarriedOrders(stream, carried) || m_gameWorld->dominationGrid->LoadCounts(stream) != 0 ||
        m_gameWorld->goals->LoadScore(stream) != 0)
        return 1;
    // A byte other than 0 or 1 is damage.
    const bool weatherStarted = stream.ReadPresent();
    if (stream.version >= kStrategicMemoryLayout)
        m_gameWorld->strategicBrain->LoadMemory(stream);
    if (stream.version >= kRoadSuppliedLayout && m_gameWorld->roads && m_gameWorld->roads->LoadSupplied(stream) != 0)
        return 1;
    if (stream.Failed())
        return 1;
    m_gameWorld->weather->SetStarted(weatherStarted);
    stream.ReadMarker();
    stream.ReadU32();
    stream.ReadU32();
    if (stream.Failed())
        return 1;
    g_orderSequence = carried.orderSequence;
    // The orders on their way run at the ticks they were sent for; the selection counts its
    // leader's among them as it counted them before the save.
    if (g_pMultiSelection)
    {
        for (const std::unique_ptr<TTurnOrders>& turn : carried.turns)
            for (const std::unique_ptr<TOrder>& order : turn->orders)
                g_pMultiSelection->OrderSubmitted(*order);
        for (const std::unique_ptr<TOrder>& order : carried.pending)
            g_pMultiSelection->OrderSubmitted(*order);
    }
    m_link.RequeueTurns(carried.turns);
    m_pendingOrders = std::move(carried.pending);
    return 0;
}

int32_t CheckSavedGameFile(const char* name, CSaveStream& stream, std::string& error)
{
    error.clear();
    if (stream.OpenRead(name) != 0 || stream.Failed())
    {
        error = std::string("The saved game ") + (name ? name : "") + " cannot be read";
        return 1;
    }
    // A save of an earlier version misses what this one carries over: it is refused before the
    // running battle goes.
    if (stream.tail[0] != kCarryOverTag || stream.tail[1] < kOldestSaveLayoutVersion ||
        stream.tail[1] > kCarryOverVersion)
    {
        error =
            std::string("The saved game ") + name + " was made by an earlier version of the game and cannot be loaded";
        return 1;
    }
    // Its sections are read in the layout it was written in.
    stream.version = stream.tail[1];
    // The battle file must be there and read as a DTB file before the running battle goes.
    CDtbReader reader;
    if (stream.text[0] == 0 || OpenDtbFileInDir("DATA/WORLD/", reader, stream.text, true) != 0)
    {
        error = std::string("The saved game's battle file ") + stream.text + " cannot be read";
        return 1;
    }
    return 0;
}

int32_t CGame::CheckSavedGame(const char* name, CSaveStream& stream)
{
    return CheckSavedGameFile(name, stream, m_loadError);
}

int32_t CGame::Load(const char* name)
{
    CSaveStream stream;
    if (CheckSavedGame(name, stream) != 0)
    {
        std::fprintf(stderr, "%s\n", m_loadError.c_str());
        stream.Close();
        return 1;
    }
    // The running battle goes: its visuals before the graphic world, the world with them. The
    // selection starts again empty and takes the saved one from the world's section.
    DestroyHud();
    ResetSelection(stream.side);
    m_vis.reset();
    ReleaseGraphicWorld();
    m_gameWorld.reset();
    m_pendingOrders.clear();
    m_started = 0;
    stream.ReadMarker();
    m_setup.profile.localSide = stream.side;
    std::snprintf(m_setup.battleText, sizeof m_setup.battleText, "%s", stream.text);
    std::snprintf(m_setup.dev.battleFile, sizeof m_setup.dev.battleFile, "%s", stream.text);
    int32_t result = m_aspects ? 0 : StartAspects();
    CSaveRecordStream record(stream);
    if (result == 0)
    {
        m_speed = std::make_unique<CTimeZoomCtrl>();
        result = m_speed->Load(stream, TimeZoomSetupOf(m_setup, g_dataTables));
    }
    if (result == 0)
    {
        MakeVisualization();
        result = LoadVisSection(stream, *m_vis);
    }
    if (result == 0)
        result = StartGameWorld();
    if (result == 0)
        result = StartGraphicWorld();
    if (result == 0)
    {
        if (CCamera* camera = GraphicsCamera())
            result = camera->Load(record);
        else
            SkipCamera(stream);
    }
    if (result == 0)
        result = LoadClocks(stream, record);
    if (result == 0)
        result = LoadWorld(stream, record);
    if (result == 0 && g_pMultiSelection)
        g_pMultiSelection->ResolveLoadedGroups();
    if (result == 0 && m_grWorld)
        result = m_vis->CreateVisuals(*m_grWorld);
    if (result == 0)
    {
        m_vis->ApplyStoredOptions();
        stream.ReadMarker();
        result = CreateHud();
    }
    if (result == 0)
        result = LoadCarryOver(stream);
    // The battles' markers go to the screen markers the HUD just made.
    if (result == 0)
        m_gameWorld->battleGrid->RestoreMarkers();
    if (stream.Close() != 0 && result == 0)
        result = 1;
    if (result != 0)
    {
        if (m_loadError.empty())
            m_loadError = std::string("The saved game ") + (name ? name : "") + " is damaged" +
                          (m_gameWorld && !m_gameWorld->Error().empty() ? ": " + m_gameWorld->Error() : "");
        std::fprintf(stderr, "%s\n", m_loadError.c_str());
        // Nothing half-loaded is left to run.
        Stop();
        return 1;
    }
    // The loaded world's notices, division labels and the hour's light show at once.
    m_gameWorld->CreateNotices();
    m_gameWorld->UpdateDivisionLabels();
    m_gameWorld->UpdateDayLight(m_date);
    m_started = 1;
    m_nextTickTime = 0.0f;
    return 0;
}

int32_t CGame::LoadClocks(CSaveStream& stream, CSaveRecordStream& record)
{
    m_tick = stream.ReadU32();
    m_gameTime = stream.ReadF32();
    m_lastStep = stream.ReadF32();
    m_frameRealMs = stream.ReadU32();
    m_totalRealMs = stream.ReadU32();
    m_frameRealS = stream.ReadF32();
    m_totalRealS = stream.ReadF32();
    m_lastTickRealS = stream.ReadF32();
    m_frameGameMs = stream.ReadU32();
    m_frameGameS = stream.ReadF32();
    m_totalGameMs = stream.ReadU32();
    m_totalGameS = stream.ReadF32();
    // The local session starts again from the loaded tick.
    m_link.RestartLocal();
    return m_date.Load(record) != 0 || stream.Failed() ? 1 : 0;
}

int32_t CGame::LoadWorld(CSaveStream& stream, CSaveRecordStream& record)
{
    if (!g_pNodeRegistry || g_pNodeRegistry->Load(record) != 0)
        return 1;
    // The world's rules read the clock of the tick the game was saved after.
    m_gameWorld->tick = m_tick;
    m_gameWorld->gameTime = m_gameTime;
    m_gameWorld->gameStep = m_lastStep;
    m_gameWorld->date = m_date;
    const int32_t result = m_gameWorld->Load(stream);
    g_pNodeRegistry->SettleLoaded();
    return result;
}

std::string FormatSavedGameRow(const TSavedGameRow& row)
{
    char text[512];
    std::snprintf(text, sizeof text, "%4d-%2d-%2d  %2d:%2d:%2d  (%s %s)  %s", row.year, row.month, row.day, row.hour,
                  row.minute, row.second, row.battle.c_str(), row.side.c_str(), row.name.c_str());
    return text;
}

namespace
{
// The text before the first ".".
std::string UpToDot(const std::string& text)
{
    return text.substr(0, text.find('.'));
}

// A side's name as the player reads it.
std::string SideText(int32_t side)
{
    if (side < 0 || side >= 3)
        return "<INVALID>";
    const char* name = g_SideNames.Name(side);
    const char* translated = TranslateString(MakeNameKey(name), nullptr);
    return translated ? translated : name;
}
} // namespace

void ListSavedGames(std::vector<std::string>& rows, std::vector<std::string>* files)
{
    namespace fs = std::filesystem;
    rows.clear();
    if (files)
        files->clear();
    struct TFound
    {
        std::string file;
        std::chrono::sys_seconds written; // whole seconds, as the row shows them
    };
    std::vector<TFound> found;
    std::error_code ec;
    const fs::path folder = Platform::ResolveLoosePath("SAVED_GAMES");
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    {
        std::string file = it->path().filename().string();
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".DAT") != 0 || !it->is_regular_file(ec))
            continue;
        // A file whose time cannot be read counts as the oldest, written at the clock's start.
        std::error_code timeError;
        const fs::file_time_type written = it->last_write_time(timeError);
        std::chrono::sys_seconds when{};
        if (!timeError)
            when = std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(written));
        found.push_back({std::move(file), when});
    }
    // The order of the folder's search differs between systems and folders: the rows stand by
    // their time, as the rows show it, and games written in one second by name.
    std::sort(found.begin(), found.end(),
              [](const TFound& a, const TFound& b)
              { return a.written != b.written ? a.written > b.written : a.file < b.file; });
    for (const TFound& entry : found)
    {
        TSavedGameRow row;
        const std::time_t seconds = std::chrono::system_clock::to_time_t(entry.written);
        std::tm calendar{};
        gmtime_r(&seconds, &calendar);
        row.year = calendar.tm_year + 1900;
        row.month = calendar.tm_mon + 1;
        row.day = calendar.tm_mday;
        row.hour = calendar.tm_hour;
        row.minute = calendar.tm_min;
        row.second = calendar.tm_sec;
        CSaveStream stream;
        // A file that cannot be read still gets its row, without a battle and with no side.
        if (stream.OpenRead(entry.file.c_str()) == 0 && !stream.Failed())
        {
            row.battle = UpToDot(stream.text);
            row.side = SideText(stream.side);
        }
        else
            row.side = SideText(-1);
        stream.Close();
        row.name = UpToDot(entry.file);
        rows.push_back(FormatSavedGameRow(row));
        if (files)
            files->push_back(entry.file);
    }
}
