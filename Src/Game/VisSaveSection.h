// The visualisation manager's section of a saved game: a position marker, the nine leading
// switches (farView to dominationSwitch), the fourteen view switches (showBridgeIcons to
// showWeather) and a closing marker. Saving rewrites ./VisFlags.DAT first; loading reads the
// file, clears the criteria results and then takes the section's switches. A section that is
// short or holds a byte other than 0 or 1 is refused with the stream's error set, and the
// manager keeps every value it had.
#pragma once

#include <cstdint>

class CSaveStream;
class CVisualizationMgr;

inline constexpr int kVisSectionLeadBytes = 9;
inline constexpr int kVisSectionViewBytes = 14;
inline constexpr int kVisSectionBytes = kVisSectionLeadBytes + kVisSectionViewBytes;

// Rewrites the flags file, then writes the section.
void SaveVisSection(CSaveStream& stream, CVisualizationMgr& vis);
// Reads the section; 0, or 1 (nothing changed, the stream's error set) when it is short or damaged.
int LoadVisSection(CSaveStream& stream, CVisualizationMgr& vis);
