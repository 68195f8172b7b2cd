// The program's device object on a small window of its own for the graphics tests: windowed,
// without vertical sync; closed in TearDown (device, then window).
#pragma once

#include "GraphicsFixture.h"

#include <memory>
#include <string>

namespace TestSupport
{
// Opens the window and a CDevice3D of that size on it; false with the reason.
inline bool OpenTestDevice3D(int width, int height, void*& window, std::unique_ptr<CDevice3D>& device,
                             std::string& error)
{
    window = Platform::CreateRenderTestWindow(width, height, &error);
    if (!window)
        return false;
    device = GraphicsTest::OpenTestDevice(window, width, height);
    if (!device)
    {
        error = "the device cannot be created";
        return false;
    }
    return true;
}

inline void CloseTestDevice3D(void*& window, std::unique_ptr<CDevice3D>& device)
{
    device.reset();
    if (window)
        Platform::DestroyRenderTestWindow(window);
    window = nullptr;
}
} // namespace TestSupport
