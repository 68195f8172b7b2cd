/*
 * Turns formation places in metres into marker squares centred in a widget, using one scale for
 * both axes so the formation keeps its shape.
 */
#include "Interface/DeployGraphLayout.h"

#include <algorithm>
#include <cmath>

std::vector<TScreenRect> LayoutDeployGraph(const TItfDeployGraph& graph, const TPointI& size, int32_t marker)
{
    std::vector<TScreenRect> markers;
    const int32_t count = std::min(graph.count, kDeployGraphMaxSlots);
    if (count <= 0 || size.x < marker || size.y < marker)
        return markers;
    // On screen: right is the formation's +y, down is its -x (the front at the top).
    float minRight = 0.0f, maxRight = 0.0f, minDown = 0.0f, maxDown = 0.0f;
    // The extents start at 0, so the origin counts even when the slots all lie to one side of it.
    for (int32_t i = 0; i < count; ++i)
    {
        minRight = std::min(minRight, graph.slots[i].y);
        maxRight = std::max(maxRight, graph.slots[i].y);
        minDown = std::min(minDown, -graph.slots[i].x);
        maxDown = std::max(maxDown, -graph.slots[i].x);
    }
    const float roomX = static_cast<float>(size.x - marker);
    const float roomY = static_cast<float>(size.y - marker);
    const float spanX = maxRight - minRight;
    const float spanY = maxDown - minDown;
    // With all slots at the origin the scale stays 0 and the markers land in the centre.
    float scale = 0.0f;
    if (spanX > 0.0f && spanY > 0.0f)
        scale = std::min(roomX / spanX, roomY / spanY);
    else if (spanX > 0.0f)
        scale = roomX / spanX;
    else if (spanY > 0.0f)
        scale = roomY / spanY;
    // Centre the scaled places in the room.
    const float left = (roomX - spanX * scale) * 0.5f;
    const float top = (roomY - spanY * scale) * 0.5f;
    // For a 100 by 100 size, marker 10 and slots (0, 0) and (-2, 3), the scale is min(90 / 3, 90 /
    // 2) = 30 and the markers stand at (0, 15) and (90, 75).
    for (int32_t i = 0; i < count; ++i)
    {
        const float x = left + (graph.slots[i].y - minRight) * scale;
        const float y = top + (-graph.slots[i].x - minDown) * scale;
        markers.push_back({TruncToInt32(std::round(x)), TruncToInt32(std::round(y)), marker, marker});
    }
    return markers;
}
