// The map's rivers as the game draws them: each of the plan's rivers cut into cross-sections
// about every 250 m along its course, within the map (plus a little beyond its edges), widening
// from 180 m at the source to the river's own width at its mouth, written as the rivers file
// DATA/WORLD/Rivers.DAT; and the two water pictures DATA/GRAPHICS/3DMODELS/River_00.bmp and
// River_01.bmp (dark winter water, tileable across and along the flow). The same plan always
// gives the same bytes.
#pragma once

#include "Graphics/ImageCodecs.h"
#include "Graphics/World/RiversFile.h"
#include "MapPlan.h"

#include <vector>

inline constexpr float kRiverSectionStep = 250.0f;
inline constexpr float kRiverSourceWidth = 180.0f;
// How far beyond the map's edges a river's sections still reach.
inline constexpr float kRiverEdgeMargin = 500.0f;
inline constexpr int32_t kRiverPictureCount = 2;

// The rivers file's records of a plan, in the plan's order (texture 0 for the main rivers, 1 for
// the tributaries).
std::vector<TRiverRecord> PlanRiverRecords(const CMapPlan& plan);
// Water picture `number` (0 or 1), 128 x 128.
TDecodedImage RiverPicture(int32_t number);
// Writes the rivers file and the pictures under the working folder; false when one cannot be
// written (said on stderr).
bool WriteRiverFiles(const CMapPlan& plan);
