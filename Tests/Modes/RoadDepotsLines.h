// Readers of the battle view's road-depot lines: the start line "road depots N outside the area M
// at X Y ..." and an hour line's " road-depots N stock S/C handed H".
#pragma once

#include "TestSupport.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace RoadDepotsLines
{
struct TDepotAt
{
    float x = 0.0f, y = 0.0f;
};

struct TRoadDepotsLine
{
    bool printed = false;
    int count = -1, outside = -1;
    std::vector<TDepotAt> at;
};

inline TRoadDepotsLine ReadRoadDepotsLine(const std::string& out)
{
    TRoadDepotsLine line;
    const std::vector<std::string> lines = TestSupport::LinesStarting(out, "road depots ");
    if (lines.size() != 1)
        return line;
    std::istringstream words(lines[0].substr(std::string("road depots ").size()));
    std::string outsideWord, theWord, areaWord, atWord;
    line.printed = static_cast<bool>(words >> line.count >> outsideWord >> theWord >> areaWord >> line.outside) &&
                   outsideWord == "outside" && areaWord == "area";
    TDepotAt depot;
    while (words >> atWord >> depot.x >> depot.y)
        line.at.push_back(depot);
    return line;
}

struct TRoadDepotsHour
{
    bool printed = false;
    int count = 0;
    float stock = 0.0f, capacity = 0.0f, handed = 0.0f;
};

inline TRoadDepotsHour ReadRoadDepotsHour(const std::string& hourLine)
{
    TRoadDepotsHour hour;
    const size_t at = hourLine.find(" road-depots ");
    hour.printed =
        at != std::string::npos && std::sscanf(hourLine.c_str() + at, " road-depots %d stock %f/%f handed %f",
                                               &hour.count, &hour.stock, &hour.capacity, &hour.handed) == 4;
    return hour;
}
} // namespace RoadDepotsLines
