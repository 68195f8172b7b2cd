// Battle files of any bytes through the set-up's battle reader and the battle document's unit
// readers: nothing crashes or leaks, units never nest deeper than the limit, every unit's parent
// lists it once among its children; a battle that loads is saved and its text read again.
#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Base/NameTables.h"
#include "Base/PackFile.h"
#include "Base/Setup.h"
#include "Modes/BattleDocument.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace
{
constexpr const char* kFile = "FUZZ.BAT";

// A working folder of its own for the fuzzer's battle file.
struct TFuzzFolder
{
    TFuzzFolder()
    {
        InitNameTables();
        g_pPackFile = nullptr;
        std::random_device random;
        path = (std::filesystem::temp_directory_path() / ("velmarra-fuzz-battle-" + std::to_string(random()))).string();
        std::filesystem::create_directories(path + "/DATA/WORLD");
        std::filesystem::current_path(path);
    }
    ~TFuzzFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

int32_t Depth(const TEditorUnit& unit)
{
    int32_t depth = 1;
    for (const TEditorUnit* up = unit.parent; up; up = up->parent)
        ++depth;
    return depth;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TFuzzFolder folder;

    CDtbReader reader;
    if (reader.ParseText(std::string_view(reinterpret_cast<const char*>(data), size)) == 0)
    {
        CBattleDocument doc;
        doc.InitUnits(reader.Root(), kFile);
        for (const auto& unit : doc.Units())
        {
            if (Depth(*unit) > kMaxBattleUnitDepth)
                __builtin_trap();
            if (unit->parent &&
                std::count(unit->parent->children.begin(), unit->parent->children.end(), unit.get()) != 1)
                __builtin_trap();
        }
    }

    FILE* file = std::fopen("DATA/WORLD/FUZZ.BAT", "wb");
    if (!file)
        __builtin_trap();
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    CSetup setup;
    CBattleDocument doc;
    if (doc.Load(setup, kFile).failed)
        return 0;
    doc.SetFileName("FUZZ2.BAT");
    if (doc.Battle().name.empty())
        doc.SetBattleName("x");
    if (doc.SaveBattleFile().failed)
        return 0;
    CBattleDocument again;
    again.Load(setup, "FUZZ2.BAT");
    return 0;
}
