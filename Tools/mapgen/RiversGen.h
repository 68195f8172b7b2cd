// The map's rivers as the game draws them: each of the plan's rivers cut into cross-sections
// about every 250 m along its course, within the map (plus a little beyond its edges), widening
// from 180 m at the source to the river's own width at its mouth and narrowing where it is
// bridged, written as the rivers file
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

// Where a river is bridged it narrows to this width (still wide enough to close a row of the
// attribute map's cells across it), from this far up and down its course.
inline constexpr float kRiverNarrowsWidth = 160.0f;
inline constexpr float kRiverNarrowsReach = 1500.0f;

// A river's width at a station, widening from the source's width to its own at its mouth.
float RiverWidthAt(const CRiverCourse& river, float station);
// How many section steps a river's course is cut into (its cross-sections lie at k / steps of
// its length, k = 0 .. steps).
int32_t RiverSectionSteps(const CRiverCourse& river);
// The left and right bank points of the cross-section at a station, `width` apart, across the
// flow as it runs through the section.
void RiverSectionBanks(const CRiverCourse& river, float station, float width, TPlanPoint& left, TPlanPoint& right);
// The rivers file's records of a plan, in the plan's order (texture 0 for the main rivers, 1 for
// the tributaries), narrowed about each of the `bridges`.
std::vector<TRiverRecord> PlanRiverRecords(const CMapPlan& plan, const std::vector<TPlanPoint>& bridges = {});
// Water picture `number` (0 or 1), 128 x 128.
TDecodedImage RiverPicture(int32_t number);
// Writes the rivers file and the pictures under the working folder; false when one cannot be
// written (said on stderr).
bool WriteRiverFiles(const CMapPlan& plan, const std::vector<TPlanPoint>& bridges);
