// Modal message boxes: an SDL box over the game window, or standard error when the program runs
// headless (or no display is available). Every box's text also goes to standard error, so a
// failure is never silent in logs and tests.
#pragma once

#include <string_view>

namespace Platform
{
// Whether the program runs without a visible window and sound device (--headless).
void SetHeadless(bool headless);
bool IsHeadless();

enum class EBoxKind
{
    Information,
    Warning,
    Error,
};

// Shows a box and waits until it is closed (at once when headless).
void ShowMessageBox(EBoxKind kind, std::string_view title, std::string_view text);
} // namespace Platform
