// A bone override (`CPBone`): an extra rotation that code puts on one bone of one model instance,
// applied while the pose is built (final = override x local x parent). Created by a skeleton
// controller, owned by the instance's bone entry, which deletes it with the instance.
#pragma once

#include "Base/Maths.h"

#include <cstdint>

struct TModelBone;
struct TModelHost;
struct TBoneEntry;

class CPBone
{
public:
    CPBone() = default;
    virtual ~CPBone() = default;
    CPBone(const CPBone&) = delete;
    CPBone& operator=(const CPBone&) = delete;

    // Binds the override to its owner and skeleton bone; 0.
    virtual int Init(TModelHost* owner, const TModelBone* bone);
    // Sets the bone entry's final matrix from the override, the local and the parent matrices.
    virtual void Apply(TModelHost* owner, TBoneEntry& entry, const TMatrix4& parent, const TMatrix4& local);

    const TModelBone* bone = nullptr;
    TModelHost* owner = nullptr;
    TMatrix4 matrix = kIdentityMatrix;
    uint8_t active = 0;
};
