// Assertion texts and the program's message boxes: a warning box returns, a critical-error box
// ends the program with exit code 3 and cleans nothing up. Before a box the program leaves
// full-screen presentation through a hook the render device fills. The assertion formatter uses
// one static buffer of 500 characters (not reentrant: use its text before the next call) and
// never writes past it; a text that would not fit ends the program with the "Assert Error" box.
#pragma once

#include <cstddef>

inline constexpr size_t kAssertTextChars = 500;

// Formats into the shared assertion buffer and returns it.
const char* FormatAssertText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Leaves full-screen presentation, shows a "Warning" box and returns.
void ShowWarningBox(const char* text);
// Leaves full-screen presentation, shows a "Critical Error" box and ends the program (code 3).
[[noreturn]] void ShowCriticalErrorBox(const char* text);
// Switches a full-screen device to windowed presentation, when a hook is set.
void LeaveFullScreenForBox();
// The render device's way out of full screen; null when there is nothing to leave.
void SetLeaveFullScreenHook(void (*hook)());
// Ends the program at once with the code, after flushing standard streams.
[[noreturn]] void EndProgram(int code);
