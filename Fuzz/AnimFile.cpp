// Fuzzes the .ANIM decoder for skeletons of a few sizes (the first byte picks the bone count)
// and reads keys of what it accepts at frames inside and outside the tracks.
#include "Graphics/Model/Model3D.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint32_t bones = data[0] % 8;
    TAnim anim;
    if (ParseAnimFile(data + 1, size - 1, bones, anim.data) != 0)
        return 0;
    float sum = 0.0f;
    for (uint32_t b = 0; b < bones; ++b)
        for (int frame : {-1, 0, static_cast<int>(anim.FrameCount()) - 1, 1 << 30})
            sum += anim.Key(b, frame).m[12];
    return sum == 12345.0f ? 1 : 0;
}
