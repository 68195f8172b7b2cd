// The camera of the game tests that make a graphic world: it sees a square map (by default the
// default map's 400 km), so the world's Init finds the map it bounds itself by.
#pragma once

#include "Base/Setup.h"
#include "Graphics/Camera.h"

#include <utility>

namespace TestSupport
{
inline void InitMapCamera(CCamera& camera, const CSetup& setup, float side = 400000.0f)
{
    TCameraHooks hooks;
    hooks.mapRect = [side](TRectF& rect)
    {
        rect = {0.0f, 0.0f, side, side};
        return true;
    };
    camera.Init(setup.camera, std::move(hooks));
}
} // namespace TestSupport
