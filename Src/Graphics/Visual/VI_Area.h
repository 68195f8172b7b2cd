// A zone mark on the ground (`CVI_Area`): a disc, or a ring of a given width at its rim, of one
// colour and an optional decal picture, following the ground or floating at one height (vision
// and fortress zones, the visualisation manager's area). Its vertices are rebuilt on the next
// draw only after it was moved or resized, and only then copied into its own device buffers,
// which it keeps from draw to draw; it draws itself through the world device with depth writes
// off. Its saved record reads back in step with what was written, and a damaged record
// is refused with the stream's error set. Main thread only.
#pragma once

#include "Graphics/Visual/Visual.h"
#include "Graphics/World/GRWorldDevice.h"

#include <cstdint>
#include <string>
#include <vector>

class CTexture;

// What CreateAreaAt makes an area of.
struct TAreaDesc
{
    uint32_t colour = 0xFFFF0000u; // ARGB
    float radius = 2500.0f;
    float currentRadius = 120.0f; // the ring's width, inwards from the rim
    TVec2 centre;
    std::string texture; // a picture of "DATA/GRAPHICS/DECALS/", empty for none
    uint8_t followGround = 1;
    uint32_t segments = 32;
};

// The indices of a ring of `segments` segments whose vertex 2i is a segment's inner point and
// 2i + 1 its outer one: two triangles joining each segment to the next, the last to the first.
void BuildRingIndices(uint32_t segments, std::vector<uint16_t>& out);

class CVI_Area final : public CVisual
{
public:
    static constexpr uint32_t kDefaultSegments = 32;
    // The most segments whose vertices 16-bit indices reach.
    static constexpr uint32_t kMaxSegments = 32767;
    static constexpr float kDepthBias = -0.001f;
    // Height above the centre of an area that does not follow the ground.
    static constexpr float kFloatHeight = 100.0f;

    // Type code 9, 32 segments, red, full radius 2,500 and ring width 120, following the ground.
    CVI_Area();
    // Lets go of its texture.
    ~CVI_Area() override;

    // Flag b off, identity matrix, the vertex and index counts of the segments and the indices; 0.
    int ResetGeometry();
    // Takes a segment count (held to 1..kMaxSegments) and resets the geometry.
    void SetSegments(uint32_t segments);
    // Two triangles a segment between its inner and outer points and the next segment's.
    void BuildIndices();
    // The inner and outer point of every segment, their picture coordinates and heights; built.
    void BuildVertices();
    // Lets go of the texture and takes the named picture of "DATA/GRAPHICS/DECALS/" (null or empty:
    // none); 0, or 1 when a name was given and no graphics manager is there to load it.
    int SetTexture(const char* name);
    // Centres the area on a map point at the ground's height there.
    void SetPosition2D(const TVec2& centre);
    // The full radius; the ring's width is lowered to it when larger.
    void SetRadius(float r);
    // The ring's width, at most the full radius (equal: a full disc).
    void SetCurrentRadius(float r);

    // Builds when moved or resized, then draws in the colour (alpha times the fade) when visible.
    void PrepareRender() override;
    // The box from 200 below the centre up to it, as wide as the area.
    void GetBounds(float out[6]) const override;
    // The record: marker, texture reference, colour, centre, radii, follow ground, segments, marker.
    void Save(IRecordStream& stream) override;
    // Reads the record; a damaged one sets the stream's error and leaves the geometry as it was.
    void Load(IRecordStream& stream) override;

    uint32_t Segments() const { return m_segments; }
    float CurrentRadius() const { return m_currentRadius; }
    bool Built() const { return m_built != 0; }
    CTexture* Texture() const { return m_texture; }
    const std::vector<TGroundVertex>& Vertices() const { return m_vertices; }
    const std::vector<uint16_t>& Indices() const { return m_indices; }

    uint32_t colour = 0xFFFF0000u;
    uint8_t followGround = 1;

private:
    uint32_t m_segments = kDefaultSegments;
    float m_currentRadius = 120.0f;
    std::vector<TGroundVertex> m_vertices;
    std::vector<uint16_t> m_indices;
    CKeptMesh m_mesh;
    uint8_t m_built = 0;
    CTexture* m_texture = nullptr;
};
