/*
 * Turns key indices into rows of device code and name, and names back into indices, from one
 * constant table that the rest of the code reaches through three functions. An index is a row's
 * place in the table, so the order of the rows is the numbering itself. Reading by index is a
 * bounds-checked array access, while finding by name walks the rows from the start. The two
 * directions treat failure differently: a bad index lands on row 0, an unknown name gives 255.
 */
#include "Input/KeyNames.h"

#include "Platform/InputDevices.h"

#include <cstring>

namespace
{
using namespace Platform;

// Takes a number counted from 0, while the names count from 1: Button(0) is the item offset of
// BUTTON_1, at index 146.
constexpr uint32_t Button(uint32_t n)
{
    return MOUSE_OFFSET_BUTTON_1 + n;
}

// Inserting, removing or moving a row shifts the index of each row after it, and constants such as
// KEY_ESCAPE (36) and KEY_BUTTON_1 (146) would then point at other keys. A row too many stops the
// build, but one too few compiles and leaves a null name at the end, which strcmp must not be
// given. The names are matched letter for letter, uneven pairs such as LALT and RMENU included.
constexpr TKeyName kKeyNames[kKeyCount] = {
    {KC_NO_KEY, "<NO_KEY>"},
    {KC_DIGIT_0, "0"},
    {KC_DIGIT_1, "1"},
    {KC_DIGIT_2, "2"},
    {KC_DIGIT_3, "3"},
    {KC_DIGIT_4, "4"},
    {KC_DIGIT_5, "5"},
    {KC_DIGIT_6, "6"},
    {KC_DIGIT_7, "7"},
    {KC_DIGIT_8, "8"},
    {KC_DIGIT_9, "9"},
    {KC_A, "A"},
    {KC_NATIONAL_SLASH, "ABNT_C1"},
    {KC_NATIONAL_PAD_POINT, "ABNT_C2"},
    {KC_PAD_PLUS, "ADD"},
    {KC_QUOTE, "APOSTROPHE"},
    {KC_MENU, "APPS"},
    {KC_AT_SIGN, "AT"},
    {KC_AX_KEY, "AX"},
    {KC_B, "B"},
    {KC_BACKSPACE, "BACK"},
    {KC_BACK_SLASH, "BACKSLASH"},
    {KC_C, "C"},
    {KC_APP_CALCULATOR, "CALCULATOR"},
    {KC_CAPS_LOCK, "CAPITAL"},
    {KC_COLON_KEY, "COLON"},
    {KC_COMMA_KEY, "COMMA"},
    {KC_CONVERT_KEY, "CONVERT"},
    {KC_D, "D"},
    {KC_PAD_POINT, "DECIMAL"},
    {KC_DELETE, "DELETE"},
    {KC_PAD_DIVIDE, "DIVIDE"},
    {KC_ARROW_DOWN, "DOWN"},
    {KC_E, "E"},
    {KC_END, "END"},
    {KC_EQUAL_SIGN, "EQUALS"},
    {KC_ESC, "ESCAPE"},
    {KC_F, "F"},
    {KC_FN_1, "F1"},
    {KC_FN_2, "F2"},
    {KC_FN_3, "F3"},
    {KC_FN_4, "F4"},
    {KC_FN_5, "F5"},
    {KC_FN_6, "F6"},
    {KC_FN_7, "F7"},
    {KC_FN_8, "F8"},
    {KC_FN_9, "F9"},
    {KC_FN_10, "F10"},
    {KC_FN_11, "F11"},
    {KC_FN_12, "F12"},
    {KC_FN_13, "F13"},
    {KC_FN_14, "F14"},
    {KC_FN_15, "F15"},
    {KC_G, "G"},
    {KC_BACKQUOTE, "GRAVE"},
    {KC_H, "H"},
    {KC_HOME, "HOME"},
    {KC_I, "I"},
    {KC_INSERT, "INSERT"},
    {KC_J, "J"},
    {KC_K, "K"},
    {KC_KANA_KEY, "KANA"},
    {KC_KANJI_KEY, "KANJI"},
    {KC_L, "L"},
    {KC_BRACKET_OPEN, "LBRACKET"},
    {KC_CTRL_LEFT, "LCONTROL"},
    {KC_ARROW_LEFT, "LEFT"},
    {KC_ALT_LEFT, "LALT"},
    {KC_SHIFT_LEFT, "LSHIFT"},
    {KC_SYSTEM_LEFT, "LWIN"},
    {KC_M, "M"},
    {KC_APP_MAIL, "MAIL"},
    {KC_MEDIA_SELECT, "MEDIASELECT"},
    {KC_TRACK_STOP, "MEDIASTOP"},
    {KC_MINUS_SIGN, "MINUS"},
    {KC_PAD_TIMES, "MULTIPLY"},
    {KC_MUTE_KEY, "MUTE"},
    {KC_APP_COMPUTER, "MYCOMPUTER"},
    {KC_N, "N"},
    {KC_PAGE_DOWN, "PGDOWN"},
    {KC_TRACK_NEXT, "NEXTTRACK"},
    {KC_NOCONVERT_KEY, "NOCONVERT"},
    {KC_NUM_LOCK, "NUMLOCK"},
    {KC_PAD_0, "NUMPAD0"},
    {KC_PAD_1, "NUMPAD1"},
    {KC_PAD_2, "NUMPAD2"},
    {KC_PAD_3, "NUMPAD3"},
    {KC_PAD_4, "NUMPAD4"},
    {KC_PAD_5, "NUMPAD5"},
    {KC_PAD_6, "NUMPAD6"},
    {KC_PAD_7, "NUMPAD7"},
    {KC_PAD_8, "NUMPAD8"},
    {KC_PAD_9, "NUMPAD9"},
    {KC_PAD_COMMA, "NUMPADCOMMA"},
    {KC_PAD_ENTER, "NUMPADENTER"},
    {KC_PAD_EQUALS, "NUMPADEQUALS"},
    {KC_O, "O"},
    {KC_EXTRA_BACK_SLASH, "OEM_102"},
    {KC_P, "P"},
    {KC_PAUSE_BREAK, "PAUSE"},
    {KC_FULL_STOP, "PERIOD"},
    {KC_TRACK_PLAY_PAUSE, "PLAYPAUSE"},
    {KC_POWER_KEY, "POWER"},
    {KC_TRACK_PREVIOUS, "PREVTRACK"},
    {KC_PAGE_UP, "PGUP"},
    {KC_Q, "Q"},
    {KC_R, "R"},
    {KC_BRACKET_CLOSE, "RBRACKET"},
    {KC_CTRL_RIGHT, "RCONTROL"},
    {KC_ENTER, "RETURN"},
    {KC_ARROW_RIGHT, "RIGHT"},
    {KC_ALT_RIGHT, "RMENU"},
    {KC_SHIFT_RIGHT, "RSHIFT"},
    {KC_SYSTEM_RIGHT, "RWIN"},
    {KC_S, "S"},
    {KC_SCROLL_LOCK, "SCROLL"},
    {KC_SEMICOLON_KEY, "SEMICOLON"},
    {KC_FORWARD_SLASH, "SLASH"},
    {KC_SLEEP_KEY, "SLEEP"},
    {KC_SPACEBAR, "SPACE"},
    {KC_STOP_KEY, "STOP"},
    {KC_PAD_MINUS, "SUBTRACT"},
    {KC_PRINT_SCREEN, "SYSRQ"},
    {KC_T, "T"},
    {KC_TAB, "TAB"},
    {KC_U, "U"},
    {KC_UNDERSCORE, "UNDERLINE"},
    {KC_UNLABELED_KEY, "UNLABELED"},
    {KC_ARROW_UP, "UP"},
    {KC_V, "V"},
    {KC_VOLUME_DOWN, "VOLUMEDOWN"},
    {KC_VOLUME_UP, "VOLUMEUP"},
    {KC_W, "W"},
    {KC_WAKE_KEY, "WAKE"},
    {KC_WEB_BACK, "WEBBACK"},
    {KC_WEB_FAVOURITES, "WEBFAVORITES"},
    {KC_WEB_FORWARD, "WEBFORWARD"},
    {KC_WEB_HOME, "WEBHOME"},
    {KC_WEB_REFRESH, "WEBREFRESH"},
    {KC_WEB_SEARCH, "WEBSEARCH"},
    {KC_WEB_STOP, "WEBSTOP"},
    {KC_X, "X"},
    {KC_Y, "Y"},
    {KC_YEN_KEY, "YEN"},
    {KC_Z, "Z"},
    {KC_NO_KEY, "------"},
    {Button(0), "BUTTON_1"},
    {Button(1), "BUTTON_2"},
    {Button(2), "BUTTON_3"},
    {Button(3), "BUTTON_4"},
    {Button(4), "BUTTON_5"},
    {Button(5), "BUTTON_6"},
    {Button(6), "BUTTON_7"},
    {Button(7), "BUTTON_8"},
};
// Compares two constants and does not count the table's rows: a keyboard code added at the end
// stops the build until kKeyboardRows follows.
static_assert(kKeyCodeEnd == kKeyboardRows, "every keyboard code has its row");
} // namespace

const TKeyName& KeyNameRow(int index)
{
    // Index 255 from a failed lookup is outside the table too, so it reads row 0 and its name
    // comes out as "<NO_KEY>".
    return kKeyNames[index >= 0 && index < kKeyCount ? index : 0];
}

int FindKeyIndexByName(const char* name)
{
    // strcmp needs a real string, so null is answered before the search.
    if (!name)
        return kNoKeyIndex;
    // "ESCAPE" gives 36 and "escape" gives 255. The name "<NO_KEY>" is found like the others and
    // gives 0, not 255.
    for (int i = 0; i < kKeyCount; ++i)
        if (std::strcmp(kKeyNames[i].name, name) == 0)
            return i;
    return kNoKeyIndex;
}

const char* KeyIndexName(int index)
{
    return KeyNameRow(index).name;
}
