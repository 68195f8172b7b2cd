// The value widgets' texts: each kind's format with zero padding, the three columns of a history
// entry, the history window's line layout and the blink of its newest line.
#include "Interface/ValueText.h"

#include <gtest/gtest.h>

namespace
{
TItfMsgData AnswerInt(int32_t value)
{
    TItfMsgData data = MakeItfDataRequest(0);
    data.data.answered = 1;
    data.data.value.i = value;
    return data;
}

TItfMsgData AnswerFloat(float value)
{
    TItfMsgData data = MakeItfDataRequest(0);
    data.data.answered = 1;
    data.data.value.f = value;
    return data;
}

// The message keeps the bare pointer, so the text must outlive every use of the answer.
TItfMsgData AnswerText(const char* text)
{
    TItfMsgData data = MakeItfDataRequest(0);
    data.data.answered = 1;
    data.data.value.text = text;
    return data;
}
} // namespace

TEST(ValueText, EachKindPrintsInItsFormat)
{
    // Kind 3 prints the integer, 2 the float and 5 the text. The sign counts towards the padded
    // width, so -7 at three digits gives "-07", and a longer number such as 1234 is not cut.
    // Floats and texts ignore the padding. 0.25 lies exactly between two one-decimal results and
    // goes to the even digit, "0.2".
    struct Case
    {
        int32_t kind;
        TItfMsgData answer;
        int32_t minDigits;
        const char* expected;
    } cases[] = {
        {3, AnswerInt(7), 3, "007"},       {3, AnswerInt(7), kNoMinDigits, "7"},
        {3, AnswerInt(1234), 3, "1234"},   {3, AnswerInt(-7), 3, "-07"},
        {3, AnswerInt(7), 0, "7"},         {2, AnswerFloat(10.0f), 3, "10.0"},
        {2, AnswerFloat(0.25f), 0, "0.2"}, {5, AnswerText("Paris"), 3, "Paris"},
        {5, AnswerText(nullptr), 0, ""},
    };
    for (const Case& c : cases)
    {
        // The old content shows that the result replaces the string instead of being appended to
        // it.
        std::string out = "old";
        EXPECT_TRUE(FormatItfValue(c.kind, c.answer, c.minDigits, out)) << c.expected;
        EXPECT_EQ(out, c.expected);
    }
}

TEST(ValueText, OtherKindsLeaveTheTextAlone)
{
    for (int32_t kind : {0, 1, 4, 6, -1})
    {
        std::string out = "old";
        EXPECT_FALSE(FormatItfValue(kind, AnswerInt(1), 0, out)) << kind;
        EXPECT_EQ(out, "old");
    }
}

TEST(ValueText, HugePaddingAndLongTextsAreCut)
{
    std::string out;
    ASSERT_TRUE(FormatItfValue(3, AnswerInt(1), 5000, out));
    EXPECT_EQ(out.size(), kValueTextMax);
    const std::string longText(3000, 'x');
    ASSERT_TRUE(FormatItfValue(5, AnswerText(longText.c_str()), 0, out));
    EXPECT_EQ(out.size(), kValueTextMax);
}

TEST(ValueText, HistoryEntriesSplitIntoDateTimeAndText)
{
    // The first six characters are the date, the next six the time, and the rest is the text. An
    // entry is split from its 13th character on: "12/06 14:30 " has exactly 12 and stays whole in
    // the date column.
    struct Case
    {
        const char* entry;
        THistoryColumns expected;
    } cases[] = {
        {"12/06 14:30 Enemy sighted", {"12/06 ", "14:30 ", "Enemy sighted"}},
        {"12/06 14:30 X", {"12/06 ", "14:30 ", "X"}},
        {"12/06 14:30 ", {"12/06 14:30 ", "", ""}},
        {"short", {"short", "", ""}},
        {nullptr, {"", "", ""}},
    };
    for (const Case& c : cases)
    {
        const THistoryColumns columns = SplitHistoryEntry(c.entry);
        EXPECT_EQ(columns.date, c.expected.date);
        EXPECT_EQ(columns.time, c.expected.time);
        EXPECT_EQ(columns.text, c.expected.text);
    }
}

TEST(ValueText, HistoryLinesFitTheWindowUpToFive)
{
    // The line height is the font height less the approach, and the space left over is shared
    // among one more gap than there are lines. For a height of 130, five lines of 20 leave 30,
    // which over six gaps gives 5. A line height of zero or less gives no lines and no gap.
    struct Case
    {
        int32_t height, fontHeight, approach;
        THistoryLayout expected;
    } cases[] = {
        {100, 22, 2, {20, 5, 0}}, {130, 22, 2, {20, 5, 5}}, {200, 22, 2, {20, 5, 16}}, {50, 22, 2, {20, 2, 3}},
        {10, 22, 2, {20, 0, 10}}, {100, 2, 2, {0, 0, 0}},   {100, 2, 5, {-3, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const THistoryLayout layout = LayoutHistoryLines(c.height, c.fontHeight, c.approach);
        EXPECT_EQ(layout.lineHeight, c.expected.lineHeight) << c.height;
        EXPECT_EQ(layout.lines, c.expected.lines) << c.height;
        EXPECT_EQ(layout.gap, c.expected.gap) << c.height;
    }
}

TEST(ValueText, NewestLineBlinksForFifteenSeconds)
{
    // Within each second the line shows up to 700 ms and is off for the rest. 14800 is 800 ms into
    // its second and hidden, while 15800 has the same phase but lies past the limit.
    struct Case
    {
        int32_t age;
        bool shown;
    } cases[] = {{0, true},    {700, true},    {701, false},  {999, false},
                 {1000, true}, {14800, false}, {15000, true}, {15800, true}};
    for (const Case& c : cases)
        EXPECT_EQ(HistoryNewestLineShown(c.age), c.shown) << c.age;
}
