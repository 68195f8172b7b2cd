// The world files a battle's start reads besides its map, for the tests that start games in a
// folder of their own: the shipped weather schedule, timed events and strategic tables, empty
// mine-field and bunker files, and a small battle file "TEST.BAT" that the set-up is pointed at.
#pragma once

#include "Base/Setup.h"
#include "TestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace TestSupport
{
inline constexpr char kTestBattle[] = "TEST.BAT";

// Writes bytes to a file under the working folder, making its folders; false when it cannot.
inline bool WriteWorkingFile(const std::string& path, const std::string& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// Copies a shipped data file ("DATA/..." under the source tree's Data/) to the same path under the
// working folder; false when it cannot.
inline bool CopyShippedFile(const std::string& relative)
{
    const std::string source = SourceDir() + "/Data/" + relative;
    return std::filesystem::exists(source) && WriteWorkingFile(relative, ReadFile(source));
}

// Writes the files under the working folder and names the battle in the set-up; false when a
// file cannot be written.
inline bool WriteBattleWorldFiles(CSetup& setup)
{
    for (const char* file :
         {"DATA/WORLD/Weather.DTB", "DATA/WORLD/Events.DTB", "DATA/SCRIPTS/DATATABLES/StrategicBrain.DTB"})
        if (!CopyShippedFile(file))
            return false;
    for (const char* file : {"DATA/WORLD/MineFields.DAT", "DATA/WORLD/Bunkers.DAT"})
        if (!WriteWorkingFile(file, ""))
            return false;
    std::strncpy(setup.battleText, kTestBattle, sizeof(setup.battleText) - 1);
    return WriteWorkingFile("DATA/WORLD/TEST.BAT",
                            "[\r\n    .NAME \"Test\"\r\n    .TIME_START \"1944/12/15 - 05:00\"\r\n]\r\n");
}
} // namespace TestSupport
