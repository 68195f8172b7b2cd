// The battle editor's document: one battle as the editor holds it (the battle description, the
// editor's dates and map rectangle, the places of the map's roads file, the trees of units) and
// the way in and out of a battle file: loading through the set-up's battle reader and the unit
// readers here, saving through the battle writer after the refusals, with one backup per battle
// opened. The document's unit vector owns every unit record; parents and children only point.
// Texts never hold a double quote, so whatever is saved reads back. Errors are return values;
// the message window (when there is one) shows why a save or load failed.
#pragma once

#include "Base/Date.h"
#include "Base/Maths.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TDtbNode;

// The longest battle-file name saved: "DATA/WORLD/" + the name + ".BAK" of its backup still fit
// the file layer's path, so neither file is written under a cut name.
inline constexpr size_t kMaxBattleFileName = 240;

// A place of the map's roads file, with what the battle gives it.
struct TEditorCity
{
    int32_t kind = -1; // ENT_CITY, ENT_TOWN or ENT_VILLAGE
    std::string name;
    int32_t x = 0, y = 0;   // map position, whole units
    int32_t country = -1;   // country index; -1 none
    int32_t production = 0; // above 0: a base city
};

// One unit of the editor's trees: a division, regiment or battalion.
struct TEditorUnit
{
    // Texts are empty when the unit has none; the setters drop double quotes.
    std::string name, shortName, officer;
    std::string script; // entity script under DATA/SCRIPTS/ENTS/, without ".DTB"
    int32_t number = -1;
    int32_t kind = -1;    // ENT_DIVISION, ENT_REGIMENT, ENT_BATTALION; -1 none
    int32_t country = -1; // country index; -1 none
    int32_t arm = -1;     // arm index; -1 none
    int32_t deployment = -1;
    std::vector<TEditorUnit*> children; // in order; owned by the document
    TEditorUnit* parent = nullptr;
    std::unique_ptr<TDate> reinforcementDate; // a reinforcement group's top unit only
    uint8_t topLevel = 1;
    uint8_t placedValidly = 1;
    TVec2 position;
    int32_t panelX = 0, panelY = 0;
    TVec2 dragStart;    // where a drag of the unit started
    float angle = 0.0f; // radians
    // The degrees the file gave: written back as read while the angle is the one they gave,
    // since degrees to radians and back do not return every value (15 would come back as
    // 15.000001).
    float angleDegrees = 0.0f;

    // The angle as the battle file writes it, in degrees.
    float AngleInDegrees() const;
    void SetName(std::string_view text);
    void SetShortName(std::string_view text);
    void SetOfficer(std::string_view text);
};

// The file's degrees to the held radians, and back.
inline constexpr float kRadiansPerDegree = 0.017453292f;
inline constexpr float kDegreesPerRadian = 57.29578f;

// A map coordinate held to the tenth the battle file writes ("%5.1f"), so what is placed is
// where it reads back.
float SnapToTenth(float value);

// The text with every double quote left out: the battle file's text values cannot hold one.
std::string DropQuotes(std::string_view text);

// What a save or load came to: `failed` when refused or not done, and the message keys shown
// (one or two; empty when none).
struct TBattleDocResult
{
    bool failed = false;
    std::string key1, key2;
    bool described = true; // a load: the battle description read (the document took the battle)
};

// The names of the battle files "DATA/WORLD/*.BAT" (pack and loose), in the file layer's order;
// the list is emptied first.
void ListBattleFiles(std::vector<std::string>& files);

// Whether `fileName` is one of the battles that come with the game, without regard to case.
bool IsOfficialBattleName(std::string_view fileName);

class CBattleDocument
{
public:
    CBattleDocument();

    // A new battle on the map rectangle `area`: the default texts and dates, the Axis attacking,
    // points 0, 200 and -200, each side's zone the whole area; no units; the backup not yet made.
    void NewBattle(const TRectF& area);

    // Reads DATA/WORLD/<fileName> through `setup`'s battle reader, then its units and the places
    // of its roads file. A file that does not read whole shows "MSGWIN_LOAD_BATTLE_ERR"; the
    // document is left as it was when the battle description did not read.
    TBattleDocResult Load(CSetup& setup, const std::string& fileName);

    // Saves the battle under DATA/WORLD/<file name>, after the refusals: no file name (or one
    // with a folder part, or too long for the path), no battle name, a division or regiment
    // without units (which becomes the selected unit), a name of a battle of the game. Backs
    // the old file up once per battle opened; a write that fails leaves "changed" set.
    TBattleDocResult SaveBattleFile();

    // Reads ARMIES (required) and REINFORCEMENTS (optional) of DATA/WORLD/<file name> into new
    // units; 0 when every unit read whole with its script.
    int32_t InitUnits();
    // The same from a parsed battle file (`source` names it in messages).
    int32_t InitUnits(const TDtbNode* root, const char* source);
    // Reads one unit block with its children under `parent` (null: a top-level unit); null when
    // the block is no block or nests too deep. `error` is set for a missing UNIT or POS.
    TEditorUnit* InitUnit(const TDtbNode* block, TEditorUnit* parent, int32_t& error, int32_t depth = 0);
    // Sets the unit's script name and reads its kind, country and arm from the script; 0, or 1
    // when the script cannot be read (kind, country and arm stay -1).
    int32_t InitUnitScript(TEditorUnit& unit, const std::string& script);

    // Adds a new unit (top level when `parent` is null) of the running counter's number.
    TEditorUnit& AddUnit(TEditorUnit* parent);
    // Counts a new battalion in its (country, arm) counter; units without either count nowhere.
    void CountBattalion(const TEditorUnit& unit);
    // Removes `unit` and, depth first, all its subordinates: each leaves the unit vector and its
    // parent's children by taking the last element into its place. A selection among them goes.
    void DeleteUnit(TEditorUnit* unit);
    // Gives a new or changed unit the script its kind, country and arm name ("Division_%s",
    // "Regiment_%s", "Batallion_%s_%s"), when that script exists; false, and the name kept,
    // when it does not. A unit without kind or country keeps its name and is accepted.
    bool UpdateUnitScript(TEditorUnit& unit) const;

    // Text setters: double quotes are dropped. The file name gets ".BAT" when it holds no ".".
    void SetFileName(std::string_view name);
    void SetBattleName(std::string_view text);
    void SetAuthor(std::string_view text);
    void SetIntroText(std::string_view text);
    void SetRoadsFile(std::string_view text);

    // The places of the roads file `roadsFile` under DATA/WORLD/, their production from the
    // base cities and their country from the battle's place countries, else the roads file's.
    void LoadCities(const std::string& roadsFile);
    std::vector<TEditorCity>& Cities() { return m_cities; }

    TBattleInfo& Battle() { return m_battle; }
    const TBattleInfo& Battle() const { return m_battle; }
    const std::string& FileName() const { return m_fileName; }
    TDate& StartDate() { return m_start; }
    TDate& EndDate() { return m_end; }
    const TDate& StartDate() const { return m_start; }
    const TDate& EndDate() const { return m_end; }
    TRectF& MapRect() { return m_mapRect; }
    const TRectF& MapRect() const { return m_mapRect; }
    const std::vector<TEditorCity>& Cities() const { return m_cities; }
    const std::vector<std::unique_ptr<TEditorUnit>>& Units() const { return m_units; }
    TEditorUnit* SelectedUnit() const { return m_selected; }
    void Select(TEditorUnit* unit) { m_selected = unit; }
    bool Changed() const { return m_changed != 0; }
    void SetChanged(bool changed) { m_changed = changed ? 1 : 0; }
    bool BackupMade() const { return m_backupMade != 0; }
    // The editor mode was entered again: the next save backs the file up once more.
    void ResetBackup() { m_backupMade = 0; }
    int32_t UnitCounter() const { return m_unitCounter; }
    int32_t BattalionCount(int32_t country, int32_t arm) const;

private:
    // What a unit script says of its unit.
    struct TScriptFacts
    {
        int32_t kind = -1, country = -1, arm = -1;
    };

    void ClearUnits();
    // Reads the map's places from the roads file (what LoadCities keeps between loads).
    void ReadPlaces(const std::string& roadsFile);
    // Reads the script named by the unit's script name into its kind, country and arm.
    int32_t ReadUnitScript(TEditorUnit& unit);
    // Shows the result's message through the message window when there is one.
    static TBattleDocResult Report(bool failed, const char* key1, const char* key2 = nullptr);
    // The first refusal of a save; an empty result when none.
    TBattleDocResult Refusal();
    // Copies the old file to <name>.BAK once per battle opened.
    void MakeBackup();

    TBattleInfo m_battle;
    std::string m_fileName;
    TDate m_start, m_end;
    TRectF m_mapRect;
    std::vector<TEditorCity> m_cities;
    std::vector<TEditorCity> m_places; // the roads file's places as read
    std::string m_placesFile;
    std::unordered_map<std::string, TScriptFacts> m_scripts; // by script name
    std::vector<std::unique_ptr<TEditorUnit>> m_units;
    TEditorUnit* m_selected = nullptr;
    int32_t m_unitCounter = 0;
    int32_t m_battalions[kCountryCount][kArmCount] = {};
    uint8_t m_backupMade = 0;
    uint8_t m_changed = 0;
};
