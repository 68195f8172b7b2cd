// The units' reports a whole-program run writes with --log-units, read back for the tests: each
// report's tick, its units (kind, name, place, men, side), the corpses (shown or hidden), the
// selection, its leader, the ground point the camera looks at and the units in its view. Lines that belong to no report
// are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport
{
struct TReportedUnit
{
    std::string kind; // GROUP, DIVISION, REGIMENT or BATTALION
    std::string name;
    float x = 0.0f, y = 0.0f;
    int32_t men = 0;
    int32_t side = -1;
    std::string badge;     // the badge shown over it (HOLD, FORTIFIED, ...), empty for none
    float falling = -1.0f; // how high its highest piece hangs while it comes down; -1: on the ground
};

struct TReportedCorpse
{
    std::string name;
    bool shown = false;
};

// A unit the camera shows, at the window pixel it shows at.
struct TUnitInView
{
    std::string name;
    int32_t x = 0, y = 0;
};

struct TUnitsReport
{
    uint32_t tick = 0;
    std::vector<TReportedUnit> units;
    std::vector<TReportedCorpse> corpses;
    std::vector<std::string> selected;
    std::string leader;
    bool hasCamera = false;
    float cameraX = 0.0f, cameraY = 0.0f;
    std::vector<TUnitInView> inView;

    // The unit of that name; null when the report has none.
    const TReportedUnit* Find(const std::string& name) const;
};

// Every report of a run's standard output, in the order written.
std::vector<TUnitsReport> ReadUnitsReports(const std::string& out);

// Distance in the ground plane between a unit and a point.
float GroundDistance(const TReportedUnit& unit, float x, float y);
} // namespace TestSupport
