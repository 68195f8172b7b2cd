// Fuzzes the zone area's saved-game record, without a graphics manager: whatever the bytes,
// Load either refuses them (the stream failed, the area's shape as it was) or takes a sound
// area (finite centre, radius and ring width within it, a segment count 16-bit indices reach)
// that saves and reads back to the same fields.
#include "Base/ByteBuffer.h"
#include "Base/RecordStream.h"
#include "Graphics/Visual/VI_Area.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
bool SameShape(const CVI_Area& a, const CVI_Area& b)
{
    return a.colour == b.colour && a.position.x == b.position.x && a.position.y == b.position.y &&
           a.radius == b.radius && a.CurrentRadius() == b.CurrentRadius() && a.followGround == b.followGround &&
           a.Segments() == b.Segments();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CVI_Area untouched;
    CVI_Area area;
    CByteBuffer bytes = CByteBuffer::View(data, static_cast<int32_t>(size));
    CBufferRecordStream stream(bytes, true);
    area.Load(stream);
    if (stream.Failed())
    {
        if (!SameShape(area, untouched) || area.Texture() != nullptr)
            std::abort();
        return 0;
    }
    const bool sound = std::isfinite(area.position.x) && std::isfinite(area.position.y) && std::isfinite(area.radius) &&
                       area.radius >= 0.0f && area.CurrentRadius() >= 0.0f && area.CurrentRadius() <= area.radius &&
                       area.Segments() >= 1 && area.Segments() <= CVI_Area::kMaxSegments &&
                       area.Indices().size() == size_t{area.Segments()} * 6;
    if (!sound)
        std::abort();
    area.BuildVertices();
    for (uint16_t index : area.Indices())
        if (index >= area.Vertices().size())
            std::abort();

    CByteBuffer saved;
    CBufferRecordStream out(saved, false);
    area.Save(out);
    CVI_Area again;
    CBufferRecordStream in(saved, true);
    again.Load(in);
    if (in.Failed() || !SameShape(area, again))
        std::abort();
    return 0;
}
