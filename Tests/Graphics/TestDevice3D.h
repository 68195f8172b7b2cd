// The program's device object on a small window of its own for the graphics tests: windowed,
// without vertical sync; closed in TearDown (device, then window).
#pragma once

#include "Graphics/Device3D.h"
#include "Platform/RenderWindow.h"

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
    TDevice3DSettings settings;
    settings.width = width;
    settings.height = height;
    settings.verticalSync = false;
    device = std::make_unique<CDevice3D>(settings);
    if (device->Init(window) != 0 || device->ApplyWindowed() != 0)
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
