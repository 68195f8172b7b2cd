/*
 * Checks the Dtb text format from both ends: CDtbReader turns text into a tree of TDtbNode, and
 * CDtbWriter produces text that must parse back to the same tree. Values stay text in the tree,
 * and the GetDtb functions convert them when asked. Syntax errors come back as the result of
 * ParseText, while lookup and conversion errors go into an int32_t that the TDtbReadCtx points to.
 * That flag is sticky, so many reads can be made before it is tested once.
 */
#include "Base/Dtb.h"
#include "Base/DtbWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{
// One text and whether ParseText should take it. The name becomes part of the test's own name, so
// it must be unique and hold only letters, digits and underscores.
struct TParseCase
{
    const char* name;
    const char* text;
    bool parses;
};

class DtbParse : public testing::TestWithParam<TParseCase>
{
};

TEST_P(DtbParse, AcceptsOrRefusesText)
{
    CDtbReader reader;
    // ParseText returns 0 on success, so the comparison turns its result into accepted or refused.
    EXPECT_EQ(reader.ParseText(GetParam().text) == 0, GetParam().parses) << reader.SyntaxError();
}

// Square and curly brackets may close each other, but a list needs its round one. A value may not
// start with a dot, even in quotes, because a dot marks a keyword. An equals sign has no special
// meaning: in ".A = 5" it is the whole value, and the 5 is left over where a keyword should stand.
// An unquoted slash ends a word, so DATA/SOUND/ falls apart in the same way. When the root is a
// single value, parsing stops after it and the rest is never looked at.
INSTANTIATE_TEST_SUITE_P(Cases, DtbParse,
                         testing::Values(TParseCase{"QuotedPathIsOneValue", "[ .DIR \"DATA/SOUND/\" ]", true},
                                         TParseCase{"UnquotedPathSplitsAtSlashes", "[ .DIR DATA/SOUND/ ]", false},
                                         TParseCase{"SquareOpenCurlyClose", "[ .A 1 }", true},
                                         TParseCase{"CurlyOpenSquareClose", "{ .A 1 ]", true},
                                         TParseCase{"ValueStartingWithDotIsRefused", "[ .A .5 ]", false},
                                         TParseCase{"QuotedDotIsStillADot", "[ .A \".\" ]", false},
                                         TParseCase{"EqualsAloneIsAValue", "[ .A = ]", true},
                                         TParseCase{"EqualsThenNumberLeavesAStrayToken", "[ .A = 5 ]", false},
                                         TParseCase{"LoneOpenerIsRefused", "[", false},
                                         TParseCase{"BareDotKeywordIsRefused", "[ . 5 ]", false},
                                         TParseCase{"UnclosedListIsRefused", "[ .A ( 1 2 ]", false},
                                         TParseCase{"CloserInListIsRefused", "[ .A ( 1 } ]", false},
                                         TParseCase{"ListOfBlocks", "[ .A ( [ .X 1 ] [ .Y 2 ] ) ]", true},
                                         TParseCase{"EmptyQuotedValue", "[ .A \"\" ]", true},
                                         TParseCase{"NestedListsAsItems", "( ( 1 2 ) ( 3 ) )", true},
                                         TParseCase{"RootSingleValueIgnoresTheRest", "HELLO . ] }", true},
                                         TParseCase{"NothingButCommentsIsRefused", "// nothing\r\n/* at all */", false},
                                         TParseCase{"CommasAreBlank", "[ .A (1,2,3) ]", true}),
                         [](const testing::TestParamInfo<TParseCase>& info) { return info.param.name; });

TEST(Dtb, RootBlockHoldsValueListAndBlock)
{
    CDtbReader reader;
    ASSERT_EQ(reader.ParseText("[\r\n .A 1\r\n .B ( 2 3 )\r\n .C [ .D 4 ]\r\n]"), 0);
    TDtbNode* root = reader.Root();
    ASSERT_EQ(root->kind, DTB_BLOCK);
    ASSERT_EQ(root->childCount, 3u);
    EXPECT_EQ(root->Child(0)->kind, DTB_VALUE);
    EXPECT_STREQ(root->Child(0)->value, "1");
    EXPECT_EQ(root->Child(1)->kind, DTB_LIST);
    EXPECT_EQ(root->Child(1)->childCount, 2u);
    // List items have no keyword, so they all get this placeholder name. Code must reach them by
    // index rather than by name.
    EXPECT_STREQ(root->Child(1)->Child(0)->name, "<ANONIMO>");
    EXPECT_STREQ(root->Child(1)->Child(1)->value, "3");
    EXPECT_EQ(root->Child(2)->kind, DTB_BLOCK);
    ASSERT_EQ(root->Child(2)->childCount, 1u);
    // The name is stored without the leading dot of the keyword.
    EXPECT_STREQ(root->Child(2)->Child(0)->name, "D");
    EXPECT_EQ(root->Child(2)->Child(0)->parent, root->Child(2));
}

TEST(Dtb, CommentsNestAndLineCommentsEndAtCarriageReturn)
{
    CDtbReader reader;
    ASSERT_EQ(reader.ParseText("[ /* outer /* inner */ still comment .X 9 */ .A 1 // .B 2\r .C 3 ]"), 0);
    TDtbNode* root = reader.Root();
    ASSERT_EQ(root->childCount, 2u);
    EXPECT_STREQ(root->Child(0)->name, "A");
    EXPECT_STREQ(root->Child(1)->name, "C");
}

TEST(Dtb, WordEndsWhereALineCommentStarts)
{
    CDtbReader reader;
    // No blank stands between the word and the slashes, yet they must not become part of the
    // value.
    ASSERT_EQ(reader.ParseText("[ .A abc// tail\r ]"), 0);
    EXPECT_STREQ(reader.Root()->Child(0)->value, "abc");
}

TEST(Dtb, LinesCountCarriageReturnsOnly)
{
    CDtbReader reader;
    ASSERT_EQ(reader.ParseText("[\r\n\r\n\r\n.A 1\n\n.B \"x\r\ny\" ]"), 0);
    EXPECT_EQ(reader.Root()->line, 1);
    EXPECT_EQ(reader.Root()->Child(0)->line, 4);
    // A quoted token carries the line on which it ends.
    EXPECT_EQ(reader.Root()->Child(1)->line, 4);
    EXPECT_STREQ(reader.Root()->Child(1)->value, "x\r\ny");
}

TEST(Dtb, LookupIgnoresCaseAndTakesTheFirstMatch)
{
    CDtbReader reader;
    ASSERT_EQ(reader.ParseText("[ .VOLUME 1 .volume 2 ]"), 0);
    int32_t error = 0;
    // Lookups and getters report through the pointer to error held here, as their return values
    // cannot tell a failure from a real result such as 0.
    TDtbReadCtx ctx{"test", "test", "", &error, 1, 0};
    // Both spellings match the asked name, and 1 is the value of the one written first.
    EXPECT_EQ(GetDtbInt(FindDtbChild(reader.Root(), "volume", &ctx, true), &ctx), 1);
    EXPECT_EQ(error, 0);
}

TEST(Dtb, MissingKeywordSetsTheFlagOnlyWhenRequired)
{
    CDtbReader reader;
    ASSERT_EQ(reader.ParseText("[ .A 1 ]"), 0);
    int32_t error = 0;
    TDtbReadCtx ctx{"test", "test", "", &error, 1, 0};
    // The last argument says whether this call needs the keyword. With false, a miss is just a
    // null result.
    EXPECT_EQ(FindDtbChild(reader.Root(), "B", &ctx, false), nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_STREQ(FindDtbStringOpt(reader.Root(), "B", &ctx, "dflt"), "dflt");
    EXPECT_EQ(error, 0);
    // Without a context there is nowhere to report to, and the lookup must still return null.
    EXPECT_EQ(FindDtbChild(reader.Root(), "B", nullptr, true), nullptr);
    // The context can switch the demand off for all lookups made with it: a miss then sets no flag
    // although the call itself passes true. The flag needs both to be set.
    ctx.required = 0;
    EXPECT_EQ(FindDtbChild(reader.Root(), "B", &ctx, true), nullptr);
    EXPECT_EQ(error, 0);
    ctx.required = 1;
    EXPECT_EQ(FindDtbString(reader.Root(), "B", &ctx), nullptr);
    EXPECT_EQ(error, 1);
    // The flag is sticky: a later success does not clear it.
    EXPECT_STREQ(FindDtbString(reader.Root(), "A", &ctx), "1");
    EXPECT_EQ(error, 1);
}

// One value text, the getter call to make on its node and whether that call should raise the flag.
// The check holds its own expectations on the result.
struct TGetterCase
{
    const char* text; // the value of .V
    std::function<void(const TDtbNode*, const TDtbReadCtx*)> check;
    bool setsError;
};

TEST(Dtb, GettersReadTheirKindsAndFlagTheWrongOnes)
{
    // Conversions of plain values are lenient: "42abc" gives 42, "abc" gives 0 and a number too
    // large stops at INT32_MAX, all without raising the flag. For booleans "yEs" is true, while
    // "1" is false. The flag is for the wrong shape, such as a list where one value is wanted, too
    // few items or a list inside a pair, and for colour parts out of range.
    const TGetterCase cases[] = {
        {"TRUE", [](auto n, auto c) { EXPECT_TRUE(GetDtbBool(n, c)); }, false},
        {"yEs", [](auto n, auto c) { EXPECT_TRUE(GetDtbBool(n, c)); }, false},
        {"1", [](auto n, auto c) { EXPECT_FALSE(GetDtbBool(n, c)); }, false},
        {"off", [](auto n, auto c) { EXPECT_FALSE(GetDtbBool(n, c)); }, false},
        {"42abc", [](auto n, auto c) { EXPECT_EQ(GetDtbInt(n, c), 42); }, false},
        {"abc", [](auto n, auto c) { EXPECT_EQ(GetDtbInt(n, c), 0); }, false},
        {"99999999999", [](auto n, auto c) { EXPECT_EQ(GetDtbInt(n, c), INT32_MAX); }, false},
        {"-2.5", [](auto n, auto c) { EXPECT_FLOAT_EQ(GetDtbFloat(n, c), -2.5f); }, false},
        {"( 1 2 3 )", [](auto n, auto c) { EXPECT_EQ(GetDtbString(n, c), nullptr); }, true},
        {"( 1 2 3 )",
         [](auto n, auto c)
         {
             float v[3] = {};
             GetDtbVec3(n, c, v);
             EXPECT_FLOAT_EQ(v[2], 3.0f);
         },
         false},
        {"( 1 2 )",
         [](auto n, auto c)
         {
             float v[3] = {};
             GetDtbVec3(n, c, v);
         },
         true},
        {"( 1 ( 2 ) )",
         [](auto n, auto c)
         {
             int32_t v[2] = {};
             GetDtbInt2(n, c, v);
         },
         true},
        {"( 180 90 )",
         [](auto n, auto c)
         {
             // Angles are written in degrees and returned in radians, so each is multiplied by pi
             // / 180.
             float v[2] = {};
             GetDtbAngles2(n, c, v);
             EXPECT_FLOAT_EQ(v[0], 180 * 0.017453292f);
             EXPECT_FLOAT_EQ(v[1], 90 * 0.017453292f);
         },
         false},
        {"( 1.0 0.5 0 1 )",
         [](auto n, auto c)
         {
             // The first item goes into the highest byte. With fractions each part is scaled by
             // 255 and cut: 0.5 * 255 = 127.5 becomes 7F. The last part is written as a plain 1
             // and still gives FF, so one scale holds for the whole list.
             uint32_t v = 0;
             GetDtbColor(n, c, &v);
             EXPECT_EQ(v, 0xFF7F00FFu);
         },
         false},
        {"( 255 128 0 255 )",
         [](auto n, auto c)
         {
             // Here the parts are byte values already and go in as they are: 128 is 80, not 7F.
             uint32_t v = 0;
             GetDtbColor(n, c, &v);
             EXPECT_EQ(v, 0xFF8000FFu);
         },
         false},
        {"( 256 0 0 0 )",
         [](auto n, auto c)
         {
             uint32_t v = 0;
             GetDtbColor(n, c, &v);
         },
         true},
        {"( 1.5 0 0 0 )",
         [](auto n, auto c)
         {
             // 1.5 is limited to FF in its byte and raises the flag all the same, so a caller
             // still gets a usable colour.
             uint32_t v = 0;
             GetDtbColor(n, c, &v);
             EXPECT_EQ(v, 0xFF000000u);
         },
         true},
        {"( a b )", [](auto n, auto c) { EXPECT_STREQ(GetDtbListItemString(1, n, c), "b"); }, false},
        {"( a b )", [](auto n, auto c) { EXPECT_EQ(GetDtbListItemString(2, n, c), nullptr); }, true},
    };
    for (const TGetterCase& tc : cases)
    {
        SCOPED_TRACE(tc.text);
        CDtbReader reader;
        // Wraps the text as the value of .V, so a text in round brackets arrives as a list node
        // and the others as value nodes.
        ASSERT_EQ(reader.ParseText(std::string("[ .V ") + tc.text + " ]"), 0);
        // The flag is never cleared by a success, so each case needs a fresh one.
        int32_t error = 0;
        TDtbReadCtx ctx{"test", "test", "", &error, 1, 0};
        tc.check(FindDtbChild(reader.Root(), "V", &ctx, true), &ctx);
        EXPECT_EQ(error != 0, tc.setsError);
    }
}

TEST(Dtb, OpenFailsOnMissingOrEmptyFile)
{
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd(folder.Path());
    folder.Write("DATA/EMPTY.DTB", "");
    CDtbReader reader;
    // An empty file exists but has no root to parse, so it fails like a missing one and leaves ok
    // at 0.
    EXPECT_NE(OpenDtbFile(reader, "DATA/EMPTY.DTB", false, false), 0);
    EXPECT_EQ(reader.ok, 0);
    EXPECT_NE(OpenDtbFile(reader, "DATA/MISSING.DTB", false, false), 0);
    folder.Write("DATA/Good.dtb", "[ .A 1 ]");
    // Folder and file name differ in case from what was written, and the open must still find
    // them. The same reader is used again after two failures, so those must not stick.
    EXPECT_EQ(OpenDtbFileInDir("data/", reader, "GOOD.DTB", false), 0);
    EXPECT_EQ(reader.ok, 1);
    // Nodes carry the path as it was asked for, not as it is spelled on disk.
    EXPECT_STREQ(reader.Root()->Child(0)->file, "data/GOOD.DTB");
    CloseDtbFile(reader);
    EXPECT_EQ(reader.Root(), nullptr);
}

// Compares two trees node by node: kinds, names, values and shapes.
void ExpectSameTree(const TDtbNode* a, const TDtbNode* b)
{
    // The kinds must agree before the rest is read, since value nodes are compared by text and the
    // others by children. A failed ASSERT leaves only this call; the caller goes on with the next
    // child.
    ASSERT_EQ(a->kind, b->kind);
    EXPECT_STREQ(a->name, b->name);
    if (a->kind == DTB_VALUE)
    {
        EXPECT_STREQ(a->value, b->value);
        return;
    }
    // Equal counts are needed before the loop, which uses the count of the first tree to index
    // both.
    ASSERT_EQ(a->childCount, b->childCount);
    for (uint32_t i = 0; i < a->childCount; ++i)
        ExpectSameTree(a->Child(i), b->Child(i));
}

TEST(DtbWriter, OutputParsesBackToTheSameTree)
{
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd(folder.Path());
    CDtbWriter writer;
    // Only a file name is given. The writer puts it under DATA/WORLD/ of the current folder, where
    // it is opened again below.
    ASSERT_EQ(writer.Open("Written.bat"), 0);
    writer.WriteText("[");
    // The root brackets are written by hand, so the test must set the indent itself and take it
    // back before the closing bracket.
    writer.indent = 1;
    writer.WriteKeyString("NAME", "The Crossroads");
    writer.WriteKeyBool("ONLINE", true);
    writer.WriteKeyFloat("OBJETIVE_POINTS", 12.5f);
    const float pair[2] = {1000.0f, -250.5f};
    writer.WriteKeyFloat2("POS", pair);
    writer.WriteKeyInt("SIZE", 3);
    writer.BeginBlock("PLAYING_AREA");
    writer.WriteKey("POINTS");
    writer.WriteText(" (");
    writer.WriteFloat2(pair, false);
    // The last argument differs from the call before, but both must parse to the same pair.
    writer.WriteFloat2(pair, true);
    writer.WriteText(" )");
    writer.WriteKey("CENTRE");
    const float triple[3] = {1, 2, 3};
    writer.WriteFloat3(triple);
    writer.EndBlock();
    writer.indent = 0;
    writer.WriteText("\r\n]\r\n");
    EXPECT_FALSE(writer.Failed());
    // The file must be closed before it is read back, so that everything written has reached it.
    writer.Close();

    // Values are compared as text, so the number of decimals matters: a single float has six, as
    // in 12.500000, while those in pairs and triples have one, as in -250.5.
    const char* expected =
        "[ .NAME \"The Crossroads\" .ONLINE TRUE .OBJETIVE_POINTS 12.500000"
        " .POS ( 1000.0 -250.5 ) .SIZE 3"
        " .PLAYING_AREA { .POINTS ( ( 1000.0 -250.5 ) ( 1000.0 -250.5 ) ) .CENTRE ( 1.0 2.0 3.0 ) } ]";
    CDtbReader written, reference;
    ASSERT_EQ(OpenDtbFile(written, "DATA/WORLD/Written.bat", false, false), 0) << written.SyntaxError();
    ASSERT_EQ(reference.ParseText(expected), 0);
    ExpectSameTree(written.Root(), reference.Root());
    // Layout is lost in parsing, so it is checked on the raw file: one indent step is four spaces,
    // and two tabs and a space part the keyword from its value.
    EXPECT_NE(TestSupport::ReadFile(folder.Path() + "/DATA/WORLD/Written.bat").find("\r\n    .NAME\t\t \"The"),
              std::string::npos);
}
} // namespace
