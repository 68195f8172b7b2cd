// Writes the map's fixed mine fields and bunkers (DATA/WORLD/MineFields.DAT and
// DATA/WORLD/Bunkers.DAT under the generated-data folder, packed) from the hand-made lists
// Data/MapObjects/MineFields.DTB and Bunkers.DTB: one block per object with its POS (x, y), SIDE
// (Allies, Axis or Neutral) and, for a mine field, DENSITY (0 to 1). Each point must lie on the
// map on ground the terrain attribute map marks passable; z is the ground's height there. Any
// fault refuses the whole step with the source file and line.
// Usage: mkmapobjects <source folder> <generated-data folder>
#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Base/NameTables.h"
#include "Game/DataTables.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/MapObjectsFile.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// One object of a source list: its point on the map and its side (and density).
struct TSourceObject
{
    float x = 0.0f, y = 0.0f;
    uint32_t side = SIDE_NEUTRAL;
    float density = 0.0f;
};

int Fail(const std::string& why)
{
    std::fprintf(stderr, "mkmapobjects: %s\n", why.c_str());
    return 1;
}

// Reads a source list; false with the fault in `error` ("<file> line <n>: <what>").
bool ReadSource(const std::string& path, bool withDensity, const CTerrainMap& map, const CTerrainAttrMap& attributes,
                std::vector<TSourceObject>& out, std::string& error)
{
    CDtbReader reader;
    if (OpenDtbFile(reader, path.c_str(), true, true) != 0)
    {
        error = path + ": cannot be read: " + reader.SyntaxError();
        return false;
    }
    const TDtbNode* root = reader.Root();
    for (uint32_t i = 0; root->kind == DTB_BLOCK && i < root->childCount; ++i)
    {
        const TDtbNode* block = root->Child(i);
        const std::string at = path + " line " + std::to_string(block->line) + ": ";
        int32_t failed = 0;
        const TDtbReadCtx ctx{path.c_str(), "mkmapobjects", "", &failed};
        TSourceObject object;
        float point[2] = {0.0f, 0.0f};
        FindDtbFloat2(block, "POS", &ctx, point);
        object.x = point[0];
        object.y = point[1];
        const int32_t side = SideFromName(FindDtbString(block, "SIDE", &ctx));
        object.side = static_cast<uint32_t>(side);
        if (withDensity)
            object.density = FindDtbFloat(block, "DENSITY", &ctx);
        if (failed || side < 0 || object.density < 0.0f || object.density > 1.0f)
        {
            error = at + "each entry needs POS ( x y ), SIDE Allies|Axis|Neutral" +
                    (withDensity ? " and DENSITY 0 to 1" : "");
            return false;
        }
        if (!PointInRect(map.Rect(), TVec2{object.x, object.y}) ||
            (attributes.grid.GetByteAt(object.x, object.y) & FL_NOTRANS) != 0)
        {
            error = at + "the point (" + std::to_string(object.x) + ", " + std::to_string(object.y) +
                    ") is off the map or on impassable ground";
            return false;
        }
        out.push_back(object);
    }
    return true;
}

bool WriteBytes(const char* path, const std::vector<uint8_t>& bytes)
{
    TDataFile file;
    const bool written = OpenDataFileForWrite(path, file) == 0 && WriteDataFile(file, bytes.size(), bytes.data()) == 0;
    CloseDataFile(file);
    return written;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: mkmapobjects <source folder> <generated-data folder>\n");
        return 2;
    }
    std::error_code fault;
    const std::string source = std::filesystem::absolute(argv[1], fault).string();
    std::filesystem::current_path(argv[2], fault);
    if (fault)
        return Fail(std::string("cannot enter ") + argv[2] + ": " + fault.message());
    CTerrainMap map;
    CTerrainAttrMap attributes;
    std::string failed;
    if (LoadMapWithAttributes(map, attributes, failed) != 0)
        return Fail("cannot read " + failed);

    std::string error;
    std::vector<TSourceObject> mines, bunkers;
    if (!ReadSource(source + "/MineFields.DTB", true, map, attributes, mines, error) ||
        !ReadSource(source + "/Bunkers.DTB", false, map, attributes, bunkers, error))
        return Fail(error);
    std::vector<TMineFieldRecord> mineRecords;
    for (const TSourceObject& m : mines)
        mineRecords.push_back({{m.x, m.y, map.GroundHeightAt(m.x, m.y)}, m.side, m.density});
    std::vector<TBunkerRecord> bunkerRecords;
    for (const TSourceObject& b : bunkers)
        bunkerRecords.push_back({{b.x, b.y, map.GroundHeightAt(b.x, b.y)}, b.side});
    if (!WriteBytes(kMineFieldsPath, EncodeMineFields(mineRecords)))
        return Fail(std::string("cannot write ") + kMineFieldsPath);
    if (!WriteBytes(kBunkersPath, EncodeBunkers(bunkerRecords)))
        return Fail(std::string("cannot write ") + kBunkersPath);
    return 0;
}
