// One river of the graphic world (`TRiver`): a ribbon of water between its two banks, read from a
// rivers-file record, built once into a static mesh of 3S + 2 vertices and 12S 16-bit indices (four
// triangles fanned about each section's centre) whose water lies 1 m above the higher of the
// grounds just inside its banks, and drawn in the rivers pass with a texture that scrolls along
// the flow. It also keeps its centre line and middle point for the name labels, and offers its
// sections as quadrilaterals for the terrain attribute map. It holds one reference to its texture
// and owns its device buffers. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Base/NameKey.h"
#include "Graphics/World/GRWorldDevice.h"
#include "Graphics/World/RiversFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCamera;
class CTexture;

// A vertex of a river's mesh (36 bytes): position, across vector (out of the river at the banks,
// zero at the centre), colour and texture pair (u across, v along).
struct TRiverVertex
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float ax = 0.0f, ay = 0.0f, az = 0.0f;
    uint32_t colour = 0xFFFFFFFFu; // ARGB
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(TRiverVertex) == 36, "river vertices are 36 bytes");

// The ground height where a terrain tile covers a point, else 0.
using TRiverGround = std::function<float(float x, float y)>;

// The texture scroll of a running time: ((ms / 31) mod 1280) / 1280, 0 below 0.00001.
float RiverScroll(uint32_t runningMs);

class CDebugDrawMgr;

class TRiver
{
public:
    // How far inside each bank the ground is sampled, and how far above it the water lies: enough
    // to keep the water clear of the ground under it, little enough that the water meets a bank
    // that stands level with the ground inside it (the height samples lie 312.5 m apart, so the
    // ground cannot drop much between a bank and the point just inside it).
    static constexpr float kBankInset = 25.0f;
    static constexpr float kWaterAbove = 1.0f;
    // The folder of the pictures "River_%02d.bmp".
    static constexpr const char* kTextureFolder = "DATA/GRAPHICS/3DMODELS/";

    TRiver() = default;
    // Gives back the texture reference; the buffers go with the river.
    ~TRiver();
    TRiver(const TRiver&) = delete;
    TRiver& operator=(const TRiver&) = delete;

    // Takes a record as river `number` and builds its mesh over `ground` (0 everywhere when
    // empty); 0, or 1 for a point count that makes no section (the river then has no mesh).
    int32_t Read(const TRiverRecord& record, int32_t number, const TRiverGround& ground);
    // The vertices, indices, centre line, middle point and bounding sphere from the bank points.
    void BuildMesh(const TRiverGround& ground);
    // The device's buffers and the texture "River_%02d.bmp" of the texture number (one more
    // reference of the graphics manager's record).
    void Prepare(CGRWorldDevice& device);
    // Queues the rivers trace page's view of the river while that page is on, stores this
    // frame's scroll and draws the river unless its sphere is outside the view.
    void Draw(CGRWorldDevice& device, const CCamera& camera, uint32_t runningMs);
    // The developer's view of the river: its first cross-section as a line and its bounding
    // sphere, queued on the debug drawing of this frame.
    void QueueTrace(CDebugDrawMgr& debug) const;
    // The sections' quadrilaterals (Lj, Rj, R(j+1), L(j+1)).
    std::vector<TPolygonF> Quads() const;

    int32_t SectionCount() const { return m_sections; }
    int32_t VertexCount() const { return static_cast<int32_t>(vertices.size()); }
    int32_t IndexCount() const { return static_cast<int32_t>(indices.size()); }
    // The river's name, or "RIVER" for an empty one.
    const char* LabelText() const;

    TNameKey name;
    int32_t number = 0;
    int32_t textureNumber = 0;
    float scroll = 0.0f;
    CTexture* texture = nullptr;
    std::vector<uint8_t> sectionFlags;
    std::vector<TRiverVertex> vertices;
    std::vector<uint16_t> indices;
    std::unique_ptr<CGRWBuffer> buffers;
    TVec3 centre;
    float radius = 0.0f;
    std::vector<TVec3> banks; // 2j the first bank, 2j + 1 the second bank of cross-section j
    std::vector<TVec3> centreLine;
    std::vector<float> centreLengths;
    TVec3 middle;
    int32_t middleSegment = 0;

private:
    int32_t m_sections = 0;
};
