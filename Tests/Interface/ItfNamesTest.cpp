/*
 * Pins the name tables of the interface and the rule that places a rectangle inside its parent.
 * Parameterised cases look names up through one function pointer type, and further tests go from
 * ids back to names and value kinds. The numbers are fixed on purpose, since screen texts use
 * names while code uses ids, and the two must agree. The last group feeds ItfAlignedPosition one
 * rectangle under different alignments and anchors, out-of-range ones included.
 */
#include "Interface/ItfNames.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{
struct TLookupCase
{
    // Only labels a failure, since the same name may be looked up in several tables.
    const char* table;
    // The lookups share this signature, so a single test body serves them all.
    int32_t (*find)(const char*);
    const char* name;
    int32_t expected;
};

class NameLookup : public testing::TestWithParam<TLookupCase>
{
};

TEST_P(NameLookup, FindsTheFirstMatchIgnoringCase)
{
    EXPECT_EQ(GetParam().find(GetParam().name), GetParam().expected) << GetParam().table << " " << GetParam().name;
}

// The align names form rows of three, left to right and top to bottom: MIDDLE_BOTTOM is 2 * 3 + 1
// = 7 and RIGHT_MIDDLE is 1 * 3 + 2 = 5. Fallbacks differ by function: an unknown or null align
// name gives -1, FindAlignNameOr10 gives 10, and FindEditStyle gives 0 for null, so its caller
// cannot tell a missing style from style 0.
INSTANTIATE_TEST_SUITE_P(
    Tables, NameLookup,
    testing::Values(
        TLookupCase{"align", FindAlignName, "LEFT_TOP", 0}, TLookupCase{"align", FindAlignName, "middle_bottom", 7},
        TLookupCase{"align", FindAlignName, "RIGHT_BOTTOM", 8}, TLookupCase{"align", FindAlignName, "CENTRE", -1},
        TLookupCase{"align", FindAlignName, nullptr, -1}, TLookupCase{"align or 10", FindAlignNameOr10, "CENTRE", 10},
        TLookupCase{"align or 10", FindAlignNameOr10, "Right_Middle", 5},
        TLookupCase{"command", FindItfCommand, "NONE", 0}, TLookupCase{"command", FindItfCommand, "set_focus", 5},
        TLookupCase{"command", FindItfCommand, "REQUEST_DATA", 7}, TLookupCase{"command", FindItfCommand, "EXIT", 117},
        TLookupCase{"command", FindItfCommand, "CHANGE_TEXT", 142},
        TLookupCase{"command", FindItfCommand, "LISTITEM_DOUBLECLICK", 158},
        TLookupCase{"command", FindItfCommand, "ACTIVATE", 197},
        TLookupCase{"command", FindItfCommand, "CANCEL_TEXT_ENTRY", 208},
        TLookupCase{"command", FindItfCommand, "INVALID", 209},
        TLookupCase{"command", FindItfCommand, "LAUNCH_ROCKETS", -1}, TLookupCase{"data id", FindDataId, "NAME", 0},
        TLookupCase{"data id", FindDataId, "battlemessage", 22},
        TLookupCase{"data id", FindDataId, "HISTORYMESSAGES", 64}, TLookupCase{"data id", FindDataId, "game_name", 195},
        TLookupCase{"data id", FindDataId, "INFO_TEXT", 251}, TLookupCase{"data id", FindDataId, "GET_VALUE_STR", 255},
        TLookupCase{"data id", FindDataId, "MORALE", -1}, TLookupCase{"edit style", FindEditStyle, "filename", 1},
        TLookupCase{"edit style", FindEditStyle, "UPPERCASE", 0}, TLookupCase{"edit style", FindEditStyle, nullptr, 0},
        TLookupCase{"bar direction", FindBarDirection, "Left", 2},
        TLookupCase{"bar direction", FindBarDirection, "SIDEWAYS", -1},
        TLookupCase{"element type", FindItfElemType, "BAR", 0},
        TLookupCase{"element type", FindItfElemType, "button", 1},
        TLookupCase{"element type", FindItfElemType, "RANGEIMAGE", 8},
        TLookupCase{"element type", FindItfElemType, "FADINGTEXT", 9},
        TLookupCase{"element type", FindItfElemType, "RADIO_BUTTONS_GROUP", 19},
        TLookupCase{"element type", FindItfElemType, "SPINNER", -1}));

// The commands code names by constant stand at their names' places in the command table: a
// panel's button and the panel's handler meet only through these numbers.
TEST(ItfNames, CommandConstantsMatchTheirNames)
{
    // Inserting or removing a table entry shifts the commands after it; a constant left behind
    // then shows up here by name.
    const std::pair<int32_t, const char*> constants[] = {{ITFCMD_REQUEST_DATA, "REQUEST_DATA"},
                                                         {ITFCMD_ATTACK, "ATTACK"},
                                                         {ITFCMD_MOVE, "MOVE"},
                                                         {ITFCMD_SELECT, "SELECT"},
                                                         {ITFCMD_EXPLORER_SETROUTE, "EXPLORER_SETROUTE"},
                                                         {ITFCMD_BUILD_BRIDGE, "BUILD_BRIDGE"},
                                                         {ITFCMD_DEPLOY_SQUARE, "DEPLOY_SQUARE"},
                                                         {ITFCMD_DEPLOY_SUPPORT, "DEPLOY_SUPPORT"},
                                                         {ITFCMD_CLOSE, "CLOSE"},
                                                         {ITFCMD_LAUNCH, "LAUNCH"},
                                                         {ITFCMD_ACTIVATE, "ACTIVATE"},
                                                         {ITFCMD_CANCEL_TEXT_ENTRY, "CANCEL_TEXT_ENTRY"}};
    for (const auto& [id, name] : constants)
        EXPECT_EQ(FindItfCommand(name), id) << name;
}

TEST(ItfNames, TheSecondGameNameIsReachedOnlyByItsId)
{
    // Ids 195 and 244 share the name GAME_NAME. A lookup stops at the first match, so the name
    // leads to 195 and 244 cannot be found by name.
    EXPECT_STREQ(DataIdName(244), "GAME_NAME");
    EXPECT_EQ(DataIdKind(244), DATAKIND_TEXT);
    EXPECT_EQ(FindDataId(DataIdName(244)), 195);
}

TEST(ItfNames, NamesByIdRoundTripAndOutOfRangeIdsAreInvalid)
{
    // The round trip also proves that the names are unique: a duplicate would return the smaller
    // id.
    for (int32_t id = 0; id < kItfCommandCount; ++id)
        EXPECT_EQ(FindItfCommand(ItfCommandName(id)), id) << ItfCommandName(id);
    for (int32_t id = 0; id < kItfDataIdCount; ++id)
        if (id != 244)
            EXPECT_EQ(FindDataId(DataIdName(id)), id) << DataIdName(id);
    for (int32_t index = 0; index < kItfElemTypeCount; ++index)
        EXPECT_EQ(FindItfElemType(ItfElemTypeName(index)), index);
    // The name at 209 is the plain word INVALID, a real entry; the bracketed form marks an id
    // outside the table.
    EXPECT_STREQ(ItfCommandName(210), "<INVALID>");
    EXPECT_STREQ(ItfCommandName(-1), "<INVALID>");
    // 255 is the last data id, so 256 is the first one outside. Its kind is -1, which no valid
    // kind may use.
    EXPECT_STREQ(DataIdName(256), "<INVALID>");
    EXPECT_EQ(DataIdKind(256), -1);
    EXPECT_STREQ(AlignName(9), "<INVALID>");
}

TEST(ItfNames, DataIdsCarryTheirValueKinds)
{
    // Going through FindDataId checks the name and the kind of an entry together; the last two
    // lines check ids given as constants.
    EXPECT_EQ(DataIdKind(FindDataId("NUM_UNITS_PERC")), DATAKIND_REAL);
    EXPECT_EQ(DataIdKind(FindDataId("ARM")), DATAKIND_ENUM);
    EXPECT_EQ(DataIdKind(FindDataId("DEPLOY_GRAPH")), DATAKIND_DEPLOY_GRAPH);
    EXPECT_EQ(DataIdKind(FindDataId("MONTH")), DATAKIND_INT);
    EXPECT_EQ(DataIdKind(FindDataId("PAUSED")), DATAKIND_FLAG);
    EXPECT_EQ(DataIdKind(DATAID_HISTORYMESSAGES), DATAKIND_HISTORY);
    EXPECT_EQ(DataIdKind(DATAID_INFO_TEXT), DATAKIND_TEXT);
}

// Placement of a 100 x 50 rectangle in an 800 x 600 parent at (20, 30), POS 10 10.
struct TAlignCase
{
    // Indices into the align names, or a value outside 0 to 8 to test the fallback.
    int32_t align, anchor;
    TPointI expected;
};

class AlignedPosition : public testing::TestWithParam<TAlignCase>
{
};

TEST_P(AlignedPosition, MeasuresFromTheAlignedEdgeAndShiftsByTheAnchor)
{
    // Left and top offsets are added, right and bottom offsets are measured inward, and a middle
    // offset is added to the parent's centre. For RIGHT_BOTTOM that gives x = 20 + 800 - 10 = 810
    // and y = 30 + 600 - 10 = 620. The anchor then moves the rectangle back by none, half or all
    // of its size: a RIGHT_BOTTOM anchor yields 710, 570.
    const TPointI pos =
        ItfAlignedPosition({20, 30}, {800, 600}, {10, 10}, GetParam().align, GetParam().anchor, {100, 50});
    EXPECT_EQ(pos.x, GetParam().expected.x);
    EXPECT_EQ(pos.y, GetParam().expected.y);
}

// An align of -1 ignores POS and gives the parent's origin. An anchor of -1 or 10 merely leaves
// out the shift, so the aligned point itself is the result. MIDDLE_MIDDLE with the same anchor
// works out as 20 + 400 + 10 - 50 = 380 and 30 + 300 + 10 - 25 = 315.
INSTANTIATE_TEST_SUITE_P(Rule, AlignedPosition,
                         testing::Values(TAlignCase{ALIGN_LEFT_TOP, ALIGN_LEFT_TOP, {30, 40}},
                                         TAlignCase{ALIGN_RIGHT_BOTTOM, ALIGN_LEFT_TOP, {810, 620}},
                                         TAlignCase{ALIGN_RIGHT_BOTTOM, ALIGN_RIGHT_BOTTOM, {710, 570}},
                                         TAlignCase{ALIGN_MIDDLE_MIDDLE, ALIGN_LEFT_TOP, {430, 340}},
                                         TAlignCase{ALIGN_MIDDLE_MIDDLE, ALIGN_MIDDLE_MIDDLE, {380, 315}},
                                         TAlignCase{-1, ALIGN_LEFT_TOP, {20, 30}},
                                         TAlignCase{ALIGN_LEFT_BOTTOM, -1, {30, 620}},
                                         TAlignCase{ALIGN_RIGHT_TOP, 10, {810, 40}}));
} // namespace
