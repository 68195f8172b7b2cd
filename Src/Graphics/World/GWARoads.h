// The roads layer (`CGWA_Roads`, add-on 2) of the graphic world: the road network drawn as
// textured ribbons lying on the terrain. The road builder makes it once the road graph exists,
// feeds it the polylines and has it bake them (writing the cache section), or has it read them
// back from the cache, and appends it to the world. Far away (zoom scale above 0.6) every visible
// road cell is drawn from one static buffer of coarse quads; close up the detailed strips of at
// most four cells stay on the device in strip slots, the least recently drawn rebuilt for a new
// cell. A strip longer than the own index buffer is drawn in pieces sharing their joining point.
// Without a graphic world it only builds and reads the mesh (a tool writing the cache). Main
// thread only.
#pragma once

#include "Graphics/World/GRWorldAddOn.h"
#include "Graphics/World/RoadsMesh.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGRWBuffer;
class CGRWorldDevice;
class CRandom;
class CTerrainHeights;
class CTexture;
struct TDataFile;

// One of the four device buffers of detailed strips.
struct TRoadStripSlot
{
    std::unique_ptr<CGRWBuffer> buffer;
    int32_t vertexCount = 0;
    const TRoadCell* cell = nullptr; // the cell whose strips it holds; null when free
    float stamp = 0.0f;              // the frame clock's time when it was last drawn
};

class CGWA_Roads final : public CGRWorldAddOn
{
public:
    // At this zoom scale and below the detailed strips are drawn.
    static constexpr float kDetailZoom = 0.6f;
    static constexpr int32_t kStripSlots = 4;
    // Sections of the own index buffer; one draw holds at most one point more.
    static constexpr int32_t kStripSections = 10240;
    static constexpr int32_t kMaxStripPoints = kStripSections + 1;

    CGWA_Roads();
    ~CGWA_Roads() override;
    CGWA_Roads(const CGWA_Roads&) = delete;
    CGWA_Roads& operator=(const CGWA_Roads&) = delete;

    // The road cells over the world's visibility grid, the own index buffer, the roads pass,
    // the grid's notifications and the road picture. Always 0.
    int Init() override;
    // The road cells over a map rectangle without a graphic world (a tool writing the cache).
    void InitGrid(const TRectF& map);
    // Drops the baked buffers and the slots and starts a new build.
    void ResetCells();
    // Adds one road polyline, its wobble drawn from `random`.
    void BuildMesh(const std::vector<TVec3>& polyline, CRandom& random, const CTerrainHeights* heights);
    // Bakes the coarse quads onto the device and writes the cache section to `cache` when given;
    // 0, or 1 when the section could not be written (the roads are drawn all the same).
    int BuildCellBuffers(TDataFile* cache);
    // Reads the cache section and puts it on the device; 0, or 1 for a bad section (nothing is
    // drawn then, and the builder traces again).
    int ReadSegments(TDataFile& cache);
    // The road cell of a point, clamped to the grid.
    TPointI CellOf(const TVec3& point) const { return m_mesh.CellOf(point.x, point.y); }

    // Coarse quads far away, else the detailed strips, of the cells queued this frame.
    void Draw(int32_t pass) override;
    void CellsFullyVisible(const std::vector<TVisCell*>& cells) override { QueueCells(cells); }
    void CellsPartlyVisible(const std::vector<TVisCell*>& cells) override { QueueCells(cells); }
    // Queues the road cell under each visibility cell once.
    void QueueCells(const std::vector<TVisCell*>& cells);

    bool Built() const { return m_built != 0; }
    const CRoadsMesh& Mesh() const { return m_mesh; }
    const TRoadStripSlot& Slot(int32_t index) const { return m_slots[index]; }
    size_t QueuedCells() const { return m_queue.size(); }

private:
    // The baked quads onto the device, the shared quad indices grown, built set.
    void Upload();
    void DrawCoarse(CGRWorldDevice& device);
    void DrawDetailed(CGRWorldDevice& device);
    // The slot holding the cell's strips, rebuilt from the least recently drawn when none does.
    TRoadStripSlot& SlotFor(CGRWorldDevice& device, const TRoadCell& cell);
    void ReleaseSlots();

    CRoadsMesh m_mesh;
    std::unique_ptr<CGRWBuffer> m_quadBuffer;
    std::unique_ptr<CGRWBuffer> m_stripIndices;
    TRoadStripSlot m_slots[kStripSlots];
    CTexture* m_texture = nullptr;
    std::vector<TRoadCell*> m_queue;
    std::vector<TRoadVertex> m_stripVertices;
    uint8_t m_built = 0;
};
