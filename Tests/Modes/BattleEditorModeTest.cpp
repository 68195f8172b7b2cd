// The battle editor mode on the run folder's pack and screen, driven by the commands and map
// events its screen and panel send: a new battle on entry (and again on re-entry), the blink,
// the field table's checks, the unit-type refusals, units made on the map and in the panel's
// slots, base cities (only inside the playing area), saving and leaving, and loading: a battle
// with a base city the map lacks, one that does not read at all, and the angles written back.
#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Game/Ent/EntKinds.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"
#include "Interface/MsgPanel.h"
#include "ItfStage.h"
#include "Modes/ModeBattleEditor.h"
#include "Modes/ModeManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace
{
// The country number handed to BattalionCount further down. It has to be the number a unit gets
// from _COUNTRIES_USA, or the count expected there would not be 1.
constexpr int32_t kUSA = 7;

// Starts the mode manager in the battle editor for each test. Commands and data requests go
// straight into the mode's message handler, and mouse presses into its input handler, so a test
// can act on an element without clicking on it.
class BattleEditorMode : public CItfStageTest
{
protected:
    void SetUp() override
    {
        SetUpStage();
        // An ASSERT that fails inside a called function leaves just that function, so a failed
        // stage has to be looked for here before the modes are started on it.
        ASSERT_FALSE(HasFatalFailure());
        InitNameTables();
        // Set before StartModes, so the global already points at this fixture's own setup when the
        // editor is entered.
        g_pSetup = &m_setup;
        StartModes(MODE_BATTLE_EDITOR);
        // Editor() casts the current mode without checking it, so no test body may run unless the
        // editor really is the current mode.
        ASSERT_EQ(m_manager->CurrentModeId(), MODE_BATTLE_EDITOR);
    }
    void TearDown() override
    {
        // The modes go first, while the stage and the setup still exist. The global is cleared
        // last, so it does not outlive m_setup.
        m_manager.reset();
        TearDownStage();
        g_pSetup = nullptr;
    }

    // Valid only while the editor is the current mode: once a QUIT has taken effect, the cast
    // would treat the main menu as an editor. It looks the mode up on each call, so a test that
    // leaves and comes back gets the mode that is current then.
    CModeBattleEditor& Editor() const { return *static_cast<CModeBattleEditor*>(m_manager->CurrentMode()); }
    CItfElem* Elem(const char* name) const { return Editor().Screen().FindElem(name); }
    // The element `name` of the block `block`, where several blocks hold one of that name.
    CItfElem* ElemIn(const char* block, const char* name) const
    {
        // The block is found first and the element only inside it, because a search of the whole
        // screen cannot choose between two blocks that share an element name. An unknown block
        // gives null.
        CItfBlock* owner = Editor().Screen().Get()->MainBlock()->FindBlock(MakeNameKey(block));
        return owner ? owner->FindElem(MakeNameKey(name)) : nullptr;
    }
    // A null `elem` is sent as id -1, which is how commands that belong to no element, such as
    // QUIT or SAVE, travel.
    void Send(int32_t command, const CItfElem* elem, const char* text = nullptr)
    {
        TItfMsgData data = MakeItfCommand(command, "");
        data.text = text;
        Editor().Process_MSG_INTERFACE(elem ? elem->Id() : -1, data);
    }
    // The ASSERT leaves only this helper. A wrong name marks the test as failed, but the test body
    // goes on with its next line.
    void Edit(const char* name, const char* text)
    {
        const CItfElem* elem = Elem(name);
        ASSERT_NE(elem, nullptr) << name;
        Send(ITFCMD_SET_EDITTEXT, elem, text);
    }
    void Check(const char* name)
    {
        const CItfElem* elem = Elem(name);
        ASSERT_NE(elem, nullptr) << name;
        Send(ITFCMD_SET_CHECKBOX, elem);
    }
    void Command(const char* command, const char* element = nullptr)
    {
        // An element name that is not found goes out as id -1 with no failure here, unlike in Edit
        // and Check.
        Send(FindItfCommand(command), element ? Elem(element) : nullptr);
    }
    std::string AskText(const CItfElem* elem, const char* dataId = "GET_EDITTEXT")
    {
        TItfMsgData data = MakeItfDataRequest(FindDataId(dataId));
        Editor().Process_MSG_INTERFACE(elem ? elem->Id() : -1, data);
        return data.data.answered && data.data.value.text ? data.data.value.text : "<none>";
    }
    // Sends the key-down half alone. A test that drags goes on with DragTo and ends with Release
    // on the editor itself.
    void Press(int32_t x, int32_t y, int32_t key = KEY_BUTTON_1)
    {
        TItfEvent event;
        event.type = UIE_KEY_DOWN;
        event.key = key;
        event.x = x;
        event.y = y;
        Editor().ProcessInputEvent(event);
    }
    // The result is a whole pixel, so a unit placed through it can land a little off the world
    // point asked for. Tests therefore compare with the unit's own position, not with the numbers
    // given to Place.
    TPointI PixelOf(float x, float y) const { return Editor().View().ToPixel({x, y}); }
    // A new top-level unit of `kind` and `country` (and `typeBox`'s arm first) at a world point.
    TEditorUnit* Place(const char* country, const char* type, float x, float y, const char* arm = nullptr)
    {
        Check(country);
        if (arm)
            Check(arm);
        // The type comes last because the editor refuses it until it has what that type needs: a
        // battalion wants both a country and an arm. Accepting the type is what starts the
        // placing, so the press that follows makes the unit.
        Check(type);
        const TPointI p = PixelOf(x, y);
        Press(p.x, p.y);
        // A unit just placed is the selected one. What comes back is simply the current selection,
        // so callers check it for null and then its fields.
        return Editor().Document().SelectedUnit();
    }
    std::string World(const std::string& file) const { return m_folder.Path() + "/DATA/WORLD/" + file; }

    // Declared before m_cwd, which is built from its path. Members are destroyed in reverse, so
    // m_cwd also goes before the folder it was given.
    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    CSetup m_setup;
};

TEST_F(BattleEditorMode, EntryGivesANewBattleEveryTime)
{
    // A reference into the first battle, used only before the mode is left. After the return the
    // document is fetched again through Editor().
    const TBattleInfo& battle = Editor().Document().Battle();
    EXPECT_EQ(battle.name, "New map");
    EXPECT_EQ(battle.author, "Anonymous");
    EXPECT_EQ(battle.introText, "No comment");
    EXPECT_EQ(battle.size, 1);
    EXPECT_EQ(battle.offensiveSide, SIDE_AXIS);
    EXPECT_EQ(battle.roadsFile, "Roads.DAT");
    EXPECT_EQ(AskText(Elem("_START_DATE_YEAR")), "1944");
    EXPECT_EQ(AskText(Elem("_END_DATE_MONTH")), "12");
    EXPECT_EQ(AskText(Elem("_END_DATE_HOUR")), "23");
    EXPECT_EQ(AskText(Elem("_UNIT_NAME")), TranslateString(MakeNameKey("EDITOR_NO_UNIT_SELECTED"), nullptr));
    EXPECT_EQ(AskText(Elem("_STATUS_LINE"), "INFO_TEXT"), TranslateString(MakeNameKey("EDITOR_READY"), nullptr));
    EXPECT_FALSE(Editor().Document().BackupMade());
    EXPECT_FALSE(Editor().Document().Cities().empty()) << "the places of the map's roads file";
    EXPECT_FALSE(Editor().BattleFiles().empty()) << "the list of battles is filled on entry";
    // The whole map is the playing area.
    EXPECT_FLOAT_EQ(Editor().Document().MapRect().w, Editor().View().Map().w);

    // Any edit will do here: it marks the document as changed, which makes QUIT ask before
    // leaving.
    Edit("_BATTLE_NAME", "Held Ground");
    Command("QUIT");
    EXPECT_TRUE(m_panel.IsOpen()) << "an unsaved change asks first";
    Command("NO");
    // The mode is looked at after a frame has run, both here and after the ChangeMode below.
    Frame(10);
    EXPECT_EQ(m_manager->CurrentModeId(), MODE_MAIN_MENU);
    m_manager->ChangeMode(MODE_BATTLE_EDITOR);
    Frame(10);
    ASSERT_EQ(m_manager->CurrentModeId(), MODE_BATTLE_EDITOR);
    EXPECT_EQ(Editor().Document().Battle().name, "New map");
    EXPECT_FALSE(Editor().Document().Changed());
}

// Counted from the start of the test, the checks fall at 250 ms (on), 350 ms (off), 590 ms (off)
// and 610 ms (on), close to either side of the changes at 300 and 600 ms.
TEST_F(BattleEditorMode, SelectionBlinksPointThreeSecondsOnAndOff)
{
    EXPECT_TRUE(Editor().BlinkOn());
    Frame(250);
    EXPECT_TRUE(Editor().BlinkOn());
    Frame(100);
    EXPECT_FALSE(Editor().BlinkOn());
    Frame(240);
    EXPECT_FALSE(Editor().BlinkOn());
    Frame(20);
    EXPECT_TRUE(Editor().BlinkOn());
}

// The rows run in order on one battle, so each starts from what the rows before it left. "five"
// shows 5 because 5 was accepted just above. By the last date row the start is 28 February 1944
// and the end year is 1944, so January as the end month would come before the start and 12 stays.
TEST_F(BattleEditorMode, FieldsTakeOnlyWhatTheyMayHold)
{
    struct TCase
    {
        const char* element;
        const char* text;
        const char* answer; // what the field then shows
    } cases[] = {
        {"_MAP_SIZE", "0", "1"},
        {"_MAP_SIZE", "6", "1"},
        {"_MAP_SIZE", "5", "5"},
        {"_MAP_SIZE", "five", "5"},
        {"_TIMEOUTS", "3", "3"},
        {"_SCORE_OBJETIVE", "75", "75"},
        // February has 28 days, always: the day is checked on a copy of the whole date.
        {"_START_DATE_MONTH", "02", "02"},
        {"_START_DATE_DAY", "29", "01"},
        {"_START_DATE_DAY", "28", "28"},
        {"_START_DATE_HOUR", "24", "00"},
        {"_START_DATE_YEAR", "1943", "1944"},
        {"_END_DATE_YEAR", "1946", "1945"},
        {"_END_DATE_YEAR", "1944", "1944"},
        // The end before the start is refused.
        {"_END_DATE_MONTH", "01", "12"},
        {"_BATTLE_FILENAME", "Ridge", "Ridge.BAT"},
        {"_BATTLE_FILENAME", "my.txt", "my.txt"},
    };
    for (const TCase& c : cases)
    {
        Edit(c.element, c.text);
        // The value is read back through the same request the field uses to show itself, so a
        // refused entry appears as the old value and a completed one, such as Ridge.BAT, in its
        // full form.
        EXPECT_EQ(AskText(Elem(c.element)), c.answer) << c.element << " " << c.text;
    }
    // Each airfield field belongs to the side of its block.
    Send(ITFCMD_SET_EDITTEXT, ElemIn("_AIRFIELD_AXIS", "_FIGHTERS"), "7");
    // Both airfield blocks hold a _FIGHTERS element, so the other side's count is checked too: it
    // must still be 0.
    EXPECT_EQ(Editor().Document().Battle().airfields[SIDE_AXIS].fighters, 7);
    EXPECT_EQ(Editor().Document().Battle().airfields[SIDE_ALLIES].fighters, 0);
    EXPECT_EQ(AskText(ElemIn("_AIRFIELD_AXIS", "_FIGHTERS")), "7");
    EXPECT_TRUE(Editor().Document().Changed());
}

TEST_F(BattleEditorMode, StartEqualToEndIsRefusedAndReinforcementsFollowTheDates)
{
    CBattleDocument& doc = Editor().Document();
    // The dates are written straight into the document, past the checks of the fields, to set them
    // exactly one hour apart.
    doc.StartDate().Parse("1944/06/01 - 09:00");
    doc.EndDate().Parse("1944/06/01 - 10:00");
    // Hour 10 would make the start 10:00, the same as the end. Equal dates are refused as well as
    // reversed ones, so the hour stays 9. The edit of the end to hour 9 is the same case from the
    // other side.
    Edit("_START_DATE_HOUR", "10");
    EXPECT_EQ(doc.StartDate().hour, 9u);
    Edit("_END_DATE_HOUR", "9");
    EXPECT_EQ(doc.EndDate().hour, 10u);

    // The end moves a year on to leave room for a reinforcement date in 1945.
    doc.EndDate().Parse("1945/06/01 - 10:00");
    TEditorUnit* unit = Place("_COUNTRIES_USA", "_TYPE_BAT", 50000.0f, 50000.0f, "_ARMS_INF");
    ASSERT_NE(unit, nullptr);
    Edit("_REINFORCEMENT_DATE_YEAR", "1945");
    // A unit's date is held by pointer and can be absent, so it is checked before use. Typing the
    // year alone is enough to create a whole date, whose month reads 06.
    ASSERT_NE(unit->reinforcementDate, nullptr);
    EXPECT_EQ(unit->reinforcementDate->year, 1945u);
    EXPECT_EQ(AskText(Elem("_REINFORCEMENT_DATE_MONTH")), "06");
    // Typing a year after the end is refused; moving the end before the date clamps it.
    Edit("_REINFORCEMENT_DATE_MONTH", "07");
    EXPECT_EQ(unit->reinforcementDate->month, 6u);
    // The end becomes 1 June 1944 10:00, still an hour after the start and so allowed. The unit's
    // date in 1945 is now too late and takes over the end's year, month and hour.
    Edit("_END_DATE_YEAR", "1944");
    EXPECT_EQ(unit->reinforcementDate->year, 1944u);
    EXPECT_EQ(unit->reinforcementDate->month, 6u);
    EXPECT_EQ(unit->reinforcementDate->hour, 10u);
}

TEST_F(BattleEditorMode, UnitTypeNeedsCountryAndArm)
{
    struct TStep
    {
        const char* box;
        const char* status;
        int32_t state;
    } steps[] = {
        {"_TYPE_BAT", "EDITOR_ERR_COUNTRY", EDITOR_IDLE},      {"_COUNTRIES_GER", "EDITOR_READY", EDITOR_IDLE},
        {"_TYPE_BAT", "EDITOR_ERR_ARM", EDITOR_IDLE},          {"_ARMS_TNK", "EDITOR_READY", EDITOR_IDLE},
        {"_TYPE_BAT", "EDITOR_NEW_UNIT", EDITOR_PLACING_UNIT},
    };
    // The steps build on each other: the same _TYPE_BAT box is refused for want of a country, then
    // for want of an arm, and accepted once both are chosen.
    for (const TStep& step : steps)
    {
        Check(step.box);
        EXPECT_EQ(Editor().StatusKey(), step.status) << step.box;
        EXPECT_EQ(Editor().State(), step.state) << step.box;
    }
    EXPECT_FALSE(Editor().Document().Changed()) << "choosing a type changes nothing yet";
    // The script name is put together from the type, the arm and the country chosen in the steps
    // above.
    EXPECT_EQ(Editor().Template().script, "Batallion_Tank_GER");
    // A click off the map places nothing and ends the placing, the template reset.
    Press(12, 300);
    EXPECT_EQ(Editor().StatusKey(), "EDITOR_ERR_WRONG_POS");
    EXPECT_EQ(Editor().State(), EDITOR_IDLE);
    EXPECT_EQ(Editor().Template().country, -1);
    EXPECT_TRUE(Editor().Document().Units().empty());
}

TEST_F(BattleEditorMode, UnitsAreMadeOnTheMapAndInTheSlots)
{
    // A division is placed with no arm chosen, and its script name carries none.
    TEditorUnit* division = Place("_COUNTRIES_USA", "_TYPE_DIV", 60000.0f, 200000.0f);
    ASSERT_NE(division, nullptr);
    EXPECT_EQ(Editor().StatusKey(), "EDITOR_UNIT_CREATED");
    EXPECT_EQ(division->script, "Division_USA");
    EXPECT_EQ(Editor().Template().kind, -1) << "the template is reset after every placing click";
    EXPECT_TRUE(Editor().Document().Changed());
    // Positions are kept to a tenth of a unit: ten times the value must equal its own rounding.
    EXPECT_FLOAT_EQ(division->position.x * 10.0f, std::round(division->position.x * 10.0f));

    // The slot after the last regiment makes one; a taken slot selects it.
    Command("SELECT", "_REGIMENT_1");
    EXPECT_TRUE(division->children.empty()) << "only the slot right after the last one makes a unit";
    Command("SELECT", "_REGIMENT_0");
    ASSERT_EQ(division->children.size(), 1u);
    TEditorUnit* regiment = division->children[0];
    EXPECT_EQ(regiment->script, "Regiment_USA");
    EXPECT_EQ(regiment->deployment, 0) << "VANGUARD";
    EXPECT_EQ(regiment->position.x, division->position.x);
    // The slot that made the regiment is now taken, so the same command selects it. That selection
    // matters, because the battalion slot that follows fills the selected regiment.
    Command("SELECT", "_REGIMENT_0");
    EXPECT_EQ(Editor().Document().SelectedUnit(), regiment);
    Command("SELECT", "_BATTALION_0");
    ASSERT_EQ(regiment->children.size(), 1u);
    TEditorUnit* battalion = regiment->children[0];
    EXPECT_EQ(battalion->script, "Batallion_Infantry_USA");
    EXPECT_EQ(Editor().Document().BattalionCount(kUSA, 3), 1);

    // Arms inside a regiment: not artillery or engineers; the country never changes.
    Command("SELECT", "_BATTALION_0");
    ASSERT_EQ(Editor().Document().SelectedUnit(), battalion);
    struct TStep
    {
        const char* box;
        const char* status;
        const char* script;
    } steps[] = {
        {"_ARMS_ART", "EDITOR_ERR_ARM_NO_HIERARCHY", "Batallion_Infantry_USA"},
        {"_ARMS_ENG", "EDITOR_ERR_ARM_NO_HIERARCHY", "Batallion_Infantry_USA"},
        {"_ARMS_TNK", "EDITOR_READY", "Batallion_Tank_USA"},
        {"_COUNTRIES_GER", "EDITOR_ERR_MODIF_COUNTRY", "Batallion_Tank_USA"},
        {"_TYPE_REG", "EDITOR_ERR_TYPE", "Batallion_Tank_USA"},
    };
    // Each box acts on the selected battalion. A refused one leaves its script as it was, while
    // _ARMS_TNK rewrites the script of the same unit, which is why the later rows expect Tank.
    for (const TStep& step : steps)
    {
        Check(step.box);
        EXPECT_EQ(Editor().StatusKey(), step.status) << step.box;
        EXPECT_EQ(battalion->script, step.script) << step.box;
    }
    // A top-level battalion may be artillery.
    g_dataTables.arms[0].resistance = 300.0f;
    // With the American battalion selected, _COUNTRIES_GER has just been refused as a change of
    // its country. This press comes first so that the ticks in Place describe a new unit instead.
    Press(100, 100, KEY_BUTTON_2);
    TEditorUnit* guns = Place("_COUNTRIES_GER", "_TYPE_BAT", 300000.0f, 200000.0f, "_ARMS_INF");
    ASSERT_NE(guns, nullptr);
    // The new battalion is still selected, so this changes its arm in place. It has no regiment
    // above it, and the refusal seen in the steps above does not apply.
    Check("_ARMS_ART");
    EXPECT_EQ(guns->script, "Batallion_Artillery_GER");
    EXPECT_GT(Editor().AxisScore(), 0.0f);

    // Deleting the division takes its tree; the German battalion stays.
    Editor().Document().Select(division);
    Command("DELETE");
    // Units() lists top-level units only. Before the command it held the division and the German
    // battalion, not the regiment or the battalion below the division.
    ASSERT_EQ(Editor().Document().Units().size(), 1u);
    EXPECT_EQ(Editor().Document().Units()[0].get(), guns);
}

TEST_F(BattleEditorMode, ADroppedUnitStaysOnlyWhereItMayStand)
{
    TEditorUnit* division = Place("_COUNTRIES_USA", "_TYPE_DIV", 60000.0f, 200000.0f);
    ASSERT_NE(division, nullptr);
    Command("SELECT", "_REGIMENT_0");
    Command("SELECT", "_REGIMENT_1");
    ASSERT_EQ(division->children.size(), 2u);
    // Copies, not references: the drag moves the units themselves, and these values are what they
    // must return to.
    const TVec2 start = division->position;
    const TVec2 child = division->children[1]->position;
    Press(700, 560, KEY_BUTTON_2);
    // Into the Axis zone: refused on the drop, the whole tree back where the drag began.
    const TPointI from = PixelOf(start.x, start.y);
    Press(from.x, from.y);
    Editor().DragTo(PixelOf(330000.0f, 200000.0f).x, from.y);
    EXPECT_GT(division->children[1]->position.x, 300000.0f) << "subordinates follow the drag";
    // The mark already changes while the unit is held over the wrong zone. The position is put
    // back only by the release.
    EXPECT_EQ(division->placedValidly, 0);
    Editor().Release();
    EXPECT_EQ(division->position.x, start.x);
    EXPECT_EQ(division->children[1]->position.x, child.x);
    // Within its own zone: the tree stays in its formation there.
    Press(from.x, from.y);
    // Twenty pixels to the right must come to more than 10000 world units, which the check below
    // relies on to show that the unit really moved.
    Editor().DragTo(from.x + 20, from.y + 10);
    Editor().Release();
    EXPECT_GT(division->position.x, start.x + 10000.0f);
    // Both positions are kept to a tenth, so the distance between them can shift by about 0.1 when
    // the tree moves. The tolerance of 0.11 allows for that and no more.
    EXPECT_NEAR(division->children[1]->position.x - division->position.x, child.x - start.x, 0.11f);
    EXPECT_EQ(division->placedValidly, 1);
    // Deleted while held: the drag ends with the tree, and the release touches nothing freed.
    const TPointI now = PixelOf(division->position.x, division->position.y);
    Press(now.x, now.y);
    Command("DELETE");
    Editor().DragTo(now.x + 5, now.y);
    Editor().Release();
    EXPECT_TRUE(Editor().Document().Units().empty());
}

TEST_F(BattleEditorMode, BaseCitiesOnlyInsideThePlayingArea)
{
    // The area shrinks from the west past the first place of the map, which stays outside.
    const std::vector<TEditorCity>& cities = Editor().Document().Cities();
    size_t west = 0;
    for (size_t i = 0; i < cities.size(); ++i)
        if (cities[i].x < cities[west].x)
            west = i;
    const TPointI corner = PixelOf(0.0f, 0.0f);
    Press(corner.x, corner.y);
    // Without this check a press that missed the corner would let the drag below do something
    // else, and the test would fail far from the cause.
    ASSERT_EQ(Editor().DragHandle(), EDITOR_HANDLE_CORNER);
    // Scale() turns world units into pixels. The edge is taken 3000 units past the place, and the
    // added pixel makes up for the cast cutting off the fraction. With a place at x 20000 and a
    // scale of 0.002, for example, 23000 * 0.002 = 46, so the drag is 47 pixels.
    const int32_t dx =
        static_cast<int32_t>((static_cast<float>(cities[west].x) + 3000.0f) * Editor().View().Scale()) + 1;
    Editor().DragTo(corner.x + dx, corner.y);
    Editor().Release();
    ASSERT_GT(Editor().Document().MapRect().x, static_cast<float>(cities[west].x));
    EXPECT_EQ(cities[west].country, -1) << "a place outside the area has no country";

    Command("CREATE_BASE");
    EXPECT_EQ(Editor().State(), EDITOR_PLACING_BASE);
    const TPointI outside = PixelOf(static_cast<float>(cities[west].x), static_cast<float>(cities[west].y));
    Press(outside.x, outside.y);
    EXPECT_EQ(Editor().StatusKey(), "EDITOR_ERR_SELECT_NODE");
    EXPECT_EQ(cities[west].production, 0);
    // A refused press also ends the placing, so CREATE_BASE has to be sent again before the next
    // try.
    EXPECT_EQ(Editor().State(), EDITOR_IDLE);

    // Starting from `west` marks "none found", which the ASSERT_NE after the loop catches. Of
    // several places in the range, the last one is taken.
    size_t inside = west;
    for (size_t i = 0; i < cities.size(); ++i)
        if (cities[i].x > 150000 && cities[i].x < 250000)
            inside = i;
    ASSERT_NE(inside, west);
    Command("CREATE_BASE");
    const TPointI p = PixelOf(static_cast<float>(cities[inside].x), static_cast<float>(cities[inside].y));
    Press(p.x, p.y);
    EXPECT_EQ(Editor().StatusKey(), "EDITOR_BASE_CREATED");
    // Checked before the cast to size_t below, where a negative index would turn into a huge one.
    ASSERT_GE(Editor().SelectedCity(), 0);
    EXPECT_GT(cities[static_cast<size_t>(Editor().SelectedCity())].production, 0);
}

TEST_F(BattleEditorMode, SavedBattleIsListedAndQuitAfterSavingAsksNothing)
{
    TEditorUnit* unit = Place("_COUNTRIES_GER", "_TYPE_BAT", 300000.0f, 200000.0f, "_ARMS_INF");
    ASSERT_NE(unit, nullptr);
    // Typed without an ending; the file looked for below is Hill.BAT.
    Edit("_BATTLE_FILENAME", "Hill");
    Command("SAVE");
    ExpectWindow("MSGWIN_SAVE_BATTLE");
    Command("OK");
    EXPECT_TRUE(std::filesystem::exists(World("Hill.BAT")));
    // The save has cleared the change, so QUIT opens no window and the mode is left without a YES
    // or NO.
    Command("QUIT");
    EXPECT_FALSE(m_panel.IsOpen());
    Frame(10);
    EXPECT_EQ(m_manager->CurrentModeId(), MODE_MAIN_MENU);
    m_manager->ChangeMode(MODE_BATTLE_EDITOR);
    Frame(10);
    const std::vector<std::string>& files = Editor().BattleFiles();
    EXPECT_NE(std::find(files.begin(), files.end(), "Hill.BAT"), files.end());
}

TEST_F(BattleEditorMode, YesLeavesOnlyAfterAGoodSave)
{
    // Changes the battle but gives it no file name, so the save that YES asks for cannot be done
    // and the editor stays.
    Edit("_BATTLE_NAME", "Unnamed file");
    Command("QUIT");
    Command("YES");
    ExpectWindow("MSGWIN_SAVE_NO_NAME");
    Frame(10);
    EXPECT_EQ(m_manager->CurrentModeId(), MODE_BATTLE_EDITOR);
    Edit("_BATTLE_FILENAME", "Named");
    // No second QUIT is sent: once the battle has a name, YES alone is enough to leave.
    Command("YES");
    Frame(10);
    EXPECT_EQ(m_manager->CurrentModeId(), MODE_MAIN_MENU);
}

// A battle file of the editor's shape; `base` names its base city.
std::string BattleText(const char* base)
{
    // The area runs from 50000 to 350000 across and from 60000 to 340000 down, so the one unit at
    // (300000, 200000) stands inside it. `base` goes in between quotes as it is and must hold no
    // quote itself.
    return std::string("{\r\n    .NAME \"Loaded\"\r\n    .ROADS_FILE \"Roads.DAT\"\r\n"
                       "    .TIME_START \"1944/12/16 - 06:00\"\r\n    .END_GAME_DATE \"1944/12/20 - 18:00\"\r\n"
                       "    .OFFENSIVE_FACTION Allies\r\n"
                       "    .PLAYING_AREA { .POS ( 50000.0 60000.0 ) .SIZE ( 300000.0 280000.0 ) }\r\n"
                       "    .BASE_CITIES ( { .NAME \"") +
           base +
           "\" .PRODUCTION 500 .COUNTRY GER } )\r\n"
           "    .ARMIES ( { .UNIT \"Batallion_Infantry_GER\" .POS ( 300000.0 200000.0 ) .ANGLE 15.000000 } )\r\n}\r\n";
}

TEST_F(BattleEditorMode, LoadWithAMissingBaseCityKeepsWhatItReadAndBacksUpOnSave)
{
    m_folder.Write("DATA/WORLD/Partial.BAT", BattleText("Nowhere At All"));
    // Load gives 1 although the name and the unit were taken over; a load without errors gives 0.
    // The result alone does not tell this case from a file that cannot be read at all, so the
    // document is checked as well.
    EXPECT_EQ(Editor().Load("Partial.BAT"), 1);
    ExpectWindow("MSGWIN_LOAD_BATTLE_ERR");
    EXPECT_EQ(Editor().Document().Battle().name, "Loaded");
    EXPECT_EQ(Editor().Document().Units().size(), 1u);
    EXPECT_FALSE(Editor().Document().BackupMade());
    Command("OK");
    // No file name was typed, so the save goes to the name given to Load. The copy is made at this
    // point, not while loading.
    Command("SAVE");
    EXPECT_TRUE(std::filesystem::exists(World("Partial.BAT.BAK"))) << "the file as it was is kept";
}

TEST_F(BattleEditorMode, ABattleThatDoesNotReadLeavesTheEditorAndTheSetUpAlone)
{
    Edit("_BATTLE_NAME", "Mine");
    m_setup.battle.name = "Chosen battle";
    // The name stands before the place where the text breaks off. A load that filled the battle
    // while still reading would leave "Broken" behind, which the checks below would show.
    m_folder.Write("DATA/WORLD/Broken.BAT", "{ .NAME \"Broken\" .SIZE ( 1 2 ");
    EXPECT_EQ(Editor().Load("Broken.BAT"), 1);
    ExpectWindow("MSGWIN_LOAD_BATTLE_ERR");
    EXPECT_EQ(Editor().Document().Battle().name, "Mine");
    EXPECT_EQ(m_setup.battle.name, "Chosen battle");
    EXPECT_EQ(Editor().StatusKey(), "EDITOR_READY");
}

TEST_F(BattleEditorMode, LoadedBattleSavesItsAnglesAndAreaAsRead)
{
    std::string base;
    // The name is taken from the map itself, so that the load can find it. The range lies well
    // inside the playing area that BattleText writes, and the first place that fits is kept.
    for (const TEditorCity& city : Editor().Document().Cities())
        if (base.empty() && city.x > 100000 && city.x < 300000 && city.y > 100000 && city.y < 300000)
            base = city.name;
    ASSERT_FALSE(base.empty());
    const std::string first = BattleText(base.c_str());
    m_folder.Write("DATA/WORLD/Angles.BAT", first);
    ASSERT_EQ(Editor().Load("Angles.BAT"), 0);
    ExpectWindow("MSGWIN_LOAD_BATTLE");
    Command("OK");
    EXPECT_FLOAT_EQ(Editor().Document().MapRect().x, 50000.0f);
    // The whole list is gone through, so a production left on any other place would show as well:
    // the named city must have 500 and the rest 0.
    for (const TEditorCity& city : Editor().Document().Cities())
        EXPECT_EQ(city.production, city.name == base ? 500 : 0) << city.name;
    // Saved under a second name, so the text read back below is what the editor wrote and not the
    // file this test put there.
    Edit("_BATTLE_FILENAME", "Angles2");
    Command("SAVE");
    const std::string saved = TestSupport::ReadFile(World("Angles2.BAT"));
    // The number has to come back with the same six decimals it was read with. A drift in the last
    // digit is looked for separately below.
    EXPECT_NE(saved.find(".ANGLE\t\t 15.000000"), std::string::npos) << saved;
    EXPECT_NE(saved.find("( 50000.0 60000.0 )"), std::string::npos);
    EXPECT_EQ(saved.find("15.000001"), std::string::npos);
}
} // namespace
