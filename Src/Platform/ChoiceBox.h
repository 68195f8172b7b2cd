// A modal box that asks a question with buttons of the caller's choosing and returns the id of the
// button pressed. Closing the box (or the box failing to show, as without a display) answers
// with the escape button's id.
#pragma once

#include <string>
#include <vector>

namespace Platform
{
struct TChoiceButton
{
    int id = 0;
    std::string label;
};

// Shows the box and waits for an answer; `escapeId` answers closing and Escape.
int ShowChoiceBox(const std::string& title, const std::string& text, const std::vector<TChoiceButton>& buttons,
                  int escapeId);
} // namespace Platform
