// The selection marker (`CVI_SelectionMarker`): a disc pulsing under the selected unit, drawn
// with "SelectTroop.dds" in the colour of the unit's formation. Every frame it follows its
// target through the marker-target lookup, sizes itself by the unit's strength, the pulse of the
// game's tick and the camera's size factor, and lays its 32 segments on the ground. Without a
// target it hides; with a target that is gone it draws nothing. Its ring is copied into device
// buffers of its own, made once and refilled in place. Main thread only.
#pragma once

#include "Graphics/Visual/MarkerTargets.h"
#include "Graphics/Visual/Visual.h"
#include "Graphics/World/GRWorldDevice.h"

#include <cstdint>
#include <vector>

class CTexture;

class CVI_SelectionMarker final : public CVisual
{
public:
    static constexpr uint32_t kSegments = 32;
    static constexpr uint32_t kVertexCount = 2 * kSegments;
    static constexpr uint32_t kIndexCount = 6 * kSegments;
    static constexpr uint32_t kDefaultColour = 0x401C801Cu;
    static constexpr float kDepthBias = -0.0001f;
    static constexpr const char* kTextureName = "SelectTroop.dds";

    CVI_SelectionMarker();
    // Lets go of its texture.
    ~CVI_SelectionMarker() override;

    using CVisual::Init;
    // Type code 6, radius 100, no target (hidden), the default colour, flag b off, identity
    // matrix, no texture; 0.
    int Init();
    // Lets go of the texture and takes "SelectTroop.dds" of "DATA/GRAPHICS/DECALS/"; 0, or 1
    // without a graphics manager to load it.
    int LoadTexture();
    // Stands under a unit by its node id (shown), or under none (-1: hidden at the next draw).
    void SetTarget(int32_t nodeId);
    // Scale = the factor itself.
    void SetScale(float factor) override;
    // Follows the target and lays the ring; false when the target is gone.
    bool BuildRing();
    // Hides without a target; else colours, builds and draws while the target is there.
    void PrepareRender() override;

    // A unit's size before the pulse: by strength for a battalion (100 at none, 325 at full), 325
    // for any other kind.
    static float BaseRadius(const TMarkerTarget& unit);
    // The colour under a unit: its formation's colour for divisions, regiments and battalions
    // (the parent's for a battalion that has one), else `fallback`; alpha times `opacity`.
    static uint32_t ColourFor(const TMarkerTarget& unit, int32_t nodeId, uint32_t fallback, float opacity);

    int32_t Target() const { return m_target; }
    uint32_t ShownColour() const { return m_shownColour; }
    CTexture* Texture() const { return m_texture; }
    const std::vector<TGroundVertex>& Vertices() const { return m_vertices; }
    const std::vector<uint16_t>& Indices() const { return m_indices; }

    uint32_t colour = kDefaultColour;

private:
    // Lays the ring about a unit found by the lookup.
    void BuildRingAt(const TMarkerTarget& unit);

    int32_t m_target = -1;
    uint32_t m_shownColour = kDefaultColour;
    std::vector<TGroundVertex> m_vertices;
    std::vector<uint16_t> m_indices;
    CKeptMesh m_mesh;
    CTexture* m_texture = nullptr;
};
