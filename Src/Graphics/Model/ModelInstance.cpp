#include "Graphics/Model/ModelInstance.h"

#include <cstring>

uint64_t g_modelDynamicBufferBytes = 0;

int CPBone::Init(TModelHost* ownerHost, const TModelBone* skeletonBone)
{
    owner = ownerHost;
    bone = skeletonBone;
    return 0;
}

void CPBone::Apply(TModelHost*, TBoneEntry& entry, const TMatrix4& parent, const TMatrix4& local)
{
    entry.final = MultiplyMatrix(MultiplyMatrix(matrix, local), parent);
}

void TModelInstanceState::Init(TModel3D* m)
{
    model = m;
    skinned.assign(m->file.skinnedMeshes.size(), TSkinnedEntry{});
    staticShown.assign(m->file.staticMeshes.size(), 1);
    refs.assign(m->file.refMeshes.size(), TRefEntry{});
    bones.clear();
    bones.resize(m->file.skeleton.bones.size());
    request = TPoseRequest{};
}

TMatrix4 PoseLocalMatrix(const TPoseRequest& r, size_t bone)
{
    if (!r.cur || bone >= r.cur->data.tracks.size())
        return kIdentityMatrix;
    const bool prev = r.prev && bone < r.prev->data.tracks.size();
    TMatrix4 out;
    switch (prev ? r.mode : (r.mode == 1 || r.mode == 2 || r.mode == 5 ? 1 : 0))
    {
    case 1:
        LerpTransform(out, r.curFrac, r.cur->Key(bone, r.curFrame), r.cur->Key(bone, r.curNext));
        return out;
    case 2:
        LerpTransform3(out, r.cur->Key(bone, r.curFrame), r.curFrac, 1.0f - r.weight, r.cur->Key(bone, r.curNext),
                       r.prev->Key(bone, r.prevFrame));
        return out;
    case 3:
        LerpTransform3(out, r.prev->Key(bone, r.prevFrame), r.prevFrac, r.weight, r.prev->Key(bone, r.prevNext),
                       r.cur->Key(bone, r.curFrame));
        return out;
    case 4:
        LerpTransform(out, r.weight, r.prev->Key(bone, r.prevFrame), r.cur->Key(bone, r.curFrame));
        return out;
    case 5:
        LerpTransform4(out, r.prev->Key(bone, r.prevFrame), r.prev->Key(bone, r.prevNext), r.prevFrac, r.curFrac,
                       r.weight, r.cur->Key(bone, r.curFrame), r.cur->Key(bone, r.curNext));
        return out;
    default:
        return r.cur->Key(bone, r.curFrame);
    }
}

void BuildPose(TModelInstanceState& state, const TPoseRequest& request, TModelHost* owner)
{
    state.request = request;
    const TModelSkeleton& sk = state.model->file.skeleton;
    struct TItem
    {
        int32_t bone, parent;
    };
    std::vector<TItem> stack;
    for (auto r = sk.roots.rbegin(); r != sk.roots.rend(); ++r)
        stack.push_back({static_cast<int32_t>(*r), -1});
    size_t visits = 0;
    while (!stack.empty() && visits++ < sk.bones.size())
    {
        const TItem item = stack.back();
        stack.pop_back();
        TBoneEntry& entry = state.bones[item.bone];
        const TMatrix4 local = PoseLocalMatrix(request, static_cast<size_t>(item.bone));
        const TMatrix4& parent = item.parent < 0 ? kIdentityMatrix : state.bones[item.parent].final;
        if (entry.override && entry.override->active)
            entry.override->Apply(owner, entry, parent, local);
        else
            MultiplyMatrix(local, parent, entry.final);
        const std::vector<int32_t>& children = sk.bones[item.bone].children;
        for (auto c = children.rbegin(); c != children.rend(); ++c)
            if (*c >= 0)
                stack.push_back({*c, item.bone});
    }
    for (TRefEntry& ref : state.refs)
        ref.current = 0;
}

namespace
{
// Position, normal and (when asked) tangent of a skinned vertex in model space, unscaled.
inline void SkinVertex(const TSkinnedVertex& v, const std::vector<TBoneEntry>& bones, TVec3& p, TVec3& n, TVec3* t)
{
    p = n = TVec3{};
    if (t)
        *t = TVec3{};
    for (uint32_t s = 0; s < v.influenceCount; ++s)
    {
        const TSkinInfluence& in = v.slots[s];
        const TMatrix4& m = bones[in.bone].final;
        const float w = in.weight;
        const TVec3 sp = TransformPoint(in.pos, m);
        const TVec3 sn = TransformNormal(in.normal, m);
        p = {p.x + w * sp.x, p.y + w * sp.y, p.z + w * sp.z};
        n = {n.x + w * sn.x, n.y + w * sn.y, n.z + w * sn.z};
        if (t)
        {
            const TVec3 st = TransformNormal(in.tangent, m);
            *t = {t->x + w * st.x, t->y + w * st.y, t->z + w * st.z};
        }
    }
}

inline void PutShort(float* out, const TVec3& p, const TVec3& n, float scale, const TSkinnedVertex& v)
{
    out[0] = p.x * scale;
    out[1] = p.y * scale;
    out[2] = p.z * scale;
    out[3] = n.x;
    out[4] = n.y;
    out[5] = n.z;
    out[6] = v.u;
    out[7] = v.v;
}
} // namespace

const std::vector<float>& SkinMesh(TModelInstanceState& state, size_t meshIndex, float scale, uint32_t frameNumber)
{
    TModel3D& model = *state.model;
    TSkinnedMeshBuffers& mesh = model.skinned[meshIndex];
    const TSkinnedMeshData& data = model.file.skinnedMeshes[meshIndex];
    TSkinnedEntry& entry = state.skinned[meshIndex];
    const size_t count = data.vertices.size();
    if (frameNumber != mesh.lastFrame)
    {
        mesh.nextFree = 0;
        mesh.lastFrame = frameNumber;
    }
    if (mesh.nextFree == mesh.pool.size())
    {
        mesh.pool.emplace_back();
        g_modelDynamicBufferBytes += uint64_t{mesh.stride} * count;
    }
    std::vector<float>& out = mesh.pool[mesh.nextFree];
    entry.buffer = static_cast<int32_t>(mesh.nextFree++);
    entry.lastFrame = frameNumber;
    entry.positions.resize(count);
    const size_t floats = mesh.stride / 4;
    out.resize(count * floats);
    TVec3 p, n, t;
    if (model.file.LongVertices())
    {
        for (size_t i = 0; i < count; ++i)
        {
            const TSkinnedVertex& v = data.vertices[i];
            SkinVertex(v, state.bones, p, n, &t);
            p = {p.x * scale, p.y * scale, p.z * scale};
            entry.positions[i] = p;
            float* o = &out[i * floats];
            const float vals[11] = {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, t.z, v.u, v.v};
            std::memcpy(o, vals, sizeof vals);
        }
        return out;
    }
    const TPoseRequest& r = state.request;
    std::vector<float>* cached = nullptr;
    if (r.mode == 0 && r.cur && r.cur->model == &model && static_cast<size_t>(r.cur->listIndex) < mesh.caches.size())
    {
        auto& frames = mesh.caches[r.cur->listIndex].frames;
        const int f = r.curFrame < 0 ? 0 : r.curFrame;
        if (static_cast<size_t>(f) < frames.size())
            cached = &frames[f];
    }
    if (cached && cached->empty())
    {
        cached->resize(count * 6);
        for (size_t i = 0; i < count; ++i)
        {
            SkinVertex(data.vertices[i], state.bones, p, n, nullptr);
            const float vals[6] = {p.x, p.y, p.z, n.x, n.y, n.z};
            std::memcpy(&(*cached)[i * 6], vals, sizeof vals);
        }
    }
    for (size_t i = 0; i < count; ++i)
    {
        if (cached)
        {
            const float* c = &(*cached)[i * 6];
            p = {c[0], c[1], c[2]};
            n = {c[3], c[4], c[5]};
        }
        else
            SkinVertex(data.vertices[i], state.bones, p, n, nullptr);
        PutShort(&out[i * 8], p, n, scale, data.vertices[i]);
        entry.positions[i] = {p.x * scale, p.y * scale, p.z * scale};
    }
    return out;
}

void UpdateInstance(TModelInstanceState& state, const TPoseRequest& request, float scale, uint32_t frameNumber,
                    TModelHost* owner)
{
    BuildPose(state, request, owner);
    for (size_t m = 0; m < state.skinned.size(); ++m)
        if (state.skinned[m].draw)
            SkinMesh(state, m, scale, frameNumber);
}

TMatrix4 GetMeshMatrix(const TModelInstanceState& state, float scale, int32_t bone, const TMatrix4& world)
{
    if (bone < 0 || static_cast<size_t>(bone) >= state.bones.size())
        return world;
    TMatrix4 m = state.bones[bone].final;
    m.At(3, 0) *= scale;
    m.At(3, 1) *= scale;
    m.At(3, 2) *= scale;
    return MultiplyMatrix(m, world);
}

const std::vector<TVec3>& RefMeshWorldPositions(TModelInstanceState& state, float scale, size_t mesh,
                                                const TMatrix4& world)
{
    TRefEntry& entry = state.refs[mesh];
    if (!entry.current)
    {
        const TRefMeshData& data = state.model->file.refMeshes[mesh];
        const TMatrix4 m = GetMeshMatrix(state, scale, data.bone, world);
        entry.world.resize(data.positions.size());
        for (size_t i = 0; i < data.positions.size(); ++i)
            entry.world[i] = TransformPoint(data.positions[i], m);
        entry.current = 1;
    }
    return entry.world;
}

TMatrix4 BoneMatrixForEffect(const TModelInstanceState& state, float scale, float factor, size_t bone)
{
    TMatrix4 m = state.bones[bone].final;
    const float s = scale * factor;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m.At(r, c) *= s;
    return m;
}

TMatrix4 InverseBoneTransform(const TMatrix4& in, float factor)
{
    TMatrix4 out = InverseRigidMatrix(in);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            out.At(r, c) /= factor;
    return out;
}

TModelBox ComputePosedBounds(TModel3D& model, const TAnim& anim)
{
    TModelInstanceState state;
    state.Init(&model);
    TPoseRequest request;
    request.cur = &anim;
    BuildPose(state, request);
    TBoxBuilder box;
    for (const TStaticMeshData& mesh : model.file.staticMeshes)
    {
        const TMatrix4 m = GetMeshMatrix(state, 1.0f, mesh.bone, kIdentityMatrix);
        for (const TStaticVertex& v : mesh.vertices)
            box.Add(TransformPoint(v.pos, m));
    }
    TVec3 p, n;
    for (const TSkinnedMeshData& mesh : model.file.skinnedMeshes)
        for (const TSkinnedVertex& v : mesh.vertices)
        {
            SkinVertex(v, state.bones, p, n, nullptr);
            box.Add(p);
        }
    return box.Box();
}
