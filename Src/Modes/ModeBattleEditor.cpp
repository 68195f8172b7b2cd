/*
 * Runs the battle editor: it turns interface commands, typed fields and presses on the map into
 * edits of one battle document, and answers the widgets' data requests from that same document.
 * ProcessMessage splits what arrives into input events, commands and data requests. m_state
 * decides what a button 1 press on the map means, while m_dragHandle, m_draggedUnit and m_panning
 * hold the drag that may follow it. Checkbox edits act on the selected unit, or on m_template when
 * none is selected. Scores and city countries are kept results, so an edit that affects them has
 * to recompute them before Redraw.
 */
#include "Modes/ModeBattleEditor.h"

#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"
#include "Input/KeyNames.h"
#include "Interface/IE_List.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"
#include "Interface/MsgPanel.h"
#include "Modes/ModeManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
// The first and last date the editor accepts, both included. NewBattle also takes them as the
// start and end of a fresh battle.
constexpr const char* kEarliestDate = "1944/01/01 - 00:00";
constexpr const char* kLatestDate = "1945/12/31 - 23:59";
constexpr const char* kLoadPanel = "_LOAD_PANEL";
constexpr const char* kBattleList = "_BATTLE_LIST";
constexpr int32_t kMsgFont = CMsgPanel::kFont;
constexpr int32_t kMaxSlots = 4;
// The index of _ARMS_INF in kArmBoxes. OnSlot gives this arm to a new battalion, so the two must
// change together.
constexpr int32_t kInfantry = 3;
constexpr int32_t kMinMapSize = 1, kMaxMapSize = 5;
constexpr uint32_t kMinYear = 1900, kMaxYear = 2000;
// How near (in pixels) a press must come to a unit or a place to take it.
constexpr int32_t kUnitReach = 10, kCityReach = 7;

// The arm boxes in arm order, the country boxes with their country index, the type boxes.
constexpr const char* kArmBoxes[] = {"_ARMS_ART", "_ARMS_ASS",    "_ARMS_ENG",       "_ARMS_INF",
                                     "_ARMS_PAR", "_ARMS_SUP",    "_ARMS_TNK",       "_ARMS_MOT",
                                     "_ARMS_LTK", "_ARMS_HVYTNK", "_ARMS_SUPHVYTNK", "_ARMS_MOTOART"};
// Pairs a widget or command name with its number. The numbers must not be negative, because
// FindValue returns -1 for a missing name.
struct TNamedValue
{
    const char* name;
    int32_t value;
};
constexpr TNamedValue kCountryBoxes[] = {{"_COUNTRIES_GER", 1}, {"_COUNTRIES_GB", 2}, {"_COUNTRIES_USA", 7}};
constexpr TNamedValue kTypeBoxes[] = {
    {"_TYPE_DIV", ENT_DIVISION}, {"_TYPE_REG", ENT_REGIMENT}, {"_TYPE_BAT", ENT_BATTALION}};
constexpr TNamedValue kDeployBoxes[] = {
    {"_DEPLOY_VANGUARD", 0}, {"_DEPLOY_COLUMN", 3}, {"_DEPLOY_SQUARE", 4}, {"_DEPLOY_SUPPORT", 5}};
// The same numbers as in kDeployBoxes: a command stores one in the regiment, and the box with that
// number then answers as checked.
constexpr TNamedValue kDeployCommands[] = {
    {"DEPLOY_VANGUARD", 0}, {"DEPLOY_COLUMN", 3}, {"DEPLOY_SQUARE", 4}, {"DEPLOY_SUPPORT", 5}};
// The airfield fields of the side of their owner block.
constexpr const char* kAirfieldFields[] = {"_FIGHTERS", "_BOMBERS", "_TRANSPORTERS", "_BOMBS_CAPACITY",
                                           "_SUPPLIES_CAPACITY"};

// Compares whole names, case included. Callers test the result for >= 0 and not for nonzero,
// because 0 is a real value: DEPLOY_VANGUARD gives 0.
int32_t FindValue(const TNamedValue* table, size_t count, const std::string& name)
{
    for (size_t i = 0; i < count; ++i)
        if (name == table[i].name)
            return table[i].value;
    return -1;
}

// Takes the row count from the table's type, so a row can be added without a count to keep in
// step.
template <size_t N> int32_t FindValue(const TNamedValue (&table)[N], const std::string& name)
{
    return FindValue(table, N, name);
}

// A key without a string is shown as it stands. The result is then the caller's own pointer and
// lives no longer than the key.
const char* Translated(const char* key)
{
    const char* text = TranslateString(MakeNameKey(key), nullptr);
    return text ? text : key;
}

// A whole number typed into a field; false for a text that is not one.
bool ReadNumber(const char* text, int32_t& value)
{
    // sscanf returns how many values it stored: 1 for "12", 0 for "abc", EOF for an empty text. On
    // failure the value stays as the caller set it.
    return text && std::sscanf(text, "%d", &value) == 1;
}

// The slot a name ends in ("_REGIMENT_2" gives 2); -1 when it ends in no slot digit.
int32_t SlotOf(const std::string& name, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    // Exactly one character may follow the prefix, which keeps similar names apart: with
    // "_REGIMENT_", the name "_REGIMENT_2" passes and "_REGIMENT_SLOT_2" is too long.
    if (name.size() != length + 1 || name.compare(0, length, prefix) != 0)
        return -1;
    // '2' - '0' is 2. Only 0 to 3 count as slots, so "_REGIMENT_4" gives -1.
    const int32_t slot = name[length] - '0';
    return slot >= 0 && slot < kMaxSlots ? slot : -1;
}

// The side of an airfield field: the block that owns it names it.
int32_t AirfieldSide(const CItfElem* elem)
{
    // Climbs from the innermost block outwards. Both sides use the same field names, so only an
    // enclosing block can tell them apart.
    for (const CItfBlock* block = elem ? elem->Block() : nullptr; block; block = block->Parent())
    {
        if (block->Name() == MakeNameKey("_AIRFIELD_ALLIES"))
            return SIDE_ALLIES;
        if (block->Name() == MakeNameKey("_AIRFIELD_AXIS"))
            return SIDE_AXIS;
    }
    return -1;
}

// The regiment slot of an element inside a "_REGIMENT_SLOT_<n>" block; -1 outside one.
int32_t BlockSlot(const CItfElem* elem)
{
    // The nearest slot block wins. A null element skips the loop and gives -1, which
    // RegimentOfSlot still accepts when a regiment itself is selected.
    for (const CItfBlock* block = elem ? elem->Block() : nullptr; block; block = block->Parent())
    {
        const int32_t slot = SlotOf(block->Name().text, "_REGIMENT_SLOT_");
        if (slot >= 0)
            return slot;
    }
    return -1;
}

// Packs a date into one number that sorts as the dates do. Each factor is above the largest value
// of its part (13 for months, 32 for days), so no part spills into the next. A difference is not a
// time span: 1944/01/31 23:59 and 1944/02/01 00:00 are one minute apart but differ by 1441 here.
uint32_t DateMinutes(const TDate& d)
{
    return (((d.year * 13 + d.month) * 32 + d.day) * 24 + d.hour) * 60 + d.minute;
}

int32_t CompareDates(const TDate& a, const TDate& b)
{
    const uint32_t x = DateMinutes(a), y = DateMinutes(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

TDate ParsedDate(const char* text)
{
    TDate date;
    date.Parse(text);
    return date;
}

// Sets the date's YEAR, MONTH, DAY or HOUR to the whole number from 0 of the text; false (the
// date unchanged) for another part or a text that is no such number.
bool SetDateField(TDate& date, const std::string& part, const char* text)
{
    int32_t number = 0;
    if (!ReadNumber(text, number) || number < 0)
        return false;
    // The cast has to follow the test for negative numbers; -1 would become 4294967295.
    const uint32_t value = static_cast<uint32_t>(number);
    // No upper limit is tested here: MONTH 13 is stored and true returned. Callers therefore edit
    // a copy and keep it only after EditorDateValid.
    if (part == "YEAR")
        date.year = value;
    else if (part == "MONTH")
        date.month = value;
    else if (part == "DAY")
        date.day = value;
    else if (part == "HOUR")
        date.hour = value;
    else
        return false;
    return true;
}
} // namespace

bool EditorDateValid(const TDate& date)
{
    if (date.hour > 23 || date.minute > 59 || date.year < kMinYear || date.year > kMaxYear || date.month < 1 ||
        date.month > 12 || date.day < 1 || date.day > DaysInMonth(date.month))
        return false;
    // Parsed once, by the first call that gets this far, and kept for the later ones.
    static const TDate earliest = ParsedDate(kEarliestDate);
    static const TDate latest = ParsedDate(kLatestDate);
    return CompareDates(date, earliest) >= 0 && CompareDates(date, latest) <= 0;
}

CModeBattleEditor::CModeBattleEditor(CModeManager& manager) : m_manager(manager)
{
}

// Defined here because unique_ptr needs the complete terrain types to delete them.
CModeBattleEditor::~CModeBattleEditor() = default;

// Gives the unit that the checkboxes and data answers refer to, never null: the document's
// selected unit, or the template for the next new one. Callers tell the two apart by comparing the
// address with m_template.
TEditorUnit& CModeBattleEditor::Selected()
{
    TEditorUnit* unit = m_document.SelectedUnit();
    return unit ? *unit : m_template;
}

// Sets the mode up in order of need: the map first, since NewBattle reads its rectangle from the
// view, then the battle, then the screen that shows both.
int CModeBattleEditor::Init()
{
    ListenToKeys();
    PrepareMap();
    m_panel.Create(this);
    NewBattle();
    SetStatus("EDITOR_READY");
    // Opened once battle and status are set, so that the widgets' data requests find something to
    // answer from. On failure the steps that use the screen are skipped and the error code goes to
    // the caller.
    if (const int32_t result = OpenScreen(kScreenName); result != 0)
        return result;
    FillBattleList();
    ShowLoadPanel(false);
    Redraw();
    SetDefaultCursor();
    return 0;
}

void CModeBattleEditor::PrepareMap()
{
    m_terrain = std::make_unique<CTerrainMap>();
    const TRectF map = m_terrain->Rect();
    m_attributes = std::make_unique<CTerrainAttrMap>();
    LoadTerrainAttributes(*m_attributes, map, nullptr);
    // The armies get the address of the grid, so m_attributes has to stay alive and in place while
    // they use it.
    m_armies.SetAttributes(&m_attributes->grid);
    m_view.SetMap(map);
}

// Starts an empty battle over the whole map with the longest period allowed. The template is reset
// and selected at the end, so checkbox edits describe a new unit.
void CModeBattleEditor::NewBattle()
{
    const TRectF map = m_view.Map();
    m_document.NewBattle(map);
    m_earliest = ParsedDate(kEarliestDate);
    m_latest = ParsedDate(kLatestDate);
    m_document.StartDate() = m_earliest;
    m_document.EndDate() = m_latest;
    m_view.FitMap();
    m_view.SetArea(map);
    m_document.MapRect() = m_view.Area();
    RebuildZones();
    m_document.LoadCities(m_document.Battle().roadsFile);
    // A city is a base exactly when its production is above 0, so this leaves the new battle
    // without bases.
    for (TEditorCity& city : m_document.Cities())
        city.production = 0;
    m_armies.RecomputeCityCountries();
    RecomputeScores();
    ResetTemplate();
    SelectTemplate();
}

// Brings the document in line with the view: the playing area is copied over, then the battle's
// deploy zones are handed to the view to build. It has to follow a change of the area or of the
// dividers, as in Load and DragTo.
void CModeBattleEditor::RebuildZones()
{
    m_document.MapRect() = m_view.Area();
    m_view.BuildZones(m_document.Battle().deployZones);
}

void CModeBattleEditor::Redraw()
{
    // Validity is refreshed before the panel draws, so that the picture does not show units with
    // the marks of an earlier position or area.
    m_armies.UpdateAllValidity();
    m_panel.Redraw(m_document, m_view);
    m_panel.Blink(m_document.SelectedUnit(), m_selectedCity, BlinkOn());
}

// Keeps the scores that AnswerData hands to the widgets. They do not follow the units by
// themselves: call this after units are created, deleted, loaded or given another arm.
void CModeBattleEditor::RecomputeScores()
{
    m_mapScore = m_armies.MapScore();
    m_armies.SideScores(m_alliesScore, m_axisScore);
}

void CModeBattleEditor::ResetTemplate()
{
    m_template = TEditorUnit{};
}

void CModeBattleEditor::SelectTemplate()
{
    m_document.Select(nullptr);
}

void CModeBattleEditor::Update()
{
    m_blink += g_frameClock.frameSeconds;
    // Subtracting whole periods instead of setting zero keeps the rhythm even. A frame longer than
    // one period takes several turns of the loop.
    while (m_blink >= kBlinkPeriod)
        m_blink -= kBlinkPeriod;
    m_panel.Blink(m_document.SelectedUnit(), m_selectedCity, BlinkOn());
    m_panel.ShowCityFlag(m_document.Cities(), m_selectedCity);
    m_panel.ShowPreview(m_template);
}

void CModeBattleEditor::FillBattleList()
{
    ListBattleFiles(m_battleFiles);
    auto* list = dynamic_cast<CIE_List*>(Screen().FindElem(kBattleList));
    if (!list)
        return;
    list->DeleteRows();
    // Each row's id is its index in m_battleFiles. LoadFromList turns the id back into a file
    // name, so the two must be refilled together.
    for (size_t i = 0; i < m_battleFiles.size(); ++i)
        list->SetRowId(list->AddItem(m_battleFiles[i].c_str()), static_cast<uint32_t>(i));
    list->RecountRows();
}

void CModeBattleEditor::ShowLoadPanel(bool show)
{
    Screen().SendCommand(show ? ITFCMD_ACTIVATE : ITFCMD_DEACTIVATE, kLoadPanel);
}

// Returns 0 for a complete load and 1 otherwise. When the description cannot be read it stops
// early; when only some part fails, the rest is still placed and drawn, and the error message is
// shown at the end.
int32_t CModeBattleEditor::Load(const std::string& fileName)
{
    // Any drag, and the pointer to the unit in it, is dropped before the document replaces its
    // units.
    m_dragHandle = EDITOR_HANDLE_NONE;
    m_draggedUnit = nullptr;
    m_panning = 0;
    m_view.EndDrag();
    m_selectedCity = -1;
    m_document.Select(nullptr);

    // The description is read into a scratch set-up: a battle that does not read leaves the
    // editor's battle, and the program's set-up, as they were. The document's own message waits:
    // the base cities below may still fail the load.
    CSetup scratch;
    // With a null panel pointer there is no panel for the document's message. The pointer is put
    // back right after the call, before any return.
    CMsgPanel* panel = std::exchange(g_pMsgPanel, nullptr);
    const TBattleDocResult read = m_document.Load(scratch, fileName);
    g_pMsgPanel = panel;
    if (!read.described)
    {
        SetStatus("EDITOR_READY");
        if (g_pMsgPanel)
            g_pMsgPanel->Show(kMsgFont, "MSGWIN_LOAD_BATTLE_ERR", MSGPANEL_INFORMATION);
        return 1;
    }
    bool failed = read.failed;

    // An absent or empty playing area, with a width or height of 0 or less, falls back to the
    // whole map.
    if (m_document.Battle().playingAreaPresent && m_document.Battle().playingArea.w > 0.0f &&
        m_document.Battle().playingArea.h > 0.0f)
        m_view.SetArea(m_document.Battle().playingArea);
    else
        m_view.SetArea(m_view.Map());
    m_view.FitMap();
    // The dividers are taken from the loaded zones before RebuildZones passes those same zones to
    // BuildZones; the other way round the file's division could be lost.
    m_view.SetDividersFromZones(m_document.Battle().deployZones);
    RebuildZones();

    // Base cities: only those the battle names, each found by name among the places.
    for (TEditorCity& city : m_document.Cities())
    {
        // Cleared for every city first, so that a city the battle does not name keeps no
        // production or country from before.
        city.production = 0;
        city.country = -1;
    }
    for (const TBaseCity& base : m_document.Battle().baseCities)
    {
        TEditorCity* found = nullptr;
        // Names are compared as name keys. The loop does not stop at a match, so of several cities
        // with the same name the last one is taken.
        for (TEditorCity& city : m_document.Cities())
            if (MakeNameKey(city.name.c_str()) == MakeNameKey(base.name.c_str()))
                found = &city;
        if (!found)
        {
            // An unknown name marks the load as failed, but the remaining bases are still applied.
            failed = true;
            continue;
        }
        found->production = base.production;
        found->country = base.country;
    }
    // Only top units are placed from here; PlaceFormation is given the unit as the head of its
    // formation, so subordinates are not placed on their own.
    for (const auto& unit : m_document.Units())
        if (!unit->parent)
            m_armies.PlaceFormation(*unit, unit->position, m_view.Scale());
    RecomputeScores();
    m_armies.RecomputeCityCountries();
    Redraw();
    SetStatus("EDITOR_READY");
    if (failed)
    {
        // What was read stays; the next save still backs the file up first.
        m_document.ResetBackup();
        if (g_pMsgPanel)
            g_pMsgPanel->Show(kMsgFont, "MSGWIN_LOAD_BATTLE_ERR", MSGPANEL_INFORMATION);
        return 1;
    }
    m_document.SetChanged(false);
    m_document.ResetBackup();
    if (g_pMsgPanel)
        g_pMsgPanel->Show(kMsgFont, "MSGWIN_LOAD_BATTLE", MSGPANEL_INFORMATION);
    return 0;
}

// Serves the LOAD command and a double click on a row. A row outside the list, such as the -1
// passed when nothing is selected, loads nothing; the panel closes and the editor goes idle in
// either case, also after a failed load.
void CModeBattleEditor::LoadFromList(int32_t row)
{
    if (row >= 0 && row < static_cast<int32_t>(m_battleFiles.size()))
        Load(m_battleFiles[static_cast<size_t>(row)]);
    SelectTemplate();
    ShowLoadPanel(false);
    m_state = EDITOR_IDLE;
}

void CModeBattleEditor::Leave()
{
    m_manager.ChangeMode(MODE_MAIN_MENU);
}

// --- interface messages ---

void CModeBattleEditor::ProcessMessage(TNodeMsg& msg)
{
    // Input messages end here even when they carry no event, so their data is never cast to
    // interface data below.
    if (msg.kind == MSG_INPUT_EVENT)
    {
        if (const TItfEvent* event = ItfInputEvent(msg))
            ProcessInputEvent(*event);
        return;
    }
    if (msg.kind != MSG_INTERFACE || !msg.data)
        return;
    Process_MSG_INTERFACE(msg.param, *static_cast<TItfMsgData*>(msg.data));
}

void CModeBattleEditor::Process_MSG_INTERFACE(int32_t sender, TItfMsgData& data)
{
    const CNode* node = g_pNodeRegistry ? g_pNodeRegistry->GetNode(sender) : nullptr;
    // The cast is allowed only for a node of kind 1. Any other sender, or an id that no longer has
    // a node, leaves the element null and the name empty.
    const CItfElem* elem = node && node->NodeKind() == 1 ? static_cast<const CItfElem*>(node) : nullptr;
    const std::string name = elem ? elem->Name().text : "";
    if (data.command == ITFCMD_REQUEST_DATA)
        AnswerData(name, elem, data);
    else
        OnCommand(ItfCommandName(data.command), elem, data);
}

// Carries out a command by its name. It is reached from widgets, from the message panel's buttons
// and from the escape key, which passes no element, so the element may be null.
void CModeBattleEditor::OnCommand(const char* command, const CItfElem* elem, TItfMsgData& data)
{
    const std::string name = elem ? elem->Name().text : "";
    const std::string cmd = command ? command : "";
    // Both commands write the field. The text comes from data.text when that is set, otherwise
    // from the value in the data block.
    if (cmd == "SET_EDITTEXT" || cmd == "CANCEL_TEXT_ENTRY")
        OnEditText(name, elem, data.text ? data.text : data.data.value.text);
    else if (cmd == "SET_CHECKBOX")
        OnCheckBox(name);
    else if (cmd == "SELECT")
        OnSlot(name);
    else if (const int32_t deployment = FindValue(kDeployCommands, cmd); deployment >= 0)
        OnDeploy(deployment, elem);
    else if (cmd == "DELETE")
        DeleteSelected();
    else if (cmd == "CREATE_BASE")
    {
        if (m_state != EDITOR_IDLE)
            return;
        // With a city selected the base is made there at once. Without one the editor waits, and
        // the next press on the map goes to PlaceNewBase.
        if (m_selectedCity < 0)
        {
            m_state = EDITOR_PLACING_BASE;
            SetStatus("EDITOR_NEW_BASE");
            SelectTemplate();
        }
        else
            MakeBase(m_selectedCity);
    }
    else if (cmd == "SAVE")
    {
        m_document.SaveBattleFile();
        Redraw();
    }
    else if (cmd == "LOAD")
    {
        // The same command works in two steps: the first opens the list, the second, while the
        // list is open, loads the selected row.
        if (m_state == EDITOR_BATTLE_LIST)
        {
            const auto* list = dynamic_cast<const CIE_List*>(Screen().FindElem(kBattleList));
            uint32_t id = 0;
            LoadFromList(list && list->GetSelectedId(id) ? static_cast<int32_t>(id) : -1);
        }
        else
        {
            ShowLoadPanel(true);
            m_state = EDITOR_BATTLE_LIST;
        }
    }
    else if (cmd == "LISTITEM_DOUBLECLICK")
        LoadFromList(static_cast<int32_t>(data.rowId));
    else if (cmd == "BACK")
    {
        SelectTemplate();
        ShowLoadPanel(false);
        m_state = EDITOR_IDLE;
    }
    else if (cmd == "QUIT")
    {
        // Unsaved changes raise a question, answered later by the YES or NO command. Without a
        // panel to ask on, the mode leaves directly.
        if (m_document.Changed() && g_pMsgPanel)
            g_pMsgPanel->Show(kMsgFont, "MSGWIN_SAVE_CHANGES", MSGPANEL_QUESTION);
        else
            Leave();
    }
    else if (cmd == "YES")
    {
        // The question is closed before saving, so that the save's own message can take its place.
        if (g_pMsgPanel)
            g_pMsgPanel->Close();
        // The save shows its own message; only a good one leaves.
        if (!m_document.SaveBattleFile().failed)
        {
            // Takes down the save's message before leaving; after a failed save it stays up and so
            // does the editor.
            if (g_pMsgPanel)
                g_pMsgPanel->Close();
            Leave();
        }
    }
    else if (cmd == "NO")
    {
        if (g_pMsgPanel)
            g_pMsgPanel->Close();
        Leave();
    }
    else if (cmd == "OK")
    {
        if (g_pMsgPanel)
            g_pMsgPanel->Close();
    }
}

// Writes a typed text into the field the widget's name stands for. An entry that is refused leaves
// the document as it was, and the changed flag is only ever raised here, never lowered.
void CModeBattleEditor::OnEditText(const std::string& name, const CItfElem* elem, const char* text)
{
    const std::string typed = text ? text : "";
    TBattleInfo& battle = m_document.Battle();
    int32_t number = 0;
    const bool isNumber = ReadNumber(text, number);
    bool changed = true;
    // Names belong to a real unit; with only the template selected the text is dropped.
    if (name == "_UNIT_NAME" || name == "_UNIT_NAME_SHORT")
    {
        TEditorUnit* unit = m_document.SelectedUnit();
        if (!unit)
            return;
        if (name == "_UNIT_NAME")
            unit->SetName(typed);
        else
            unit->SetShortName(typed);
    }
    else if (name.rfind("_REINFORCEMENT_DATE_", 0) == 0)
        changed = SetReinforcementPart(name.substr(std::strlen("_REINFORCEMENT_DATE_")), text);
    else if (name == "_BATTLE_NAME")
        m_document.SetBattleName(typed);
    else if (name == "_AUTHOR_NAME")
        m_document.SetAuthor(typed);
    else if (name == "_INTRO_TEXT")
        m_document.SetIntroText(typed);
    else if (name == "_MAP_SIZE")
    {
        // Sizes from 1 to 5 are taken; 0 or 6 leaves the old size and the changed flag alone.
        changed = isNumber && number >= kMinMapSize && number <= kMaxMapSize;
        if (changed)
            battle.size = number;
    }
    else if (name.rfind("_START_DATE_", 0) == 0 || name.rfind("_END_DATE_", 0) == 0)
        changed = SetDatePart(name, text);
    else if (name == "_SCORE_OBJETIVE" || name == "_SCORE_OBJETIVE_OFFENSIVE" || name == "_SCORE_OBJETIVE_DEFENSIVE")
    {
        changed = isNumber;
        if (changed)
            (name == "_SCORE_OBJETIVE"             ? battle.objectivePoints
             : name == "_SCORE_OBJETIVE_OFFENSIVE" ? battle.offensivePoints
                                                   : battle.defensivePoints) = static_cast<float>(number);
    }
    else if (name == "_PARATROOPERS_ALLIES" || name == "_PARATROOPERS_AXIS")
    {
        changed = isNumber;
        if (changed)
            battle.airfields[name == "_PARATROOPERS_ALLIES" ? SIDE_ALLIES : SIDE_AXIS].paratroopers = number;
    }
    else if (name == "_GARRISONS_ALLIES" || name == "_GARRISONS_AXIS")
    {
        changed = isNumber;
        if (changed)
            battle.maxGarrisons[name == "_GARRISONS_ALLIES" ? SIDE_ALLIES : SIDE_AXIS] = number;
    }
    else if (name == "_TIMEOUTS")
    {
        changed = isNumber;
        if (changed)
            battle.timeouts = number;
    }
    else if (std::find(std::begin(kAirfieldFields), std::end(kAirfieldFields), name) != std::end(kAirfieldFields))
    {
        const int32_t side = AirfieldSide(elem);
        changed = isNumber && side >= 0;
        if (!changed)
            return;
        TAirfieldData& airfield = battle.airfields[side];
        // Listed in the order of kAirfieldFields, since the index of the matching name picks the
        // number to write. AnswerData keeps a list in the same order.
        int32_t* fields[] = {&airfield.fighters, &airfield.bombers, &airfield.transporters, &airfield.bombsCapacity,
                             &airfield.suppliesCapacity};
        for (size_t i = 0; i < std::size(kAirfieldFields); ++i)
            if (name == kAirfieldFields[i])
                *fields[i] = number;
    }
    else if (name == "_NODE_PRODUCTION")
    {
        // Only a city that is already a base can have its production typed. 0 ends the base, any
        // higher number becomes the production, and a negative one is refused.
        const bool base =
            m_selectedCity >= 0 && m_document.Cities()[static_cast<size_t>(m_selectedCity)].production > 0;
        changed = base && isNumber && number >= 0;
        if (!changed)
            return;
        if (number == 0)
        {
            UnmakeBase(m_selectedCity);
            Redraw();
        }
        else
            m_document.Cities()[static_cast<size_t>(m_selectedCity)].production = number;
    }
    else if (name == "_BATTLE_FILENAME")
    {
        // Longer file names are cut to 255 characters.
        m_document.SetFileName(typed.substr(0, std::min<size_t>(typed.size(), 255)));
        SetStatus("EDITOR_READY");
    }
    else
        changed = false;
    if (changed)
        m_document.SetChanged(true);
}

// Changes one part of the start or end date on a copy and keeps it only if the whole date passes.
// Parts arrive one at a time, so each step must be valid by itself: from 1944/03/31, MONTH 4 is
// refused because April has no day 31.
bool CModeBattleEditor::SetDatePart(const std::string& name, const char* text)
{
    const bool start = name.rfind("_START_DATE_", 0) == 0;
    const std::string part = name.substr(start ? std::strlen("_START_DATE_") : std::strlen("_END_DATE_"));
    TDate copy = start ? m_document.StartDate() : m_document.EndDate();
    if (!SetDateField(copy, part, text))
        return false;
    if (!EditorDateValid(copy))
        return false;
    // The start must stay strictly before the end; equal dates are refused as well.
    if (start ? CompareDates(copy, m_document.EndDate()) >= 0 : CompareDates(copy, m_document.StartDate()) <= 0)
        return false;
    (start ? m_document.StartDate() : m_document.EndDate()) = copy;
    // The period has moved, so reinforcement dates that now lie outside it are pulled in.
    ClampReinforcements();
    return true;
}

// Moves each reinforcement date outside the battle's period to the nearer end. With a new start of
// 1944/06/06 05:00, a unit due on 1944/06/01 is now due at that start; units without a date are
// left without one.
void CModeBattleEditor::ClampReinforcements()
{
    for (const auto& unit : m_document.Units())
    {
        if (!unit->reinforcementDate)
            continue;
        TDate& date = *unit->reinforcementDate;
        if (CompareDates(date, m_document.StartDate()) < 0)
            date = m_document.StartDate();
        else if (CompareDates(date, m_document.EndDate()) > 0)
            date = m_document.EndDate();
    }
}

bool CModeBattleEditor::SetReinforcementPart(const std::string& part, const char* text)
{
    TEditorUnit* unit = m_document.SelectedUnit();
    if (!unit)
        return false;
    // Only a top unit has a date of its own to arrive; subordinates are refused with a status
    // text.
    if (unit->parent)
    {
        SetStatus("EDITOR_ERR_NO_REINFORCEMENT");
        return false;
    }
    // The first part typed for a unit without a date fills in the rest from the battle's start:
    // with a start of 1944/06/06 05:00, HOUR 12 gives 1944/06/06 12:00.
    TDate copy = unit->reinforcementDate ? *unit->reinforcementDate : m_document.StartDate();
    if (!SetDateField(copy, part, text))
        return false;
    // Unlike the start and end against each other, a reinforcement may fall exactly on either end
    // of the period.
    if (!EditorDateValid(copy) || CompareDates(copy, m_document.StartDate()) < 0 ||
        CompareDates(copy, m_document.EndDate()) > 0)
        return false;
    // The date is created only after all tests, so a refused entry does not give the unit one.
    if (!unit->reinforcementDate)
        unit->reinforcementDate = std::make_unique<TDate>();
    *unit->reinforcementDate = copy;
    SetStatus("EDITOR_REINFORCEMENT");
    return true;
}

void CModeBattleEditor::OnCheckBox(const std::string& name)
{
    // The index of the box is the arm number itself, which is why the order of kArmBoxes matters.
    for (size_t arm = 0; arm < std::size(kArmBoxes); ++arm)
        if (name == kArmBoxes[arm])
            return SetArm(static_cast<int32_t>(arm));
    if (const int32_t country = FindValue(kCountryBoxes, name); country >= 0)
        return SetCountry(country);
    if (const int32_t kind = FindValue(kTypeBoxes, name); kind >= 0)
        return ChooseType(kind);
    if (name == "_OFFENSIVE_ALLIES" || name == "_OFFENSIVE_AXIS")
    {
        m_document.Battle().offensiveSide = name == "_OFFENSIVE_ALLIES" ? SIDE_ALLIES : SIDE_AXIS;
        m_document.SetChanged(true);
    }
}

// Gives the arm to the template or to a selected battalion; larger units are refused. Only a real
// unit changes the scores and the picture, so the template skips the last steps.
void CModeBattleEditor::SetArm(int32_t arm)
{
    TEditorUnit& unit = Selected();
    const bool isTemplate = &unit == &m_template;
    if (!isTemplate && unit.kind != ENT_BATTALION)
        return SetStatus("EDITOR_ERR_NO_BATTALION");
    // Artillery and engineers stand only as battalions of their own.
    if (!isTemplate && unit.parent && (arm == 0 || arm == 2))
        return SetStatus("EDITOR_ERR_ARM_NO_HIERARCHY");
    // The script is looked up with the new arm already set. If there is none for the combination,
    // the old arm is put back so that the unit stays as it was.
    const int32_t old = unit.arm;
    unit.arm = arm;
    if (!m_document.UpdateUnitScript(unit))
    {
        unit.arm = old;
        return SetStatus("EDITOR_ERR_DONT_EXISTS");
    }
    SetStatus("EDITOR_READY");
    if (!isTemplate)
    {
        m_document.SetChanged(true);
        RecomputeScores();
        Redraw();
    }
}

// The country can be chosen only for the template; that of a unit already on the map is fixed. A
// combination without a script is undone, as in SetArm.
void CModeBattleEditor::SetCountry(int32_t country)
{
    TEditorUnit& unit = Selected();
    if (&unit != &m_template)
        return SetStatus("EDITOR_ERR_MODIF_COUNTRY");
    const int32_t old = unit.country;
    unit.country = country;
    if (!m_document.UpdateUnitScript(unit))
    {
        unit.country = old;
        return SetStatus("EDITOR_ERR_DONT_EXISTS");
    }
    SetStatus("EDITOR_READY");
}

// The last step of describing a new unit: it needs a country first and, for a battalion, an arm.
// On success the next button 1 press on the map places the unit.
void CModeBattleEditor::ChooseType(int32_t kind)
{
    if (m_document.SelectedUnit())
        return SetStatus("EDITOR_ERR_TYPE");
    if (m_template.country < 0)
        return SetStatus("EDITOR_ERR_COUNTRY");
    if (kind == ENT_BATTALION && m_template.arm < 0)
        return SetStatus("EDITOR_ERR_ARM");
    const int32_t oldKind = m_template.kind, oldArm = m_template.arm;
    m_template.kind = kind;
    // Regiments and divisions are looked up without an arm, so an arm chosen earlier is cleared.
    // Kind and arm are both restored if the lookup fails.
    if (kind != ENT_BATTALION)
        m_template.arm = -1;
    if (!m_document.UpdateUnitScript(m_template))
    {
        m_template.kind = oldKind;
        m_template.arm = oldArm;
        return SetStatus("EDITOR_ERR_DONT_EXISTS");
    }
    SetStatus("EDITOR_NEW_UNIT");
    m_state = EDITOR_PLACING_UNIT;
}

// Finds the regiment a deployment button or box refers to. A selected regiment is the answer
// whatever the slot; for a division the slot picks the child, and a slot without a child gives
// null.
TEditorUnit* CModeBattleEditor::RegimentOfSlot(int32_t slot)
{
    TEditorUnit* unit = m_document.SelectedUnit();
    if (!unit)
        return nullptr;
    if (unit->kind == ENT_REGIMENT)
        return unit;
    if (unit->kind == ENT_DIVISION && slot >= 0 && slot < static_cast<int32_t>(unit->children.size()))
        return unit->children[static_cast<size_t>(slot)];
    return nullptr;
}

void CModeBattleEditor::OnDeploy(int32_t deployment, const CItfElem* elem)
{
    TEditorUnit* regiment = RegimentOfSlot(BlockSlot(elem));
    if (!regiment || regiment->kind != ENT_REGIMENT)
        return;
    regiment->deployment = deployment;
    // The regiment stays where it is, and its formation is laid out again around it for the new
    // deployment.
    m_armies.PlaceFormation(*regiment, regiment->position, m_view.Scale());
    m_document.SetChanged(true);
    Redraw();
}

// Selects the subordinate in a slot or creates one in the first free slot. A division reads
// regiment slots and a regiment battalion slots; other combinations are ignored.
void CModeBattleEditor::OnSlot(const std::string& name)
{
    TEditorUnit* unit = m_document.SelectedUnit();
    if (!unit)
        return;
    const int32_t regimentSlot = SlotOf(name, "_REGIMENT_");
    const int32_t battalionSlot = SlotOf(name, "_BATTALION_");
    int32_t slot = -1;
    if (unit->kind == ENT_DIVISION && regimentSlot >= 0)
        slot = regimentSlot;
    else if (unit->kind == ENT_REGIMENT && battalionSlot >= 0)
        slot = battalionSlot;
    else
        return;
    const int32_t count = static_cast<int32_t>(unit->children.size());
    if (slot < count)
    {
        m_document.Select(unit->children[static_cast<size_t>(slot)]);
        return Redraw();
    }
    // Slots fill without gaps. With two children, slots 0 and 1 select, slot 2 creates and slot 3
    // does nothing.
    if (slot != count)
        return;
    TEditorUnit model;
    model.kind = unit->kind == ENT_DIVISION ? ENT_REGIMENT : ENT_BATTALION;
    model.country = unit->country;
    model.arm = unit->kind == ENT_DIVISION ? -1 : kInfantry;
    TEditorUnit* created = m_armies.Create(model, unit);
    if (!created)
        return SetStatus("EDITOR_ERR_UNIT_DONT_EXISTS");
    // A new child takes up room in the whole formation, so the layout starts again from the top
    // unit.
    m_armies.PlaceFormation(*TopLevelOf(unit), TopLevelOf(unit)->position, m_view.Scale());
    RecomputeScores();
    m_armies.RecomputeCityCountries();
    SetStatus("EDITOR_UNIT_CREATED");
    m_document.SetChanged(true);
    Redraw();
}

// Removes the selected unit, and also ends the base when the selected city is one. With neither,
// the document's changed flag is not touched.
void CModeBattleEditor::DeleteSelected()
{
    if (TEditorUnit* unit = m_document.SelectedUnit())
    {
        // A drag of the tree ends with it.
        m_draggedUnit = nullptr;
        m_armies.Delete(unit, m_view.Scale());
        m_document.SetChanged(true);
    }
    if (m_selectedCity >= 0 && m_document.Cities()[static_cast<size_t>(m_selectedCity)].production > 0)
        UnmakeBase(m_selectedCity);
    SelectTemplate();
    RecomputeScores();
    Redraw();
}

// Makes the city a base with the standard production and selects it. The index must be valid;
// callers check it.
void CModeBattleEditor::MakeBase(int32_t city)
{
    m_document.Cities()[static_cast<size_t>(city)].production = CEditorArmies::kBaseProduction;
    m_selectedCity = city;
    SetStatus("EDITOR_BASE_CREATED");
    m_document.SetChanged(true);
    Redraw();
}

// Ends a base by setting its production to 0; the city itself stays. It does not redraw, which is
// left to the caller.
void CModeBattleEditor::UnmakeBase(int32_t city)
{
    m_document.Cities()[static_cast<size_t>(city)].production = 0;
    m_document.SetChanged(true);
}

// The answer holds only a pointer, so the text is stored in m_answers, where it outlives this
// call. The key joins the widget's name and the data id: another question from the same widget
// gets its own string, while the same question overwrites the old one.
void CModeBattleEditor::AnswerText(TItfMsgData& data, const std::string& name, std::string text)
{
    std::string& kept = m_answers[name + "#" + std::to_string(data.data.dataId)];
    kept = std::move(text);
    data.data.value.text = kept.c_str();
    data.data.answered = 1;
}

// Answers a widget's data request by the request's name and the widget's name. A request nobody
// here knows is left as it came, with its answered mark untouched. With no unit selected, the
// boxes show the template's choices.
void CModeBattleEditor::AnswerData(const std::string& name, const CItfElem* elem, TItfMsgData& data)
{
    const char* id = DataIdName(data.data.dataId);
    const std::string dataName = id ? id : "";
    const TBattleInfo& battle = m_document.Battle();
    TEditorUnit& unit = Selected();
    const bool isTemplate = &unit == &m_template;
    char text[64];
    auto answerInt = [&data](int32_t value)
    {
        data.data.value.i = value;
        data.data.answered = 1;
    };
    if (dataName == "INFO_TEXT")
        return AnswerText(data, name, Translated(m_status.c_str()));
    if (dataName == "GET_VALUE_INT")
    {
        if (name == "_SCORE_MAP")
            answerInt(static_cast<int32_t>(m_mapScore));
        else if (name == "_CURRENT_SCORE_ALLIES")
            answerInt(static_cast<int32_t>(m_alliesScore));
        else if (name == "_CURRENT_SCORE_AXIS")
            answerInt(static_cast<int32_t>(m_axisScore));
        return;
    }
    if (dataName == "GET_VALUE_STR")
    {
        if (name == "_REGIMENT_TEXT")
        {
            std::snprintf(text, sizeof text, "%s %d", Translated("REGIMENT"), BlockSlot(elem) + 1);
            // Slots are shown from 1: slot 0 reads as regiment 1. The slot is added to the key
            // because the text widgets of all slots share one name and would overwrite each
            // other's string.
            AnswerText(data, name + std::to_string(BlockSlot(elem)), text);
        }
        else if (name == "_NODE_NAME")
            AnswerText(data, name,
                       m_selectedCity >= 0 ? m_document.Cities()[static_cast<size_t>(m_selectedCity)].name : "");
        return;
    }
    if (dataName == "GET_CHECKBOX")
    {
        for (size_t arm = 0; arm < std::size(kArmBoxes); ++arm)
            if (name == kArmBoxes[arm])
                return answerInt(unit.arm == static_cast<int32_t>(arm) ? 1 : 0);
        if (const int32_t country = FindValue(kCountryBoxes, name); country >= 0)
            return answerInt(unit.country == country ? 1 : 0);
        if (const int32_t kind = FindValue(kTypeBoxes, name); kind >= 0)
            return answerInt(unit.kind == kind ? 1 : 0);
        if (name == "_OFFENSIVE_ALLIES" || name == "_OFFENSIVE_AXIS")
            return answerInt(battle.offensiveSide == (name == "_OFFENSIVE_ALLIES" ? SIDE_ALLIES : SIDE_AXIS) ? 1 : 0);
        // Deployment is shown only for a real unit; for a division the box's block tells which of
        // its regiments is meant.
        if (const int32_t deployment = FindValue(kDeployBoxes, name); deployment >= 0 && !isTemplate)
            if (const TEditorUnit* regiment = RegimentOfSlot(BlockSlot(elem)))
                return answerInt(regiment->deployment == deployment ? 1 : 0);
        return;
    }
    if (dataName != "GET_EDITTEXT")
        return;
    auto answerNumber = [&](int32_t value, bool twoDigits)
    {
        // Months, days and hours are padded to two digits, so 6 gives "06"; years and plain
        // numbers are not.
        std::snprintf(text, sizeof text, twoDigits ? "%02d" : "%d", value);
        AnswerText(data, name, text);
    };
    auto answerDate = [&](const TDate& date, const std::string& part)
    {
        if (part == "YEAR")
            answerNumber(static_cast<int32_t>(date.year), false);
        else if (part == "MONTH")
            answerNumber(static_cast<int32_t>(date.month), true);
        else if (part == "DAY")
            answerNumber(static_cast<int32_t>(date.day), true);
        else if (part == "HOUR")
            answerNumber(static_cast<int32_t>(date.hour), true);
    };
    if (name == "_UNIT_NAME")
        return AnswerText(data, name, isTemplate ? Translated("EDITOR_NO_UNIT_SELECTED") : unit.name);
    if (name == "_UNIT_NAME_SHORT")
        return AnswerText(data, name, isTemplate ? std::string() : unit.shortName);
    if (name.rfind("_REINFORCEMENT_DATE_", 0) == 0)
    {
        if (!isTemplate && unit.reinforcementDate)
            answerDate(*unit.reinforcementDate, name.substr(std::strlen("_REINFORCEMENT_DATE_")));
        else
            AnswerText(data, name, "");
        return;
    }
    if (name.rfind("_START_DATE_", 0) == 0)
        return answerDate(m_document.StartDate(), name.substr(std::strlen("_START_DATE_")));
    if (name.rfind("_END_DATE_", 0) == 0)
        return answerDate(m_document.EndDate(), name.substr(std::strlen("_END_DATE_")));
    if (name == "_BATTLE_NAME")
        return AnswerText(data, name, battle.name);
    if (name == "_AUTHOR_NAME")
        return AnswerText(data, name, battle.author);
    if (name == "_INTRO_TEXT")
        return AnswerText(data, name, battle.introText);
    if (name == "_BATTLE_FILENAME")
        return AnswerText(data, name, m_document.FileName());
    if (name == "_MAP_SIZE")
        return answerNumber(battle.size, false);
    if (name == "_SCORE_OBJETIVE")
        return answerNumber(static_cast<int32_t>(battle.objectivePoints), false);
    if (name == "_SCORE_OBJETIVE_OFFENSIVE")
        return answerNumber(static_cast<int32_t>(battle.offensivePoints), false);
    if (name == "_SCORE_OBJETIVE_DEFENSIVE")
        return answerNumber(static_cast<int32_t>(battle.defensivePoints), false);
    if (name == "_PARATROOPERS_ALLIES" || name == "_PARATROOPERS_AXIS")
        return answerNumber(battle.airfields[name == "_PARATROOPERS_ALLIES" ? SIDE_ALLIES : SIDE_AXIS].paratroopers,
                            false);
    if (name == "_GARRISONS_ALLIES" || name == "_GARRISONS_AXIS")
        return answerNumber(battle.maxGarrisons[name == "_GARRISONS_ALLIES" ? SIDE_ALLIES : SIDE_AXIS], false);
    if (name == "_TIMEOUTS")
        return answerNumber(battle.timeouts, false);
    if (name == "_NODE_PRODUCTION")
        return answerNumber(
            m_selectedCity >= 0 ? m_document.Cities()[static_cast<size_t>(m_selectedCity)].production : 0, false);
    // What is left can only be an airfield field. Outside the two airfield blocks there is no
    // side, and the request stays unanswered.
    const int32_t side = AirfieldSide(elem);
    if (side < 0)
        return;
    const TAirfieldData& airfield = battle.airfields[side];
    const int32_t values[] = {airfield.fighters, airfield.bombers, airfield.transporters, airfield.bombsCapacity,
                              airfield.suppliesCapacity};
    for (size_t i = 0; i < std::size(kAirfieldFields); ++i)
        if (name == kAirfieldFields[i])
            return answerNumber(values[i], false);
}

// --- map input ---

TEditorUnit* CModeBattleEditor::UnitAt(int32_t x, int32_t y) const
{
    // Subordinates stand close around their top unit, drawn fainter: a press on a crowd takes
    // the top unit first, then the last drawn.
    const auto& units = m_document.Units();
    for (const bool topLevel : {true, false})
        for (auto it = units.rbegin(); it != units.rend(); ++it)
        {
            // The reach is a square in screen pixels, the same at every zoom: with the unit at
            // (100, 100), a press at (110, 95) hits and one at (111, 100) misses.
            const TPointI p = m_view.ToPixel((*it)->position);
            if ((!(*it)->parent) == topLevel && std::abs(p.x - x) <= kUnitReach && std::abs(p.y - y) <= kUnitReach)
                return it->get();
        }
    return nullptr;
}

// Returns the index of the nearest city whose reach square holds the point, or -1. Nearness is the
// sum of both offsets, so a city 6 across and 0 down (6) beats one 3 across and 4 down (7). On a
// tie the earlier city stays.
int32_t CModeBattleEditor::CityAt(int32_t x, int32_t y) const
{
    const std::vector<TEditorCity>& cities = m_document.Cities();
    int32_t best = -1;
    int32_t bestDistance = 0;
    for (size_t i = 0; i < cities.size(); ++i)
    {
        const TPointI p = m_view.ToPixel({static_cast<float>(cities[i].x), static_cast<float>(cities[i].y)});
        const int32_t d = std::abs(p.x - x) + std::abs(p.y - y);
        if (std::abs(p.x - x) <= kCityReach && std::abs(p.y - y) <= kCityReach && (best < 0 || d < bestDistance))
        {
            best = static_cast<int32_t>(i);
            bestDistance = d;
        }
    }
    return best;
}

// Collects the places of all bases for the view, which takes them into account when a handle is
// dragged.
std::vector<TPointI> CModeBattleEditor::BaseCityPoints() const
{
    std::vector<TPointI> points;
    for (const TEditorCity& city : m_document.Cities())
        if (city.production > 0)
            points.push_back({city.x, city.y});
    return points;
}

void CModeBattleEditor::ProcessInputEvent(const TItfEvent& event)
{
    switch (event.type)
    {
    case UIE_KEY_STROKE:
        if (event.key == kKeyEscape)
        {
            // Escape takes the same path as the QUIT command, including the question about unsaved
            // changes.
            TItfMsgData none;
            OnCommand("QUIT", nullptr, none);
        }
        else if (event.key == FindKeyIndexByName("DELETE"))
            DeleteSelected();
        return;
    case UIE_KEY_DOWN:
        // Presses outside the map panel are not for the map and change nothing here.
        if (!CEditorMapView::InPanel(event.x, event.y))
            return;
        if (event.key == KEY_BUTTON_1)
            PressButton1(event.x, event.y);
        else if (event.key == KEY_BUTTON_2)
        {
            // Button 2 gives up whatever was being placed or selected and returns to an empty
            // template.
            SetStatus("EDITOR_READY");
            m_state = EDITOR_IDLE;
            SelectTemplate();
            m_selectedCity = -1;
            ResetTemplate();
            Redraw();
        }
        return;
    case UIE_MOUSE_DRAG:
    {
        // The input manager's cursor is preferred; the event's own position serves when there is
        // no manager.
        const TPointI cursor = g_pItfInputMgr ? g_pItfInputMgr->Cursor() : TPointI{event.x, event.y};
        DragTo(cursor.x, cursor.y);
        return;
    }
    case UIE_KEY_UP:
    case UIE_MOUSE_FINAL_DRAG:
        // Either event can end a drag, wherever the cursor is. If both come, the second finds
        // nothing left to release.
        if (event.key == KEY_BUTTON_1)
            Release();
        return;
    case UIE_MOUSE_WHEEL:
        // Zooming waits while a unit is dragged, because DragTo divides the distance since the
        // press by the current scale, and a new scale would make the unit jump.
        if (!m_draggedUnit && CEditorMapView::InPanel(event.x, event.y) && m_view.Zoom(event.wheel, event.x, event.y))
            Redraw();
        return;
    default:
        return;
    }
}

// Handles a press on the map by state. When idle it tries, in this order, an area handle, a unit,
// a city and finally panning, so a handle lying over a unit wins.
void CModeBattleEditor::PressButton1(int32_t x, int32_t y)
{
    SetStatus("EDITOR_READY");
    if (m_state == EDITOR_PLACING_BASE)
        return PlaceNewBase(x, y);
    if (m_state == EDITOR_PLACING_UNIT)
        return PlaceNewUnit(x, y);
    if (m_state != EDITOR_IDLE)
        return;
    // m_grab stays at the press for the whole drag, while m_lastCursor follows the cursor.
    m_lastCursor = m_grab = {x, y};
    if (const int32_t handle = m_view.HandleAt(x, y); handle != EDITOR_HANDLE_NONE)
    {
        m_dragHandle = handle;
        m_selectedCity = -1;
        return Redraw();
    }
    ResetTemplate();
    if (TEditorUnit* unit = UnitAt(x, y))
    {
        m_document.Select(unit);
        m_selectedCity = -1;
        // Only a top unit can be dragged, and its tree goes with it; a subordinate is just
        // selected. The start is recorded so that Release can compare with it or go back to it.
        if (!unit->parent)
        {
            m_draggedUnit = unit;
            m_armies.MarkDragStart(*unit);
        }
        return Redraw();
    }
    if (const int32_t city = CityAt(x, y); city >= 0)
    {
        SelectTemplate();
        m_selectedCity = city;
        return Redraw();
    }
    // A press on empty ground pans the map and keeps the current selection.
    m_panning = 1;
}

// Creates the template's unit where the map was pressed. Whether it works or not, the editor goes
// idle, so each press uses up one choice of type.
void CModeBattleEditor::PlaceNewUnit(int32_t x, int32_t y)
{
    const TVec2 world = m_view.ToWorld(x, y);
    if (!m_view.OnMap(world))
        SetStatus("EDITOR_ERR_WRONG_POS");
    else if (TEditorUnit* unit = m_armies.Create(m_template, nullptr))
    {
        m_armies.PlaceFormation(*unit, world, m_view.Scale());
        m_document.Select(unit);
        m_selectedCity = -1;
        RecomputeScores();
        m_armies.RecomputeCityCountries();
        SetStatus("EDITOR_UNIT_CREATED");
        m_document.SetChanged(true);
    }
    else
        SetStatus("EDITOR_ERR_UNIT_DONT_EXISTS");
    // Every unit's type, country and arm is chosen anew.
    ResetTemplate();
    m_state = EDITOR_IDLE;
    Redraw();
}

// Makes a base of the city under the press. The state goes back to idle first, so a miss ends the
// attempt and CREATE_BASE must be given again.
void CModeBattleEditor::PlaceNewBase(int32_t x, int32_t y)
{
    const int32_t city = CityAt(x, y);
    m_state = EDITOR_IDLE;
    // A place outside the playing area has no country to hold it for: it cannot be a base.
    const bool inside =
        city >= 0 &&
        PointInRect(m_document.MapRect(), {static_cast<float>(m_document.Cities()[static_cast<size_t>(city)].x),
                                           static_cast<float>(m_document.Cities()[static_cast<size_t>(city)].y)});
    if (!inside)
    {
        SetStatus("EDITOR_ERR_SELECT_NODE");
        return Redraw();
    }
    MakeBase(city);
}

// Continues the drag that PressButton1 began. Handles and panning use the step since the last
// event, so m_lastCursor is updated on every call.
void CModeBattleEditor::DragTo(int32_t x, int32_t y)
{
    const int32_t dx = x - m_lastCursor.x, dy = y - m_lastCursor.y;
    m_lastCursor = {x, y};
    if (m_dragHandle != EDITOR_HANDLE_NONE)
    {
        if (m_view.Drag(m_dragHandle, dx, dy, BaseCityPoints()))
        {
            RebuildZones();
            m_document.SetChanged(true);
            Redraw();
        }
    }
    else if (m_draggedUnit)
    {
        const float scale = m_view.Scale();
        // A unit uses the whole distance since the press, turned into map units: 50 pixels at
        // scale 0.5 are 100 units. Rounding errors of single steps therefore do not add up.
        m_armies.MoveTree(*m_draggedUnit,
                          {static_cast<float>(x - m_grab.x) / scale, static_cast<float>(y - m_grab.y) / scale}, scale);
        Redraw();
    }
    else if (m_panning)
    {
        m_view.Pan(dx, dy);
        Redraw();
    }
}

// Ends the current drag and does the work left out while moving: city countries are recomputed
// once here, not at every step.
void CModeBattleEditor::Release()
{
    if (m_dragHandle != EDITOR_HANDLE_NONE)
    {
        // Only the two corner handles lead to a new map score; the other handles leave it as it
        // is.
        const bool corner = m_dragHandle == EDITOR_HANDLE_CORNER || m_dragHandle == EDITOR_HANDLE_OPPOSITE;
        m_dragHandle = EDITOR_HANDLE_NONE;
        m_view.EndDrag();
        m_armies.RecomputeCityCountries();
        if (corner)
            m_mapScore = m_armies.MapScore();
        Redraw();
    }
    else if (m_draggedUnit)
    {
        TEditorUnit& unit = *m_draggedUnit;
        m_draggedUnit = nullptr;
        // A plain click leaves the position exactly equal to the start, so nothing is marked as
        // changed.
        const bool moved = unit.position.x != unit.dragStart.x || unit.position.y != unit.dragStart.y;
        if (!moved)
            return;
        // A unit dropped where it may not stand goes back, with its subordinates, to where the
        // drag began.
        if (m_armies.ValidPosition(unit, unit.position))
        {
            m_armies.PlaceFormation(unit, unit.position, m_view.Scale());
            m_document.SetChanged(true);
            m_armies.RecomputeCityCountries();
        }
        else
            m_armies.ResetTree(unit, m_view.Scale());
        Redraw();
    }
    m_panning = 0;
}
