// A small battle over a flat map for the saved-game tests and fuzzing, in the working folder: the
// world files of BattleFiles.h, the shipped aspects, and "TEST.BAT" naming a roads file of two
// places 6 km apart (the town "A" and the village "B").
#pragma once

#include "AspectFiles.h"
#include "BattleFiles.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "TerrainFiles.h"

#include <string>
#include <vector>

namespace TestSupport
{
// Writes the files and sets the set-up's battle as the file has it; false when a file cannot be
// written.
inline bool WriteRoadBattle(CSetup& setup)
{
    const std::vector<uint8_t> roads = EncodeRoadsFile(
        5, {{{150000.0f, 160000.0f, 0.0f}, "A", "TOWN"}, {{156000.0f, 160000.0f, 0.0f}, "B", "VILLAGE"}}, {{0, 1}});
    setup.battle.timeStart = "1944/12/15 - 05:00";
    setup.battle.roadsFile = "Roads.DAT";
    return WriteFlatTerrain() && WriteBattleWorldFiles(setup) && WriteShippedAspects() &&
           WriteWorkingFile("DATA/WORLD/Roads.DAT", std::string(roads.begin(), roads.end())) &&
           WriteWorkingFile("DATA/WORLD/TEST.BAT",
                            "[\r\n    .NAME \"Test\"\r\n    .TIME_START \"1944/12/15 - 05:00\"\r\n"
                            "    .ROADS_FILE \"Roads.DAT\"\r\n]\r\n");
}
} // namespace TestSupport
