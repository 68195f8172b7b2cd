// The 3D traces layer (`CGWA_Traces3D`, add-on 4) of the graphic world: the fixed place in the
// pass order (after the solid world and the forest, before the alpha-blended visuals, the bars
// and the weather) where the debug-draw manager's world drawings, 3D lines and world triangles of
// this frame are drawn, then its persistent debug-draw objects with the depth test off. It keeps
// nothing between frames and never listens to the visibility grid; the manager's queue is
// emptied by the frame after the scene, not here.
#pragma once

#include "Base/Maths.h"
#include "DevTools/DebugObjects.h"
#include "Graphics/World/GRWorldAddOn.h"

#include <cstdint>
#include <vector>

class CGRWorldDevice;

// The debug-draw objects' device over the world's: a buffer keeps the built segments or
// triangles in the world device's own buffers (or, on a device that keeps none, a copy drawn as
// the world's 3D lines or triangles).
class CSDOWorldDevice final : public CSDODevice
{
public:
    explicit CSDOWorldDevice(CGRWorldDevice& device) : m_device(device) {}
    void FillBuffer(std::unique_ptr<CSDOBuffer>& slot, const TVec3* points, const uint32_t* colours,
                    uint32_t primitives, bool triangles) override;
    void DrawBuffer(CSDOBuffer& buffer) override;

private:
    CGRWorldDevice& m_device;
};

class CGWA_Traces3D final : public CGRWorldAddOn
{
public:
    // Joins the traces pass.
    int Init() override;
    // The manager's 3D lines, then its world triangles, then its shown objects; nothing when
    // there is no manager.
    void Draw(int32_t pass) override;

private:
    // The frame's points and colours as the device takes them (kept to save allocations).
    std::vector<TVec3> m_points;
    std::vector<uint32_t> m_colours;
};
