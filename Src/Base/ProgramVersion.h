// The program's version as the game shows it and sends it to the game server ("%d.%d"): players
// of one version only meet players of the same version.
#pragma once

inline constexpr const char* kProgramVersionText = "1.1";
