// The camera view: the map camera over a plain checkered ground of 100 km with its developer
// overlay on. The arrow keys move the camera along the ground and the wheel zooms, as a camera
// controller would; the overlay's own keys (L, K, F, O, R) work as in the game, R putting the
// camera back where the view first placed it. The view lends the camera the map's rectangle, flat
// ground, its start and the keyboard while it runs and takes them back when it ends.
#pragma once

#include "Base/Maths.h"
#include "Modes/Mode.h"
#include "Platform/RenderDevice.h"

class CCamera;

namespace CameraView
{
// The map the camera is kept over.
inline constexpr TRectF kMap{0.0f, 0.0f, 100000.0f, 100000.0f};
// The start: south of the map's middle at 15 km, looking north (yaw -90 degrees) 40 degrees down.
inline constexpr TVec3 kStartPosition{50000.0f, 95000.0f, 15000.0f};
inline constexpr float kStartYaw = -1.5707964f;
inline constexpr float kStartPitch = -0.6981317f;
} // namespace CameraView

class CCameraView final : public CMode
{
public:
    CCameraView() = default;
    ~CCameraView() override;
    int Init() override;
    // Moves and zooms the camera by the arrow keys and the wheel.
    void Update() override;
    // The ground, then the camera's overlay (which reads the overlay's keys).
    void Render() override;
    void Exit() override;

private:
    void PlaceAtStart();
    void BuildGround();
    void DrawGround();
    // Gives back what the camera was lent and frees the ground.
    void Release();

    CCamera* m_camera = nullptr;
    Platform::CRenderVertexBuffer* m_ground = nullptr;
    uint32_t m_groundTriangles = 0;
};
