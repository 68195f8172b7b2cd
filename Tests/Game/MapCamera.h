// The camera of the game tests that make a graphic world: it sees the default map's 400 km
// square, so the world's Init finds the map it bounds itself by.
#pragma once

#include "Base/Setup.h"
#include "Graphics/Camera.h"

#include <utility>

namespace TestSupport
{
inline void InitMapCamera(CCamera& camera, const CSetup& setup)
{
    TCameraHooks hooks;
    hooks.mapRect = [](TRectF& rect)
    {
        rect = {0.0f, 0.0f, 400000.0f, 400000.0f};
        return true;
    };
    camera.Init(setup.camera, std::move(hooks));
}
} // namespace TestSupport
