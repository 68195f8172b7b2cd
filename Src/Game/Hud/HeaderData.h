// What the battle's header shows and switches: the display switches its check boxes flip (one row
// per TOGGLE_ command with the data id its check box asks for), and the answers to the header's
// data requests (side, date and clock digits, weather, score, remaining time, messages, speed,
// breaks, pause). A switch is flipped where the game keeps it and applied at once: the view's
// switches (the unit looks refreshed where they read them, the supply views redrawn), the rivers,
// the screen markers, the sound, the minimap window, the tactical map's fortress zones, the
// graphic world's roads and forests, the weather's falling rain and snow, the particle effects
// and the user's table border. The header keeps a copy of each, which is all there is of the
// switches nothing in the battle holds (the short scenes, and the shadows until the world draws
// them). Text answers point into buffers of the answering object, valid until its next answer of
// the same id.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct TItfMsgData;

// "%i %s %02i:%02i": whole days, the translated word "Days", hours and minutes of `seconds`
// (negative counts as 0).
std::string FormatDaysCaption(int32_t seconds);

class CHeaderToggles
{
public:
    static constexpr int32_t kCount = 31;

    // Every switch kept here at its default.
    CHeaderToggles();
    // Flips the switch of an interface command and applies it; false when the command is no switch.
    bool Toggle(int32_t command);
    // Answers a switch's data id (its current state); false when the id is no switch's.
    bool Answer(TItfMsgData& data) const;
    // The state of the switch of a data id; false for an id that is no switch's.
    bool State(int32_t dataId) const;

    // The command and the data id of row `row` (0..30), by name.
    static const char* CommandName(int32_t row);
    static const char* DataIdName(int32_t row);

private:
    // The row of a command or a data id; -1 when none.
    static int32_t RowOfCommand(int32_t command);
    static int32_t RowOfDataId(int32_t dataId);
    bool RowState(int32_t row) const;

    std::array<uint8_t, kCount> m_own{};
};

// The header's other answers, read from the running game, its world and the game mode.
class CHeaderAnswers
{
public:
    // Answers one data request; false when the id is not one of the header's or nothing runs.
    bool Answer(TItfMsgData& data);

private:
    std::string m_remaining;
    std::string m_offensive;
    std::string m_speed;
};
