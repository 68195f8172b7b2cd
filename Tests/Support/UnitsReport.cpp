/*
 * Turns the text output of a run into report records, one line at a time. A tick line opens a new
 * report, and the lines after it fill that report until the next tick line, so the order of lines
 * alone decides which report they join. Lines are told apart by their opening words; those that
 * match nothing, or come before the first tick, are dropped.
 */
#include "UnitsReport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace TestSupport
{
namespace
{
// On a match, rest receives what follows the head; on a mismatch it keeps its old text.
bool StartsWith(const std::string& line, const char* head, std::string& rest)
{
    const std::string prefix(head);
    if (line.rfind(prefix, 0) != 0)
        return false;
    rest = line.substr(prefix.size());
    return true;
}

// "KIND NAME at X Y men N side S[ badge B][ falling H]": the name runs up to the last " at ".
bool ReadUnit(const std::string& text, TReportedUnit& unit)
{
    const size_t kindEnd = text.find(' ');
    const size_t at = text.rfind(" at ");
    // In "GROUP at 1 2" the first space is also the start of " at ", both at 5, so a unit without
    // a name is refused.
    if (kindEnd == std::string::npos || at == std::string::npos || at <= kindEnd)
        return false;
    unit.kind = text.substr(0, kindEnd);
    unit.name = text.substr(kindEnd + 1, at - kindEnd - 1);
    const size_t falling = text.find(" falling ", at);
    if (falling != std::string::npos)
        unit.falling = std::strtof(text.c_str() + falling + 9, nullptr);
    const size_t badge = text.find(" badge ", at);
    // The badge ends where " falling " starts, or with the line. In " badge HOLD falling 3" these
    // are at 0 and 11, and 11 - 0 - 7 leaves the 4 characters of HOLD.
    if (badge != std::string::npos)
        unit.badge = text.substr(badge + 7, falling == std::string::npos ? std::string::npos : falling - badge - 7);
    // Place, men and side must all be read; badge and falling are optional.
    return std::sscanf(text.c_str() + at, " at %f %f men %d side %d", &unit.x, &unit.y, &unit.men, &unit.side) == 4;
}
} // namespace

const TReportedUnit* TUnitsReport::Find(const std::string& name) const
{
    for (const TReportedUnit& unit : units)
        if (unit.name == name)
            return &unit;
    return nullptr;
}

std::vector<TUnitsReport> ReadUnitsReports(const std::string& out)
{
    std::vector<TUnitsReport> reports;
    std::istringstream lines(out);
    std::string line, rest;
    while (std::getline(lines, line))
    {
        if (StartsWith(line, "units: tick ", rest))
        {
            reports.emplace_back();
            reports.back().tick = static_cast<uint32_t>(std::strtoul(rest.c_str(), nullptr, 10));
            continue;
        }
        if (reports.empty())
            continue;
        TUnitsReport& report = reports.back();
        TReportedUnit unit;
        // A corpse line closes with " shown " and one digit, eight characters in all; more than
        // eight are required so that a name remains.
        if (StartsWith(line, "unit: ", rest) && ReadUnit(rest, unit))
            report.units.push_back(unit);
        else if (StartsWith(line, "corpse: ", rest) && rest.size() > 8 &&
                 rest.compare(rest.size() - 8, 7, " shown ") == 0)
            report.corpses.push_back({rest.substr(0, rest.size() - 8), rest.back() == '1'});
        else if (StartsWith(line, "selected: ", rest))
            report.selected.push_back(rest);
        else if (StartsWith(line, "leader: ", rest))
            report.leader = rest;
        else if (StartsWith(line, "camera: looks at ", rest))
            report.hasCamera = std::sscanf(rest.c_str(), "%f %f", &report.cameraX, &report.cameraY) == 2;
        else if (const size_t at = line.rfind(" at "); StartsWith(line, "view: ", rest) && at != std::string::npos)
        {
            TUnitInView unit;
            unit.name = line.substr(6, at - 6);
            if (std::sscanf(line.c_str() + at, " at %d %d", &unit.x, &unit.y) == 2)
                report.inView.push_back(unit);
        }
    }
    return reports;
}

float GroundDistance(const TReportedUnit& unit, float x, float y)
{
    return std::hypot(unit.x - x, unit.y - y);
}
} // namespace TestSupport
