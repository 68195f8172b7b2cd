// The name tables that screen files and their owners share: alignment names, the 210 interface
// command names (the ORDER keyword and the command word of every interface message), the 256
// data ids with their value kinds (the DATAID keyword), edit styles, bar directions and the 20
// element type names. Every lookup compares without regard to case and takes the first match;
// the tables are fixed and never allocate.
#pragma once

#include "Base/Maths.h"

#include <cstdint>

inline constexpr int32_t kItfAlignCount = 9;
inline constexpr int32_t kItfCommandCount = 210;
inline constexpr int32_t kItfDataIdCount = 256;
inline constexpr int32_t kItfElemTypeCount = 20;

// Alignment and anchor values: column = value % 3 (left, middle, right), row = value / 3.
enum EItfAlign : int32_t
{
    ALIGN_LEFT_TOP = 0,
    ALIGN_MIDDLE_TOP = 1,
    ALIGN_RIGHT_TOP = 2,
    ALIGN_LEFT_MIDDLE = 3,
    ALIGN_MIDDLE_MIDDLE = 4,
    ALIGN_RIGHT_MIDDLE = 5,
    ALIGN_LEFT_BOTTOM = 6,
    ALIGN_MIDDLE_BOTTOM = 7,
    ALIGN_RIGHT_BOTTOM = 8,
};

// The interface commands that code names; every other command is reached through its name.
enum EItfCommand : int32_t
{
    ITFCMD_NONE = 0,
    ITFCMD_SET_FOCUS = 5,
    ITFCMD_NOLONGER_ELITE_KEY_RECEIVER = 6,
    ITFCMD_REQUEST_DATA = 7,
    ITFCMD_ATTACK = 8,
    ITFCMD_ASSAULT = 9,
    ITFCMD_MOVE = 10,
    ITFCMD_STOP = 11,
    ITFCMD_HOLD = 12,
    ITFCMD_FORTIFY = 13,
    ITFCMD_GROUP_UNGROUP = 14,
    ITFCMD_CHANGE_COMMANDER = 15,
    ITFCMD_MINE = 16,
    ITFCMD_SELECT = 17,
    ITFCMD_REUNIFY = 18,
    ITFCMD_SABOTAGE = 19,
    ITFCMD_REPAIR = 20,
    ITFCMD_EXPLORER_SETROUTE = 21,
    ITFCMD_EXPLORER_DEPLOY = 22,
    ITFCMD_ARTILLERY_BOMB = 23,
    ITFCMD_ARTILLERY_DEFEND = 24,
    ITFCMD_ARTILLERY_COVER = 25,
    ITFCMD_FLEE = 26,
    ITFCMD_BUILD_BRIDGE = 27,
    ITFCMD_DEPLOY_SQUARE = 28,
    ITFCMD_DEPLOY_DEFENSE = 29,
    ITFCMD_DEPLOY_OFFENSE = 30,
    ITFCMD_DEPLOY_COLUMN = 31,
    ITFCMD_DEPLOY_VANGUARD = 32,
    ITFCMD_DEPLOY_SUPPORT = 33,
    ITFCMD_CLOSE = 34,
    ITFCMD_LAUNCH = 39,
    ITFCMD_EXIT = 117,
    ITFCMD_CHANGE_TEXT = 142,
    ITFCMD_SELECT_ITEM = 144,
    ITFCMD_LISTITEM_CLICK = 157,
    ITFCMD_LISTITEM_DOUBLECLICK = 158,
    ITFCMD_SET_USER_NAME = 189,
    ITFCMD_SET_USER_PASSWORD = 190,
    ITFCMD_SET_EDITTEXT = 193,
    ITFCMD_SET_CHECKBOX = 194,
    ITFCMD_ACTIVATE = 197,
    ITFCMD_DEACTIVATE = 198,
    ITFCMD_DISABLE = 199,
    ITFCMD_QUIT = 200,
    ITFCMD_CANCEL = 201,
    ITFCMD_YES = 202,
    ITFCMD_NO = 203,
    ITFCMD_OK = 204,
    ITFCMD_SAVE = 205,
    ITFCMD_LOAD = 206,
    ITFCMD_ENTER = 207,
    ITFCMD_CANCEL_TEXT_ENTRY = 208,
    ITFCMD_INVALID = 209,
};

// What the value word of a data exchange holds for a data id.
enum EItfDataKind : int32_t
{
    DATAKIND_FLAG = 0, // a byte, on or off
    DATAKIND_ENUM = 1, // an i32 index shown as an image or a name
    DATAKIND_REAL = 2, // an f32, shown "%.1f"
    DATAKIND_INT = 3,  // an i32, shown "%d" or zero-padded
    DATAKIND_DEPLOY_GRAPH = 4,
    DATAKIND_TEXT = 5,    // a pointer to text
    DATAKIND_HISTORY = 6, // an array of text pointers, one per line
};

// The data ids that code names.
enum EItfDataId : int32_t
{
    DATAID_BATTLEMESSAGE = 22,
    DATAID_HISTORYMESSAGES = 64,
    DATAID_LASTLOGENTRYTIME = 65,
    DATAID_GAME_NAME = 195,
    DATAID_INFO_TEXT = 251,
};

// Alignment value of a name; -1 when no name matches (the place pass then ignores alignment).
int32_t FindAlignName(const char* name);
// The same, with 10 for no match (widgets that keep a default of their own).
int32_t FindAlignNameOr10(const char* name);
// The name of an alignment value, "<INVALID>" outside 0..8.
const char* AlignName(int32_t value);

// Interface command id of a name (NONE 0 .. INVALID 209); -1 when unknown.
int32_t FindItfCommand(const char* name);
// The name of a command id, "<INVALID>" outside 0..209.
const char* ItfCommandName(int32_t id);

// Data id of a name (the first of two equal names); -1 when unknown.
int32_t FindDataId(const char* name);
// The name of a data id, "<INVALID>" outside 0..255.
const char* DataIdName(int32_t id);
// The value kind of a data id (EItfDataKind); -1 outside 0..255.
int32_t DataIdKind(int32_t id);

// Edit style of EDIT_TEXT: 0 NORMAL, 1 FILENAME; unknown names (and null) give 0.
int32_t FindEditStyle(const char* name);
// Bar direction: 0 UP, 1 DOWN, 2 LEFT, 3 RIGHT; -1 when unknown.
int32_t FindBarDirection(const char* name);

// Element type index of a TYPE name (BAR 0 .. RADIO_BUTTONS_GROUP 19); -1 when unknown.
int32_t FindItfElemType(const char* name);
// The TYPE name of an element type index, "<INVALID>" outside 0..19.
const char* ItfElemTypeName(int32_t index);

// a + b held to the range of int32_t: positions and layers of any screen file stay defined.
int32_t ItfSaturatingAdd(int32_t a, int32_t b);
// trunc(size x fraction) held to the range of int32_t (0 for a fraction that is not a number).
int32_t ItfScaledPosition(int32_t size, float fraction);

// Where a rectangle of `size` lands in a parent at `origin` of `parentSize`: alignment 0..8
// measures `rel` from that column and row of the parent (inward from a right or bottom edge;
// halves round toward zero); any other alignment puts it at the origin, `rel` ignored. An anchor
// 1..8 then shifts it back by half or all of its own size for middle and right columns, middle
// and bottom rows; anchor 0 and any other value do not shift.
TPointI ItfAlignedPosition(const TPointI& origin, const TPointI& parentSize, const TPointI& rel, int32_t align,
                           int32_t anchor, const TPointI& size);
