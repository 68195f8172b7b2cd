// The battle options both players of an online game play with, as the game's start carries them:
// the creator's set-up goes out with the start request and every player's set-up takes what the
// server's game start brings back. The seven values: time-outs allowed, supplies and fog of war
// (switches), the time-zoom mode and the level that mode starts at (the automatic list or the
// manual level), the fixed factor, and the weather switch.
#pragma once

#include "Net/NetMsg.h"

class CSetup;

// The set-up's battle options as the start of a game carries them.
TBattleSettings BattleSettingsOf(const CSetup& setup);
// Writes the carried options into the set-up; a time-zoom mode out of range keeps the set-up's.
void ApplyBattleSettings(const TBattleSettings& settings, CSetup& setup);
