// The domination frontier in the 3D world: yellow lines 400 units up along the border between
// the cells the Axis holds and the others, in the grid's 2500-unit cells, kept as one line object
// of the debug-draw manager so that they stay on the screen between two domination updates. The
// world rebuilds them after the grid changed (or when first shown) while the frontier view is on
// and hides them while it is off. The object is deleted with this holder; main thread only.
#pragma once

#include "Base/Maths.h"
#include "Game/FrontierShapes.h"

#include <cstdint>
#include <vector>

class CDebugDrawMgr;
class CDominationGrid;

class CWorldFrontier
{
public:
    static constexpr float kHeight = 400.0f;
    static constexpr uint32_t kColour = 0xFFFFFF00u;

    CWorldFrontier() = default;
    // Deletes the line object.
    ~CWorldFrontier();
    CWorldFrontier(const CWorldFrontier&) = delete;
    CWorldFrontier& operator=(const CWorldFrontier&) = delete;

    // After the world's domination step: while `viewOn`, lays the lines out again when the grid
    // reports a change or none were laid yet, and shows them; otherwise hides them. `origin` is
    // the grid's first corner (the terrain map's); nothing without a debug-draw manager.
    void Update(const CDominationGrid& grid, const TVec2& origin, bool viewOn, CDebugDrawMgr* debug);
    // Lays the grid's frontier out as line pairs: two points a segment, at the frontier height.
    static void BuildLines(const CDominationGrid& grid, const TVec2& origin, TFrontierMasks& masks,
                           std::vector<TVec3>& points, std::vector<uint32_t>& pairs);

    // The line object's id in the debug-draw manager; 0 while none is kept.
    int32_t LineObject() const { return m_object; }
    // How many times the lines were laid out.
    uint32_t Builds() const { return m_builds; }

private:
    // Lets go of the line object, deleting it from its manager when asked.
    void Forget(bool deleteObject);

    CDebugDrawMgr* m_debug = nullptr;
    int32_t m_object = 0;
    uint32_t m_builds = 0;
    TFrontierMasks m_masks;
};
