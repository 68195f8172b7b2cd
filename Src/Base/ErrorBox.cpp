/*
 * Shows problems in message boxes and ends the program on the fatal ones. Each box first goes
 * through LeaveFullScreenForBox, which does nothing until a hook has been set. The fatal paths
 * finish in EndProgram.
 */
#include "Base/ErrorBox.h"

#include "Platform/MessageBox.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
char g_assertText[kAssertTextChars + 1];
void (*g_leaveFullScreen)() = nullptr;

[[noreturn]] void AssertTooLong()
{
    LeaveFullScreenForBox();
    Platform::ShowMessageBox(Platform::EBoxKind::Error, "Assert Error",
                             "el Texto de un assert es probablemente demasiado largo");
    EndProgram(3);
}
} // namespace

const char* FormatAssertText(const char* format, ...)
{
    if (!format || std::strlen(format) > 300)
        AssertTooLong();
    va_list args;
    va_start(args, format);
    const int needed = std::vsnprintf(g_assertText, sizeof(g_assertText), format, args);
    va_end(args);
    // vsnprintf returns the length the full text needs, so truncation shows here: 500 characters
    // fit, 501 end the program.
    if (needed < 0 || static_cast<size_t>(needed) > kAssertTextChars)
        AssertTooLong();
    return g_assertText;
}

void ShowWarningBox(const char* text)
{
    LeaveFullScreenForBox();
    Platform::ShowMessageBox(Platform::EBoxKind::Warning, "Warning", text ? text : "");
}

void ShowCriticalErrorBox(const char* text)
{
    LeaveFullScreenForBox();
    Platform::ShowMessageBox(Platform::EBoxKind::Error, "Critical Error", text ? text : "");
    EndProgram(3);
}

void LeaveFullScreenForBox()
{
    if (g_leaveFullScreen)
        g_leaveFullScreen();
}

void SetLeaveFullScreenHook(void (*hook)())
{
    g_leaveFullScreen = hook;
}

void EndProgram(int code)
{
    // _Exit runs no atexit handlers or static destructors and need not flush, so output is flushed
    // first.
    std::fflush(nullptr);
    std::_Exit(code);
}
