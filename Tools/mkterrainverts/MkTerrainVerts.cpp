// Writes the drawn terrain's vertex file (DATA/GRAPHICS/TERRAIN/GRTerrainVerts.DAT under the run
// folder, beside DATA.PACK and not packed: the game reads it as a loose file) with the game's own
// writer, from the map's 64 height tiles under the generated-data folder loaded by the game's
// terrain map. The random lowering of level 0's mid-sample vertices draws from a generator of a
// fixed seed, so the data build is reproducible. The file is read back and checked before the
// tool succeeds.
// Usage: mkterrainverts <generated-data folder> <run folder>
#include "Base/Random.h"
#include "Game/Logistics/TerrainMap.h"
#include "Graphics/World/TerrainMesh.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{
constexpr uint32_t kVertexSeed = 19450508u;

// Makes `folder` the working folder (creating it); false with a message when it cannot.
bool Enter(const char* folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::current_path(folder, error);
    if (error)
        std::fprintf(stderr, "mkterrainverts: cannot enter %s: %s\n", folder, error.message().c_str());
    return !error;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: mkterrainverts <generated-data folder> <run folder>\n");
        return 2;
    }
    const std::string runFolder = std::filesystem::absolute(argv[2]).string();
    // The tiles are read as the game reads them, from the working folder, with no pack open.
    if (!Enter(argv[1]))
        return 1;
    CTerrainMap map;
    if (map.LoadTiles() != 0)
    {
        std::fprintf(stderr, "mkterrainverts: cannot read %s under %s\n", map.FailedFile().c_str(), argv[1]);
        return 1;
    }
    if (!Enter(runFolder.c_str()))
        return 1;
    CTerrainMesh mesh;
    mesh.Derive(map.Columns(), map.Rows());
    CRandom random(kVertexSeed);
    if (mesh.Write(kTerrainVertsPath, map, [&random] { return random.Next(); }) != 0)
    {
        std::fprintf(stderr, "mkterrainverts: cannot write %s under %s\n", kTerrainVertsPath, runFolder.c_str());
        return 1;
    }
    std::string error;
    if (mesh.Read(kTerrainVertsPath, 0, nullptr, error) != 0)
    {
        std::fprintf(stderr, "mkterrainverts: the written file does not read back: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
