// Fuzzes the 3D-model visual's saved-game record, without a model: whatever the bytes, Load
// either refuses them (the stream failed, the visual as it was) or takes a finite position and
// a positive scale, and a reader with or without an animation controller reads the same bytes.
#include "Base/ByteBuffer.h"
#include "Base/RecordStream.h"
#include "Graphics/Model/AnimCtrl.h"
#include "Graphics/Visual/VI_Obj3D.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int32_t consumed[2] = {0, 0};
    for (int withController = 0; withController < 2; ++withController)
    {
        CVI_Obj3D visual;
        if (withController)
            visual.animCtrl = std::make_unique<TAnimCtrl>();
        CByteBuffer bytes = CByteBuffer::View(data, static_cast<int32_t>(size));
        CBufferRecordStream stream(bytes, true);
        visual.Load(stream);
        if (stream.Failed() != (visual.loadFailed != 0))
            std::abort();
        if (visual.loadFailed)
        {
            if (visual.position.x != 0.0f || visual.scale != 1.0f)
                std::abort();
            continue;
        }
        if (!std::isfinite(visual.position.x) || !std::isfinite(visual.drawMatrix.At(3, 2)) || !(visual.scale > 0.0f))
            std::abort();
        consumed[withController] = bytes.ReadPosition();
    }
    if (consumed[0] != consumed[1])
        std::abort();
    return 0;
}
