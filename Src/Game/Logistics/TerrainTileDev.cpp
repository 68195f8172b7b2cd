// The terrain tile's developer steps: the height file rebuilt from the artists' source, and the
// samples shown as a line mesh of the debug-draw manager.
#include "Base/DataFile.h"
#include "Base/Random.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/CellFlagGrid.h"
#include "Game/Logistics/TerrainTile.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr char kSourceFolder[] = "../DATA WORK/WORLD/TERRAIN/";
constexpr uint32_t kDebugMeshColour = 0xFF60C060u;
// Ground below 5 m stays only in the square from the origin to here; elsewhere it is raised to
// code 1625 (about 4.98 m).
constexpr float kLowGroundLimit = 125000.0f;
constexpr float kLowGround = 5.0f;
constexpr uint16_t kLowGroundCode = 1625;

float Draw01()
{
    return static_cast<float>(DisplayRandom().Next() & 0x7FFF) / 32767.0f;
}

// Whether any position of the square ring at `distance` samples around (x, y) is flagged.
bool RingFlagged(const TCellFlagGrid& flags, float x, float y, int32_t distance)
{
    for (int32_t j = -distance; j <= distance; ++j)
        for (int32_t i = -distance; i <= distance; ++i)
            if (std::max(std::abs(i), std::abs(j)) == distance &&
                flags.TestBit6(x + static_cast<float>(i) * CTerrainTile::kSpacing,
                               y + static_cast<float>(j) * CTerrainTile::kSpacing))
                return true;
    return false;
}
} // namespace

CTerrainTile::~CTerrainTile()
{
    if (m_debugMesh && g_pDebugDrawMgr)
        g_pDebugDrawMgr->DeleteLineObject(m_debugMesh);
}

bool CTerrainTile::BuildFromSource(const TCellFlagGrid* flags)
{
    const std::string path = JoinDataPath(kSourceFolder, m_name + ".TRN");
    TDataFile file;
    if (OpenDataFile(path.c_str(), file) != 0)
        return false;
    uint32_t width = 0, height = 0;
    ReadDataU32(file, width);
    ReadDataU32(file, height);
    if (file.error || width != kSamples || height != kSamples)
    {
        CloseDataFile(file);
        return false;
    }
    std::vector<uint8_t> bytes(kFileBytes);
    const bool read = ReadDataFile(file, bytes.size(), bytes.data()) == 0;
    CloseDataFile(file);
    if (!read)
        return false;
    for (int32_t j = 0; j < kSamples; ++j)
        for (int32_t i = 0; i < kSamples; ++i)
        {
            const size_t k = Index(i, j);
            uint32_t code = bytes[2 * k] | (bytes[2 * k + 1] << 8);
            code = static_cast<uint32_t>(static_cast<float>(code) * (0.6f + 0.025f * Draw01()));
            const float x = m_originX + static_cast<float>(i) * kSpacing;
            const float y = m_originY + static_cast<float>(j) * kSpacing;
            // The ground near flagged cells is pulled toward a slope rising from the map's origin.
            const uint32_t target = MetresToCode(std::max(x, y) / 1200.0f);
            if (flags && target < code)
            {
                if (flags->TestBit6(x, y))
                    code = (3 * target + code) / 4;
                else if (RingFlagged(*flags, x, y, 1))
                    code = (target + code) / 2;
                else if (Draw01() > 0.48f && RingFlagged(*flags, x, y, 2))
                    code = (3 * code + target) / 4;
                else if (Draw01() > 0.65f && RingFlagged(*flags, x, y, 3))
                    code = (2 * code + target) / 3;
            }
            if (CodeToMetres(static_cast<uint16_t>(code)) < kLowGround && (x > kLowGroundLimit || y > kLowGroundLimit))
                code = kLowGroundCode;
            m_heights[k] = static_cast<uint16_t>(code);
        }
    return !Write();
}

void CTerrainTile::UpdateDebugMesh()
{
    if (!g_pDebugDrawMgr)
        return;
    const bool on = g_pDebugDrawMgr->Option(DBGOPT_TERRAIN_MESH) != 0;
    if (on && !m_debugMesh)
    {
        std::vector<TVec3> points;
        points.reserve(size_t(kSamples) * kSamples);
        for (int32_t j = 0; j < kSamples; ++j)
            for (int32_t i = 0; i < kSamples; ++i)
                points.push_back({m_originX + static_cast<float>(i) * kSpacing,
                                  m_originY + static_cast<float>(j) * kSpacing, SampleHeight(i, j)});
        std::vector<uint32_t> pairs;
        const auto join = [&pairs](size_t a, size_t b)
        {
            pairs.push_back(static_cast<uint32_t>(a));
            pairs.push_back(static_cast<uint32_t>(b));
        };
        // Each sample to its right and upper neighbours, which also runs a line along every
        // border through its samples.
        for (int32_t j = 0; j < kSamples; ++j)
            for (int32_t i = 0; i < kSamples; ++i)
            {
                if (i + 1 < kSamples)
                    join(Index(i, j), Index(i + 1, j));
                if (j + 1 < kSamples)
                    join(Index(i, j), Index(i, j + 1));
            }
        m_debugMesh = g_pDebugDrawMgr->CreateLineObject(std::move(points), std::move(pairs), kDebugMeshColour);
    }
    if (m_debugMesh)
        g_pDebugDrawMgr->ShowLineObject(m_debugMesh, on);
}
