// The program's device on an off-screen window of the benchmark's own, for the benchmarks that
// draw: windowed, without vertical sync, at the window's size.
#pragma once

#include "Graphics/Device3D.h"

#include <memory>

// The device ready to draw on `window`; null when it does not start.
inline std::unique_ptr<CDevice3D> OpenBenchDevice(void* window, int width, int height)
{
    TDevice3DSettings settings;
    settings.width = width;
    settings.height = height;
    settings.verticalSync = false;
    auto device = std::make_unique<CDevice3D>(settings);
    if (device->Init(window) || device->ApplyWindowed())
        return nullptr;
    return device;
}
