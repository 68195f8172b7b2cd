// The game hour as the widgets see it: the interface sits below the game and the modes, so the
// program installs at start-up a source that answers the running game's hour while the game mode
// is current. Without a source, and outside the game mode, there is no game hour (-1). Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>

// Answers the hour (0..23) of the running game while the game mode is current, else -1.
using TItfGameHourSource = std::function<int32_t()>;

// Installs the source (an empty one removes it).
void SetItfGameHourSource(TItfGameHourSource source);
// The hour of the running game in the game mode; -1 without a source or outside the game mode.
int32_t ItfGameHour();
