/*
 * Holds a battle while it is edited: its header data, its places and its tree of units. NewBattle
 * fills it with defaults; Load takes the header from the set-up's reader, the places from the
 * roads file and then the units from the battle file itself. Saving runs the checks, then the
 * backup, then the write, and reports the outcome. m_units owns the units, while parent, children
 * and selection are plain pointers into it that must be cleared when a unit goes.
 */
#include "Modes/BattleDocument.h"

#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Base/LittleEndian.h"
#include "Base/NameKey.h"
#include "Base/Setup.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Interface/MsgPanel.h"
#include "Modes/BattleList.h"
#include "Modes/BattleWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace
{
constexpr const char* kWorldFolder = "DATA/WORLD/";
constexpr const char* kScriptFolder = "DATA/SCRIPTS/ENTS/";
// The roads file's head (stamp and node count) before its node records.
constexpr size_t kRoadsHeadBytes = 8;
// The limit is 2 to the 28th, or 268,435,456 bytes, tested before a buffer of the file's size is
// allocated.
constexpr uint64_t kMaxBackupBytes = uint64_t{1} << 28;

// The battles that come with the game: a saved battle never takes one of their names.
constexpr const char* kOfficialBattles[] = {
    "01_FirstLight.BAT",      "02_TheCrossroads.bat",  "03_TheCorridor.bat",   "04_SpearheadNorth.bat",
    "05_TheBattle.bat",       "06_NorthernThrust.bat", "07_CentralThrust.bat", "08_SouthernThrust.bat",
    "09_TheRiverLine.bat",    "10_WinterStorm.bat",    "11_TheSalient.bat",    "12_Counterattack.bat",
    "13_AlternativePlan.bat", "14_DriveToThePort.bat",
};

TDate MakeDate(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute)
{
    TDate date;
    date.year = year;
    date.month = month;
    date.day = day;
    date.hour = hour;
    date.minute = minute;
    TDate set;
    set.Set(date);
    return set;
}

// Null covers both a missing keyword and an entry that is not a single value, so callers keep
// their default in either case. They use or copy the text before closing the reader it came from.
const char* OptText(const TDtbNode* block, const char* keyword, const TDtbReadCtx& ctx)
{
    const TDtbNode* node = FindDtbChild(block, keyword, &ctx, false);
    return node && node->kind == DTB_VALUE ? GetDtbString(node, &ctx) : nullptr;
}

bool HasFolderPart(std::string_view name)
{
    return name.find_first_of("/\\") != std::string_view::npos;
}
} // namespace

float SnapToTenth(float value)
{
    // The rounding runs in double and goes to the nearest tenth, halves away from zero: 12.34
    // becomes 12.3 and -0.25 becomes -0.3.
    return static_cast<float>(std::round(static_cast<double>(value) * 10.0) / 10.0);
}

// Double quotes are removed wherever they stand and nothing else changes, so a name typed as 2nd
// "Iron" Div is kept as 2nd Iron Div.
std::string DropQuotes(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text)
        if (c != '"')
            kept += c;
    return kept;
}

float TEditorUnit::AngleInDegrees() const
{
    // The exact comparison is intended. While the radians are still the product of the stored
    // degrees, those degrees are returned as they were read, so 90 does not drift through two
    // conversions. Once the angle has been changed on its own, the degrees are derived from it.
    return angle == angleDegrees * kRadiansPerDegree ? angleDegrees : angle * kDegreesPerRadian;
}

void TEditorUnit::SetName(std::string_view text)
{
    name = DropQuotes(text);
}

void TEditorUnit::SetShortName(std::string_view text)
{
    shortName = DropQuotes(text);
}

void TEditorUnit::SetOfficer(std::string_view text)
{
    officer = DropQuotes(text);
}

void ListBattleFiles(std::vector<std::string>& files)
{
    files.clear();
    ListBattleFileNames(files);
}

bool IsOfficialBattleName(std::string_view fileName)
{
    // Case is ignored, so 01_firstlight.bat is held to be an official name too.
    for (const char* official : kOfficialBattles)
        if (CompareFoldingCase(std::string(fileName), official) == 0)
            return true;
    return false;
}

CBattleDocument::CBattleDocument()
{
    NewBattle(TRectF{});
}

// Resets the battle to defaults over `area`. The file name and the places and scripts already read
// are kept, as neither this method nor ClearUnits touches them.
void CBattleDocument::NewBattle(const TRectF& area)
{
    ClearUnits();
    m_cities.clear();
    m_battle = TBattleInfo{};
    m_battle.name = "New map";
    m_battle.author = "Anonymous";
    m_battle.size = 1;
    m_battle.online = 1;
    m_battle.introText = "No comment";
    m_battle.roadsFile = "Roads.DAT";
    m_battle.offensiveSide = SIDE_AXIS;
    m_battle.objectivePoints = 0.0f;
    m_battle.offensivePoints = 200.0f;
    m_battle.defensivePoints = -200.0f;
    m_start = MakeDate(1944, 1, 1, 0, 0);
    m_end = MakeDate(1945, 12, 31, 23, 59);
    m_battle.timeStart = BattleDateText(m_start);
    m_battle.endDate = BattleDateText(m_end);
    m_mapRect = area;
    m_battle.playingArea = area;
    m_battle.playingAreaPresent = 1;
    // Each deployment zone starts as the whole area, its corners in order round the edge: an area
    // at (0, 0) of 10 by 20 gives (0, 0), (10, 0), (10, 20), (0, 20).
    for (TDeployPolygon& zone : m_battle.deployZones)
        zone.points = {
            {area.x, area.y}, {area.x + area.w, area.y}, {area.x + area.w, area.y + area.h}, {area.x, area.y + area.h}};
    m_backupMade = 0;
    m_changed = 0;
}

void CBattleDocument::ClearUnits()
{
    // The selection points into m_units, so it is dropped before the units are destroyed.
    // Numbering restarts at 0 with the list.
    m_selected = nullptr;
    m_units.clear();
    m_unitCounter = 0;
    for (auto& row : m_battalions)
        for (int32_t& count : row)
            count = 0;
}

int32_t CBattleDocument::BattalionCount(int32_t country, int32_t arm) const
{
    if (country < 0 || country >= kCountryCount || arm < 0 || arm >= kArmCount)
        return 0;
    return m_battalions[country][arm];
}

void CBattleDocument::SetFileName(std::string_view name)
{
    m_fileName = std::string(name);
    // The extension is added only when the name has no dot at all: ALPHA becomes ALPHA.BAT, while
    // ALPHA.1 stays as typed.
    if (!m_fileName.empty() && m_fileName.find('.') == std::string::npos)
        m_fileName += ".BAT";
}

void CBattleDocument::SetBattleName(std::string_view text)
{
    m_battle.name = DropQuotes(text);
}

void CBattleDocument::SetAuthor(std::string_view text)
{
    m_battle.author = DropQuotes(text);
}

void CBattleDocument::SetIntroText(std::string_view text)
{
    m_battle.introText = DropQuotes(text);
}

void CBattleDocument::SetRoadsFile(std::string_view text)
{
    m_battle.roadsFile = DropQuotes(text);
}

// Makes an empty unit, links it under `parent` and gives ownership to m_units. Units live on the
// heap, so the returned reference and the tree's pointers stay valid while the list grows. Numbers
// come from a running counter and are not handed out again after a deletion.
TEditorUnit& CBattleDocument::AddUnit(TEditorUnit* parent)
{
    auto unit = std::make_unique<TEditorUnit>();
    unit->number = m_unitCounter++;
    unit->parent = parent;
    unit->topLevel = parent ? 0 : 1;
    if (parent)
        parent->children.push_back(unit.get());
    m_units.push_back(std::move(unit));
    return *m_units.back();
}

void CBattleDocument::CountBattalion(const TEditorUnit& unit)
{
    // The bounds guard the table's indices: a battalion whose script gave no country or arm has -1
    // there and is not counted.
    if (unit.kind == ENT_BATTALION && unit.country >= 0 && unit.country < kCountryCount && unit.arm >= 0 &&
        unit.arm < kArmCount)
        ++m_battalions[unit.country][unit.arm];
}

void CBattleDocument::DeleteUnit(TEditorUnit* unit)
{
    if (!unit)
        return;
    // Children go first, and each call takes its unit out of this list, which is what ends the
    // loop. Going from the back also avoids changing the order of those still waiting.
    while (!unit->children.empty())
        DeleteUnit(unit->children.back());
    // Works on the owning list and on plain child pointers alike. The gap is filled with the last
    // entry, so order is not kept: taking B out of A, B, C, D leaves A, D, C.
    auto takeOut = [](auto& list, const TEditorUnit* gone)
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (&*list[i] == gone)
            {
                if (i + 1 != list.size())
                    list[i] = std::move(list.back());
                list.pop_back();
                return;
            }
    };
    if (unit->parent)
        takeOut(unit->parent->children, unit);
    if (m_selected == unit)
        m_selected = nullptr;
    // Taking the unit out of the owning list destroys it, so this must come last; `unit` and any
    // other pointer to it are invalid afterwards.
    takeOut(m_units, unit);
}

// Shows the message when there is a panel and returns the same keys, so a caller without a panel
// still learns the outcome. A null second key becomes an empty text in the result.
TBattleDocResult CBattleDocument::Report(bool failed, const char* key1, const char* key2)
{
    if (g_pMsgPanel)
    {
        if (key2)
            g_pMsgPanel->ShowTwoLines(key1, key2, MSGPANEL_INFORMATION, CMsgPanel::kFont);
        else
            g_pMsgPanel->Show(CMsgPanel::kFont, key1, MSGPANEL_INFORMATION);
    }
    return TBattleDocResult{failed, key1, key2 ? key2 : ""};
}

// Returns the first reason not to save, or a default result when there is none. It runs before
// anything is written. For a division or regiment without children it also selects that unit, so
// that the user sees which one is meant.
TBattleDocResult CBattleDocument::Refusal()
{
    // A name with a folder part would save outside the battles' folder, and one too long for
    // the path would save under a cut name: neither is a battle-file name.
    if (m_fileName.empty() || HasFolderPart(m_fileName) || m_fileName.size() > kMaxBattleFileName)
        return Report(true, "MSGWIN_SAVE_NO_NAME");
    if (m_battle.name.empty())
        return Report(true, "MSGWIN_SAVE_NO_BATTLE_NAME");
    for (const auto& unit : m_units)
        if ((unit->kind == ENT_DIVISION || unit->kind == ENT_REGIMENT) && unit->children.empty())
        {
            m_selected = unit.get();
            return Report(true, "MSGWIN_SAVE_BATTLE_ERR_1", "MSGWIN_SAVE_BATTLE_ERR_3");
        }
    if (IsOfficialBattleName(m_fileName))
        return Report(true, "MSGWIN_SAVE_ERROR_OFFICIALNAME");
    return {};
}

void CBattleDocument::MakeBackup()
{
    if (m_backupMade)
        return;
    // The flag is set before the attempt, so there is one try per loaded or new battle. Later
    // saves therefore cannot replace the backup with a version this session has already written.
    m_backupMade = 1;
    TDataFile old;
    old.usePack = 0;
    if (OpenDataFile(JoinDataPath(kWorldFolder, m_fileName).c_str(), old) != 0)
        return;
    // A battle file is small; a size past the limit is no file's (a folder of that name).
    const uint64_t size = GetDataFileSize(old);
    if (size > kMaxBackupBytes)
    {
        CloseDataFile(old);
        return;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    const bool read = bytes.empty() || ReadDataFile(old, bytes.size(), bytes.data()) == 0;
    CloseDataFile(old);
    if (!read)
        return;
    TDataFile backup;
    // The suffix follows the full name, so ALPHA.BAT is copied to ALPHA.BAT.BAK. A failure here is
    // not reported and does not stop the save.
    if (OpenDataFileForWriteInDir(kWorldFolder, backup, m_fileName + ".BAK") == 0 && !bytes.empty())
        WriteDataFile(backup, bytes.size(), bytes.data());
    CloseDataFile(backup);
}

TBattleDocResult CBattleDocument::SaveBattleFile()
{
    if (TBattleDocResult refused = Refusal(); refused.failed)
        return refused;
    // The copy must be taken before the same file is opened for writing below.
    MakeBackup();

    TDataFile file;
    if (OpenDataFileForWriteInDir(kWorldFolder, file, m_fileName) != 0)
        return Report(true, "MSGWIN_SAVE_BATTLE_ERR_1", "MSGWIN_SAVE_BATTLE_ERR_2");

    // While editing, the dates and the area live in m_start, m_end and m_mapRect. They are copied
    // into m_battle only now, so a value put straight into these m_battle fields is overwritten.
    m_battle.timeStart = BattleDateText(m_start);
    m_battle.endDate = BattleDateText(m_end);
    m_battle.playingArea = m_mapRect;
    m_battle.playingAreaPresent = 1;
    m_battle.online = 1;
    if (m_battle.roadsFile.empty())
        m_battle.roadsFile = "Roads.DAT";

    std::string text;
    WriteBattleText(*this, text);
    WriteDataFile(file, text.size(), text.data());
    // The bytes are pushed out before the check, so a full disk is told here and not lost at close.
    if (file.loose && (std::fflush(file.loose) != 0 || std::ferror(file.loose)))
        file.error = 1;
    // The error is noted before the file is closed. On failure m_changed is left alone, so unsaved
    // edits still count as unsaved.
    const bool failed = file.error != 0;
    CloseDataFile(file);
    if (failed)
        return Report(true, "MSGWIN_SAVE_BATTLE_ERR_1", "MSGWIN_SAVE_BATTLE_ERR_2");
    m_changed = 0;
    return Report(false, "MSGWIN_SAVE_BATTLE");
}

// Replaces the document with a battle from disk. If the set-up cannot read the file, this returns
// before anything is cleared and the open battle stays. A fault among the units is also reported,
// but by then the new battle is in place with the units that could be read.
TBattleDocResult CBattleDocument::Load(CSetup& setup, const std::string& fileName)
{
    if (setup.LeerBattleFile(fileName.c_str()) != 0)
    {
        TBattleDocResult result = Report(true, "MSGWIN_LOAD_BATTLE_ERR");
        result.described = false;
        return result;
    }
    ClearUnits();
    m_battle = setup.battle;
    // Deployments and sections are not carried in the editor's copy; the units are built from the
    // file by InitUnits instead.
    m_battle.deployments.clear();
    m_battle.contents = TBattleSections{};
    if (m_battle.roadsFile.empty())
        m_battle.roadsFile = "Roads.DAT";
    SetFileName(fileName);
    m_start.Parse(m_battle.timeStart.c_str());
    m_end.Parse(m_battle.endDate.c_str());
    m_mapRect = m_battle.playingArea;
    m_backupMade = 0;
    m_changed = 0;

    // Taken from the set-up, because the copy in m_battle has just been emptied. These countries
    // are applied after LoadCities and so win over those of the base cities.
    const std::vector<TCityCountry> countries = setup.battle.contents.cityCountries;
    LoadCities(m_battle.roadsFile);
    for (TEditorCity& city : m_cities)
        for (const TCityCountry& given : countries)
            if (MakeNameKey(given.name) == MakeNameKey(city.name))
                city.country = given.country;

    // Relies on SetFileName above, since InitUnits opens the file by m_fileName.
    const int32_t units = InitUnits();
    return units != 0 ? Report(true, "MSGWIN_LOAD_BATTLE_ERR") : TBattleDocResult{};
}

void CBattleDocument::LoadCities(const std::string& roadsFile)
{
    // The map's places are read once per roads file: a battle loaded on the same map takes them
    // from the last read.
    if (roadsFile != m_placesFile || m_places.empty())
        ReadPlaces(roadsFile);
    // A copy is edited, so one battle's production and countries do not leak into the places kept
    // for the next.
    m_cities = m_places;
    for (TEditorCity& city : m_cities)
        for (const TBaseCity& base : m_battle.baseCities)
            if (MakeNameKey(base.name) == MakeNameKey(city.name))
            {
                city.production = base.production;
                city.country = base.country;
            }
}

void CBattleDocument::ReadPlaces(const std::string& roadsFile)
{
    m_places.clear();
    // The name is noted even if the read fails; the empty list then makes LoadCities try again
    // next time.
    m_placesFile = roadsFile;
    CRoadNetwork roads;
    if (roads.Load(roadsFile, nullptr) != 0)
        return;
    // The network keeps each place's name as a key (upper case); the editor shows and writes the
    // roads file's own spelling, taken from the node records the network has just accepted.
    std::vector<uint8_t> bytes;
    const size_t nodeCount = roads.Nodes().size();
    // The raw spelling is used only if the file loads, is long enough for every node record, and
    // has the network's node count at byte 4. Otherwise the names fall back to the keys.
    const bool spelled = LoadDataFile(JoinDataPath(kWorldFolder, roadsFile).c_str(), bytes) &&
                         bytes.size() >= kRoadsHeadBytes + nodeCount * kRoadsNodeBytes &&
                         ReadU32LE(&bytes[4]) == nodeCount;
    for (size_t i = 0; i < nodeCount; ++i)
    {
        const TRoadNode& node = *roads.Nodes()[i];
        if (!node.IsSettlement())
            continue;
        TEditorCity city;
        city.kind = node.kind;
        if (spelled)
        {
            const char* field = reinterpret_cast<const char*>(&bytes[kRoadsHeadBytes + i * kRoadsNodeBytes + 12]);
            // The length is bounded because a name that fills its field has no terminating zero.
            city.name.assign(field, ::strnlen(field, kRoadsNameBytes));
        }
        else
            city.name = NameKeyText(node.name);
        city.x = static_cast<int32_t>(node.position.x);
        city.y = static_cast<int32_t>(node.position.y);
        // A country outside the table becomes -1, so later code has one value for none.
        city.country = node.country >= 0 && node.country < kCountryCount ? node.country : -1;
        m_places.push_back(std::move(city));
    }
}

int32_t CBattleDocument::InitUnits()
{
    CDtbReader reader;
    if (OpenDtbFileInDir(kWorldFolder, reader, m_fileName, true) != 0)
        return 1;
    const std::string source = JoinDataPath(kWorldFolder, m_fileName);
    const int32_t result = InitUnits(reader.Root(), source.c_str());
    CloseDtbFile(reader);
    return result;
}

// Builds the unit tree from a parsed battle. ARMIES is required and REINFORCEMENTS optional.
// Faults are gathered in `error` and the reading goes on, so one bad group does not cost the
// others.
int32_t CBattleDocument::InitUnits(const TDtbNode* root, const char* source)
{
    int32_t error = 0;
    const TDtbReadCtx ctx{source, "CBattleDocument::InitUnits", "", &error};
    const TDtbNode* armies = FindDtbChild(root, "ARMIES", &ctx, true);
    if (!armies || armies->kind != DTB_LIST)
        return 1;
    for (uint32_t i = 0; i < armies->childCount; ++i)
        InitUnit(armies->Child(i), nullptr, error);
    const TDtbNode* reinforcements = FindDtbChild(root, "REINFORCEMENTS", &ctx, false);
    if (reinforcements && reinforcements->kind == DTB_LIST)
        for (uint32_t i = 0; i < reinforcements->childCount; ++i)
        {
            const TDtbNode* block = reinforcements->Child(i);
            TEditorUnit* unit = InitUnit(block, nullptr, error);
            if (!unit)
                continue;
            // A group whose date does not read is still a reinforcement: it is not moved into
            // the armies, and the fault is told.
            unit->reinforcementDate = std::make_unique<TDate>();
            const char* time = OptText(block, "REINFORCEMENT_TIME", ctx);
            if (!time || unit->reinforcementDate->Parse(time) != 0)
                error = 1;
        }
    return error;
}

// Reads one block and, by recursion, its CHILDS. Null means that no unit was added: the block was
// of the wrong kind, or nested too deep, the outermost being depth 0. Other faults set `error` but
// keep the unit, so the editor can still show it.
TEditorUnit* CBattleDocument::InitUnit(const TDtbNode* block, TEditorUnit* parent, int32_t& error, int32_t depth)
{
    if (!block || block->kind != DTB_BLOCK || depth >= kMaxBattleUnitDepth)
    {
        error = 1;
        return nullptr;
    }
    const TDtbReadCtx ctx{"", "CBattleDocument::InitUnit", "", &error};
    TEditorUnit& unit = AddUnit(parent);
    const char* script = OptText(block, "UNIT", ctx);
    if (!script || InitUnitScript(unit, script) != 0)
        error = 1;
    if (const char* text = OptText(block, "NAME", ctx))
        unit.SetName(text);
    if (const char* text = OptText(block, "SHORT", ctx))
        unit.SetShortName(text);
    if (const char* text = OptText(block, "OFFICER", ctx))
        unit.SetOfficer(text);
    // A position is required, unlike the angle. It is snapped to tenths, and dragStart begins at
    // the same point.
    if (FindDtbChild(block, "POS", &ctx, false))
    {
        float pos[2] = {0.0f, 0.0f};
        FindDtbFloat2(block, "POS", &ctx, pos);
        unit.position = {SnapToTenth(pos[0]), SnapToTenth(pos[1])};
        unit.dragStart = unit.position;
    }
    else
        error = 1;
    if (FindDtbChild(block, "ANGLE", &ctx, false))
    {
        unit.angleDegrees = FindDtbFloat(block, "ANGLE", &ctx);
        unit.angle = unit.angleDegrees * kRadiansPerDegree;
    }
    if (const char* deployment = OptText(block, "DEPLOYMENT", ctx))
        unit.deployment = g_FormationNames.Find(deployment);
    // Must follow InitUnitScript, which supplies the kind, country and arm that are counted.
    CountBattalion(unit);
    const TDtbNode* childs = FindDtbChild(block, "CHILDS", &ctx, false);
    if (childs && childs->kind == DTB_LIST)
        for (uint32_t i = 0; i < childs->childCount; ++i)
            InitUnit(childs->Child(i), &unit, error, depth + 1);
    return &unit;
}

int32_t CBattleDocument::InitUnitScript(TEditorUnit& unit, const std::string& script)
{
    unit.script = DropQuotes(script);
    unit.kind = unit.country = unit.arm = -1;
    // A battle names the same few scripts many times: each is read once.
    if (const auto known = m_scripts.find(unit.script); known != m_scripts.end())
    {
        unit.kind = known->second.kind;
        unit.country = known->second.country;
        unit.arm = known->second.arm;
        return unit.kind < 0 ? 1 : 0;
    }
    const int32_t result = ReadUnitScript(unit);
    m_scripts[unit.script] = {unit.kind, unit.country, unit.arm};
    return result;
}

int32_t CBattleDocument::ReadUnitScript(TEditorUnit& unit)
{
    CDtbReader reader;
    if (unit.script.empty() || OpenDtbFileInDir(kScriptFolder, reader, unit.script + ".DTB", true) != 0)
        return 1;
    int32_t error = 0;
    const TDtbReadCtx ctx{unit.script.c_str(), "CBattleDocument::InitUnitScript", "", &error};
    if (const char* type = OptText(reader.Root(), "ENT_TYPE", ctx))
        unit.kind = EntKindFromName(type);
    if (const TDtbNode* entity = FindDtbChild(reader.Root(), "ENTITY", &ctx, false))
    {
        if (const char* country = OptText(entity, "COUNTRY", ctx))
            unit.country = CountryFromNameKey(MakeNameKey(country));
        if (const char* arm = OptText(entity, "ARM", ctx))
            unit.arm = ArmFromNameKey(MakeNameKey(arm));
    }
    CloseDtbFile(reader);
    // Only the kind decides success; country and arm may stay -1 when the script does not give
    // them.
    return unit.kind < 0 ? 1 : 0;
}

// Picks the script that fits the unit's kind, country and arm. True with the script unchanged
// means there was nothing to choose: no kind, no valid country, or a kind other than the three
// handled. False means that no fitting script exists, and the unit keeps its old one.
bool CBattleDocument::UpdateUnitScript(TEditorUnit& unit) const
{
    if (unit.kind < 0 || unit.country < 0 || unit.country >= kCountryCount)
        return true;
    const std::string country = NameKeyText(g_NameTables.countries[unit.country].code);
    std::string script;
    if (unit.kind == ENT_DIVISION)
        script = "Division_" + country;
    else if (unit.kind == ENT_REGIMENT)
        script = "Regiment_" + country;
    else if (unit.kind == ENT_BATTALION)
    {
        // A battalion without an arm (or of one the tables do not name) has no script.
        const char* arm = GetArmName(unit.arm);
        if (!arm || !*arm)
            return false;
        // The result is looked up as a file name, so the spelling of these prefixes has to match
        // the script files.
        script = std::string("Batallion_") + arm + "_" + country;
    }
    else
        return true;
    if (!DataFileExists(kScriptFolder, script + ".DTB", true))
        return false;
    unit.script = script;
    return true;
}
