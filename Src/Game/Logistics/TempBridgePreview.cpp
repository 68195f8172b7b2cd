/*
 * Walks a line over the attribute grid in fixed steps until a cell, the bounds or a limit ends it,
 * and reports the last point tested, the verdict and the points for models.
 */
#include "Game/Logistics/TempBridgePreview.h"

#include "Game/CellFlagGrid.h"

#include <cmath>

namespace
{
bool OutOfBounds(const TRectF& bounds, const TVec2& point)
{
    return point.x < bounds.x || point.y < bounds.y || point.x >= bounds.x + bounds.w || point.y >= bounds.y + bounds.h;
}
} // namespace

bool PreviewTemporaryBridge(const TCellFlagGrid& cells, const TRectF& bounds, const TVec2& start,
                            const TVec2& direction, float minLength, float maxLength, TVec2& end,
                            std::vector<TVec2>* models)
{
    end = start;
    if (models)
        models->clear();
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (!(length > kMathEpsilon) || !std::isfinite(length) || !std::isfinite(start.x) || !std::isfinite(start.y))
        return false;
    const TVec2 unit{direction.x / length, direction.y / length};
    TVec2 point = start;
    float walked = 0.0f, modelSpan = 0.0f;
    int32_t steps = 0, shown = 0;
    for (;;)
    {
        end = point;
        modelSpan += kBridgePreviewStep;
        // The first sample already counts a step, so the first model falls on the 16th sample, 75
        // units out, and the next at 155.
        if (modelSpan >= kBridgeModelSpacing)
        {
            modelSpan -= kBridgeModelSpacing;
            ++shown;
            if (models)
                models->push_back(point);
        }
        const uint8_t byte = cells.GetByteAt(point.x, point.y);
        point = {point.x + unit.x * kBridgePreviewStep, point.y + unit.y * kBridgePreviewStep};
        // From here walked is one step ahead of end: with the far bank at 100 units, end stops at
        // 100 and walked is 105. The limit was tested a round earlier, at 100, so a bank exactly
        // at maxLength still passes.
        walked += kBridgePreviewStep;
        ++steps;
        if (byte & kFlagRiverTrans)
            return false;
        if (OutOfBounds(bounds, point))
        {
            if (models)
                models->clear();
            return false;
        }
        if (steps > 1 && !(byte & kFlagNoTrans))
        {
            return walked >= minLength;
        }
        // A limit that is not a number refuses at once rather than walking without end.
        if (!(walked <= maxLength) || shown >= kBridgePreviewModels)
            return false;
    }
}
