// Typed text of any bytes, edit codes among them, into both editors: the first byte picks the
// capacity, the style and the insert mode. Neither editor may grow past its capacity, put its
// caret outside its text, or let the player type a word longer than a box's 28 letters.
#include "Interface/EditText.h"
#include "Base/TextEntry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace
{
void CheckWords(std::string_view text)
{
    size_t run = 0;
    for (const char c : text)
    {
        run = c == ' ' ? 0 : run + 1;
        if (run > static_cast<size_t>(kEditBoxMaxWord))
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t capacity = data[0] & 0x3F;
    TEditLine line;
    line.Create(nullptr, capacity, 0, {0, 0}, 1000, 0xFFFFFFFFu, 0);
    line.SetStyle((data[0] & 0x40) ? EDITSTYLE_FILENAME : EDITSTYLE_NORMAL);
    TEditBox box;
    box.Create(nullptr, capacity * 4, 0, {0, 0}, {200, 100}, 100, 0xFFFFFFFFu, 0);
    if (data[0] & 0x80)
    {
        line.HandleTypedByte(TEXTEDIT_INSERT);
        box.HandleTypedByte(TEXTEDIT_INSERT);
    }
    for (size_t i = 1; i < size; ++i)
    {
        line.HandleTypedByte(data[i]);
        box.HandleTypedByte(data[i]);
        if (line.Length() > line.Capacity() || line.Caret() < 0 || line.Caret() > line.Length() ||
            box.Length() > box.Capacity() || box.Caret() < 0 || box.Caret() > box.Length())
            std::abort();
        if (std::string_view(line.Text()).size() != static_cast<size_t>(line.Length()))
            std::abort();
        CheckWords(box.Text());
    }
    return 0;
}
