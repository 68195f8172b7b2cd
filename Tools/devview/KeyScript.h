// Scripted key presses of the developer viewer (--press KEY@FRAME[,KEY@FRAME...]): each names a
// key of the input key table (L, F, UP, ...) and the frame in whose update it goes down; it comes
// up again one frame later. The presses go through the window's event queue, so the input manager
// reads them at its next poll exactly as it reads the keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TKeyPress
{
    int key = 0;        // key index of the input key table
    uint32_t frame = 0; // from 1
};

// Appends the presses of one --press value; false with a reason for a malformed item, a name
// that is not a keyboard key or a frame that is not a whole number from 1.
bool ParseKeyPresses(const std::string& text, std::vector<TKeyPress>& out, std::string& error);

class CKeyScript
{
public:
    explicit CKeyScript(std::vector<TKeyPress> presses) : m_presses(std::move(presses)) {}
    // Queues the key events due in `frame`: the presses of that frame go down, those of the
    // frame before come up.
    void Step(uint32_t frame) const;

private:
    std::vector<TKeyPress> m_presses;
};
