// Fuzzes the camera's saved-game record: whatever the bytes, Load either refuses them and keeps
// the camera, or takes them and every later move keeps the camera finite.
#include "Base/ByteBuffer.h"
#include "Base/RecordStream.h"
#include "Graphics/Camera.h"

#include <cmath>
#include <cstdint>

namespace
{
bool Finite(const TVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSetup::TCamera setup;
    setup.zoomLimited = 1;
    setup.positionLimited = 1;
    setup.pitchLimited = 1;
    setup.zoomRange[0] = 5000.0f;
    setup.zoomRange[1] = 50000.0f;
    setup.pitchRange[0] = -0.2f;
    setup.pitchRange[1] = -1.4f;
    TCameraHooks hooks;
    hooks.mapRect = [](TRectF& rect)
    {
        rect = {0.0f, 0.0f, 100000.0f, 100000.0f};
        return true;
    };
    CCamera camera;
    camera.Init(setup, hooks);
    CByteBuffer bytes = CByteBuffer::View(data, static_cast<int32_t>(size));
    CBufferRecordStream stream(bytes, true);
    if (camera.Load(stream) == 0)
    {
        camera.Zoom(1000.0f);
        camera.Orbit(0.3f, 0.2f, {50000.0f, 50000.0f, 0.0f});
        camera.LookAtPoint(20000.0f, 30000.0f, 0.0f);
        camera.MoveForward(500.0f);
        camera.Yaw(0.5f);
    }
    if (!Finite(camera.Position()) || !Finite(camera.Forward()) || !std::isfinite(camera.ZoomScale()))
        __builtin_trap();
    return 0;
}
