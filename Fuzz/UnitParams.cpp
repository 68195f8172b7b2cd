// Fuzzes the unit data tables' reader on arbitrary DTB text in memory, with string tables that
// translate every arm and weapon name so that the readers get past the name checks.
#include "Base/StringTables.h"
#include "Game/DataTables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{
CStringTables* MakeStringTables()
{
    InitNameTables();
    std::string csv;
    for (int32_t a = 0; a < kArmCount; ++a)
        csv += std::string(GetArmName(a)) + ";" + GetArmName(a) + "\r\n";
    for (int32_t w = 0; w < kWeaponCount; ++w)
        csv += std::string(g_WeaponNames.Name(w)) + ";" + g_WeaponNames.Name(w) + "\r\n";
    auto* tables = new CStringTables;
    tables->ParseTranslatedStrings(csv);
    return tables;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CStringTables* tables = MakeStringTables();
    g_pStringTables = tables;
    CDataTables::InitFromText(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const TArmParams& arm : g_dataTables.arms)
    {
        if (arm.weaponCount < 0 || arm.weaponCount > kMaxArmWeapons)
            __builtin_trap();
        for (int32_t k = 0; k < arm.weaponCount; ++k)
            if (arm.weapons[k] < g_dataTables.weapons || arm.weapons[k] >= g_dataTables.weapons + kWeaponCount)
                __builtin_trap();
    }
    for (int32_t w = -1; w <= kWeaponCount; ++w)
        CDataTables::GetWeaponTerrainModifier(w, static_cast<uint8_t>(size), (size & 1) != 0);
    CDataTables::KillRelationLines();
    return 0;
}
