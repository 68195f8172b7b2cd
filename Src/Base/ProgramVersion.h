// The program's version as the game shows it, records in the install key and sends to the game
// server ("%d.%d"): players of one version only meet players of the same version. The game
// program the demo patch brings is built recording kPatchedProgramVersionText, the version the
// patch raises an installation to.
#pragma once

inline constexpr const char* kProgramVersionText = "1.1";
inline constexpr const char* kPatchedProgramVersionText = "1.2";
