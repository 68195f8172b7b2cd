/*
 * Bounds the patcher's text building and checks its file writes, so that an overlong text is cut
 * and a short write ends in a CPatchError.
 */
#include "Patcher/PatchError.h"

#include <cstdarg>
#include <cstring>

namespace
{
constexpr size_t kFatalTextBytes = 508;
}

int PatchFormat::SprintfSafe(char* dest, size_t size, const char* format, ...)
{
    if (!dest || size == 0)
        return 0;
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(dest, size, format, args);
    va_end(args);
    if (length < 0)
        dest[0] = '\0';
    return length;
}

void PatchFormat::StrAppendSafe(char* dest, const char* src, size_t size)
{
    if (!dest || size == 0)
        return;
    size_t used = strnlen(dest, size);
    if (used == size)
    {
        dest[size - 1] = '\0';
        return;
    }
    // Stops one byte short to leave room for the NUL: with size 8 and 5 used, two characters are
    // copied and index 7 ends the text.
    for (; src && *src && used + 1 < size; ++src)
        dest[used++] = *src;
    dest[used] = '\0';
}

std::string FormatPatchText(const char* format, ...)
{
    char text[kFatalTextBytes];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return length < 0 ? std::string() : std::string(text);
}

void WriteChecked(FILE* file, size_t size, const void* data)
{
    // An empty write succeeds before the file is looked at, even when it is null.
    if (size == 0)
        return;
    if (!file || std::fwrite(data, 1, size, file) != size)
        throw CPatchError(PatchTexts::kDiscFull);
}
