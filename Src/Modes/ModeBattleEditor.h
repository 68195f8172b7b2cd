// The battle editor (mode 6): the screen "Game_BattleEditor" beside a map panel on which a
// player builds a battle: its values, dates and airfields in fields; the playing area and the
// deployment dividers dragged on the map; base cities; both armies as trees of divisions,
// regiments and battalions placed on the map. SAVE writes the battle under DATA/WORLD/, LOAD
// reads one back from the list of battle files. The mode owns the document, the map's geometry,
// its visuals and the terrain it checks positions against, all released when it is left.
#pragma once

#include "Modes/BattleDocument.h"
#include "Modes/EditorArmies.h"
#include "Modes/EditorMapPanel.h"
#include "Modes/EditorMapView.h"
#include "Modes/Mode.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CItfElem;
class CModeManager;
class CTerrainAttrMap;
class CTerrainMap;
struct TItfEvent;
struct TItfMsgData;

// What the editor is doing.
enum EEditorState : int32_t
{
    EDITOR_IDLE = 0,
    EDITOR_PLACING_UNIT = 1,
    EDITOR_PLACING_BASE = 2,
    EDITOR_BATTLE_LIST = 3,
};

// Whether a date may be a battle's: hour 0-23, year 1900-2000, a real day of its month (February
// always 28) and within 1944/01/01 00:00 - 1945/12/31 23:59.
bool EditorDateValid(const TDate& date);

class CModeBattleEditor final : public CMode
{
public:
    static constexpr const char* kScreenName = "Game_BattleEditor";
    static constexpr float kBlinkLit = 0.3f, kBlinkPeriod = 0.6f;

    explicit CModeBattleEditor(CModeManager& manager);
    ~CModeBattleEditor() override;
    // A new battle on the whole map, the screen and its list of battles.
    int Init() override;
    // Raw input to ProcessInputEvent, interface messages to Process_MSG_INTERFACE.
    void ProcessMessage(TNodeMsg& msg) override;
    // The selection's blink.
    void Update() override;

    // The map's rectangle and terrain attributes, what positions are checked against (the first
    // step of Init).
    void PrepareMap();
    // A new battle on the whole map: values, dates, area, dividers, places and scores.
    void NewBattle();
    // Loads DATA/WORLD/<fileName>; 0 on success.
    int32_t Load(const std::string& fileName);
    // The map panel's presses, drags, wheel and the DELETE and ESCAPE keys.
    void ProcessInputEvent(const TItfEvent& event);
    // The cursor at screen pixel (x, y) while button 1 is held: the grabbed handle, unit or the
    // panel follows.
    void DragTo(int32_t x, int32_t y);
    // Button 1 let go: the end of a drag.
    void Release();
    // A command or data request of the screen's element `sender`.
    void Process_MSG_INTERFACE(int32_t sender, TItfMsgData& data);

    int32_t State() const { return m_state; }
    const std::string& StatusKey() const { return m_status; }
    CBattleDocument& Document() { return m_document; }
    const CEditorMapView& View() const { return m_view; }
    CEditorMapView& View() { return m_view; }
    const CEditorMapPanel& Panel() const { return m_panel; }
    CEditorArmies& Armies() { return m_armies; }
    // The selected unit, or the new-unit template when none is.
    TEditorUnit& Selected();
    const TEditorUnit& Template() const { return m_template; }
    int32_t SelectedCity() const { return m_selectedCity; }
    float MapScore() const { return m_mapScore; }
    float AlliesScore() const { return m_alliesScore; }
    float AxisScore() const { return m_axisScore; }
    bool BlinkOn() const { return m_blink < kBlinkLit; }
    const std::vector<std::string>& BattleFiles() const { return m_battleFiles; }
    int32_t DragHandle() const { return m_dragHandle; }

private:
    void RebuildZones();
    void Redraw();
    void RecomputeScores();
    void ResetTemplate();
    void SelectTemplate();
    void SetStatus(const char* key) { m_status = key; }
    void FillBattleList();
    void ShowLoadPanel(bool show);
    void LoadFromList(int32_t row);
    void Leave();

    // Interface messages.
    void OnCommand(const char* command, const CItfElem* elem, TItfMsgData& data);
    void OnEditText(const std::string& name, const CItfElem* elem, const char* text);
    void OnCheckBox(const std::string& name);
    void OnDeploy(int32_t deployment, const CItfElem* elem);
    void OnSlot(const std::string& name);
    void AnswerData(const std::string& name, const CItfElem* elem, TItfMsgData& data);
    bool SetDatePart(const std::string& name, const char* text);
    bool SetReinforcementPart(const std::string& part, const char* text);
    void ClampReinforcements();
    void SetArm(int32_t arm);
    void SetCountry(int32_t country);
    void ChooseType(int32_t kind);
    void DeleteSelected();
    void MakeBase(int32_t city);
    void UnmakeBase(int32_t city);

    // Map input.
    void PressButton1(int32_t x, int32_t y);
    void PlaceNewUnit(int32_t x, int32_t y);
    void PlaceNewBase(int32_t x, int32_t y);
    TEditorUnit* UnitAt(int32_t x, int32_t y) const;
    int32_t CityAt(int32_t x, int32_t y) const;
    std::vector<TPointI> BaseCityPoints() const;
    // The regiment a deployment box or slot stands for: the selected regiment, or the
    // division's regiment in `slot`.
    TEditorUnit* RegimentOfSlot(int32_t slot);
    // Keeps `text` as the answer of element `name` and hands it over.
    void AnswerText(TItfMsgData& data, const std::string& name, std::string text);

    CModeManager& m_manager;
    CBattleDocument m_document;
    CEditorArmies m_armies{m_document};
    CEditorMapView m_view;
    CEditorMapPanel m_panel;
    std::unique_ptr<CTerrainMap> m_terrain;
    std::unique_ptr<CTerrainAttrMap> m_attributes;
    TEditorUnit m_template;
    int32_t m_state = EDITOR_IDLE;
    int32_t m_selectedCity = -1;
    int32_t m_dragHandle = EDITOR_HANDLE_NONE;
    TEditorUnit* m_draggedUnit = nullptr;
    uint8_t m_panning = 0;
    TPointI m_lastCursor, m_grab;
    float m_blink = 0.0f;
    float m_mapScore = 0.0f, m_alliesScore = 0.0f, m_axisScore = 0.0f;
    TDate m_earliest, m_latest;
    std::string m_status = "EDITOR_READY";
    std::vector<std::string> m_battleFiles;
    std::map<std::string, std::string> m_answers; // texts handed to the screen, by element
};
