/*
 * Builds small interface screens from text and checks what their buttons, images, texts and blocks
 * do with input, commands and faulty keywords. Each test loads a screen with Show, finds elements
 * by name, and then drives them in one of two ways: TestInput and Click hand events to a chosen
 * element, while Frame sends raw events through the input manager, which picks the target by click
 * area or hot key. Results are read back from owner.commands, which grows through a test, so later
 * counts include the earlier commands. The sound tests also need the global sound manager to be
 * set before a screen is loaded.
 */
#include "ItfFixture.h"

#include "../Sound/SoundFixture.h"
#include "Graphics/Visual2D.h"
#include "Input/KeyNames.h"
#include "Interface/IE_Button.h"
#include "Interface/IE_Image.h"
#include "Interface/IE_Text.h"

#include <gtest/gtest.h>

using ItfTest::ItfFixture;
using ItfTest::ScreenText;

namespace
{
// The closing parenthesis is appended directly, so the elements passed in have to end with a line
// break.
std::string WithElements(const std::string& elements)
{
    return ScreenText(".SIZE (800 600)\n.ELEMENTS\n(\n" + elements + ")\n");
}

// The keywords go inside the braces of the single button "B", after its type, name and size. Each
// must end with a line break, or the closing brace would land on the last keyword's line.
std::string ButtonText(const std::string& keywords)
{
    return WithElements("{\n.TYPE BUTTON\n.NAME \"B\"\n.SIZE (50 20)\n" + keywords + "}\n");
}

// The primary mouse button's press, release and click on an element.
void Click(CItfElem& elem)
{
    // The element is passed in directly, so no click area or pointer position decides who gets
    // these events. That lets a test click an element that is deactivated.
    ItfFixture::TestInput(elem, UIE_KEY_DOWN, KEY_BUTTON_1);
    ItfFixture::TestInput(elem, UIE_KEY_UP, KEY_BUTTON_1);
    ItfFixture::TestInput(elem, UIE_MOUSE_CLICK, KEY_BUTTON_1);
}

// ---- buttons ------------------------------------------------------------------------------

class ButtonWithSound : public ItfFixture
{
protected:
    // The sound list and the WAV file have to be on disk before Init reads them. The global
    // pointer is set last, so a failed Init leaves the function through the assertion without
    // publishing the manager.
    void SetUp() override
    {
        // Both entries share one WAV file but have separate names, so a test can tell a button's
        // own sound from the default one. This local string hides the screen list that the tests
        // reach under the same name.
        std::string list = "[\r\n" + SoundEntry("BUTTON_CLICK_DEFAULT", "A.WAV", " .AUTOLOAD YES\r\n") +
                           SoundEntry("CANNON", "A.WAV", " .AUTOLOAD YES\r\n") + "]\r\n";
        m_folder.Write("DATA/SOUND/GlobalSounds.DTB", list);
        m_folder.Write("DATA/SOUND/FX/A.WAV", AsText(ToneWav(0.05f)));
        ASSERT_EQ(m_sounds.Init({}, std::make_unique<CFakeSoundOutput>(m_out)), 0);
        g_pSoundMgr = &m_sounds;
    }
    // The manager is a member of this fixture and dies before the base fixture does. Clearing the
    // pointer here keeps whatever the base destroys later from reaching a dead manager.
    void TearDown() override { g_pSoundMgr = nullptr; }

    // Declaration order matters: m_cwd is built from this folder's path, and since members are
    // destroyed in reverse, it is gone before the folder is.
    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    // Shared with the fake output that Init takes over, so a test can still count the voices after
    // giving that output away.
    std::shared_ptr<TFakeSoundState> m_out = std::make_shared<TFakeSoundState>();
    CSoundMgr m_sounds;
};

TEST_F(ButtonWithSound, AClickSendsTheCommandToTheOwnerAndPlaysTheSound)
{
    CGraphicItf* screen = Show(ButtonText(".ORDER GO_CREDITS\n.SOUND \"CANNON\"\n"));
    ASSERT_NE(screen, nullptr);
    auto* button = static_cast<CIE_Button*>(Elem(*screen, "B"));
    // The keyword's name is already resolved to a global sound once the screen is loaded, before
    // any input.
    EXPECT_EQ(button->Sound(), m_sounds.FindGlobalSound(MakeNameKey("CANNON")));

    TestInput(*button, UIE_KEY_DOWN, KEY_BUTTON_1);
    EXPECT_TRUE(button->Pressed());
    EXPECT_EQ(m_out->voices.size(), 1u) << "the press plays the click sound";
    EXPECT_TRUE(owner.commands.empty()) << "the press alone sends nothing";
    TestInput(*button, UIE_KEY_UP, KEY_BUTTON_1);
    TestInput(*button, UIE_MOUSE_CLICK, KEY_BUTTON_1);
    // An assertion rather than an expectation, because the next lines index the first entry and
    // would read past the end of an empty vector.
    ASSERT_EQ(owner.commands.size(), 1u);
    EXPECT_EQ(owner.commands[0], FindItfCommand("GO_CREDITS"));
    EXPECT_EQ(owner.senders[0], button->Id());

    TestInput(*button, UIE_MOUSE_CLICK, KEY_BUTTON_2);
    EXPECT_EQ(owner.commands.size(), 1u) << "only the primary button clicks";
}

TEST_F(ButtonWithSound, WithoutSoundTheDefaultClickIsUsedAndAnUnknownSoundFails)
{
    CGraphicItf* screen = Show(ButtonText(".ORDER OK\n"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(static_cast<CIE_Button*>(Elem(*screen, "B"))->Sound(),
              m_sounds.FindGlobalSound(MakeNameKey(CIE_Button::kDefaultSound)));

    const std::string broken = ButtonText(".ORDER OK\n.SOUND \"TRUMPET\"\n");
    // The text comes from memory, yet the error names a file path built from the screen name
    // BROKEN. LineOf works out the expected line number, so the check survives changes to the text
    // ButtonText puts before the keywords.
    EXPECT_EQ(list.LoadScreenFromText("BROKEN", broken), nullptr);
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // "starts with". Whatever the message says after this prefix is left open.
    EXPECT_EQ(list.LastError().rfind("DATA/INTERFACE/ITF_BROKEN.DTB line " +
                                         std::to_string(ItfTest::LineOf(broken, ".SOUND")) +
                                         ": SOUND \"TRUMPET\" is no global sound",
                                     0),
              0u)
        << list.LastError();
}

// One row of the table below. An empty expected list is a real check: the click must send the
// owner nothing.
struct TButtonCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    std::string keywords;
    std::vector<int32_t> expected; // commands the owner receives from one click
};

// The parameter comes in through WithParamInterface because ItfFixture already brings
// testing::Test; TestWithParam would add a second copy of that base.
class ButtonClick : public ItfFixture, public testing::WithParamInterface<TButtonCase>
{
};

TEST_P(ButtonClick, SendsWhatItsKeywordsSay)
{
    // The text element LABEL is in every case's screen, so a link to "LABEL" finds a target while
    // "GHOST" finds none.
    CGraphicItf* screen = Show(WithElements("{\n.TYPE BUTTON\n.NAME \"B\"\n.SIZE (50 20)\n" + GetParam().keywords +
                                            "}\n{\n.TYPE TEXT\n.NAME \"LABEL\"\n.IDTEXT \"LABEL_HELLO\"\n}\n"));
    ASSERT_NE(screen, nullptr);
    Click(*Elem(*screen, "B"));
    EXPECT_EQ(owner.commands, GetParam().expected);
}

// The last two rows show that a link takes the owner out of the path altogether: even when the
// linked name matches no element, EXIT does not fall back to the owner.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonClick,
    testing::Values(TButtonCase{"OrderGoesToTheOwner", ".ORDER EXIT\n", {ITFCMD_EXIT}},
                    TButtonCase{"OrderNoneSendsNothing", ".ORDER NONE\n", {}},
                    TButtonCase{"NoOrderSendsNothing", "", {}},
                    TButtonCase{"ALinkedElementTakesTheCommandInstead", ".ORDER EXIT\n.LINKED_IE \"LABEL\"\n", {}},
                    TButtonCase{"ALinkedNameOfNoElementSendsNothing", ".ORDER EXIT\n.LINKED_IE \"GHOST\"\n", {}}),
    [](const testing::TestParamInfo<TButtonCase>& info) { return std::string(info.param.name); });

TEST_F(ItfFixture, ALinkedButtonCommandsTheElementItNames)
{
    CGraphicItf* screen = Show(WithElements("{\n.TYPE BUTTON\n.NAME \"B\"\n.SIZE (5 5)\n.ORDER DISABLE\n"
                                            ".LINKED_IE \"LABEL\"\n}\n{\n.TYPE TEXT\n.NAME \"LABEL\"\n"
                                            ".IDTEXT \"LABEL_HELLO\"\n}\n"));
    ASSERT_NE(screen, nullptr);
    // Checked first so that the later false result proves a change made by the click, not a label
    // that was hidden from the start.
    ASSERT_TRUE(Elem(*screen, "LABEL")->IsVisible());
    Click(*Elem(*screen, "B"));
    EXPECT_FALSE(Elem(*screen, "LABEL")->IsVisible());
    EXPECT_TRUE(owner.commands.empty());
}

TEST_F(ItfFixture, DeactivateLeavesAButtonVisibleButUnclickableAndDisableHidesIt)
{
    CGraphicItf* screen = Show(ButtonText(".ORDER OK\n.IMAGE\n{\n.IDLE \"UP\"\n.DISABLED \"GREY\"\n}\n"));
    ASSERT_NE(screen, nullptr);
    auto* button = static_cast<CIE_Button*>(Elem(*screen, "B"));
    // DEACTIVATE on a button only blocks it: it stays visible, takes its DISABLED look and ignores
    // clicks. DISABLE further down hides the button and its picture.
    Command(*screen, ITFCMD_DEACTIVATE, "B");
    EXPECT_TRUE(button->IsVisible());
    EXPECT_FALSE(button->Enabled());
    EXPECT_EQ(button->Image().Look(), CIE_Button::LOOK_DISABLED);
    EXPECT_EQ(button->Image().Colour(), 0xFFFFFFFFu) << "a DISABLED look keeps the normal colour";
    Click(*button);
    EXPECT_TRUE(owner.commands.empty());
    EXPECT_EQ(button->Image().Look(), CIE_Button::LOOK_DISABLED) << "a click does not make it look ready again";

    Command(*screen, ITFCMD_ACTIVATE, "B");
    EXPECT_TRUE(button->Enabled());
    EXPECT_EQ(button->Image().Look(), CIE_Button::LOOK_IDLE);
    Click(*button);
    EXPECT_EQ(owner.commands.size(), 1u);

    Command(*screen, ITFCMD_DISABLE, "B");
    EXPECT_FALSE(button->IsVisible());
    EXPECT_FALSE(button->Image().Visible());
}

TEST_F(ItfFixture, AButtonShowsItsLooksAndColoursAsThePointerMoves)
{
    CGraphicItf* screen = Show(ButtonText(".ORDER OK\n.IMAGE\n{\n.IDLE \"UP\"\n}\n"));
    ASSERT_NE(screen, nullptr);
    auto* button = static_cast<CIE_Button*>(Elem(*screen, "B"));
    // Only an IDLE picture is given, so hovering has no picture of its own and shows as a tint
    // instead.
    TestInput(*button, UIE_MOUSE_IN, 0, 10, 10);
    EXPECT_EQ(button->Image().Look(), CIE_Button::LOOK_POINTER_IN);
    EXPECT_EQ(button->Image().Colour(), CIE_Button::kHoverTint) << "no MOUSEIN look: the hover tint";
    TestInput(*button, UIE_KEY_DOWN, KEY_BUTTON_1);
    EXPECT_EQ(button->Image().Look(), CIE_Button::LOOK_PRESSED);
    EXPECT_EQ(button->Image().Colour(), CIE_Button::kPressedColour);
    // The pointer has not left, so the release goes back to the hover look, not to idle.
    TestInput(*button, UIE_KEY_UP, KEY_BUTTON_1);
    EXPECT_EQ(button->Image().Look(), CIE_Button::LOOK_POINTER_IN);
    TestInput(*button, UIE_MOUSE_OUT);
    EXPECT_EQ(button->Image().Look(), CIE_Button::LOOK_IDLE);
    EXPECT_EQ(button->Image().Colour(), 0xFFFFFFFFu);

    // A fade of 0.75 leaves a quarter of the brightness: 255 * 0.25 = 63.75, which shows as 64, or
    // 0x40, in red, green and blue. Alpha stays at 0xFF. The pointer has already left, so the
    // starting colour is plain white.
    button->SetFade(0.75f);
    EXPECT_EQ(button->Image().Colour(), 0xFF404040u);
    button->SetFade(0.0f);
    EXPECT_EQ(button->Image().Colour(), 0xFFFFFFFFu);
}

TEST_F(ItfFixture, AHeldButtonRepeatsEveryFrameAndAHotKeySends)
{
    CGraphicItf* screen = Show(ButtonText(".ORDER TIME_UP\n.ALLOW_MOUSEHOLD TRUE\n.KEY \"K\"\n"));
    ASSERT_NE(screen, nullptr);
    auto* button = static_cast<CIE_Button*>(Elem(*screen, "B"));
    EXPECT_EQ(button->HotKey(), FindKeyIndexByName("K"));
    // The press itself sends nothing here. Each of the two updates while the button is held sends
    // one command, and the update after the release adds none, which makes 2.
    TestInput(*button, UIE_KEY_DOWN, KEY_BUTTON_1);
    list.UpdateShown();
    list.UpdateShown();
    TestInput(*button, UIE_KEY_UP, KEY_BUTTON_1);
    list.UpdateShown();
    EXPECT_EQ(owner.commands.size(), 2u);

    // A hot key sends on its press, without waiting for a release or a click, and raises the count
    // from 2 to 3. Another key leaves it there.
    TestInput(*button, UIE_KEY_DOWN, FindKeyIndexByName("K"));
    EXPECT_EQ(owner.commands.size(), 3u);
    TestInput(*button, UIE_KEY_DOWN, FindKeyIndexByName("J"));
    EXPECT_EQ(owner.commands.size(), 3u);
}

// ---- click areas and the input manager ------------------------------------------------

TEST_F(ItfFixture, ElementsTakePointerInputThroughTheirClickAreasOnlyWhenTheyUseOne)
{
    // Four cases of who gets a click area: a button by default, a button that refuses one, a text
    // without help and a text with help.
    CGraphicItf* screen = Show(WithElements(
        "{\n.TYPE BUTTON\n.NAME \"ON\"\n.POS (100 100)\n.SIZE (50 20)\n.ORDER OK\n}\n"
        "{\n.TYPE BUTTON\n.NAME \"OFF\"\n.POS (300 100)\n.SIZE (50 20)\n.ORDER CANCEL\n.USE_CLICKAREA FALSE\n}\n"
        "{\n.TYPE TEXT\n.NAME \"PLAIN\"\n.IDTEXT \"LABEL_HELLO\"\n}\n"
        "{\n.TYPE TEXT\n.NAME \"HELPED\"\n.IDTEXT \"LABEL_HELLO\"\n.HELP_TEXT \"HELP_SAVE\"\n}\n"));
    ASSERT_NE(screen, nullptr);
    const CCA_2D_Box* area = Elem(*screen, "ON")->ClickArea();
    ASSERT_NE(area, nullptr) << "USE_CLICKAREA absent: the button has a click area";
    EXPECT_EQ(area->Rect().x, 100);
    EXPECT_EQ(area->Rect().w, 50);
    EXPECT_EQ(area->OwnerId(), Elem(*screen, "ON")->Id());
    EXPECT_TRUE(area->Enabled());
    EXPECT_EQ(Elem(*screen, "OFF")->ClickArea(), nullptr);
    EXPECT_EQ(Elem(*screen, "PLAIN")->ClickArea(), nullptr) << "a text without help takes no pointer input";
    EXPECT_NE(Elem(*screen, "HELPED")->ClickArea(), nullptr);

    const std::vector<TRawInputEvent> click = {
        {RAWINPUT_DOWN, KEY_BUTTON_1, 0}, {RAWINPUT_UP, KEY_BUTTON_1, 0}, {RAWINPUT_STROKE, KEY_BUTTON_1, 0}};
    // The first point lies in ON, which covers x 100 to 149 and y 100 to 119. The second lies
    // within OFF's rectangle, so only its missing click area keeps CANCEL from being sent.
    Frame({110, 105}, click);
    Frame({310, 105}, click);
    EXPECT_EQ(owner.commands, (std::vector<int32_t>{ITFCMD_OK})) << "the button without a click area never hears it";

    // The area is disabled, not destroyed: the pointer taken earlier is read again on the next
    // line, and the same click now adds no command.
    screen->HideAndDetach();
    EXPECT_FALSE(area->Enabled());
    Frame({110, 105}, click);
    EXPECT_EQ(owner.commands.size(), 1u);
}

TEST_F(ItfFixture, ABlockThatUsesAClickAreaTakesClicksOnItsBackgroundBeneathItsElements)
{
    CGraphicItf* screen = Show(ScreenText(".SIZE (800 600)\n.SUB_BLOCKS\n(\n"
                                          "{\n.NAME \"PANEL\"\n.POS (100 100)\n.SIZE (300 200)\n.USE_CLICKAREA TRUE\n"
                                          ".ELEMENTS\n(\n{\n.TYPE BUTTON\n.NAME \"B\"\n.POS (10 10)\n.SIZE (50 20)\n"
                                          ".ORDER OK\n}\n)\n}\n"
                                          "{\n.NAME \"BARE\"\n.POS (500 100)\n.SIZE (100 100)\n}\n)\n"));
    ASSERT_NE(screen, nullptr);
    // A block's area matches its position and size, and it is registered with the same owner kind
    // as an element's. Unlike a button, a block gets one only when USE_CLICKAREA asks for it.
    const CCA_2D_Box* area = Block(*screen, "PANEL")->ClickArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Rect().x, 100);
    EXPECT_EQ(area->Rect().y, 100);
    EXPECT_EQ(area->Rect().w, 300);
    EXPECT_EQ(area->Rect().h, 200);
    EXPECT_EQ(area->OwnerKind(), CA_OWNER_ELEMENT);
    EXPECT_EQ(Block(*screen, "BARE")->ClickArea(), nullptr) << "USE_CLICKAREA absent: a block takes no clicks";
    EXPECT_EQ(screen->MainBlock()->ClickArea(), nullptr);

    const std::vector<TRawInputEvent> click = {
        {RAWINPUT_DOWN, KEY_BUTTON_2, 0}, {RAWINPUT_UP, KEY_BUTTON_2, 0}, {RAWINPUT_STROKE, KEY_BUTTON_2, 0}};
    // The panel spans x 100 to 399 and y 100 to 299. Its button, placed relative to it, covers x
    // 110 to 159 and y 110 to 129, so this point hits bare background while (120, 115) hits the
    // button.
    Frame({300, 250}, click);
    EXPECT_EQ(globals.inputMgr.TopArea(), area) << "the empty background is the panel's";
    EXPECT_TRUE(owner.commands.empty());
    // The button on the background stands above it.
    Frame({120, 115},
          {{RAWINPUT_DOWN, KEY_BUTTON_1, 0}, {RAWINPUT_UP, KEY_BUTTON_1, 0}, {RAWINPUT_STROKE, KEY_BUTTON_1, 0}});
    EXPECT_EQ(owner.commands, (std::vector<int32_t>{ITFCMD_OK}));
    // Inside BARE, which spans x 500 to 599. The main block has no area either, so nothing
    // underneath picks the click up.
    Frame({550, 150}, click);
    EXPECT_EQ(globals.inputMgr.TopArea(), nullptr) << "a block without a click area lets the click by";

    // Hidden, the panel takes nothing.
    Command(*screen, ITFCMD_DEACTIVATE, "PANEL");
    Frame({300, 250}, click);
    EXPECT_EQ(globals.inputMgr.TopArea(), nullptr);
    Command(*screen, ITFCMD_ACTIVATE, "PANEL");
    // Activating the panel brings back the same area object, so the pointer taken at the start
    // still compares equal.
    Frame({300, 250}, click);
    EXPECT_EQ(globals.inputMgr.TopArea(), area);
}

TEST_F(ItfFixture, AShownButtonHearsItsHotKeyThroughTheInputManager)
{
    CGraphicItf* screen = Show(ButtonText(".ORDER TOGGLE_PAUSE\n.KEY \"K\"\n"));
    ASSERT_NE(screen, nullptr);
    const uint32_t k = static_cast<uint32_t>(FindKeyIndexByName("K"));
    // Press and release together give one command. The release also ends this press, so the press
    // in the later frame is a new one and its silence comes from the button being hidden.
    Frame({700, 500}, {{RAWINPUT_DOWN, k, 0}, {RAWINPUT_UP, k, 0}});
    EXPECT_EQ(owner.commands, (std::vector<int32_t>{FindItfCommand("TOGGLE_PAUSE")}));
    Command(*screen, ITFCMD_DISABLE, "B");
    Frame({700, 500}, {{RAWINPUT_DOWN, k, 0}});
    EXPECT_EQ(owner.commands.size(), 1u) << "a hidden button stops listening";
}

// ---- images -------------------------------------------------------------------------------

TEST_F(ItfFixture, AnImageSendsItsOrderOnAClickOrItsHotKeyAndFadesToGrey)
{
    CGraphicItf* screen = Show(WithElements("{\n.TYPE IMAGE\n.NAME \"PIC\"\n.IMAGE \"FLAG\"\n.SIZE (8 8)\n"
                                            ".ORDER GO_SETTINGS\n.KEY \"F1\"\n}\n"));
    ASSERT_NE(screen, nullptr);
    auto* image = static_cast<CIE_Image*>(Elem(*screen, "PIC"));
    EXPECT_EQ(image->PictureName(), MakeNameKey("FLAG"));
    EXPECT_EQ(image->TexBlockName(), MakeNameKey(kItfDefaultTexBlock)) << "the block's texture block";
    // The text gives an explicit SIZE, so the picture's own dimensions are not used.
    EXPECT_FALSE(image->SizeFromPicture());
    // The click and the hot key each send the order once, hence the same command twice in the
    // list.
    Click(*image);
    TestInput(*image, UIE_KEY_DOWN, FindKeyIndexByName("F1"));
    EXPECT_EQ(owner.commands, (std::vector<int32_t>{FindItfCommand("GO_SETTINGS"), FindItfCommand("GO_SETTINGS")}));

    // Half the brightness is 127.5, which shows as 128, or 0x80, in each colour channel; alpha
    // stays full.
    image->SetFade(0.5f);
    EXPECT_EQ(image->Image().Colour(), 0xFF808080u);
    Command(*screen, ITFCMD_DISABLE, "PIC");
    EXPECT_FALSE(image->Image().Visible());
    Command(*screen, ITFCMD_ACTIVATE, "PIC");
    EXPECT_TRUE(image->Image().Visible());
}

// ---- texts --------------------------------------------------------------------------------

TEST_F(ItfFixture, ATextShowsItsTranslationInItsFontAndColour)
{
    // COLOR lists alpha first, then red, green and blue: 255, 10, 20, 30 become FF, 0A, 14, 1E and
    // pack into 0xFF0A141E. RAW leaves out the font to show the default, and its IDTEXT has no
    // translation.
    CGraphicItf* screen = Show(WithElements("{\n.TYPE TEXT\n.NAME \"T\"\n.IDTEXT \"LABEL_HELLO\"\n"
                                            ".COLOR (255 10 20 30)\n.FONT FNT_MONO7\n.LAYER 2\n}\n"
                                            "{\n.TYPE TEXT\n.NAME \"RAW\"\n.IDTEXT \"NOT_A_KEY\"\n}\n"));
    ASSERT_NE(screen, nullptr);
    auto* text = static_cast<CIE_Text*>(Elem(*screen, "T"));
    EXPECT_STREQ(text->Text(), "Hello");
    EXPECT_EQ(text->FontSlot(), FindFontByName("FNT_MONO7"));
    EXPECT_EQ(text->TextVisual()->Color(), 0xFF0A141Eu);
    EXPECT_EQ(text->TextVisual()->Layer(), 2);
    EXPECT_TRUE(text->TextVisual()->Visible());
    auto* raw = static_cast<CIE_Text*>(Elem(*screen, "RAW"));
    EXPECT_STREQ(raw->Text(), "NOT_A_KEY") << "a missing translation shows its key";
    EXPECT_EQ(raw->FontSlot(), kItfDefaultFont);
}
} // namespace
