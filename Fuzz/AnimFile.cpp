// Fuzzes the .ANIM decoder for skeletons of a few sizes (the first byte picks the bone count)
// and reads keys, key rotations and root positions of what it accepts at frames inside and
// outside the tracks.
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
    // Bone 0 is the root, the others hang on it.
    TModelSkeleton skeleton;
    for (uint32_t b = 0; b < bones; ++b)
        skeleton.bones.push_back(TModelBone::Make("bone", static_cast<int32_t>(b), b == 0 ? -1 : 0, {}));
    anim.DeriveFromKeys(skeleton);
    float sum = 0.0f;
    for (uint32_t b = 0; b < bones; ++b)
        for (int frame : {-1, 0, static_cast<int>(anim.FrameCount()) - 1, 1 << 30})
            sum += anim.Key(b, frame).m[12] + anim.KeyRotation(b, frame).w + anim.RootPosition(b, frame).x;
    return sum == 12345.0f ? 1 : 0;
}
