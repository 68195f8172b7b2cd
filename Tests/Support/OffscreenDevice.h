// The program's device on an off-screen window of the caller's own, for the suites and benchmarks
// that draw: windowed, without vertical sync, at the window's size.
#pragma once

#include "Graphics/Device3D.h"

#include <memory>

namespace GraphicsTest
{
// A windowed device of width x height on `window`, without vertical sync; null when it fails.
inline std::unique_ptr<CDevice3D> OpenTestDevice(void* window, int width, int height)
{
    TDevice3DSettings settings;
    settings.width = width;
    settings.height = height;
    settings.verticalSync = false;
    auto device = std::make_unique<CDevice3D>(settings);
    if (device->Init(window) != 0 || device->ApplyWindowed() != 0)
        return nullptr;
    return device;
}
} // namespace GraphicsTest
