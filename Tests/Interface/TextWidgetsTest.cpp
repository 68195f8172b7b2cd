// The edit field, the chat window, the fading text and the unit images on a screen: the focus
// protocol and what the owner hears, the chat's colours, wrap and scroll and what Enter sends,
// the fade's 30 + 30 updates, and the pictures of a unit's arm and photo.
#include "Base/NameTables.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual2D.h"
#include "Input/KeyNames.h"
#include "Interface/ChatChannel.h"
#include "Interface/EditText.h"
#include "Interface/IE_ChatWindow.h"
#include "Interface/IE_Compass.h"
#include "Interface/IE_EditText.h"
#include "Interface/IE_FadingText.h"
#include "Interface/IE_Image.h"
#include "Interface/UnitImage.h"
#include "WidgetFixture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace
{
using WidgetTest::CWidgetTest;
using WidgetTest::ScreenWith;

// The key number the tests send with UIE_KEY_STROKE wherever a widget should act on Enter.
constexpr int32_t kEnterKey = 109;

// The closing brace follows the keywords directly, so each keyword line passed in must end with
// its own line break. The ORDER line is the reason the owner hears ITFCMD_SET_USER_NAME in these
// tests.
std::string EditElement(const std::string& keywords)
{
    return ScreenWith("{\n.TYPE EDIT_TEXT\n.NAME \"E\"\n.POS (10 10)\n.ORDER SET_USER_NAME\n" + keywords + "}\n");
}

class EditFieldTest : public CWidgetTest
{
protected:
    // Returns null when the screen does not load, so callers assert on the result before using it.
    // It overwrites m_screen, so a test that shows a second field releases the first screen
    // beforehand.
    CIE_EditText* ShowField(const std::string& keywords)
    {
        m_screen = Show(EditElement(keywords));
        return m_screen ? Elem<CIE_EditText>(*m_screen, "E") : nullptr;
    }
    // The event carries no text itself: the bytes must already be waiting in the input when the
    // field handles UIE_TEXT.
    void TypeInto(CIE_EditText& field, std::string_view bytes)
    {
        Type(bytes);
        Input(field, Event(UIE_TEXT));
    }
    // The owner's reports as {command, text}.
    std::vector<std::pair<int32_t, std::string>> Reports() const
    {
        // The sender's id in param is left out here, so a test that cares about it reads
        // m_owner->received directly.
        std::vector<std::pair<int32_t, std::string>> reports;
        for (const auto& m : m_owner->received)
            reports.emplace_back(m.command, m.text);
        return reports;
    }

    CGraphicItf* m_screen = nullptr;
};

TEST_F(EditFieldTest, AClickTakesTheFocusAndEnterReportsTheTextAndDropsIt)
{
    CIE_EditText* field = ShowField(".NUM_CHARS 10\n");
    ASSERT_NE(field, nullptr);
    // One click must change the field's own flag, the interface's record of the focused element,
    // the input's text entry and the caret together. If one of them lagged behind, typed text
    // could go to a field that does not show it.
    Input(*field, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1));
    EXPECT_TRUE(field->Focused());
    EXPECT_EQ(m_itfInput.FocusedElem(), field->Id());
    EXPECT_TRUE(m_itfInput.HasFocus(field->Id()));
    EXPECT_TRUE(m_input.TextEntryOn());
    EXPECT_TRUE(field->Editor()->CaretQuad()->Visible());

    TypeInto(*field, "ABg");
    Input(*field, Event(UIE_KEY_STROKE, kEnterKey));
    // The report holds the full text although the editor is empty afterwards, so the text has to
    // be taken before the reset clears it.
    EXPECT_EQ(Reports(), (std::vector<std::pair<int32_t, std::string>>{{ITFCMD_SET_USER_NAME, "ABg"}}));
    EXPECT_EQ(m_owner->received[0].param, field->Id());
    EXPECT_FALSE(field->Focused());
    // An id of -1 means that no element has the focus.
    EXPECT_EQ(m_itfInput.FocusedElem(), -1);
    EXPECT_FALSE(m_itfInput.HasFocus(field->Id()));
    EXPECT_FALSE(m_input.TextEntryOn());
    EXPECT_STREQ(field->Editor()->Text(), "") << "RESET_ON_ENTER is TRUE by default";
}

TEST_F(EditFieldTest, EscapeDropsTheFocusAndTellsTheOwnerCancelTextEntry)
{
    // RESET_ON_ENTER is off to show that Escape clears the text regardless of that keyword.
    CIE_EditText* field = ShowField(".NUM_CHARS 10\n.RESET_ON_ENTER FALSE\n");
    ASSERT_NE(field, nullptr);
    Input(*field, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1));
    // Escape arrives as a character in the typed text, not as a key stroke like Enter. The report
    // still carries "AB", so it is made before the editor is emptied.
    TypeInto(*field, "AB" + std::string{TEXTEDIT_ESCAPE});
    EXPECT_EQ(Reports(), (std::vector<std::pair<int32_t, std::string>>{{ITFCMD_CANCEL_TEXT_ENTRY, "AB"}}));
    EXPECT_FALSE(field->Focused());
    EXPECT_STREQ(field->Editor()->Text(), "");
}

TEST_F(EditFieldTest, LosingTheKeysReportsTwiceUnlessTheFieldKeepsItsFocus)
{
    struct TCase
    {
        const char* keywords;
        size_t reports;
        bool focused;
    };
    // Without KEEP_FOCUS, losing the keys gives two reports and ends the focus. With it, the
    // command changes nothing and the owner hears nothing.
    for (const TCase& c : {TCase{"", 2, false}, TCase{".KEEP_FOCUS TRUE\n", 0, true}})
    {
        // The owner outlives both passes, so its list is emptied for the count to cover this pass
        // alone.
        m_owner->received.clear();
        CIE_EditText* field = ShowField(".NUM_CHARS 10\n" + std::string(c.keywords));
        ASSERT_NE(field, nullptr);
        Input(*field, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1));
        TypeInto(*field, "AB");
        Command(*field, ITFCMD_NOLONGER_ELITE_KEY_RECEIVER);
        EXPECT_EQ(m_owner->received.size(), c.reports) << c.keywords;
        EXPECT_EQ(field->Focused(), c.focused) << c.keywords;
        // The next pass overwrites m_screen, so this screen must go while the pointer still names
        // it.
        m_list->ReleaseScreen(m_screen);
    }
}

TEST_F(EditFieldTest, SetFocusFollowsTheValueAndHidingOrDestroyingAFocusedFieldReports)
{
    CIE_EditText* field = ShowField(".NUM_CHARS 10\n");
    ASSERT_NE(field, nullptr);
    // Only the low part of the value decides: 0x101 gives the focus, while 0x100 takes it away
    // although it is not zero.
    Command(*field, ITFCMD_SET_FOCUS, 0x101);
    EXPECT_TRUE(field->Focused());
    TypeInto(*field, "A");
    Command(*field, ITFCMD_SET_FOCUS, 0x100);
    EXPECT_FALSE(field->Focused());
    Command(*field, ITFCMD_SET_FOCUS, 1);
    // Disabling hides the whole field, so it must also give up the focus and take its text off the
    // screen.
    Command(*field, ITFCMD_DISABLE);
    EXPECT_FALSE(field->IsVisible());
    EXPECT_FALSE(field->Focused());
    EXPECT_FALSE(field->Editor()->TextVisual()->Visible());
    // The field has to be shown and focused again here, so that releasing the screen destroys a
    // focused field.
    Command(*field, ITFCMD_ACTIVATE);
    Command(*field, ITFCMD_SET_FOCUS, 1);
    m_list->ReleaseScreen(m_screen);
    // One report each comes from the dropped focus, the disabling and the destruction. The text is
    // "A" every time because losing the focus, unlike Enter or Escape, leaves it in the editor.
    EXPECT_EQ(Reports(), (std::vector<std::pair<int32_t, std::string>>{
                             {ITFCMD_SET_USER_NAME, "A"}, {ITFCMD_SET_USER_NAME, "A"}, {ITFCMD_SET_USER_NAME, "A"}}));
}

TEST_F(EditFieldTest, ADeactivatedFieldShowsNothingAndTakesNoFocus)
{
    CIE_EditText* field = ShowField(".NUM_CHARS 10\n.BORDER_COLOR (255 255 0 0)\n.BACKGROUND_COLOR (128 0 0 0)\n");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->Border(), nullptr);
    EXPECT_TRUE(field->Border()->Visible());
    // The background reaches two pixels past the field on each side: it starts at 10 - 2 = 8 and
    // is 2 + 2 = 4 pixels wider than the field.
    EXPECT_EQ(field->Background()->Position().x, 8);
    EXPECT_EQ(field->Background()->Bounds().w, field->GetSize().x + 4);
    Command(*field, ITFCMD_DEACTIVATE);
    // Unlike ITFCMD_DISABLE, deactivating leaves IsVisible true. The border's own visibility
    // therefore has to be checked separately.
    EXPECT_TRUE(field->IsVisible());
    EXPECT_FALSE(field->Border()->Visible());
    Input(*field, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1));
    EXPECT_FALSE(field->Focused());
}

TEST_F(EditFieldTest, WhileNotFocusedTheFieldShowsTheOwnersValue)
{
    m_owner->AnswerText(FindDataId("USER_NAME"), "ABB");
    CIE_EditText* field = ShowField(".NUM_CHARS 10\n.DATAID USER_NAME\n");
    ASSERT_NE(field, nullptr);
    // Update copies the owner's value into the editor only while the field is not focused.
    field->Update();
    EXPECT_STREQ(field->Editor()->Text(), "ABB");
    Input(*field, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1));
    TypeInto(*field, "g");
    // If this Update still copied the owner's "ABB", the typed letter would be lost. The click
    // also keeps the shown text, so typing goes on after it.
    field->Update();
    EXPECT_STREQ(field->Editor()->Text(), "ABBg");
}

TEST_F(EditFieldTest, TheKeywordsChooseTheEditorAndItsSize)
{
    CIE_EditText* line = ShowField(".NUM_CHARS 5\n.EDIT_STYLE FILENAME\n");
    ASSERT_NE(line, nullptr);
    // Without a pixel size, the width comes from the character count, as NUM_CHARS times the width
    // of a "w".
    EXPECT_EQ(line->GetSize().x, 5 * Width("w"));
    EXPECT_NE(dynamic_cast<TEditLine*>(line->Editor()), nullptr);
    Input(*line, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1));
    // The FILENAME style leaves out the colon as it is typed, since a file name cannot hold one on
    // Windows.
    TypeInto(*line, "A:B");
    EXPECT_STREQ(line->Editor()->Text(), "AB");
    m_list->ReleaseScreen(m_screen);

    // MULTILINE swaps the single line editor for a TEditBox and sets the height in font lines.
    // SIZEX_PIXELS takes the place of the width that 50 characters would give.
    CIE_EditText* box = ShowField(".NUM_CHARS 50\n.MULTILINE 3\n.SIZEX_PIXELS 120\n");
    ASSERT_NE(box, nullptr);
    auto* editor = dynamic_cast<TEditBox*>(box->Editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(box->GetSize().y, 3 * m_font.LineHeight());
    EXPECT_EQ(editor->Size().x, 120);
}

TEST_F(EditFieldTest, BrokenKeywordsFailTheScreen)
{
    struct TCase
    {
        const char* keywords;
        const char* error;
    };
    // The error text has to name the keyword at fault. The first row leaves out the required
    // NUM_CHARS; the others give it, so that loading gets as far as the value that is wrong.
    const TCase cases[] = {
        {"", "NUM_CHARS"},
        {".NUM_CHARS 5\n.MULTILINE 0\n", "MULTILINE is below 1"},
        {".NUM_CHARS 5\n.FONT NOPE\n", "FONT"},
        {".NUM_CHARS 5\n.DATAID NO_SUCH_DATA\n", "DATAID"},
    };
    for (const TCase& c : cases)
        EXPECT_NE(LoadError(EditElement(c.keywords)).find(c.error), std::string::npos) << c.keywords;
}

// ---- chat window ------------------------------------------------------------------------------

// The session as the chat window sees it: the sides of its players and what was sent.
class CFakeChannel final : public IItfChatChannel
{
public:
    // The chat window finds the session through this global pointer, so only one fake channel can
    // be in use at a time.
    CFakeChannel() { g_pItfChatChannel = this; }
    // The channel is a member of the derived fixture and is destroyed before the base fixture.
    // Clearing the pointer keeps anything torn down later from calling a dead object.
    ~CFakeChannel() override { g_pItfChatChannel = nullptr; }
    void SendChat(const std::string& text) override { sent.push_back(text); }
    void SetChatReceiver(int32_t nodeId) override { receiver = nodeId; }
    int32_t ChatReceiver() const override { return receiver; }
    // Sides repeat every four players, so player 3 is on side 5. An index of 16 or more has no
    // side and gives -1.
    int32_t PlayerSide(uint32_t index) const override { return index < 16 ? sides[index % 4] : -1; }

    std::vector<std::string> sent;
    int32_t receiver = -1;
    int32_t sides[4] = {0, 1, 2, 5};
};

class ChatWindowTest : public CWidgetTest
{
protected:
    // The window uses the fixture's own font, so that Width() and m_font.LineHeight() in the tests
    // measure the same letters as the chat lines.
    CIE_ChatWindow* ShowChat(int32_t lines, int32_t width)
    {
        m_screen = Show(ScreenWith("{\n.TYPE CHAT_WINDOW\n.NAME \"C\"\n.POS (20 30)\n.OUT_WINDOW_POS (0 0)\n"
                                   ".OUT_WINDOW_WIDTH " +
                                   std::to_string(width) + "\n.OUT_WINDOW_LINES " + std::to_string(lines) +
                                   "\n.INP_WINDOW_POS (0 100)\n.INP_WINDOW_WIDTH 300\n.FONT \"" +
                                   kFontTable[kFont].name + "\"\n}\n"));
        return m_screen ? Elem<CIE_ChatWindow>(*m_screen, "C") : nullptr;
    }
    // The notice lives only for this call, and some tests pass a temporary string as the name. The
    // lines read back later must therefore be the window's own copies.
    static void Hear(const CIE_ChatWindow& chat, uint32_t player, const char* name, const char* text)
    {
        TItfChatNotice notice{player, name, text};
        SendNodeMessageData(chat.Id(), MSG_NEV_CHAT, &notice);
    }

    CFakeChannel m_channel;
    CGraphicItf* m_screen = nullptr;
};

TEST_F(ChatWindowTest, TheSendersNameTakesTheColourOfItsSide)
{
    CIE_ChatWindow* chat = ShowChat(6, 400);
    ASSERT_NE(chat, nullptr);
    struct TCase
    {
        uint32_t player;
        uint32_t colour;
    };
    // Only sides 0 and 1 have a colour of their own here. Side 2, side 5 of player 3 and the
    // missing side of players 16 and 0xFFFFFFFF all give white.
    const TCase cases[] = {
        {0, 0xFF0000FFu}, {1, 0xFFFF0000u},  {2, 0xFFFFFFFFu},
        {3, 0xFFFFFFFFu}, {16, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const TCase& c : cases)
        Hear(*chat, c.player, "AB", "g");
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(chat->Lines()[i].colour, cases[i].colour) << cases[i].player;
        EXPECT_EQ(chat->NameVisual(static_cast<int32_t>(i))->Color(), cases[i].colour);
    }
    EXPECT_EQ(chat->Lines()[0].name, "AB: ");
    EXPECT_EQ(chat->TextVisual(0)->Text(), "g");
    // The message starts where the name and its ": " end, counted from the element's x of 20.
    EXPECT_EQ(chat->TextVisual(0)->Position().x, 20 + Width("AB: "));
    EXPECT_EQ(chat->NameVisual(1)->Position().y - chat->NameVisual(0)->Position().y, m_font.LineHeight());
}

TEST_F(ChatWindowTest, ALongTextWrapsOverNewLinesAndFullLinesMoveUp)
{
    // The line has room for the name and four letters plus one pixel, so "AAAA BBBB" must break at
    // the space.
    CIE_ChatWindow* chat = ShowChat(2, Width("AB: ") + Width("AAAA") + 1);
    ASSERT_NE(chat, nullptr);
    Hear(*chat, 1, "AB", "AAAA BBBB");
    EXPECT_EQ(chat->UsedLines(), 2);
    EXPECT_EQ(chat->Lines()[0].name, "AB: ");
    EXPECT_EQ(chat->Lines()[0].text, "AAAA");
    EXPECT_EQ(chat->Lines()[1].name, "");
    EXPECT_EQ(chat->Lines()[1].text, "BBBB");
    // Both lines are taken, so the new one pushes "AAAA" out and "BBBB" moves to the top. It must
    // bring the red of its sender with it, not take the colour of the line it replaces.
    Hear(*chat, 0, "B", "g");
    EXPECT_EQ(chat->Lines()[0].text, "BBBB");
    EXPECT_EQ(chat->Lines()[0].colour, 0xFFFF0000u);
    EXPECT_EQ(chat->Lines()[1].name, "B: ");
    EXPECT_EQ(chat->Lines()[1].colour, 0xFF0000FFu);
    EXPECT_EQ(chat->TextVisual(0)->Text(), "BBBB");
}

TEST_F(ChatWindowTest, ANameIsCutTo34Characters)
{
    CIE_ChatWindow* chat = ShowChat(2, 2000);
    ASSERT_NE(chat, nullptr);
    Hear(*chat, 0, std::string(40, 'A').c_str(), "g");
    // The cut applies to the name alone and the ": " comes after it, so the stored name has 36
    // characters.
    EXPECT_EQ(chat->Lines()[0].name, std::string(34, 'A') + ": ");
}

TEST_F(ChatWindowTest, EnterSendsTheTypedLineWhileShownAndTheWindowHearsTheChatOnlyThen)
{
    CIE_ChatWindow* chat = ShowChat(3, 400);
    ASSERT_NE(chat, nullptr);
    // Showing the window is enough to make it the chat receiver and to turn text entry on; no
    // click is needed.
    EXPECT_EQ(m_channel.receiver, chat->Id());
    EXPECT_TRUE(m_input.TextEntryOn());
    // The clock is set by hand so that the noted typing time can only have come from the text
    // event below.
    g_frameClock.totalSeconds = 12.5f;
    Type("ABg");
    Input(*chat, Event(UIE_TEXT));
    EXPECT_FLOAT_EQ(chat->LastTypingTime(), 12.5f);
    Input(*chat, Event(UIE_KEY_STROKE, kEnterKey));
    // The first Enter emptied the line, so the second finds nothing to send.
    Input(*chat, Event(UIE_KEY_STROKE, kEnterKey));
    EXPECT_EQ(m_channel.sent, std::vector<std::string>{"ABg"}) << "an empty line is not sent";
    EXPECT_STREQ(chat->Input().Text(), "");

    // Hiding the window undoes both things that showing it did, so a hidden window neither hears
    // chat nor holds the keyboard.
    Command(*chat, ITFCMD_DISABLE);
    EXPECT_EQ(m_channel.receiver, -1);
    EXPECT_FALSE(m_input.TextEntryOn());
    EXPECT_FALSE(chat->Input().TextVisual()->Visible());
    Command(*chat, ITFCMD_ACTIVATE);
    EXPECT_EQ(m_channel.receiver, chat->Id());
    // Imitates a session that does not know the window yet. Update has to register the window
    // again, as no further show command will come.
    m_channel.receiver = -1;
    chat->Update();
    EXPECT_EQ(m_channel.receiver, chat->Id()) << "a session that starts later hears the shown window";
}

// As the battle's chat holds it: kept on the chat, the hidden window still hears the lines and
// notes when the last came; without the keys, text typed while shown never reaches its line.
TEST_F(ChatWindowTest, AKeptWindowHearsLinesWhileHiddenAndOneWithoutTheKeysTypesNothing)
{
    CIE_ChatWindow* chat = ShowChat(3, 400);
    ASSERT_NE(chat, nullptr);
    // Giving up the keys turns text entry off at once, although the window stays visible.
    chat->SetKeysTaken(false);
    chat->KeepOnChat(true);
    EXPECT_FALSE(chat->HearsKeys());
    EXPECT_FALSE(m_input.TextEntryOn());
    // Neither the text nor the Enter may get through, so the line stays empty and nothing is sent.
    Type("xyz");
    Input(*chat, Event(UIE_TEXT));
    Input(*chat, Event(UIE_KEY_STROKE, kEnterKey));
    EXPECT_STREQ(chat->Input().Text(), "");
    EXPECT_TRUE(m_channel.sent.empty());

    Command(*chat, ITFCMD_DISABLE);
    EXPECT_EQ(m_channel.receiver, chat->Id()) << "a kept window stays the receiver while hidden";
    // A new clock value shows that the hidden window noted the time of this very message.
    g_frameClock.totalSeconds = 40.0f;
    Hear(*chat, 0, "A", "hello");
    EXPECT_EQ(chat->UsedLines(), 1);
    EXPECT_FLOAT_EQ(chat->LastMessageTime(), 40.0f);

    // Given the keys back, the shown window types and sends again; let go, it stops hearing.
    Command(*chat, ITFCMD_ACTIVATE);
    // The window is already shown, so taking the keys must turn text entry on right away. Only
    // "ok" is sent below, so the earlier "xyz" was not kept anywhere.
    chat->SetKeysTaken(true);
    EXPECT_TRUE(m_input.TextEntryOn());
    Type("ok");
    Input(*chat, Event(UIE_TEXT));
    Input(*chat, Event(UIE_KEY_STROKE, kEnterKey));
    EXPECT_EQ(m_channel.sent, std::vector<std::string>{"ok"});
    // This must come before the hiding: a window still kept on the chat would remain the receiver.
    chat->KeepOnChat(false);
    Command(*chat, ITFCMD_DISABLE);
    EXPECT_EQ(m_channel.receiver, -1);
}

TEST_F(ChatWindowTest, EveryKeywordIsRequired)
{
    // Written out by hand because ShowChat always adds a FONT line, and here that line has to be
    // absent.
    const std::string broken = ScreenWith("{\n.TYPE CHAT_WINDOW\n.OUT_WINDOW_POS (0 0)\n.OUT_WINDOW_WIDTH 100\n"
                                          ".OUT_WINDOW_LINES 3\n.INP_WINDOW_POS (0 100)\n.INP_WINDOW_WIDTH 300\n}\n");
    EXPECT_NE(LoadError(broken).find("FONT"), std::string::npos);
}

// ---- fading text ------------------------------------------------------------------------------

TEST_F(CWidgetTest, AFadingMessageStaysFor30UpdatesAndFadesOverTheNext30)
{
    CGraphicItf* screen = Show(ScreenWith("{\n.TYPE FADINGTEXT\n.NAME \"F\"\n.POS (5 5)\n.COLOR (255 255 255 0)\n}\n"));
    ASSERT_NE(screen, nullptr);
    const char* message = "AB";
    m_owner->AnswerText(DATAID_BATTLEMESSAGE, message);
    auto* fading = Elem<CIE_FadingText>(*screen, "F");
    // The colour holds its alpha in the top byte, so this gives 0 to 255.
    auto alpha = [&] { return fading->Text()->Color() >> 24; };
    std::vector<uint32_t> alphas;
    // The values fit AlphaOf(59 - i): update 29 still has counter 30 and full alpha, update 30 has
    // 29 / 30, and update 59 reaches 0. Two more updates check that the alpha stays at 0 and does
    // not wrap round.
    for (int i = 0; i < 62; ++i)
    {
        fading->Update();
        alphas.push_back(alpha());
    }
    EXPECT_EQ(fading->Text()->Text(), "AB");
    EXPECT_EQ(fading->GetSize().x, fading->Text()->Bounds().w);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(alphas[static_cast<size_t>(i)], 255u) << i;
    EXPECT_LT(alphas[30], 255u);
    for (int i = 31; i < 60; ++i)
        EXPECT_LT(alphas[static_cast<size_t>(i)], alphas[static_cast<size_t>(i - 1)]) << i;
    EXPECT_EQ(alphas[59], 0u);
    EXPECT_EQ(alphas[61], 0u);

    // A different message after the fade has ended starts the count again, so a single update
    // brings the text back at full alpha.
    const std::string next = "g";
    m_owner->AnswerText(DATAID_BATTLEMESSAGE, next.c_str());
    fading->Update();
    EXPECT_EQ(alpha(), 255u);
    EXPECT_EQ(fading->Text()->Text(), "g");
}

// A message longer than the width the file gives wraps to it, and keeps to the element's corner.
TEST_F(CWidgetTest, AFadingMessageWrapsToTheWidthOfItsSize)
{
    CGraphicItf* screen =
        Show(ScreenWith("{\n.TYPE FADINGTEXT\n.NAME \"F\"\n.POS (5 5)\n.SIZE (60 10)\n.COLOR (255 255 255 0)\n}\n"));
    ASSERT_NE(screen, nullptr);
    const std::string message = "AB AB AB AB AB AB AB AB AB AB";
    m_owner->AnswerText(DATAID_BATTLEMESSAGE, message.c_str());
    auto* fading = Elem<CIE_FadingText>(*screen, "F");
    // One update is enough to take the message and lay it out in lines.
    fading->Update();
    const TScreenRect& bounds = fading->Text()->Bounds();
    // Guards the test itself: with a font so narrow that the message fits in 60 pixels, the check
    // for several lines would mean nothing.
    ASSERT_GT(Width(message), 60) << "the message is longer than the width";
    EXPECT_GT(fading->Text()->Lines().size(), 1u);
    // Lines fit the width by their letters' advances; a last letter's box may reach past it.
    EXPECT_LE(bounds.w, 60 + Width("A"));
    EXPECT_GE(bounds.x, 5);
}

TEST(FadingText, AlphaFollowsTheCounter)
{
    // The alpha is the counter divided by 30 and held between 0 and 1: 15 gives 0.5, 59 stays at
    // 1, and a counter that has run below zero gives 0.
    EXPECT_FLOAT_EQ(CIE_FadingText::AlphaOf(59), 1.0f);
    EXPECT_FLOAT_EQ(CIE_FadingText::AlphaOf(31), 1.0f);
    EXPECT_FLOAT_EQ(CIE_FadingText::AlphaOf(30), 1.0f);
    EXPECT_FLOAT_EQ(CIE_FadingText::AlphaOf(15), 0.5f);
    EXPECT_FLOAT_EQ(CIE_FadingText::AlphaOf(-3), 0.0f);
}

// ---- compass ----------------------------------------------------------------------------------

TEST_F(CWidgetTest, ACompassWithoutItsAspectStaysEmptyAndIgnoresThePointer)
{
    CGraphicItf* screen = Show(ScreenWith("{\n.TYPE COMPASS\n.NAME \"C\"\n.ASPECT \"COMPASS\"\n}\n"));
    ASSERT_NE(screen, nullptr);
    auto* compass = Elem<CIE_Compass>(*screen, "C");
    // The element keeps the key from its file even though no model is found for it.
    EXPECT_EQ(compass->Aspect(), MakeNameKey("COMPASS"));
    compass->Update();
    // Update has to cope with the missing aspect by leaving the model null, and the pointer event
    // that follows must not rely on a model.
    EXPECT_EQ(compass->Model(), nullptr);
    Input(*compass, Event(UIE_MOUSE_IN));
    EXPECT_FALSE(compass->PointerInside());
    // For the compass, deactivating does clear IsVisible, unlike the edit field, which only hides
    // its parts.
    Command(*compass, ITFCMD_DEACTIVATE);
    EXPECT_FALSE(compass->IsVisible());
}

TEST(Compass, TheModelHangsAheadOfTheCameraAndBelowItsCentre)
{
    // With the camera looking along y and z pointing up, the model lies 400 ahead, at 200 + 400 =
    // 600, and 145 below, at 300 - 145 = 155. The x stays at 100 because nothing shifts it
    // sideways.
    const TVec3 at = CIE_Compass::ModelPosition({100.0f, 200.0f, 300.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(at.x, 100.0f);
    EXPECT_FLOAT_EQ(at.y, 600.0f);
    EXPECT_FLOAT_EQ(at.z, 155.0f);
}

// ---- unit images ------------------------------------------------------------------------------

TEST_F(CWidgetTest, TheArmAndPhotoImagesShowTheOwnersUnitAndAnUnknownPhotoFallsBack)
{
    // The picture names are put together from the arm and side names, so the tables must be filled
    // before an image updates.
    InitNameTables();
    m_owner->AnswerInt(FindDataId("FACTION"), 1);
    m_owner->AnswerInt(FindDataId("ARM"), 3);
    m_owner->AnswerText(FindDataId("PHOTO"), "Rommel");
    // The elements name no data ids: the subtype alone makes an image ask the owner for FACTION
    // and ARM, or for PHOTO.
    CGraphicItf* screen = Show(ScreenWith("{\n.TYPE IMAGE\n.NAME \"ARM\"\n.SUBTYPE ARM\n}\n"
                                          "{\n.TYPE IMAGE\n.NAME \"PHOTO\"\n.SUBTYPE PHOTO\n}\n"));
    ASSERT_NE(screen, nullptr);
    auto* arm = Elem<CIE_Image>(*screen, "ARM");
    auto* photo = Elem<CIE_Image>(*screen, "PHOTO");
    arm->Update();
    photo->Update();
    // Arm 3 gives INF and faction 1 gives AXIS.
    EXPECT_EQ(arm->PictureName(), MakeNameKey("ARM_INF_AXIS"));
    EXPECT_EQ(arm->TexBlockName(), MakeNameKey("PANEL_UNIT"));
    EXPECT_EQ(arm->GetSize().x, 8) << "the arm picture's size";
    EXPECT_EQ(photo->PictureName(), MakeNameKey("PHOTO_ROMMEL"));

    // The owner's answer changes while the screen is shown, so the second update must ask again
    // and replace the earlier picture, not keep it.
    m_owner->AnswerText(FindDataId("PHOTO"), "Nobody");
    photo->Update();
    EXPECT_EQ(photo->PictureName(), MakeNameKey("PHOTO_UNK"));
}

TEST(UnitImage, PictureNamesOfArmsSidesAndPhotos)
{
    // An arm or side outside its table puts <INVALID> in that place only, and the other half of
    // the name stays right. The function passed to PhotoPictureName says whether a picture exists.
    // PHOTO_UNK is returned even when that function denies every name, so the fallback does not
    // depend on it.
    InitNameTables();
    EXPECT_EQ(ArmPictureName(0, 0), MakeNameKey("ARM_ART_ALLIES"));
    EXPECT_EQ(ArmPictureName(3, 2), MakeNameKey("ARM_INF_NEUTRAL"));
    EXPECT_EQ(ArmPictureName(3, 7), MakeNameKey("ARM_INF_<INVALID>"));
    EXPECT_EQ(ArmPictureName(99, 0), MakeNameKey("ARM_<INVALID>_ALLIES"));
    EXPECT_EQ(PhotoPictureName("X", [](const TNameKey&) { return true; }), MakeNameKey("PHOTO_X"));
    EXPECT_EQ(PhotoPictureName("X", [](const TNameKey&) { return false; }), MakeNameKey("PHOTO_UNK"));
    // Image kinds are found without regard to case, and a name that is not a kind gives -1.
    EXPECT_EQ(FindImageKind("photo"), IMAGEKIND_PHOTO);
    EXPECT_EQ(FindImageKind("MAP"), -1);
}
} // namespace
