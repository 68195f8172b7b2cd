// Scripted key presses of the developer viewer (--press KEY@FRAME[,KEY@FRAME...]): each names a
// key of the input key table (L, F, UP, ...) and the frame in whose input poll it goes down; it
// comes up again one frame later. The presses become commands of the program's input script, so
// they reach the input manager through the window's event queue exactly as a script's keys do.
#pragma once

#include "Input/InputScript.h"

#include <string>
#include <vector>

// Appends the down and up commands of one --press value; false with a reason for a malformed
// item, a name that is not a keyboard key or a frame that is not a whole number from 1.
bool ParseKeyPresses(const std::string& text, std::vector<TInputCommand>& out, std::string& error);
