/*
 * Splits the option text at commas, checks each KEY@FRAME item and turns it into a key-down
 * command and a key-up command. Commands of items before a bad one stay in the output list when it
 * returns false.
 */
#include "KeyScript.h"

#include "Input/KeyNames.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

bool ParseKeyPresses(const std::string& text, std::vector<TInputCommand>& out, std::string& error)
{
    size_t start = 0;
    // The test includes the text's end, so an empty text or a trailing comma yields an empty item,
    // which is refused below.
    while (start <= text.size())
    {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        start = comma + 1;
        const size_t at = item.find('@');
        if (at == std::string::npos || at == 0)
        {
            error = "--press needs KEY@FRAME items, not '" + item + "'";
            return false;
        }
        const std::string name = item.substr(0, at);
        const int key = FindKeyIndexByName(name.c_str());
        if (key <= 0 || key >= kKeyboardRows)
        {
            error = "--press: " + name + " is not a keyboard key";
            return false;
        }
        uint32_t frame = 0;
        const char* first = item.data() + at + 1;
        const char* last = item.data() + item.size();
        const auto [end, ec] = std::from_chars(first, last, frame);
        // The number must fill the rest of the item: "L@5x" stops early and is refused.
        if (ec != std::errc() || end != last || frame == 0)
        {
            error =
                "--press: the frame of " + name + " must be a whole number from 1, not '" + item.substr(at + 1) + "'";
            return false;
        }
        // The key comes up at frame + 1, which would wrap to 0 here.
        if (frame == UINT32_MAX)
        {
            error = "--press: the frame of " + name + " leaves no frame for the key to come up";
            return false;
        }
        TInputCommand down;
        down.frame = frame;
        down.kind = INPUTCMD_DOWN;
        down.key = key;
        TInputCommand up = down;
        up.frame = frame + 1;
        up.kind = INPUTCMD_UP;
        out.push_back(down);
        out.push_back(up);
    }
    return true;
}
