// Fuzzes the briefing's unit and base-city readers: any bytes as a battle file's text, read for
// its armies, its reinforcements and its base cities against three entity scripts (a regiment,
// an American and a German battalion) written into a scratch folder once. Whatever the bytes,
// the unit list stays a tree in creation order: every unit sits at its own index, a child's
// parent is read before it and lists it, no unit has more than four children, only units at the
// top may be moved, and the tallies never go below zero.
#include "Base/Dtb.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Modes/BriefingData.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace
{
void WriteScript(const char* name, const char* text)
{
    if (FILE* file = std::fopen((std::string("DATA/SCRIPTS/ENTS/") + name + ".DTB").c_str(), "wb"))
    {
        std::fputs(text, file);
        std::fclose(file);
    }
}

// A scratch folder holding the scripts, made the working folder.
bool PrepareFolder()
{
    char folder[] = "/tmp/fuzz_briefing_XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        return false;
    mkdir("DATA", 0755);
    mkdir("DATA/SCRIPTS", 0755);
    mkdir("DATA/SCRIPTS/ENTS", 0755);
    WriteScript("R", "[ .ENT_TYPE \"REGIMENT\" .ENTITY { .COUNTRY \"USA\" } ]");
    WriteScript("B", "[ .ENT_TYPE \"BATTALION\" .ENTITY { .COUNTRY \"USA\" .ARM \"Infantry\" } ]");
    WriteScript("G", "[ .ENT_TYPE \"BATTALION\" .ENTITY { .COUNTRY \"GER\" .ARM \"Tank\" } ]");
    InitNameTables();
    return true;
}

void Check(const CBriefingData& data)
{
    if (data.unitsRead != data.units.size())
        __builtin_trap();
    for (size_t i = 0; i < data.units.size(); ++i)
    {
        const TBriefingUnit& unit = *data.units[i];
        if (unit.index != static_cast<int32_t>(i) || unit.children.size() > kMaxBriefingChildren)
            __builtin_trap();
        if (unit.parent && (unit.parent->index >= unit.index || unit.deployable ||
                            std::find(unit.parent->children.begin(), unit.parent->children.end(), &unit) ==
                                unit.parent->children.end()))
            __builtin_trap();
    }
    for (const auto& row : data.tallies)
        for (int32_t count : row)
            if (count < 0)
                __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static const bool ready = PrepareFolder();
    if (!ready)
        std::abort();
    CDtbReader reader;
    if (reader.ParseText(std::string_view(reinterpret_cast<const char*>(bytes), size)) != 0 || !reader.Root())
        return 0;
    CSetup setup;
    setup.battle.deployZones[SIDE_AXIS].points = {{0.0f, 0.0f}, {50000.0f, 0.0f}, {50000.0f, 50000.0f}};
    CBriefingData data(SIDE_ALLIES);
    const int32_t armies = data.ReadUnitsFrom(reader.Root(), setup, false);
    if (armies != 0 && armies != 1)
        __builtin_trap();
    if (armies == 0)
        data.ReadUnitsFrom(reader.Root(), setup, true);
    data.NameUnits();
    data.cities.push_back({"Alpha", 5});
    if (data.ReadBaseCitiesFrom(reader.Root()) != 0)
        __builtin_trap();
    Check(data);
    return 0;
}
