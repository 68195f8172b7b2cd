// A drawing device on a small window of its own for the render layer's tests: opened in SetUp,
// closed in TearDown (device, adapter, then window).
#pragma once

#include "Platform/RenderDevice.h"
#include "Platform/RenderWindow.h"

#include <memory>
#include <string>

namespace TestSupport
{
// Opens the window, its adapter and a device with the parameters; false with the reason.
inline bool OpenRenderTestDevice(const Platform::TPresentParams& params, void*& window,
                                 std::unique_ptr<Platform::CRenderAdapter>& adapter,
                                 std::unique_ptr<Platform::CRenderDevice>& device, std::string& error)
{
    window = Platform::CreateRenderTestWindow(params.width, params.height, &error);
    if (!window)
        return false;
    adapter = Platform::CRenderAdapter::Create(window, &error);
    if (!adapter)
        return false;
    if (adapter->CreateDevice(params, device) != Platform::ERenderResult::Ok)
    {
        error = "the device cannot be created";
        return false;
    }
    return true;
}

inline void CloseRenderTestDevice(void*& window, std::unique_ptr<Platform::CRenderAdapter>& adapter,
                                  std::unique_ptr<Platform::CRenderDevice>& device)
{
    device.reset();
    adapter.reset();
    if (window)
        Platform::DestroyRenderTestWindow(window);
    window = nullptr;
}
} // namespace TestSupport
