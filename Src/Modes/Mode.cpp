#include "Modes/Mode.h"

int32_t GetOtherSide(int32_t side)
{
    if (side == 0)
        return 1;
    return side == 1 ? 0 : -1;
}

TPointI DivideToInt(const TVec2& point, float divisor)
{
    const float scale = 1.0f / divisor;
    return {TruncToInt32(point.x * scale), TruncToInt32(point.y * scale)};
}

bool PointInRect(const TRectI& rect, const TPointI& point)
{
    // Widened so that a rectangle reaching past the 32-bit range does not wrap.
    const int64_t right = int64_t{rect.x} + rect.width;
    const int64_t bottom = int64_t{rect.y} + rect.height;
    return rect.x <= point.x && point.x < right && rect.y <= point.y && point.y < bottom;
}
