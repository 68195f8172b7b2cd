// The two text editors on the typed-text stream: refusals, the width and word rules, the edit
// codes, the caret, and what Enter and Escape tell the target.
#include "Interface/EditText.h"
#include "Graphics/Visual2D.h"
#include "WidgetFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using WidgetTest::CWidgetTest;

// Command numbers as the owner node receives them: 207 when a text is entered, 201 when Escape
// cancels.
constexpr int32_t kEnter = 207, kCancel = 201;

std::string Letters(char c, int n)
{
    return std::string(static_cast<size_t>(n), c);
}

class EditTextTest : public CWidgetTest
{
protected:
    // Each call creates the same m_line again at (10, 20), so one test can run several cases. A
    // field width of 1000 keeps the width rule out of tests that look at something else.
    void MakeLine(int32_t capacity, int32_t fieldWidth, int32_t style = EDITSTYLE_NORMAL)
    {
        m_line.Create(m_manager.get(), capacity, kFont, {10, 20}, fieldWidth, 0xFFFFFFFFu, 5);
        m_line.SetStyle(style);
        m_line.SetTarget(m_owner->Id());
    }
    void MakeBox(int32_t capacity, TPointI size, int32_t maxHeight)
    {
        m_box.Create(m_manager.get(), capacity, kFont, {10, 20}, size, maxHeight, 0xFFFFFFFFu, 5);
        m_box.SetTarget(m_owner->Id());
    }
    // Types the bytes and hands the typed-text event to the editor.
    void TypeInto(TEditField& editor, std::string_view bytes)
    {
        // The bytes must be on the stream before the event is sent: the event only says that there
        // is text, and the editor reads all waiting bytes on that one event.
        Type(bytes);
        editor.HandleInput(Event(UIE_TEXT), m_input);
    }

    TEditLine m_line;
    TEditBox m_box;
};

TEST_F(EditTextTest, TheFilenameStyleRefusesTheCharactersNoFileNameHolds)
{
    struct TCase
    {
        int32_t style;
        const char* typed;
        const char* kept;
    };
    const TCase cases[] = {
        {EDITSTYLE_FILENAME, "a:b", "ab"},
        {EDITSTYLE_FILENAME, "\\/:*?\"<>|x", "x"},
        {EDITSTYLE_NORMAL, "a:b", "a:b"},
    };
    for (const TCase& c : cases)
    {
        MakeLine(20, 1000, c.style);
        TypeInto(m_line, c.typed);
        EXPECT_STREQ(m_line.Text(), c.kept) << c.typed;
        // A refused character does not move the caret: "a:b" in the filename style leaves "ab"
        // with the caret at 2, not 3.
        EXPECT_EQ(m_line.Caret(), static_cast<int32_t>(std::string_view(c.kept).size()));
    }
}

TEST_F(EditTextTest, ALineDropsTheCharacterThatWouldMakeItAsWideAsItsField)
{
    // The text has to stay narrower than the field. In a field exactly as wide as "AAAA" the
    // fourth letter would make them equal, so three remain; one pixel more lets the fourth in.
    MakeLine(20, Width("AAAA"));
    TypeInto(m_line, "AAAAA");
    EXPECT_STREQ(m_line.Text(), "AAA");
    EXPECT_EQ(m_line.Caret(), 3);

    MakeLine(20, Width("AAAA") + 1);
    TypeInto(m_line, "AAAAA");
    EXPECT_STREQ(m_line.Text(), "AAAA");
}

TEST_F(EditTextTest, EndOnAFullLinePutsTheCaretOnTheLastCharacter)
{
    MakeLine(4, 1000);
    TypeInto(m_line, "ABABA");
    EXPECT_STREQ(m_line.Text(), "ABAB");
    // With all four places taken, End stops at 3, on the last character. With two characters in a
    // capacity of five it goes to 2, behind the last one.
    TypeInto(m_line, std::string{TEXTEDIT_HOME, TEXTEDIT_END});
    EXPECT_EQ(m_line.Caret(), 3);

    MakeLine(5, 1000);
    TypeInto(m_line, std::string("AB") + char(TEXTEDIT_HOME) + char(TEXTEDIT_END));
    EXPECT_EQ(m_line.Caret(), 2);
}

TEST_F(EditTextTest, EditCodesMoveTheCaretAndChangeTheText)
{
    struct TCase
    {
        std::string typed;
        const char* text;
        int32_t caret;
    };
    // In the first case two steps left from the end of "ABB" put the caret at 1, so "g" goes in
    // behind the "A" and the caret moves to 2. In overwrite mode "ggg" replaces "A" and "B" and
    // the third letter is appended. The last case shows that a leading space is refused while an
    // inner one is kept.
    const TCase cases[] = {
        {"ABB" + std::string{TEXTEDIT_LEFT, TEXTEDIT_LEFT} + "g", "AgBB", 2},
        {"AB" + std::string{TEXTEDIT_LEFT, TEXTEDIT_LEFT, TEXTEDIT_LEFT, TEXTEDIT_RIGHT}, "AB", 1},
        {"AB" + std::string{TEXTEDIT_RIGHT, TEXTEDIT_RIGHT}, "AB", 2},
        {"ABg" + std::string{TEXTEDIT_HOME, TEXTEDIT_DELETE}, "Bg", 0},
        {"ABg" + std::string{TEXTEDIT_DELETE}, "ABg", 3},
        {"ABg" + std::string{TEXTEDIT_BACKSPACE}, "AB", 2},
        {"ABg" + std::string{TEXTEDIT_HOME, TEXTEDIT_BACKSPACE}, "ABg", 0},
        {"AB" + std::string{TEXTEDIT_HOME, TEXTEDIT_INSERT} + "gg", "gg", 2},
        {"AB" + std::string{TEXTEDIT_HOME, TEXTEDIT_INSERT} + "ggg", "ggg", 3},
        {" A B", "A B", 3},
    };
    for (const TCase& c : cases)
    {
        MakeLine(10, 1000);
        TypeInto(m_line, c.typed);
        EXPECT_STREQ(m_line.Text(), c.text) << c.text;
        EXPECT_EQ(m_line.Caret(), c.caret) << c.text;
        EXPECT_EQ(m_line.TextVisual()->Text(), c.text);
    }
}

TEST_F(EditTextTest, EnterReportsTheTextAndClearsOnlyWhenTheLineResetsOnEnter)
{
    for (const bool reset : {true, false})
    {
        MakeLine(10, 1000);
        m_line.SetResetOnEnter(reset);
        m_owner->received.clear();
        TypeInto(m_line, "AB");
        // Enter reaches the line in two ways, first as a key stroke and then as a return code in
        // the text stream, and both report. Without the reset the first text stays, so the second
        // report is "ABg".
        m_line.HandleInput(Event(UIE_KEY_STROKE, kEditEnterKey), m_input);
        TypeInto(m_line, "g" + std::string{TEXTEDIT_RETURN});
        ASSERT_EQ(m_owner->received.size(), 2u);
        EXPECT_EQ(m_owner->received[0].command, kEnter);
        EXPECT_EQ(m_owner->received[0].scope, MSGSC_INTERFACE);
        EXPECT_EQ(m_owner->received[0].text, "AB");
        EXPECT_EQ(m_owner->received[1].text, reset ? "g" : "ABg");
        EXPECT_STREQ(m_line.Text(), reset ? "" : "ABg");
    }
}

TEST_F(EditTextTest, EscapeSendsCancelAndEmptiesTheTextWhateverTheResetFlag)
{
    for (const bool reset : {true, false})
    {
        MakeLine(10, 1000);
        m_line.SetResetOnEnter(reset);
        m_owner->received.clear();
        m_owner->textValues = false;
        TypeInto(m_line, "AB" + std::string{TEXTEDIT_ESCAPE});
        EXPECT_EQ(m_owner->Commands(), std::vector<int32_t>{kCancel});
        // Unlike Enter, the cancel does not carry the typed text: its name key is empty.
        EXPECT_EQ(m_owner->received[0].data.name, TNameKey{});
        EXPECT_STREQ(m_line.Text(), "");
        EXPECT_EQ(m_line.Caret(), 0);
    }
    MakeBox(50, {1000, 100}, 100);
    TypeInto(m_box, "AB" + std::string{TEXTEDIT_ESCAPE});
    EXPECT_STREQ(m_box.Text(), "");
}

TEST_F(EditTextTest, TheLineCaretStandsBeforeItsCharacterAndTakesItsWidthWhenOverwriting)
{
    MakeLine(10, 1000);
    m_line.ShowCaret(true);
    TypeInto(m_line, "ABg" + std::string{TEXTEDIT_LEFT});
    const CV2D_NoTexQuad* caret = m_line.CaretQuad();
    EXPECT_TRUE(caret->Visible());
    // The caret is two pixels wide and starts one pixel left of the "g", so it straddles the
    // border between the two characters.
    EXPECT_EQ(caret->Position().x, 10 + Width("AB") - 1);
    EXPECT_EQ(caret->Position().y, 20);
    EXPECT_EQ(caret->Bounds().w, 2);
    EXPECT_EQ(caret->Bounds().h, m_font.LineHeight());
    TypeInto(m_line, std::string{TEXTEDIT_INSERT});
    EXPECT_EQ(caret->Bounds().w, Width("g"));
    m_line.SetVisible(false);
    EXPECT_FALSE(caret->Visible());
    EXPECT_FALSE(m_line.TextVisual()->Visible());
}

TEST_F(EditTextTest, ABoxRefusesThe29thLetterOfAWordButTakesASpace)
{
    MakeBox(100, {1000, 100}, 100);
    TypeInto(m_box, Letters('A', 29));
    EXPECT_EQ(std::string(m_box.Text()), Letters('A', 28));
    // The word length counts from the last space: the 29th letter is refused at 28, the space
    // starts a new word, and "B" makes it 1.
    EXPECT_EQ(m_box.WordLength(), 28);
    TypeInto(m_box, " B");
    EXPECT_EQ(std::string(m_box.Text()), Letters('A', 28) + " B");
    EXPECT_EQ(m_box.WordLength(), 1);
}

TEST_F(EditTextTest, ABoxKeepsTheSpaceThatWouldJoinTwoWordsIntoOneTooLong)
{
    struct TCase
    {
        int left, right;
        bool backspace;
        bool joined;
    };
    // Removing the space is judged by the sum of both words: 14 + 14 = 28 is still allowed, 14 +
    // 15 = 29 is not.
    const TCase cases[] = {
        {20, 20, true, false},
        {20, 20, false, false},
        {14, 14, true, true},
        {14, 15, false, false},
    };
    for (const TCase& c : cases)
    {
        MakeBox(100, {1000, 100}, 100);
        const std::string text = Letters('A', c.left) + " " + Letters('B', c.right);
        m_box.SetText(text.c_str());
        // SetText leaves the caret at the end. As many steps left as the right word has letters
        // put it just behind the space, for Backspace; one step more puts it in front, for Delete.
        const std::string moveToSpace(static_cast<size_t>(c.right + (c.backspace ? 0 : 1)), char(TEXTEDIT_LEFT));
        TypeInto(m_box, moveToSpace + char(c.backspace ? TEXTEDIT_BACKSPACE : TEXTEDIT_DELETE));
        const std::string expected = c.joined ? Letters('A', c.left) + Letters('B', c.right) : text;
        EXPECT_EQ(std::string(m_box.Text()), expected) << c.left << "+" << c.right;
        EXPECT_EQ(m_box.TextVisual()->Text(), expected);
        // A refused Backspace leaves the caret behind the space, at left + 1. A successful one,
        // and a refused Delete, leave it at left.
        EXPECT_EQ(m_box.Caret(), c.left + (c.backspace && !c.joined ? 1 : 0));
    }
}

TEST_F(EditTextTest, ABoxOverwritingASpaceMayNotJoinTwoWordsIntoOneTooLong)
{
    MakeBox(100, {1000, 100}, 100);
    const std::string text = Letters('A', 14) + " " + Letters('B', 14);
    m_box.SetText(text.c_str());
    // Fifteen steps back from 29 put the caret on the space at 14. Writing "g" over it would make
    // one word of 14 + 1 + 14 = 29 letters, so the text stays as it is.
    TypeInto(m_box, std::string(15, char(TEXTEDIT_LEFT)) + char(TEXTEDIT_INSERT) + "g");
    EXPECT_EQ(std::string(m_box.Text()), text);
    // With one "B" gone the joined word has 14 + 1 + 13 = 28 letters and is accepted. Overwrite
    // mode is still on from the step before, so the insert code must not be sent again.
    TypeInto(m_box, std::string{TEXTEDIT_END, TEXTEDIT_BACKSPACE, TEXTEDIT_HOME} +
                        std::string(14, char(TEXTEDIT_RIGHT)) + "g");
    EXPECT_EQ(std::string(m_box.Text()), Letters('A', 14) + "g" + Letters('B', 13));
}

TEST_F(EditTextTest, ABoxDropsTheCharactersThatWouldMakeItTallerThanItsHeight)
{
    const int32_t lineHeight = m_font.LineHeight();
    // The box is wide enough for one word of four letters a line and two lines high. The second
    // space and the third word are dropped, which leaves nine characters.
    MakeBox(200, {Width("AAAA") + 3 + 1, 2 * lineHeight}, 2 * lineHeight);
    TypeInto(m_box, "AAAA AAAA AAAA");
    EXPECT_STREQ(m_box.Text(), "AAAA AAAA");
    EXPECT_LE(m_box.LaidOutHeight(), 2 * lineHeight);
    EXPECT_EQ(m_box.Caret(), 9);
}

TEST_F(EditTextTest, TheBoxCaretFollowsTheLaidOutLines)
{
    const int32_t lineHeight = m_font.LineHeight();
    MakeBox(200, {Width("AAAA") + 3 + 1, 4 * lineHeight}, 4 * lineHeight);
    m_box.ShowCaret(true);
    TypeInto(m_box, "AAAA BB");
    const CV2D_NoTexQuad* caret = m_box.CaretQuad();
    // "BB" wraps to the second line, so the caret is one line height down and its x counts from
    // the box's left edge again.
    EXPECT_EQ(caret->Position().y, 20 + lineHeight);
    EXPECT_EQ(caret->Position().x, 10 + Width("BB") - 1);
    TypeInto(m_box, std::string{TEXTEDIT_HOME});
    EXPECT_EQ(caret->Position().y, 20);
    TypeInto(m_box, std::string{TEXTEDIT_INSERT});
    // The box's overwrite caret is one pixel narrower than the character, but at least two wide;
    // the line's caret takes the full width.
    EXPECT_EQ(caret->Bounds().w, std::max(Width("A") - 1, 2));
}

TEST_F(EditTextTest, SetTextKeepsTheCapacityAndPutsTheCaretAtTheEnd)
{
    MakeLine(3, 1000);
    m_line.SetText("ABgAB");
    EXPECT_STREQ(m_line.Text(), "ABg");
    EXPECT_EQ(m_line.Caret(), 3);
    // A null text empties the line, as an empty string does.
    m_line.SetText(nullptr);
    EXPECT_STREQ(m_line.Text(), "");
}
} // namespace
