#include "Game/WorldFrontier.h"

#include "DevTools/DebugDrawMgr.h"
#include "Game/DominationGrid.h"

#include <utility>

CWorldFrontier::~CWorldFrontier()
{
    // The program's manager may have gone first; a manager made since holds no object of ours.
    if (m_debug == g_pDebugDrawMgr)
        Forget(true);
}

void CWorldFrontier::Forget(bool deleteObject)
{
    if (deleteObject && m_object != 0 && m_debug)
        m_debug->DeleteLineObject(m_object);
    m_object = 0;
    m_debug = nullptr;
}

void CWorldFrontier::Update(const CDominationGrid& grid, const TVec2& origin, bool viewOn, CDebugDrawMgr* debug)
{
    if (!debug)
        return;
    // The object of another manager is that manager's, which may be gone.
    if (debug != m_debug)
        Forget(false);
    if (!viewOn)
    {
        if (m_object != 0)
            debug->ShowLineObject(m_object, false);
        return;
    }
    if (m_object == 0 || grid.changed)
    {
        std::vector<TVec3> points;
        std::vector<uint32_t> pairs;
        BuildLines(grid, origin, m_masks, points, pairs);
        // A changed frontier goes into the object it has, whose buffer is refilled in place.
        if (m_object == 0 || !debug->ReplaceLineObject(m_object, points, pairs, kColour))
        {
            m_debug = debug;
            m_object = debug->CreateLineObject(std::move(points), std::move(pairs), kColour);
        }
        ++m_builds;
    }
    debug->ShowLineObject(m_object, true);
}

void CWorldFrontier::BuildLines(const CDominationGrid& grid, const TVec2& origin, TFrontierMasks& masks,
                                std::vector<TVec3>& points, std::vector<uint32_t>& pairs)
{
    ComputeFrontierMasks(grid, masks);
    ForEachFrontierSegment(masks, false,
                           [&](int32_t column, int32_t row, const TFrontierSegment& segment)
                           {
                               const TFrontierCellBox<float> box = FrontierWorldBox(column, row, origin.x, origin.y);
                               pairs.push_back(static_cast<uint32_t>(points.size()));
                               points.push_back({box.X(segment.from), box.Y(segment.from), kHeight});
                               pairs.push_back(static_cast<uint32_t>(points.size()));
                               points.push_back({box.X(segment.to), box.Y(segment.to), kHeight});
                           });
}
