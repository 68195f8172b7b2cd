// The settings menu, the load-game screen and the player-name screen on the run folder's screen
// files, driven through the mode manager by the commands and data requests their widgets send.
// Each test works in a temporary folder, where Settings.DAT and SAVED_GAMES/ land.
#include "Base/Setup.h"
#include "Game/Game.h"
#include "Game/SaveStream.h"
#include "Graphics/Device3D.h"
#include "Graphics/Visual2D.h"
#include "Input/InputManager.h"
#include "Input/KeyNames.h"
#include "Interface/EditText.h"
#include "Interface/IE_EditText.h"
#include "Interface/IE_List.h"
#include "Interface/IE_Slider.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"
#include "Interface/MsgPanel.h"
#include "ItfStage.h"
#include "Modes/ModeGame.h"
#include "Modes/ModeInputPlayerName.h"
#include "Modes/ModeLoadGame.h"
#include "Modes/ModeManager.h"
#include "Modes/ModeSettingsMenu.h"
#include "Modes/SavedGameList.h"
#include "Sound/SoundMgr.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace
{
// Drives the option screens from outside: a test starts a mode, sends it the messages a widget
// would send, then compares the mode's answers, the fields of m_setup.profile, the requested next
// mode and the files on disk. The command and request helpers go through Send, which addresses the
// current mode, so Start must come before them. The modes work on m_setup through g_pSetup, so a
// test can prepare values before Start and read the stored ones directly. A command only requests
// a change of mode: NextModeId shows the request, and it takes effect while Frame runs.
class OptionsModes : public CItfStageTest
{
protected:
    void SetUp() override
    {
        SetUpStage();
        // A fatal assertion inside a helper returns only from that helper, so this check is what
        // stops SetUp when the stage could not be built.
        ASSERT_FALSE(HasFatalFailure());
        g_pSetup = &m_setup;
    }
    void TearDown() override
    {
        // The manager and its modes go first, while the stage and the global set-up they work with
        // still exist.
        m_manager.reset();
        TearDownStage();
        g_pSetup = nullptr;
        // The volume test points this global at a sound manager of its own; the next test must
        // start without it.
        g_pSoundMgr = nullptr;
        // The pending load lives outside the fixture. After a test that leaves "Good.DAT" pending,
        // a later one in the same process that expects no pending load would fail without this.
        ClearPendingLoad();
    }

    CModeManager& Start(int32_t mode) { return StartModes(mode); }
    // The message is passed by non-const reference because the mode writes its answer into it; Ask
    // relies on that. The default scope is the one for commands.
    void Send(TItfMsgData& data, int32_t scope = MSGSC_INTERFACE)
    {
        SendNodeMessage(m_manager->CurrentMode()->Id(), scope, MSG_INTERFACE, -1, &data);
    }
    // A command with the value word a widget fills: an integer (check boxes, radio buttons and
    // integer sliders), a real (sliders) or a text (text sliders and edit boxes).
    void CommandInt(const char* name, int32_t value)
    {
        TItfMsgData data = MakeItfValue(FindItfCommand(name), -1);
        data.data.value.i = value;
        Send(data);
    }
    void CommandReal(const char* name, float value)
    {
        TItfMsgData data = MakeItfValue(FindItfCommand(name), -1);
        data.data.value.f = value;
        Send(data);
    }
    void CommandText(const char* name, const char* text)
    {
        TItfMsgData data = MakeItfValue(FindItfCommand(name), -1);
        data.data.value.text = text;
        data.text = text;
        Send(data);
    }
    // A list's report of row `row`.
    void ListCommand(const char* name, int32_t row)
    {
        TItfMsgData data = MakeItfCommand(FindItfCommand(name), "");
        data.value = row;
        // The row goes out signed and unsigned. A -1 from IndexOf would become row id 4294967295,
        // so the name looked up must be in the list.
        data.rowId = static_cast<uint32_t>(row);
        data.listId = 0;
        Send(data);
    }
    // The current mode's answer to a widget's data request; fails the test when unanswered.
    TItfMsgData Ask(const char* dataId)
    {
        TItfMsgData data = MakeItfDataRequest(FindDataId(dataId));
        Send(data, MSGSC_REQUEST_ITFDATA);
        // The same message is question and answer. This is an EXPECT because a fatal gtest
        // assertion cannot be used in a function that returns a value; a caller therefore goes on
        // with the unanswered data.
        EXPECT_NE(data.data.answered, 0) << dataId;
        return data;
    }
    void Stroke(int32_t key)
    {
        TRawInputEvent raw;
        raw.type = 2;
        raw.key = static_cast<uint32_t>(key);
        TItfInputFrame frame;
        // The frame only points at the event, so `raw` has to live until DispatchInput returns.
        frame.events = &raw;
        frame.eventCount = 1;
        m_input.DispatchInput(frame);
    }
    // Sends the click straight to the element's own node, with no pointer position and no search
    // for what lies under it. ClickThrough is the helper for testing that search.
    static void Click(CItfElem& elem)
    {
        TItfEvent event;
        event.type = UIE_MOUSE_CLICK;
        event.key = KEY_BUTTON_1;
        TItfInputData data;
        data.event = &event;
        SendNodeMessage(elem.Id(), MSGSC_INTERFACE, MSG_INPUT_EVENT, -1, &data);
    }
    // The settings the folder's Settings.DAT holds, read by a set-up of its own.
    static int ReadSettingsBack(CSetup& into) { return into.LoadSettings(); }

    // Members are built in this order and destroyed in reverse: m_cwd needs the folder's path, and
    // it is gone before the folder is.
    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    CSetup m_setup;
};

// A click of the first mouse button at the centre of `elem`, through the input manager, which
// hands it to the top click area under the pointer, as the player's click goes.
void ClickThrough(CItfInputMgr& input, const CItfElem& elem)
{
    const TPointI size = elem.GetSize();
    TItfInputFrame frame;
    // The halves are integer divisions: a button at x 100 and 51 wide is clicked at x 125.
    frame.cursor = {elem.Position().x + size.x / 2, elem.Position().y + size.y / 2};
    input.Update();
    // A first frame without events brings the pointer over the element; the click follows in a
    // second frame at the same position, since the cursor stays set in `frame`.
    input.DispatchInput(frame);
    // One click is three events in this order, all delivered in a single frame.
    const TRawInputEvent click[] = {
        {RAWINPUT_DOWN, KEY_BUTTON_1, 0}, {RAWINPUT_UP, KEY_BUTTON_1, 0}, {RAWINPUT_STROKE, KEY_BUTTON_1, 0}};
    frame.events = click;
    frame.eventCount = 3;
    input.Update();
    input.DispatchInput(frame);
}

TEST_F(OptionsModes, TheBackButtonOfEachScreenTakesTheClickUnderThePointer)
{
    for (const int32_t mode : {MODE_SETTINGS_MENU, MODE_LOADGAME, MODE_INPUTPLAYERNAME})
    {
        SCOPED_TRACE(ModeName(mode));
        CModeManager& manager = Start(mode);
        Frame(10);
        const CItfElem* back = manager.CurrentMode()->Screen().FindElem("__BACK");
        ASSERT_NE(back, nullptr);
        // Nothing drawn over the button (the backdrop, a label) may take the click from it.
        ClickThrough(m_input, *back);
        EXPECT_EQ(manager.NextModeId(), MODE_MAIN_MENU);
        // No frame runs after the click, so the move to the main menu is still only requested when
        // the manager is dropped. `manager` and `back` must not be used after this; the next round
        // starts its own.
        m_manager.reset();
    }
}

// --- settings menu ---

TEST_F(OptionsModes, EverySwitchButTheCorpsesMakesTheDetailLevelCustom)
{
    struct TCase
    {
        const char* command;
        const char* dataId;
        bool keepsLevel;
    };
    // Only the last row keeps the level: permanent corpses can be switched while the preset stays
    // chosen.
    const TCase cases[] = {
        {"DETAIL_TOGGLE_PARTICLES", "DETAIL_PARTICLES", false},
        {"DETAIL_TOGGLE_SHADOWS", "DETAIL_SHADOWS", false},
        {"DETAIL_TOGGLE_ROADS", "DETAIL_ROADS", false},
        {"DETAIL_TOGGLE_FOG", "DETAIL_FOG", false},
        {"DETAIL_TOGGLE_GAMETABLE", "DETAIL_GAMETABLE", false},
        {"DETAIL_TOGGLE_DETAILED_CITIES", "DETAIL_DETAILED_CITIES", false},
        {"DETAIL_TOGGLE_3DMODELS", "DETAIL_3DMODELS", false},
        {"DETAIL_TOGGLE_NATOSYMBOLS", "DETAIL_NATOSYMBOLS", false},
        {"DETAIL_TOGGLE_PERMANENT_CORPSES", "DETAIL_PERMANENT_CORPSES", true},
    };
    Start(MODE_SETTINGS_MENU);
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.command);
        // Despite TOGGLE in the names, the command carries the wanted state: 1 must read back as 1
        // and then 0 as 0, whatever the state was before.
        for (const int32_t value : {1, 0})
        {
            // Set again for each value, because the command before it may have left the level
            // custom, and the check would then pass without the switch doing anything.
            m_setup.profile.globalQuality = QUALITY_HIGH;
            CommandInt(c.command, value);
            EXPECT_EQ(Ask(c.dataId).data.value.i, value);
            EXPECT_EQ(m_setup.profile.globalQuality, c.keepsLevel ? QUALITY_HIGH : QUALITY_CUSTOM);
            // A level's radio button answers 1 only while that level is the current one, so
            // falling to custom turns High's answer to 0.
            EXPECT_EQ(Ask("GLOBAL_QUALITY_HIGH").data.value.i, c.keepsLevel ? 1 : 0);
        }
    }
    // The sliders of details make it custom too; the mouse speed does not.
    m_setup.profile.globalQuality = QUALITY_MEDIUM;
    CommandReal("SET_MOUSE_SPEED", 2.0f);
    EXPECT_EQ(m_setup.profile.globalQuality, QUALITY_MEDIUM);
    EXPECT_FLOAT_EQ(Ask("MOUSE_SPEED").data.value.f, 2.0f);
    CommandReal("DETAIL_SET_FORESTSDENSITY", 0.75f);
    EXPECT_EQ(m_setup.profile.globalQuality, QUALITY_CUSTOM);
    EXPECT_FLOAT_EQ(Ask("DETAIL_FORESTSDENSITY").data.value.f, 0.75f);
    // The forests slider has just made the level custom; without this reset the terrain check
    // would prove nothing.
    m_setup.profile.globalQuality = QUALITY_MEDIUM;
    // Terrain detail travels as an integer and forest density as a real, so each needs the helper
    // that fills the matching member of the value.
    CommandInt("DETAIL_SET_TERRAIN", 1);
    EXPECT_EQ(m_setup.profile.globalQuality, QUALITY_CUSTOM);
    EXPECT_EQ(Ask("DETAIL_TERRAIN").data.value.i, 1);
}

TEST_F(OptionsModes, DetailedCitiesAreTheSetUpsSimpleCitiesTurnedOver)
{
    // The set-up stores the opposite of what the screen shows: simpleCities 1 is answered as 0,
    // and the command's 1 is stored as 0. Code that reads the profile directly must turn the value
    // over.
    m_setup.profile.simpleCities = 1;
    Start(MODE_SETTINGS_MENU);
    EXPECT_EQ(Ask("DETAIL_DETAILED_CITIES").data.value.i, 0);
    CommandInt("DETAIL_TOGGLE_DETAILED_CITIES", 1);
    EXPECT_EQ(m_setup.profile.simpleCities, 0);
    EXPECT_EQ(Ask("DETAIL_DETAILED_CITIES").data.value.i, 1);
}

TEST_F(OptionsModes, EachPresetSetsItsWholeTable)
{
    struct TCase
    {
        const char* command;
        const char* radio;
        int32_t level;
        float forests;
        // These columns hold what the screen answers, so detailedCities is the reverse of the
        // profile's simpleCities.
        int32_t particles, shadows, terrain, fog, table, detailedCities, models, corpses, nato;
    };
    // The presets are not steps of one scale: NATO symbols are on only in the medium one, while
    // particles and corpses come on only in the high one.
    const TCase cases[] = {
        {"DETAIL_SET_QUALITY_LOW", "GLOBAL_QUALITY_LOW", 1, 0.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"DETAIL_SET_QUALITY_MED", "GLOBAL_QUALITY_MED", 2, 0.5f, 0, 1, 1, 1, 1, 1, 1, 0, 1},
        {"DETAIL_SET_QUALITY_HIGH", "GLOBAL_QUALITY_HIGH", 3, 1.0f, 1, 1, 2, 1, 1, 1, 1, 1, 0},
    };
    // A preset takes its multisampling from here, not from its own table: all three must bring the
    // profile's "4" back to "NONE".
    m_setup.detail.multisampling = "NONE";
    Start(MODE_SETTINGS_MENU);
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.command);
        // Every value away from the preset's, the multisampling away from the developer file's.
        CSetup::TProfile& p = m_setup.profile;
        p.globalQuality = QUALITY_CUSTOM;
        // A quarter matches none of the presets' densities (0, 0.5 and 1), so one value serves all
        // three rows.
        p.forestsDensity = 0.25f;
        p.particles = !c.particles;
        p.shadows = !c.shadows;
        // Terrain has three levels, so it cannot be negated like the switches: a preset's 0 starts
        // from 1, its 1 from 0 and its 2 from 1.
        p.terrainDetail = c.terrain == 1 ? 0 : 1;
        p.fog = !c.fog;
        p.tableBorder = !c.table;
        // Copied without a "!" on purpose. For a preset with detailed cities 1 this stores
        // simpleCities 1, which the screen shows as 0, so the preset still has something to
        // change.
        p.simpleCities = static_cast<uint8_t>(c.detailedCities);
        p.models3D = !c.models;
        p.permanentCorpses = !c.corpses;
        p.natoSymbols = !c.nato;
        p.multisampling = "4";
        // A radio button turned off by another reports its command with 0: nothing changes.
        CommandInt(c.command, 0);
        EXPECT_EQ(p.globalQuality, QUALITY_CUSTOM);
        CommandInt(c.command, 1);
        EXPECT_EQ(p.globalQuality, c.level);
        EXPECT_EQ(Ask(c.radio).data.value.i, 1);
        EXPECT_FLOAT_EQ(Ask("DETAIL_FORESTSDENSITY").data.value.f, c.forests);
        EXPECT_EQ(Ask("DETAIL_PARTICLES").data.value.i, c.particles);
        EXPECT_EQ(Ask("DETAIL_SHADOWS").data.value.i, c.shadows);
        EXPECT_EQ(Ask("DETAIL_TERRAIN").data.value.i, c.terrain);
        EXPECT_EQ(Ask("DETAIL_FOG").data.value.i, c.fog);
        EXPECT_EQ(Ask("DETAIL_GAMETABLE").data.value.i, c.table);
        EXPECT_EQ(Ask("DETAIL_DETAILED_CITIES").data.value.i, c.detailedCities);
        EXPECT_EQ(Ask("DETAIL_3DMODELS").data.value.i, c.models);
        EXPECT_EQ(Ask("DETAIL_PERMANENT_CORPSES").data.value.i, c.corpses);
        EXPECT_EQ(Ask("DETAIL_NATOSYMBOLS").data.value.i, c.nato);
        EXPECT_STREQ(Ask("DETAIL_MULTISAMPLING").data.value.text, "NONE");
    }
}

TEST_F(OptionsModes, ClickingAPresetsRadioButtonAppliesThatPresetOnly)
{
    m_setup.profile.globalQuality = QUALITY_HIGH;
    CModeManager& manager = Start(MODE_SETTINGS_MENU);
    Frame(10); // the radio buttons take the set-up's level
    CItfElem* medium = manager.CurrentMode()->Screen().FindElem("__QUALITY_1");
    ASSERT_NE(medium, nullptr);
    // Medium reports itself on, then the group turns low and high off, which report 0.
    Click(*medium);
    EXPECT_EQ(m_setup.profile.globalQuality, QUALITY_MEDIUM);
    // The density shows which table was applied last: 0.5 is medium's, where low would have left 0
    // and high 1.
    EXPECT_FLOAT_EQ(m_setup.profile.forestsDensity, 0.5f);
}

TEST_F(OptionsModes, VolumesAreStoredAndHeardAtOnce)
{
    Start(MODE_SETTINGS_MENU);
    // A manager without the global sounds, given once the screen found its sounds.
    CSoundMgr sound;
    g_pSoundMgr = &sound;
    CommandReal("SET_FXSOUND_VOLUME", 0.3f);
    CommandReal("SET_MUSIC_VOLUME", 0.7f);
    // No frame runs between the commands and these checks, so the command itself must pass the
    // volume on to the engine.
    EXPECT_FLOAT_EQ(sound.Engine().EffectsVolume(), 0.3f);
    EXPECT_FLOAT_EQ(sound.Engine().MusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(Ask("FXSOUND_VOLUME").data.value.f, 0.3f);
    EXPECT_FLOAT_EQ(Ask("MUSIC_VOLUME").data.value.f, 0.7f);
    // A value off the slider's range is held to it.
    CommandReal("SET_MUSIC_VOLUME", 4.0f);
    // The limit has to hold for the stored value as well as for the engine: 4.0 becomes 1.0 in
    // both.
    EXPECT_FLOAT_EQ(m_setup.profile.musicVolume, 1.0f);
    EXPECT_FLOAT_EQ(sound.Engine().MusicVolume(), 1.0f);
}

TEST_F(OptionsModes, MultisamplingTextIsStoredAndEveryChoiceIsALevel)
{
    CModeManager& manager = Start(MODE_SETTINGS_MENU);
    CommandText("DETAIL_SET_MULTISAMPLING", "4");
    EXPECT_EQ(m_setup.profile.multisampling, "4");
    EXPECT_STREQ(Ask("DETAIL_MULTISAMPLING").data.value.text, "4");
    // The screen's choices are texts the device understands, each a level of its own.
    const auto* slider = dynamic_cast<const CIE_Slider*>(
        manager.CurrentMode()->Screen().FindElem(CModeSettingsMenu::kMultisamplingItem));
    ASSERT_NE(slider, nullptr);
    // The set drops duplicates, so two texts that parse to the same level make it smaller than the
    // list of choices and fail the size check below.
    std::set<int> levels;
    for (const std::string& value : slider->Values())
        levels.insert(ParseMultisamplingName(value.c_str()));
    EXPECT_EQ(levels.size(), slider->Values().size());
    // Together with the equal sizes this means that exactly one choice stands for level 0.
    EXPECT_EQ(levels.count(0), 1u);
}

TEST_F(OptionsModes, BackWritesSettingsAndReturnsToTheMenu)
{
    CModeManager& manager = Start(MODE_SETTINGS_MENU);
    CommandInt("DETAIL_TOGGLE_FOG", 1);
    CommandReal("SET_MOUSE_SPEED", 2.5f);
    CommandReal("SET_FXSOUND_VOLUME", 0.4f);
    CommandText("DETAIL_SET_MULTISAMPLING", "2");
    // Up to here the commands have changed only the set-up in memory; BACK is what writes the
    // file.
    EXPECT_FALSE(std::filesystem::exists("Settings.DAT"));
    // BACK acts although its value is 0, unlike the preset commands, for which 0 means a button
    // turned off. The file is read below without another frame, so it must be written while the
    // command is handled.
    CommandInt("BACK", 0);
    EXPECT_EQ(manager.NextModeId(), MODE_MAIN_MENU);
    {
        // A separate set-up, so the values compared come from the file and not from m_setup.
        CSetup back;
        ASSERT_EQ(ReadSettingsBack(back), 0);
        EXPECT_EQ(back.profile.fog, 1);
        EXPECT_EQ(back.profile.globalQuality, QUALITY_CUSTOM);
        EXPECT_FLOAT_EQ(back.profile.mouseSpeed, 2.5f);
        EXPECT_FLOAT_EQ(back.profile.effectsVolume, 0.4f);
        EXPECT_EQ(back.profile.multisampling, "2");
    }
    // Leaving again without a change still rewrites the file.
    std::filesystem::remove("Settings.DAT");
    // Lets the requested move to the main menu happen before the settings menu is started again.
    Frame(10);
    Start(MODE_SETTINGS_MENU);
    CommandInt("BACK", 0);
    EXPECT_TRUE(std::filesystem::exists("Settings.DAT"));
}

// --- player name ---

TEST_F(OptionsModes, PlayerTextsAreCutToTheirLengths)
{
    struct TCase
    {
        const char* command;
        const char* dataId;
        const char* typed;
        const char* kept;
    };
    // Name and password keep 8 characters, the nick 32: its 35 typed characters lose "xyz". Order
    // matters too: "Ann" after an eight-letter name shows that no old letters stay behind, and the
    // empty nick after the long one shows that an empty text replaces the former one.
    const TCase cases[] = {
        {"SET_USER_NAME", "USER_NAME", "ABCDEFGHI", "ABCDEFGH"},
        {"SET_USER_NAME", "USER_NAME", "Ann", "Ann"},
        {"SET_USER_PASSWORD", "USER_PASSWORD", "123456789", "12345678"},
        {"SET_USER_NICK", "USER_NICK", "0123456789abcdefghijABCDEFGHIJ-+xyz", "0123456789abcdefghijABCDEFGHIJ-+"},
        {"SET_USER_NICK", "USER_NICK", "", ""},
    };
    Start(MODE_INPUTPLAYERNAME);
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.command) + " " + c.typed);
        CommandText(c.command, c.typed);
        EXPECT_STREQ(Ask(c.dataId).data.value.text, c.kept);
    }
}

TEST_F(OptionsModes, PlayerEditBoxesShowTheSetUpsTexts)
{
    // Filled in before Start, since the test is about the boxes taking their first texts from the
    // set-up.
    std::snprintf(m_setup.profile.loginName, sizeof m_setup.profile.loginName, "%s", "Rita");
    std::snprintf(m_setup.profile.displayName, sizeof m_setup.profile.displayName, "%s", "The Colonel");
    CModeManager& manager = Start(MODE_INPUTPLAYERNAME);
    Frame(10);
    auto text = [&](const char* item)
    {
        const auto* box = dynamic_cast<const CIE_EditText*>(manager.CurrentMode()->Screen().FindElem(item));
        // A missing box or editor yields a text that fails the comparison instead of a null
        // dereference that would end the whole test program.
        return box && box->Editor() ? std::string(box->Editor()->Text()) : std::string("<none>");
    };
    EXPECT_EQ(text("_SET_USER_NAME"), "Rita");
    EXPECT_EQ(text("_SET_USER_NICK"), "The Colonel");
    // Each text is drawn over its box's background, not under it.
    for (const char* item : {"_SET_USER_NAME", "_SET_USER_PASSWORD", "_SET_USER_NICK"})
    {
        const auto* box = dynamic_cast<const CIE_EditText*>(manager.CurrentMode()->Screen().FindElem(item));
        ASSERT_NE(box, nullptr) << item;
        ASSERT_NE(box->Background(), nullptr) << item;
        ASSERT_NE(box->Editor()->TextVisual(), nullptr) << item;
        // The higher layer is the one drawn on top.
        EXPECT_GT(box->Editor()->TextVisual()->Layer(), box->Background()->Layer()) << item;
    }
}

TEST_F(OptionsModes, LeavingThePlayerScreenKeepsTheTextsAndWritesSettings)
{
    CModeManager& manager = Start(MODE_INPUTPLAYERNAME);
    CommandText("SET_USER_NAME", "Walter");
    // Exactly eight characters, the longest password the screen keeps, so it must arrive uncut.
    CommandText("SET_USER_PASSWORD", "secret12");
    CommandText("SET_USER_NICK", "Walt");
    // Nothing reaches the set-up while the screen stays.
    EXPECT_STREQ(m_setup.profile.loginName, "");
    EXPECT_EQ(m_setup.profile.playerNameEntered, 0);
    CommandInt("BACK", 0);
    EXPECT_EQ(manager.NextModeId(), MODE_MAIN_MENU);
    // BACK has only requested the change; these frames carry it out. The set-up and the file are
    // checked once the screen has been left, which the assertion below makes sure of.
    Frame(10);
    ASSERT_EQ(manager.CurrentModeId(), MODE_MAIN_MENU);
    EXPECT_STREQ(m_setup.profile.loginName, "Walter");
    EXPECT_STREQ(m_setup.profile.loginPassword, "secret12");
    EXPECT_STREQ(m_setup.profile.displayName, "Walt");
    EXPECT_EQ(m_setup.profile.playerNameEntered, 1);
    CSetup back;
    ASSERT_EQ(ReadSettingsBack(back), 0);
    EXPECT_STREQ(back.profile.loginName, "Walter");
    EXPECT_STREQ(back.profile.displayName, "Walt");
    EXPECT_EQ(back.profile.playerNameEntered, 1);
}

TEST_F(OptionsModes, EscapeLeavesThePlayerScreenAndOtherKeysDoNot)
{
    CModeManager& manager = Start(MODE_INPUTPLAYERNAME);
    // The other key has to come first: after Escape the next mode is already set, and a key
    // without effect could no longer be told apart.
    Stroke(FindKeyIndexByName("SPACE"));
    EXPECT_EQ(manager.NextModeId(), MODE_NONE);
    Stroke(kKeyEscape);
    EXPECT_EQ(manager.NextModeId(), MODE_MAIN_MENU);
}

// --- load game ---

class LoadGameModes : public OptionsModes
{
protected:
    // A saved game whose header names `battle`.
    // A saved game's header and the tail of this version's saves: all the load screen checks.
    static void WriteSave(const char* name, const char* battle)
    {
        CSaveStream out;
        // A fatal failure here leaves only WriteSave and not the calling test, which then goes on
        // without the file.
        ASSERT_EQ(out.OpenWrite(name, battle, 0), 0);
        // The tag and the version follow the header directly, in this order, with no game data
        // before them. Such a file is enough for the load screen, not for playing.
        out.WriteU32(kCarryOverTag);
        out.WriteU32(kCarryOverVersion);
        ASSERT_EQ(out.Close(), 0);
    }
    // The index of the saved game `name` in the mode's list; -1 when absent.
    static int32_t IndexOf(const CModeLoadGame& mode, const char* name)
    {
        // Rows are looked up by name, so the tests with several saves do not depend on the order
        // in which the mode lists them.
        for (size_t i = 0; i < mode.SavedGames().size(); ++i)
            if (mode.SavedGames()[i]->name == name)
                return static_cast<int32_t>(i);
        return -1;
    }
    // The cast is unchecked and relies on MODE_LOADGAME being the mode just started.
    CModeLoadGame& StartLoadGame() { return static_cast<CModeLoadGame&>(*Start(MODE_LOADGAME).CurrentMode()); }

    static constexpr const char* kBattle = "01_FirstLight.BAT";
};

TEST_F(LoadGameModes, ListsEverySavedGameOnItsScreen)
{
    WriteSave("Alpha.DAT", kBattle);
    // This save's battle file does not exist, yet it must be listed: a save is turned down when it
    // is loaded, not when the list is built.
    WriteSave("Bravo.DAT", "Gone.BAT");
    CModeLoadGame& mode = StartLoadGame();
    ASSERT_EQ(mode.SavedGames().size(), 2u);
    EXPECT_GE(IndexOf(mode, "Alpha.DAT"), 0);
    EXPECT_GE(IndexOf(mode, "Bravo.DAT"), 0);
    const auto* list = dynamic_cast<const CIE_List*>(mode.Screen().FindElem(kSavedGamesListItem));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->RowCount(), 2);
    for (int32_t row = 0; row < 2; ++row)
    {
        ASSERT_NE(list->Row(row).text, nullptr);
        EXPECT_TRUE(list->Row(row).text->Visible()) << "row " << row;
    }
    EXPECT_EQ(mode.Selected(), -1);
}

TEST_F(LoadGameModes, ASaveWhoseBattleFileIsMissingIsRefusedWithTheWindow)
{
    WriteSave("Orphan.DAT", "Gone.BAT");
    CModeLoadGame& mode = StartLoadGame();
    CModeManager& manager = *m_manager;
    // With a single save its row is 0. A plain click only selects it; the window may not open
    // before LOAD.
    ListCommand("LISTITEM_CLICK", 0);
    EXPECT_EQ(mode.Selected(), 0);
    EXPECT_FALSE(m_panel.IsOpen());
    CommandInt("LOAD", 0);
    EXPECT_TRUE(m_panel.IsOpen());
    ASSERT_NE(m_panel.Line(0), nullptr);
    // Compared with the translated key and not a fixed sentence, so the check holds for whatever
    // text the key has.
    EXPECT_EQ(m_panel.Line(0)->Text(), TranslateString(MakeNameKey("MSGWIN_SAVEFILE_LOAD_ERROR"), nullptr));
    EXPECT_EQ(manager.NextModeId(), MODE_NONE);
    EXPECT_TRUE(PendingLoad().empty());
    // The window must be closed first, or it would still be open from LOAD and the double click's
    // check would prove nothing.
    CommandInt("OK", 0);
    EXPECT_FALSE(m_panel.IsOpen());
    // A double click is refused the same way.
    ListCommand("LISTITEM_DOUBLECLICK", 0);
    EXPECT_TRUE(m_panel.IsOpen());
    EXPECT_EQ(manager.NextModeId(), MODE_NONE);
}

TEST_F(LoadGameModes, AGoodSaveBecomesThePendingLoadOfTheGameMode)
{
    // A second save that would be refused: if the double click took the wrong row, the window
    // would open and no load would be pending.
    WriteSave("Orphan.DAT", "Gone.BAT");
    WriteSave("Good.DAT", kBattle);
    CModeLoadGame& mode = StartLoadGame();
    // LOAD without a choice does nothing.
    CommandInt("LOAD", 0);
    EXPECT_FALSE(m_panel.IsOpen());
    EXPECT_EQ(m_manager->NextModeId(), MODE_NONE);
    // No single click comes before this, so a double click must both select the row and load it.
    ListCommand("LISTITEM_DOUBLECLICK", IndexOf(mode, "Good.DAT"));
    EXPECT_FALSE(m_panel.IsOpen());
    EXPECT_EQ(m_manager->NextModeId(), MODE_GAME);
    EXPECT_EQ(m_manager->GameType(), 0);
    // The pending load is the bare file name, just as WriteSave was given it, without the folder.
    EXPECT_EQ(PendingLoad(), "Good.DAT");
}

TEST_F(LoadGameModes, BackReturnsToTheMenu)
{
    StartLoadGame();
    CommandInt("BACK", 0);
    EXPECT_EQ(m_manager->NextModeId(), MODE_MAIN_MENU);
}

} // namespace
