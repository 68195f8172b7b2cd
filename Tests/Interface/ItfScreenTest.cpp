/*
 * Loads interface screens from text and checks the resulting tree of blocks and elements:
 * placement, references, layers, visibility, fading, hover help and data requests. Most tests
 * write a small screen text, load it into the fixture's list, then look blocks and elements up by
 * name and drive them with commands, input events or the frame clock. A loaded screen stays hidden
 * until it has an owner, so tests that need visible parts use Show or ShowWithOwner. The refused
 * files check that an error names the file, the line and the keyword, and that nothing stays
 * loaded.
 */
#include "ItfFixture.h"

#include "Graphics/Visual2D.h"
#include "Interface/IE_Button.h"
#include "Interface/IE_Text.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using ItfTest::Crlf;
using ItfTest::ItfFixture;
using ItfTest::LineOf;
using ItfTest::ScreenText;

namespace
{
// ---- place pass ---------------------------------------------------------------------------

struct TPlaceCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::string mainSize; // the main block's SIZE
    std::string keywords; // the sub-block "B"'s own keywords
    TPointI expected;
};

class ScreenPlace : public ItfFixture, public testing::WithParamInterface<TPlaceCase>
{
};

TEST_P(ScreenPlace, PutsTheBlockWhereAlignmentAndAnchorSay)
{
    // The keywords are pasted in before the closing brace, so each case must end its text with a
    // line break.
    CGraphicItf* screen = Load(ScreenText(".SIZE (" + GetParam().mainSize + ")\n.SUB_BLOCKS\n(\n{\n.NAME \"B\"\n" +
                                          GetParam().keywords + "}\n)\n"));
    ASSERT_NE(screen, nullptr);
    const CItfBlock* block = Block(*screen, "B");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Position().x, GetParam().expected.x);
    EXPECT_EQ(block->Position().y, GetParam().expected.y);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ScreenPlace,
    testing::Values(
        TPlaceCase{"RightBottomMeasuresInwardAndItsAnchorShiftsBySize",
                   "800 600",
                   ".POS (10 10)\n.SIZE (100 50)\n.ALIGN RIGHT_BOTTOM\n",
                   {690, 540}},
        TPlaceCase{"RightBottomWithATopLeftAnchor",
                   "800 600",
                   ".POS (10 10)\n.SIZE (100 50)\n.ALIGN RIGHT_BOTTOM\n.ANCHOR LEFT_TOP\n",
                   {790, 590}},
        TPlaceCase{"MiddleMiddleWithATopLeftAnchorIsNotShifted",
                   "800 600",
                   ".POS (5 6)\n.SIZE (100 50)\n.ALIGN MIDDLE_MIDDLE\n.ANCHOR LEFT_TOP\n",
                   {405, 306}},
        TPlaceCase{"UnknownAlignSitsAtTheParentOrigin",
                   "800 600",
                   ".POS (40 50)\n.SIZE (100 50)\n.ALIGN CENTRE_ISH\n",
                   {0, 0}},
        TPlaceCase{"PercentagesTruncateTowardZero", "801 600", ".POS_PERC (0.5 0.25)\n.SIZE (10 10)\n", {400, 150}},
        TPlaceCase{"TheMainBlockFillsTheScreenWithoutADevice",
                   "800 600",
                   ".POS (0 0)\n.SIZE (800 600)\n.ALIGN RIGHT_BOTTOM\n",
                   {0, 0}}),
    [](const testing::TestParamInfo<TPlaceCase>& info) { return std::string(info.param.name); });

TEST_F(ItfFixture, AnElementIsPlacedAgainstItsBlockAndAnchoredByItsSize)
{
    // The block covers 100 to 300 across and 100 to 200 down. The picture's centre line is at x =
    // 200, less half its width gives 180; its lower edge is 10 above the block's, so y = 200 - 10
    // - 20 = 170.
    CGraphicItf* screen = Load(ScreenText(".SIZE (800 600)\n.SUB_BLOCKS\n(\n{\n.POS (100 100)\n.SIZE (200 100)\n"
                                          ".ELEMENTS\n(\n{\n.TYPE IMAGE\n.NAME \"PIC\"\n.POS (0 10)\n.SIZE (40 20)\n"
                                          ".ALIGN MIDDLE_BOTTOM\n}\n)\n}\n)\n"));
    ASSERT_NE(screen, nullptr);
    const CItfElem* pic = Elem(*screen, "PIC");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Position().x, 180);
    EXPECT_EQ(pic->Position().y, 170);
}

// ---- reference blocks and layers ----------------------------------------------------------

// A main block whose sub-block refers to R1, each Rn to Rn+1, and the last of `count` entries
// to nothing.
std::string RefChain(int count)
{
    // The step from CHAIN to R1 counts as the first hop, so `count` entries make `count` hops.
    // Only the last entry has a SIZE, which the whole chain depends on.
    std::string refs = ".REF_BLOCKS\n(\n";
    for (int i = 1; i <= count; ++i)
        refs += "{\n.NAME \"R" + std::to_string(i) + "\"\n" +
                (i < count ? ".REF_BLOCK \"R" + std::to_string(i + 1) + "\"\n" : ".SIZE (10 10)\n.LAYER 1\n") + "}\n";
    refs += ")\n";
    return ScreenText(".SIZE (800 600)\n.SUB_BLOCKS\n(\n{\n.NAME \"CHAIN\"\n.REF_BLOCK \"R1\"\n}\n)\n", refs);
}

TEST_F(ItfFixture, FourReferenceHopsLoadAndAFifthFails)
{
    // Four hops are the limit: CHAIN, R1, R2, R3, R4 loads, and one more entry is refused with an
    // error at a line of the file.
    ASSERT_NE(Load(RefChain(4)), nullptr);
    EXPECT_EQ(list.LoadScreenFromText("DEEP", RefChain(5)), nullptr);
    EXPECT_NE(list.LastError().find("REF_BLOCK"), std::string::npos) << list.LastError();
    EXPECT_NE(list.LastError().find("ITF_DEEP.DTB line"), std::string::npos) << list.LastError();
}

TEST_F(ItfFixture, ABlockReadThroughAReferenceCarriesItsParentsLayerTwice)
{
    // The main block's 3 enters once for the reference and once for the sub-block, and the panel
    // adds its own 1: 3 + 3 + 1 = 7.
    CGraphicItf* screen = Load(ScreenText(".SIZE (800 600)\n.LAYER 3\n.SUB_BLOCKS\n(\n{\n.NAME \"SUB\"\n"
                                          ".REF_BLOCK \"PANEL\"\n}\n)\n",
                                          ".REF_BLOCKS\n(\n{\n.NAME \"PANEL\"\n.SIZE (10 10)\n.LAYER 1\n}\n)\n"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Block(*screen, "SUB")->Layer(), 7);
}

TEST_F(ItfFixture, TheReferringBlocksOwnKeywordsOverrideAndAppend)
{
    // Three sources meet here: the main block, the referenced PANEL and the referring block's own
    // keywords. NAME and SIZE of the referring block replace those of PANEL, while its ELEMENTS
    // are added behind PANEL's, so FIRST comes before SECOND.
    CGraphicItf* screen =
        Load(ScreenText(".SIZE (800 600)\n.TEXBLOCK \"MENU\"\n.SUB_BLOCKS\n(\n{\n.REF_BLOCK \"PANEL\"\n"
                        ".NAME \"MINE\"\n.SIZE (30 40)\n.ELEMENTS\n(\n{\n.TYPE TEXT\n.NAME \"SECOND\"\n"
                        ".IDTEXT \"LABEL_HELLO\"\n}\n)\n}\n)\n",
                        ".REF_BLOCKS\n(\n{\n.NAME \"PANEL\"\n.SIZE (10 10)\n.TEXBLOCK \"OTHER\"\n.FONT FNT_MONO7\n"
                        ".ELEMENTS\n(\n{\n.TYPE TEXT\n.NAME \"FIRST\"\n.IDTEXT \"LABEL_HELLO\"\n}\n)\n}\n)\n"));
    ASSERT_NE(screen, nullptr);
    const CItfBlock* block = Block(*screen, "MINE");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Size().x, 30);
    ASSERT_EQ(block->ElemCount(), 2u);
    EXPECT_EQ(block->Elem(0)->Name(), MakeNameKey("FIRST"));
    EXPECT_EQ(block->Elem(1)->Name(), MakeNameKey("SECOND"));
    EXPECT_EQ(block->TexBlock(), MakeNameKey("MENU")) << "the parent's texture block wins over the reference's";
    // The main block names no font, so it has the default, and that default still beats the
    // FNT_MONO7 of PANEL.
    EXPECT_EQ(block->Font(), kItfDefaultFont) << "so does the parent's font";
    EXPECT_EQ(block->HelpWidth(), kItfDefaultHelpWidth);
}

TEST_F(ItfFixture, SizeFromAnElementTakesThatElementsSize)
{
    // The main block has no SIZE of its own, and the element it borrows from comes later in the
    // text, so the size can be settled only after the elements are read.
    CGraphicItf* screen = Load(ScreenText(".SIZE_FROM_ELE \"PIC\"\n.ELEMENTS\n(\n{\n.TYPE IMAGE\n.NAME \"PIC\"\n"
                                          ".SIZE (64 32)\n}\n)\n"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->MainBlock()->Size().x, 64);
    EXPECT_EQ(screen->MainBlock()->Size().y, 32);
}

// ---- refused screen files -----------------------------------------------------------------

struct TRefusedCase
{
    const char* name;
    std::string text;
    const char* keyword; // named in the error
    // Must be a piece of `text`, since the expected line number is counted from it.
    const char* lineOf;  // the text whose line the error names...
    // For a missing keyword there is no line to point at, so the error names the start of the
    // element or entry. With -1 a case takes the brace just above its first keyword.
    int lineDelta = 0;   // ...or the line this many lines from it (the opening brace of a block)
};

class RefusedScreen : public ItfFixture, public testing::WithParamInterface<TRefusedCase>
{
};

TEST_P(RefusedScreen, FailsWithTheFileLineAndKeywordAndKeepsNothing)
{
    EXPECT_EQ(list.LoadScreenFromText("BROKEN", GetParam().text), nullptr);
    EXPECT_EQ(list.LoadedCount(), 0u);
    const std::string& error = list.LastError();
    // The screen name BROKEN becomes the path in the message, even though the text came from
    // memory and no file was read.
    const std::string where = "DATA/INTERFACE/ITF_BROKEN.DTB line " +
                              std::to_string(LineOf(GetParam().text, GetParam().lineOf) + GetParam().lineDelta) + ": ";
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // error begins with the place.
    EXPECT_EQ(error.rfind(where, 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().keyword), std::string::npos) << error;
}

// The element's text follows its opening brace directly, which is what a lineDelta of -1 relies
// on.
std::string WithElement(const std::string& element)
{
    return ScreenText(".SIZE (800 600)\n.ELEMENTS\n(\n{\n" + element + "}\n)\n");
}

// A bad value is reported at its own keyword, and a missing one at the start of what lacks it: the
// brace of the element or entry, the MAINBLOCK line, or the opening bracket of the file. Of two
// keywords that exclude each other, the cases expect the error at POS_PERC and at SIZE_FROM_ELE.
// SPINNER and MINIMAP differ in that the second is a known type name which this program does not
// build.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedScreen,
    testing::Values(
        TRefusedCase{"UnknownType", WithElement(".TYPE SPINNER\n"), "\"SPINNER\" is no element type", ".TYPE"},
        TRefusedCase{"TypeNotBuilt", WithElement(".TYPE MINIMAP\n"), "\"MINIMAP\" is an element type this program",
                     ".TYPE"},
        TRefusedCase{"MissingType", WithElement(".NAME \"X\"\n"), "TYPE is required", ".NAME \"X\"", -1},
        TRefusedCase{"UnknownFont", ScreenText(".SIZE (800 600)\n.FONT FNT_COMIC\n"), "FONT \"FNT_COMIC\"", ".FONT"},
        TRefusedCase{"UnknownHelpFont", ScreenText(".SIZE (800 600)\n.HELP_FONT FNT_COMIC\n"), "HELP_FONT",
                     ".HELP_FONT"},
        TRefusedCase{"UnknownTextFont", WithElement(".TYPE TEXT\n.IDTEXT \"LABEL_HELLO\"\n.FONT NOPE\n"),
                     "FONT \"NOPE\"", ".FONT"},
        TRefusedCase{"UnknownOrder", WithElement(".TYPE BUTTON\n.ORDER LAUNCH_ROCKETS\n"),
                     "ORDER \"LAUNCH_ROCKETS\" is no interface command", ".ORDER"},
        TRefusedCase{"UnknownKey", WithElement(".TYPE BUTTON\n.KEY \"KEY_OF_DOOM\"\n"), "KEY \"KEY_OF_DOOM\"", ".KEY"},
        TRefusedCase{"ImageKeyUnknown", WithElement(".TYPE IMAGE\n.KEY \"NOKEY\"\n"), "KEY \"NOKEY\"", ".KEY"},
        TRefusedCase{"PosWithPosPerc", ScreenText(".SIZE (800 600)\n.POS (1 1)\n.POS_PERC (0.5 0.5)\n"),
                     "POS_PERC cannot stand beside POS", ".POS_PERC"},
        TRefusedCase{"SizeWithSizeFromEle",
                     ScreenText(".SIZE (800 600)\n.SIZE_FROM_ELE \"PIC\"\n.ELEMENTS\n(\n{\n.TYPE IMAGE\n"
                                ".NAME \"PIC\"\n.SIZE (4 4)\n}\n)\n"),
                     "SIZE_FROM_ELE cannot stand beside SIZE", ".SIZE_FROM_ELE"},
        TRefusedCase{"SizeFromNoElement", ScreenText(".SIZE_FROM_ELE \"GHOST\"\n"), "\"GHOST\" is no element",
                     ".SIZE_FROM_ELE"},
        TRefusedCase{"NoSize", ScreenText(".NAME \"MAIN\"\n"), "SIZE is required", ".MAINBLOCK"},
        TRefusedCase{"NoRefBlocks", ScreenText(".REF_BLOCK \"PANEL\"\n"), "needs REF_BLOCKS", ".REF_BLOCK"},
        TRefusedCase{"NoMatchingRefBlock",
                     ScreenText(".REF_BLOCK \"PANEL\"\n", ".REF_BLOCKS\n(\n{\n.NAME \"OTHER\"\n.SIZE (1 1)\n}\n)\n"),
                     "\"PANEL\" is no entry of REF_BLOCKS", ".REF_BLOCK"},
        TRefusedCase{"RefEntryWithoutName",
                     ScreenText(".REF_BLOCK \"PANEL\"\n", ".REF_BLOCKS\n(\n{\n.SIZE (1 1)\n}\n)\n"),
                     "NAME is required in every entry", ".SIZE (1 1)", -1},
        TRefusedCase{"MissingIdText", WithElement(".TYPE TEXT\n.NAME \"T\"\n"), "IDTEXT is required", ".TYPE TEXT", -1},
        TRefusedCase{"UnknownImageKind", WithElement(".TYPE IMAGE\n.SUBTYPE MAP\n"), "\"MAP\" is no image kind",
                     ".SUBTYPE"},
        TRefusedCase{"NoMainBlock", Crlf("[\n.OTHER 1\n]\n"), "MAINBLOCK is required", "["},
        TRefusedCase{"BadColour", ScreenText(".SIZE (800 600)\n.COLOR_BACKGROUND (300 0 0 0)\n"), "COLOR_BACKGROUND",
                     ".COLOR_BACKGROUND"}),
    [](const testing::TestParamInfo<TRefusedCase>& info) { return std::string(info.param.name); });

TEST_F(ItfFixture, ABrokenScreenFileIsNeitherKeptNorShown)
{
    TestSupport::CTempFolder folder;
    // AcquireScreen reads paths relative to the working folder. Being declared after `folder`,
    // this object is destroyed first, before the folder it works in.
    TestSupport::CScopedWorkingFolder cwd(folder.Path());
    const std::string text = ScreenText(".SIZE (800 600)\n.FONT FNT_COMIC\n");
    folder.Write("DATA/INTERFACE/ITF_BROKEN.DTB", text);
    folder.Write("DATA/INTERFACE/ITF_GOOD.DTB", ScreenText(".SIZE (800 600)\n"));

    EXPECT_EQ(list.AcquireScreen("BROKEN"), nullptr);
    EXPECT_EQ(list.LoadedCount(), 0u);
    EXPECT_TRUE(list.Shown().empty());
    EXPECT_EQ(list.LastError().rfind("DATA/INTERFACE/ITF_BROKEN.DTB line " + std::to_string(LineOf(text, ".FONT")), 0),
              0u)
        << list.LastError();
    EXPECT_EQ(list.AcquireScreen("BROKEN"), nullptr) << "a second try fails again, nothing was cached";

    // Lower case finds ITF_GOOD, and the upper-case name below returns the same screen, so the
    // cache ignores case as well.
    CGraphicItf* good = list.AcquireScreen("good");
    ASSERT_NE(good, nullptr) << list.LastError();
    EXPECT_EQ(list.AcquireScreen("GOOD"), good);
    // Each successful AcquireScreen adds one reference, the loading one included.
    EXPECT_EQ(good->RefCount(), 2);
    EXPECT_EQ(list.AcquireScreen("MISSING"), nullptr);
    EXPECT_NE(list.LastError().find("ITF_MISSING.DTB"), std::string::npos);
}

// ---- the screen list ----------------------------------------------------------------------

TEST_F(ItfFixture, TheLastReleaseDeletesTheScreenAndTakesItOffTheShownList)
{
    CGraphicItf* screen = Load(ScreenText(".SIZE (800 600)\n"), "MENU");
    ASSERT_NE(screen, nullptr);
    // Load holds the first reference and this call takes the second, so two releases are needed to
    // delete the screen.
    EXPECT_EQ(list.AcquireScreen("MENU"), screen);
    screen->ShowWithOwner(owner.Id());
    screen->ShowWithOwner(owner.Id());
    ASSERT_EQ(list.Shown().size(), 1u) << "showing a shown screen does not add it again";
    list.ReleaseScreen(screen);
    EXPECT_EQ(list.FindScreen("MENU"), screen);
    // The screen is still shown at this point; the last release has to take it off the shown list
    // itself, or the list would keep a dangling pointer.
    list.ReleaseScreen(screen);
    EXPECT_EQ(list.FindScreen("MENU"), nullptr);
    EXPECT_TRUE(list.Shown().empty());
    // Null is accepted, and the call simply has to return.
    list.ReleaseScreen(nullptr);
}

TEST_F(ItfFixture, ScreensBlocksAndElementsTakeIdsOfTheSecondRangeAndArePutBack)
{
    CGraphicItf* screen = Load(WithElement(".TYPE TEXT\n.NAME \"T\"\n.IDTEXT \"LABEL_HELLO\"\n"));
    ASSERT_NE(screen, nullptr);
    CItfElem* text = Elem(*screen, "T");
    EXPECT_GE(screen->Id(), kSecondRangeBase);
    EXPECT_GE(screen->MainBlock()->Id(), kSecondRangeBase);
    const int32_t id = text->Id();
    EXPECT_GE(id, kSecondRangeBase);
    // Ids in the ordinary range begin at 0, and the owner takes the first one although it shares
    // the registry with the screens.
    EXPECT_EQ(owner.Id(), 0) << "the owner is an ordinary node";

    // A registry rebuilt by a load holds none of them until the tree is put back.
    CNodeRegistry reloaded;
    // PutBackNodes works on the registry the global points to, so the empty one is put in its
    // place for this single call.
    g_pNodeRegistry = &reloaded;
    list.PutBackNodes();
    // Restored before the checks, because `reloaded` is a local and must not stay global past this
    // test.
    g_pNodeRegistry = &globals.registry;
    EXPECT_EQ(reloaded.GetNode(id), text);
    EXPECT_EQ(reloaded.GetNode(screen->MainBlock()->Id()), screen->MainBlock());
    EXPECT_EQ(reloaded.GetNode(screen->Id()), screen);
    // Putting a node back keeps its id, so ids held elsewhere remain valid after a load.
    EXPECT_EQ(text->Id(), id);
}

// ---- visibility and routing ---------------------------------------------------------------

const std::string kPanelScreen =
    ScreenText(".SIZE (800 600)\n.SUB_BLOCKS\n(\n{\n.NAME \"PANEL\"\n.SIZE (100 100)\n.COLOR_BACKGROUND (255 0 0 0)\n"
               ".ELEMENTS\n(\n{\n.TYPE BUTTON\n.NAME \"PANEL\"\n.ORDER OK\n}\n{\n.TYPE TEXT\n.NAME \"LABEL\"\n"
               ".IDTEXT \"LABEL_HELLO\"\n}\n)\n}\n)\n");

TEST_F(ItfFixture, ABlockWithoutOwnerStaysHiddenWhenShown)
{
    CGraphicItf* screen = Load(kPanelScreen);
    ASSERT_NE(screen, nullptr);
    // The screen has been loaded but has no owner yet, so asking for visibility has no effect on
    // the block.
    screen->MainBlock()->SetVisible(true);
    EXPECT_FALSE(screen->MainBlock()->IsShown());
    // The screen itself counts as shown now, yet its blocks and their elements still wait for an
    // owner.
    screen->SetShown(true);
    EXPECT_TRUE(screen->IsShown());
    EXPECT_FALSE(Block(*screen, "PANEL")->IsShown());
    EXPECT_FALSE(Elem(*screen, "LABEL")->IsVisible());

    // Sets the owner and shows the screen in one step; block, element and background quad follow
    // together.
    screen->ShowWithOwner(owner.Id());
    EXPECT_TRUE(Block(*screen, "PANEL")->IsShown());
    EXPECT_TRUE(Elem(*screen, "LABEL")->IsVisible());
    EXPECT_TRUE(Block(*screen, "PANEL")->Background()->Visible());

    // Hiding also resets the owner to -1 and takes the screen off the shown list, so showing its
    // blocks again needs an owner again.
    screen->HideAndDetach();
    EXPECT_EQ(screen->OwnerId(), -1);
    EXPECT_FALSE(Elem(*screen, "LABEL")->IsVisible());
    EXPECT_FALSE(Block(*screen, "PANEL")->Background()->Visible());
    EXPECT_TRUE(list.Shown().empty());
}

TEST_F(ItfFixture, ACommandToABlocksOwnNameDoesNotReachItsElements)
{
    CGraphicItf* screen = Show(kPanelScreen);
    ASSERT_NE(screen, nullptr);
    // The panel block and its button share the name PANEL, which is what makes the routing
    // visible.
    auto* button = static_cast<CIE_Button*>(Elem(*screen, "PANEL"));
    // The name matches in lower case. The block takes the command and hides, and its elements
    // vanish with it without being sent DEACTIVATE themselves.
    Command(*screen, ITFCMD_DEACTIVATE, "panel");
    EXPECT_FALSE(Block(*screen, "PANEL")->IsShown());
    EXPECT_FALSE(button->IsVisible()) << "a button given DEACTIVATE would stay visible, disabled";

    // The button comes back enabled, which shows that the earlier command did not reach it.
    Command(*screen, ITFCMD_ACTIVATE, "PANEL");
    EXPECT_TRUE(button->IsVisible());
    EXPECT_TRUE(button->Enabled());

    // No block has this name, so the search goes on to the elements, down through the sub-blocks.
    Command(*screen, ITFCMD_DISABLE, "LABEL");
    EXPECT_FALSE(Elem(*screen, "LABEL")->IsVisible()) << "elements are reached by their name in sub-blocks";
    Command(*screen, ITFCMD_ACTIVATE, "LABEL");
    EXPECT_TRUE(Elem(*screen, "LABEL")->IsVisible());
}

TEST_F(ItfFixture, StartHiddenFalseInABlockNotYetShownLeavesTheElementHidden)
{
    // Load, unlike Show, leaves the screen without an owner, and START_HIDDEN FALSE cannot make an
    // element visible in a block that is not shown.
    CGraphicItf* screen = Load(WithElement(".TYPE TEXT\n.NAME \"T\"\n.IDTEXT \"LABEL_HELLO\"\n.START_HIDDEN FALSE\n"));
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(Elem(*screen, "T")->IsVisible());
}

TEST_F(ItfFixture, FadeIsClampedThroughTheTree)
{
    CGraphicItf* screen = Show(kPanelScreen);
    ASSERT_NE(screen, nullptr);
    // One call on the main block reaches nested blocks and their elements, and values are held
    // within 0 to 1: 1.5 becomes 1 and -2 becomes 0.
    screen->MainBlock()->SetFade(1.5f);
    EXPECT_EQ(Block(*screen, "PANEL")->Fade(), 1.0f);
    EXPECT_EQ(Elem(*screen, "LABEL")->Fade(), 1.0f);
    screen->MainBlock()->SetFade(-2.0f);
    EXPECT_EQ(Elem(*screen, "PANEL")->Fade(), 0.0f);
}

// ---- hover help ---------------------------------------------------------------------------

const std::string kHelpScreen = WithElement(".TYPE TEXT\n.NAME \"T\"\n.POS (0 0)\n.IDTEXT \"LABEL_HELLO\"\n"
                                            ".HELP_TEXT \"HELP_SAVE\"\n");

// A help box stands over every element of its own screen, whatever their layers, and under a
// window stacked above that screen, as the message window (its main block on layer 9000) stands
// over the battle's interface.
TEST_F(ItfFixture, AHelpBoxStandsOverItsOwnScreenAndUnderAWindowStackedAboveIt)
{
    // Two base layers show that the help's layer is worked out from its own screen: a fixed layer
    // would have to suit both.
    const struct
    {
        const char* name;
        int32_t screenLayer;
    } screens[] = {{"HUD", 0}, {"RAISED", 500}};
    // Loaded first and left in the list, so the help of the later screens is made while another,
    // much higher screen exists.
    CGraphicItf* window = Load(ScreenText(".LAYER 9000\n.SIZE (400 200)\n.ELEMENTS\n(\n{\n.TYPE TEXT\n.NAME \"W\"\n"
                                          ".IDTEXT \"LABEL_HELLO\"\n}\n)\n"),
                               "WINDOW");
    ASSERT_NE(window, nullptr);
    const int32_t windowLayer = Elem(*window, "W")->Layer();
    ASSERT_GE(windowLayer, 9000);
    for (const auto& c : screens)
    {
        CGraphicItf* screen =
            Load(ScreenText(".LAYER " + std::to_string(c.screenLayer) +
                            "\n.SIZE (800 600)\n.ELEMENTS\n(\n{\n.TYPE TEXT\n.NAME \"LOW\"\n.IDTEXT "
                            "\"LABEL_HELLO\"\n.HELP_TEXT \"HELP_SAVE\"\n}\n{\n.TYPE TEXT\n.NAME \"HIGH\"\n"
                            ".LAYER 20\n.IDTEXT \"LABEL_HELLO\"\n}\n)\n"),
                 c.name);
        ASSERT_NE(screen, nullptr) << c.name;
        const CItfElem* low = Elem(*screen, "LOW");
        ASSERT_TRUE(low->HasHelp()) << c.name;
        // LOW sits beneath HIGH, which is raised by 20, but the help box of LOW still has to cover
        // HIGH.
        EXPECT_GT(low->HelpQuad()->Layer(), Elem(*screen, "HIGH")->Layer()) << c.name << ": over its own screen";
        EXPECT_GT(low->HelpText()->Layer(), low->HelpQuad()->Layer()) << c.name;
        EXPECT_LT(low->HelpText()->Layer(), windowLayer) << c.name << ": under the window above";
    }
}

TEST_F(ItfFixture, HelpShowsAfterHalfASecondOfHoverAndHidesWhenThePointerLeaves)
{
    CGraphicItf* screen = Show(kHelpScreen);
    ASSERT_NE(screen, nullptr);
    CItfElem* text = Elem(*screen, "T");
    ASSERT_TRUE(text->HasHelp());
    EXPECT_EQ(text->HelpText()->Text(), "Saves the game");
    EXPECT_GT(text->HelpText()->Layer(), text->HelpQuad()->Layer()) << "the letters over their box";
    EXPECT_EQ(text->HelpQuad()->Color(), 0xC0000000u);

    // The pointer enters at 10.0. At 10.4 only 0.4 seconds have passed and the help stays hidden;
    // at 10.6 the half second is over. The change happens in UpdateShown, so the clock alone shows
    // nothing.
    g_frameClock.totalSeconds = 10.0f;
    TestInput(*text, UIE_MOUSE_IN, 0, 300, 200);
    g_frameClock.totalSeconds = 10.4f;
    list.UpdateShown();
    EXPECT_FALSE(text->HelpShown());
    g_frameClock.totalSeconds = 10.6f;
    list.UpdateShown();
    EXPECT_TRUE(text->HelpShown());
    EXPECT_TRUE(text->HelpText()->Visible());
    // The height depends on the font, so it is measured and not written as a number.
    const int32_t h = text->HelpText()->Bounds().h;
    // The box has a margin of 5 around its text: its left edge is at 300 - 5, and its top lies the
    // text's height plus one margin above the pointer.
    EXPECT_EQ(text->HelpQuad()->Position().x, 295);
    EXPECT_EQ(text->HelpQuad()->Position().y, 200 - (h + 5));
    EXPECT_EQ(text->HelpText()->Bounds().y, text->HelpQuad()->Position().y + 5) << "the letters begin inside the box";

    // Leaving hides the help at once, with no UpdateShown in between.
    TestInput(*text, UIE_MOUSE_OUT);
    EXPECT_FALSE(text->HelpShown());
    EXPECT_FALSE(text->HelpQuad()->Visible());
}

TEST_F(ItfFixture, HelpWithNoRoomAboveThePointerGoesToItsLeftAtItsHeight)
{
    CGraphicItf* screen = Show(kHelpScreen);
    ASSERT_NE(screen, nullptr);
    CItfElem* text = Elem(*screen, "T");
    // At height 2 the box would begin at 2 - (h + 5), above the screen, so it has to go beside the
    // pointer.
    TestInput(*text, UIE_MOUSE_IN, 0, 300, 2);
    g_frameClock.totalSeconds = 1.0f;
    list.UpdateShown();
    ASSERT_TRUE(text->HelpShown());
    const int32_t w = text->HelpText()->Bounds().w;
    // Text width and one margin are taken off the pointer's x: 300 - 5 - w. The top stays level
    // with the pointer at 2, and the margin puts the letters at 7.
    EXPECT_EQ(text->HelpQuad()->Position().x, 295 - w);
    EXPECT_EQ(text->HelpQuad()->Position().y, 2);
    EXPECT_EQ(text->HelpText()->Bounds().y, 7) << "the text's letters begin inside the box's margin";
}

TEST(ItfHelpBox, TheBoxGoesOverThePointerOrBesideItAndStaysWholeOnTheScreen)
{
    // A text of 100 x 16 pixels, its box 110 x 26, on a 1280 x 720 screen.
    const TPointI screen{1280, 720};
    // Over the pointer the corner is x - 5 and y - 16 - 5, so 300, 200 gives 295, 179. At y = 2
    // that would be -19, so the box goes left: 300 - 100 - 5 = 195. For 50 this is -55 and is held
    // at 0. At 1250 the text itself would run out, so the box moves left to 1145; at 1180 just the
    // margin would, so it stops at 1280 - 110 = 1170. At the bottom, 698 + 26 exceeds 720 and y is
    // held at 694.
    const struct
    {
        TPointI pointer;
        TPointI corner;
        const char* what;
    } cases[] = {
        {{300, 200}, {295, 179}, "over the pointer"},
        {{300, 2}, {195, 2}, "no room above: at the pointer's height, to its left"},
        {{50, 2}, {0, 2}, "to the left of a pointer near the left edge: held at the edge"},
        {{1250, 200}, {1145, 179}, "past the right edge: moved left"},
        {{1180, 200}, {1170, 179}, "its margin past the right edge: held at the edge"},
        {{300, 719}, {295, 694}, "at the bottom: held over it"},
    };
    for (const auto& c : cases)
    {
        const TPointI corner = HelpBoxCorner(c.pointer, 100, 16, screen);
        EXPECT_EQ(corner.x, c.corner.x) << c.what;
        EXPECT_EQ(corner.y, c.corner.y) << c.what;
    }
    // No x can fit a box of 2010 pixels on 1280, so the left edge wins and the start of the text
    // stays readable.
    const TPointI wide = HelpBoxCorner({600, 300}, 2000, 16, screen);
    EXPECT_EQ(wide.x, 0) << "a box wider than the screen starts at its left edge";
}

TEST_F(ItfFixture, AHelpKeyTheStringTablesLackGivesNoHelp)
{
    // The element itself loads normally; a help key without a string is no load error, unlike a
    // missing IDTEXT.
    CGraphicItf* screen = Show(WithElement(".TYPE TEXT\n.NAME \"T\"\n.IDTEXT \"LABEL_HELLO\"\n.HELP_TEXT \"NOPE\"\n"));
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(Elem(*screen, "T")->HasHelp());
}

// ---- data requests ------------------------------------------------------------------------

TEST_F(ItfFixture, ADataRequestIsAnsweredBeforeTheCallReturns)
{
    CGraphicItf* screen = Show(WithElement(".TYPE TEXT\n.NAME \"INFO\"\n.IDTEXT \"LABEL_HELLO\"\n"));
    ASSERT_NE(screen, nullptr);
    auto* info = static_cast<CIE_Text*>(Elem(*screen, "INFO"));
    EXPECT_STREQ(info->Text(), "Hello");
    TItfMsgData answer;
    // The owner fills `answer` during this call, so the value can be read on the next line without
    // waiting for a frame.
    ASSERT_TRUE(info->RequestData(DATAID_INFO_TEXT, answer));
    EXPECT_STREQ(answer.data.value.text, "Supplies are short");
    // The return value is what tells an answered request from an unanswered one, so it has to be
    // checked before `answer` is read.
    EXPECT_FALSE(info->RequestData(DATAID_GAME_NAME, answer)) << "an id the owner does not know stays unanswered";

    // The command is addressed to the element by name but sent to the screen, which passes it on
    // through its blocks.
    TItfMsgData change = MakeItfCommand(ITFCMD_CHANGE_TEXT, "INFO");
    change.text = owner.infoText;
    SendNodeMessage(screen->Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &change);
    EXPECT_STREQ(info->Text(), "Supplies are short");
    // The element's stored text and the text its visual draws are separate, and the command has to
    // change both.
    EXPECT_EQ(info->TextVisual()->Text(), "Supplies are short");
}
} // namespace
