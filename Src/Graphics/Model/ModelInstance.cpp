#include "Graphics/Model/ModelInstance.h"

#include "Base/MathsLanes.h"

#include <algorithm>
#include <cmath>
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
    const TModelSkeleton& sk = m->file.skeleton;
    bones.clear();
    bones.resize(sk.bones.size());
    request = TPoseRequest{};
    // The walk from the roots, made once: each bone at most once (a damaged hierarchy that
    // reaches a bone twice is cut off after as many steps as there are bones).
    poseOrder.clear();
    std::vector<TPoseStep> stack;
    for (auto r = sk.roots.rbegin(); r != sk.roots.rend(); ++r)
        if (*r < sk.bones.size())
            stack.push_back({static_cast<int32_t>(*r), -1});
    while (!stack.empty() && poseOrder.size() < sk.bones.size())
    {
        const TPoseStep step = stack.back();
        stack.pop_back();
        poseOrder.push_back(step);
        const std::vector<int32_t>& children = sk.bones[step.bone].children;
        for (auto c = children.rbegin(); c != children.rend(); ++c)
            if (*c >= 0 && static_cast<size_t>(*c) < sk.bones.size() && *c != step.bone)
                stack.push_back({*c, step.bone});
    }
}

namespace
{
// The blends of LerpTransform, LerpTransform3 and LerpTransform4 with every key's rotation
// taken from the animation's quaternions instead of being worked out again from the key: the
// same operations in the same order, so the same results.
struct TKeyRef
{
    const TAnim* anim;
    size_t bone;
    int frame;
    const float* Row() const { return &anim->Key(bone, frame).m[12]; }
    TQuat Rotation() const { return anim->KeyRotation(bone, frame); }
};

inline void LerpRow(const float* a, const float* b, float t, float* out)
{
    for (int c = 0; c < 4; ++c)
        out[c] = a[c] * (1.0f - t) + b[c] * t;
}

inline void ComposeLocal(const TQuat& rotation, const float* row, TMatrix4& out)
{
    for (int c = 0; c < 4; ++c)
        out.m[12 + c] = row[c];
    SetMatrixRotationFromQuaternion(rotation, out);
}

// LerpTransform(out, t, a, b).
void BlendTwo(TMatrix4& out, float t, const TKeyRef& a, const TKeyRef& b)
{
    float row[4];
    LerpRow(a.Row(), b.Row(), t, row);
    ComposeLocal(SlerpQuaternion(a.Rotation(), b.Rotation(), t), row, out);
}

// LerpTransform3(out, a, t1, t2, b, c).
void BlendThree(TMatrix4& out, const TKeyRef& a, float t1, float t2, const TKeyRef& b, const TKeyRef& c)
{
    float ab[4], row[4];
    LerpRow(a.Row(), b.Row(), t1, ab);
    LerpRow(ab, c.Row(), t2, row);
    const TQuat qab = SlerpQuaternion(a.Rotation(), b.Rotation(), t1);
    ComposeLocal(SlerpQuaternion(qab, c.Rotation(), t2), row, out);
}

// LerpTransform4(out, a, b, t1, t2, t3, c, d).
void BlendFour(TMatrix4& out, const TKeyRef& a, const TKeyRef& b, float t1, float t2, float t3, const TKeyRef& c,
               const TKeyRef& d)
{
    float ab[4], cd[4], row[4];
    LerpRow(a.Row(), b.Row(), t1, ab);
    LerpRow(c.Row(), d.Row(), t2, cd);
    LerpRow(ab, cd, t3, row);
    const TQuat qab = SlerpQuaternion(a.Rotation(), b.Rotation(), t1);
    const TQuat qcd = SlerpQuaternion(c.Rotation(), d.Rotation(), t2);
    ComposeLocal(SlerpQuaternion(qab, qcd, t3), row, out);
}

// Adds to the root bone's local matrix the travel of the loops played, blended between the sides
// as their keys are (modes 2 to 5).
void AddRootTravel(const TPoseRequest& r, int mode, TMatrix4& local)
{
    const bool blended = mode >= 2 && mode <= 5;
    const float w = blended ? r.weight : 1.0f;
    const TVec3& c = r.curRootOffset;
    const TVec3& p = r.prevRootOffset;
    local.m[12] += blended ? p.x * (1.0f - w) + c.x * w : c.x;
    local.m[13] += blended ? p.y * (1.0f - w) + c.y * w : c.y;
    local.m[14] += blended ? p.z * (1.0f - w) + c.z * w : c.z;
}

// The local matrix of a bone: a reference to the key itself for one key without root motion,
// else built in `scratch`.
const TMatrix4& PoseLocal(const TPoseRequest& r, size_t bone, TMatrix4& scratch)
{
    if (!r.cur || bone >= r.cur->data.tracks.size())
    {
        scratch = kIdentityMatrix;
        return scratch;
    }
    const bool prev = r.prev && bone < r.prev->data.tracks.size();
    const int mode = prev ? r.mode : (r.mode == 1 || r.mode == 2 || r.mode == 5 ? 1 : 0);
    const TKeyRef cf{r.cur, bone, r.curFrame}, cn{r.cur, bone, r.curNext};
    const TKeyRef pf{r.prev, bone, r.prevFrame}, pn{r.prev, bone, r.prevNext};
    switch (mode)
    {
    case 1:
        BlendTwo(scratch, r.curFrac, cf, cn);
        break;
    case 2:
        BlendThree(scratch, cf, r.curFrac, 1.0f - r.weight, cn, pf);
        break;
    case 3:
        BlendThree(scratch, pf, r.prevFrac, r.weight, pn, cf);
        break;
    case 4:
        BlendTwo(scratch, r.weight, pf, cf);
        break;
    case 5:
        BlendFour(scratch, pf, pn, r.prevFrac, r.curFrac, r.weight, cf, cn);
        break;
    default:
        if (static_cast<int>(bone) != r.rootBone)
            return r.cur->Key(bone, r.curFrame);
        scratch = r.cur->Key(bone, r.curFrame);
        break;
    }
    if (static_cast<int>(bone) == r.rootBone)
        AddRootTravel(r, mode, scratch);
    return scratch;
}

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(const TVec3& a, const TVec3& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// Whether two requests give the same local matrices (floats compared as bits). The weight first:
// instances blending the same animations mostly differ in it alone.
bool SameRequest(const TPoseRequest& a, const TPoseRequest& b)
{
    return SameBits(a.weight, b.weight) && a.cur == b.cur && a.curFrame == b.curFrame && a.curNext == b.curNext &&
           a.curInterp == b.curInterp && SameBits(a.curFrac, b.curFrac) && a.prev == b.prev &&
           a.prevFrame == b.prevFrame && a.prevNext == b.prevNext && a.prevInterp == b.prevInterp &&
           SameBits(a.prevFrac, b.prevFrac) && a.mode == b.mode && a.rootBone == b.rootBone &&
           SameBits(a.curRootOffset, b.curRootOffset) && SameBits(a.prevRootOffset, b.prevRootOffset);
}

// Whether a request interpolates or blends keys (one key needs no work worth sharing).
bool Blends(const TPoseRequest& r)
{
    return r.cur && r.mode >= 1 && r.mode <= 5;
}

// Whether a bone of a request takes the weighted blend from the previous animation's key to the
// current one's (as PoseLocal chooses it).
bool BlendsByWeight(const TPoseRequest& r, size_t bone)
{
    return r.mode == 4 && r.cur && bone < r.cur->data.tracks.size() && r.prev && bone < r.prev->data.tracks.size();
}

// The keys and arcs of a weighted blend, four bones to a group: the model's shared entry for the
// same keys, else laid out into the next shared entry (the oldest is given up). Lanes of bones
// that do not blend by weight, and those past the last bone, hold the identity on a straight arc.
const TSharedArcs& SharedArcs(TModel3D& model, const TPoseRequest& r, size_t bones)
{
    for (const TSharedArcs& shared : model.sharedArcs)
        if (shared.bones == bones && shared.from == r.prev && shared.fromFrame == r.prevFrame && shared.to == r.cur &&
            shared.toFrame == r.curFrame)
            return shared;
    TSharedArcs& shared = model.sharedArcs[model.nextSharedArcs];
    model.nextSharedArcs = (model.nextSharedArcs + 1) % kSharedPoses;
    shared.from = r.prev;
    shared.fromFrame = r.prevFrame;
    shared.to = r.cur;
    shared.toFrame = r.curFrame;
    shared.bones = bones;
    shared.groups.assign((bones + 3) / 4, TArcLanes{});
    for (size_t b = 0; b < shared.groups.size() * 4; ++b)
    {
        TArcLanes& lanes = shared.groups[b / 4];
        const size_t i = b % 4;
        const bool weighted = b < bones && BlendsByWeight(r, b);
        TQuat from, to;
        TSlerpArc arc;
        if (weighted)
        {
            from = r.prev->KeyRotation(b, r.prevFrame);
            to = r.cur->KeyRotation(b, r.curFrame);
            arc = SlerpArcOf(from, to);
            std::memcpy(lanes.fromRow[i], &r.prev->Key(b, r.prevFrame).m[12], sizeof lanes.fromRow[i]);
            std::memcpy(lanes.toRow[i], &r.cur->Key(b, r.curFrame).m[12], sizeof lanes.toRow[i]);
        }
        lanes.weighted[i] = weighted ? 1 : 0;
        lanes.fromX[i] = from.x;
        lanes.fromY[i] = from.y;
        lanes.fromZ[i] = from.z;
        lanes.fromW[i] = from.w;
        // Turning the current key by the arc's sign is exact: the blend weighs it by the same
        // magnitude either way.
        lanes.toX[i] = to.x * arc.sign;
        lanes.toY[i] = to.y * arc.sign;
        lanes.toZ[i] = to.z * arc.sign;
        lanes.toW[i] = to.w * arc.sign;
        lanes.theta[i] = arc.linear ? 0.0f : arc.theta;
        lanes.sine[i] = arc.linear ? 1.0f : arc.sine;
        lanes.curved[i] = arc.linear ? 0u : ~0u;
    }
    return shared;
}

// The local matrices of a weighted blend (mode 4), as PoseLocal builds them bone by bone, four
// bones at a time: the slerp weights along each arc (SlerpWeights), the weighted and normalised
// rotations (WeightedUnitQuaternion), their matrices (SetMatrixRotationFromQuaternion) and the
// lerped translation rows, with the scalar routines' operations in their order in every lane.
void BlendLocalsByWeight(const TPoseRequest& r, const TSharedArcs& arcs, std::vector<TMatrix4>& locals)
{
    const float t = r.weight;
    const __m128 to = _mm_set1_ps(t), from = _mm_set1_ps(1.0f - t);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f);
    for (size_t g = 0; g < arcs.groups.size(); ++g)
    {
        const TArcLanes& lanes = arcs.groups[g];
        const __m128 theta = _mm_load_ps(lanes.theta), sine = _mm_load_ps(lanes.sine);
        const __m128 curved = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(lanes.curved)));
        const __m128 sineFrom = SlerpSine4(_mm_mul_ps(from, theta));
        const __m128 sineTo = SlerpSine4(_mm_mul_ps(to, theta));
        const __m128 wa = SelectLanes(curved, _mm_div_ps(sineFrom, sine), from);
        const __m128 wb = SelectLanes(curved, _mm_div_ps(sineTo, sine), to);
        __m128 qx = _mm_add_ps(_mm_mul_ps(_mm_load_ps(lanes.fromX), wa), _mm_mul_ps(_mm_load_ps(lanes.toX), wb));
        __m128 qy = _mm_add_ps(_mm_mul_ps(_mm_load_ps(lanes.fromY), wa), _mm_mul_ps(_mm_load_ps(lanes.toY), wb));
        __m128 qz = _mm_add_ps(_mm_mul_ps(_mm_load_ps(lanes.fromZ), wa), _mm_mul_ps(_mm_load_ps(lanes.toZ), wb));
        __m128 qw = _mm_add_ps(_mm_mul_ps(_mm_load_ps(lanes.fromW), wa), _mm_mul_ps(_mm_load_ps(lanes.toW), wb));
        const __m128 length = _mm_sqrt_ps(_mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(qx, qx), _mm_mul_ps(qy, qy)), _mm_mul_ps(qz, qz)), _mm_mul_ps(qw, qw)));
        // A zero length leaves the sum as it is: dividing by 1 changes no bit.
        const __m128 divisor = SelectLanes(_mm_cmpgt_ps(length, zero), length, one);
        qx = _mm_div_ps(qx, divisor);
        qy = _mm_div_ps(qy, divisor);
        qz = _mm_div_ps(qz, divisor);
        qw = _mm_div_ps(qw, divisor);
        const __m128 xx = _mm_mul_ps(qx, qx), yy = _mm_mul_ps(qy, qy), zz = _mm_mul_ps(qz, qz);
        const __m128 xy = _mm_mul_ps(qx, qy), xz = _mm_mul_ps(qx, qz), yz = _mm_mul_ps(qy, qz);
        const __m128 wx = _mm_mul_ps(qw, qx), wy = _mm_mul_ps(qw, qy), wz = _mm_mul_ps(qw, qz);
        // Each row's three entries, lane by lane, turned into one row per bone.
        __m128 r0 = _mm_sub_ps(one, _mm_mul_ps(two, _mm_add_ps(yy, zz)));
        __m128 r1 = _mm_mul_ps(two, _mm_add_ps(xy, wz));
        __m128 r2 = _mm_mul_ps(two, _mm_sub_ps(xz, wy));
        __m128 r3 = zero;
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        __m128 s0 = _mm_mul_ps(two, _mm_sub_ps(xy, wz));
        __m128 s1 = _mm_sub_ps(one, _mm_mul_ps(two, _mm_add_ps(xx, zz)));
        __m128 s2 = _mm_mul_ps(two, _mm_add_ps(yz, wx));
        __m128 s3 = zero;
        _MM_TRANSPOSE4_PS(s0, s1, s2, s3);
        __m128 u0 = _mm_mul_ps(two, _mm_add_ps(xz, wy));
        __m128 u1 = _mm_mul_ps(two, _mm_sub_ps(yz, wx));
        __m128 u2 = _mm_sub_ps(one, _mm_mul_ps(two, _mm_add_ps(xx, yy)));
        __m128 u3 = zero;
        _MM_TRANSPOSE4_PS(u0, u1, u2, u3);
        const __m128 rows[3][4] = {{r0, r1, r2, r3}, {s0, s1, s2, s3}, {u0, u1, u2, u3}};
        const size_t first = g * 4;
        const size_t count = std::min<size_t>(4, locals.size() - first);
        for (size_t i = 0; i < count; ++i)
        {
            const size_t b = first + i;
            TMatrix4& local = locals[b];
            if (!lanes.weighted[i])
            {
                const TMatrix4& built = PoseLocal(r, b, local);
                if (&built != &local)
                    local = built;
                continue;
            }
            _mm_storeu_ps(&local.m[0], rows[0][i]);
            _mm_storeu_ps(&local.m[4], rows[1][i]);
            _mm_storeu_ps(&local.m[8], rows[2][i]);
            _mm_storeu_ps(&local.m[12], _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(lanes.fromRow[i]), from),
                                                   _mm_mul_ps(_mm_loadu_ps(lanes.toRow[i]), to)));
            if (static_cast<int>(b) == r.rootBone)
                AddRootTravel(r, 4, local);
        }
    }
}

// The local matrices of a blending request: those of the model's shared pose for the same
// request, else built into the next shared entry (the oldest is given up). A weighted blend
// takes its keys' arcs from the model's shared arcs: instances blending the same keys by
// different weights differ only in the fraction along them.
const std::vector<TMatrix4>& SharedLocals(TModel3D& model, const TPoseRequest& r, size_t bones)
{
    for (const TSharedPose& pose : model.sharedPoses)
        if (pose.locals.size() == bones && SameRequest(pose.request, r))
            return pose.locals;
    const TSharedArcs* arcs = r.mode == 4 && r.prev ? &SharedArcs(model, r, bones) : nullptr;
    TSharedPose& pose = model.sharedPoses[model.nextSharedPose];
    model.nextSharedPose = (model.nextSharedPose + 1) % kSharedPoses;
    pose.request = r;
    pose.locals.resize(bones);
    if (arcs)
    {
        BlendLocalsByWeight(r, *arcs, pose.locals);
        return pose.locals;
    }
    for (size_t b = 0; b < bones; ++b)
    {
        const TMatrix4& local = PoseLocal(r, b, pose.locals[b]);
        if (&local != &pose.locals[b])
            pose.locals[b] = local;
    }
    return pose.locals;
}
} // namespace

TMatrix4 PoseLocalMatrix(const TPoseRequest& r, size_t bone)
{
    TMatrix4 scratch;
    return PoseLocal(r, bone, scratch);
}

void BuildPose(TModelInstanceState& state, const TPoseRequest& request, TModelHost* owner)
{
    state.request = request;
    const std::vector<TMatrix4>* shared =
        Blends(request) ? &SharedLocals(*state.model, request, state.bones.size()) : nullptr;
    TMatrix4 scratch;
    for (const TPoseStep& step : state.poseOrder)
    {
        TBoneEntry& entry = state.bones[step.bone];
        const TMatrix4& local =
            shared ? (*shared)[step.bone] : PoseLocal(request, static_cast<size_t>(step.bone), scratch);
        const TMatrix4& parent = step.parent < 0 ? kIdentityMatrix : state.bones[step.parent].final;
        if (entry.override && entry.override->active)
            entry.override->Apply(owner, entry, parent, local);
        else
            MultiplyMatrix(local, parent, entry.final);
    }
    for (TRefEntry& ref : state.refs)
        ref.current = 0;
}

namespace
{
// Position, normal and (with kTangent) tangent of a skinned vertex in model space, unscaled: per
// influence the slot's point through the bone's matrix (translation included) and its normal and
// tangent through the 3x3 part, each weighted and summed. Always inlined: a call per vertex costs
// as much as the sums.
template <bool kTangent>
[[gnu::always_inline]] inline void SkinVertex(const TSkinnedVertex& v, const TBoneEntry* bones, TVec3& p, TVec3& n,
                                              TVec3& t)
{
    float px = 0.0f, py = 0.0f, pz = 0.0f, nx = 0.0f, ny = 0.0f, nz = 0.0f, tx = 0.0f, ty = 0.0f, tz = 0.0f;
    for (uint32_t s = 0; s < v.influenceCount; ++s)
    {
        const TSkinInfluence& in = v.slots[s];
        const float* m = bones[in.bone].final.m;
        const float w = in.weight;
        px += w * (in.pos.x * m[0] + in.pos.y * m[4] + in.pos.z * m[8] + m[12]);
        py += w * (in.pos.x * m[1] + in.pos.y * m[5] + in.pos.z * m[9] + m[13]);
        pz += w * (in.pos.x * m[2] + in.pos.y * m[6] + in.pos.z * m[10] + m[14]);
        nx += w * (in.normal.x * m[0] + in.normal.y * m[4] + in.normal.z * m[8]);
        ny += w * (in.normal.x * m[1] + in.normal.y * m[5] + in.normal.z * m[9]);
        nz += w * (in.normal.x * m[2] + in.normal.y * m[6] + in.normal.z * m[10]);
        if constexpr (kTangent)
        {
            tx += w * (in.tangent.x * m[0] + in.tangent.y * m[4] + in.tangent.z * m[8]);
            ty += w * (in.tangent.x * m[1] + in.tangent.y * m[5] + in.tangent.z * m[9]);
            tz += w * (in.tangent.x * m[2] + in.tangent.y * m[6] + in.tangent.z * m[10]);
        }
    }
    p = {px, py, pz};
    n = {nx, ny, nz};
    t = {tx, ty, tz};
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
            SkinVertex<true>(v, state.bones.data(), p, n, t);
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
            SkinVertex<false>(data.vertices[i], state.bones.data(), p, n, t);
            const float vals[6] = {p.x, p.y, p.z, n.x, n.y, n.z};
            std::memcpy(&(*cached)[i * 6], vals, sizeof vals);
        }
    }
    // Plain pointers and a local scale: the compiler cannot tell that the stores leave them alone.
    float* o = out.data();
    TVec3* positions = entry.positions.data();
    const TSkinnedVertex* vertices = data.vertices.data();
    const TBoneEntry* bones = state.bones.data();
    const float* c = cached ? cached->data() : nullptr;
    const float s = scale;
    for (size_t i = 0; i < count; ++i)
    {
        if (c)
        {
            p = {c[i * 6], c[i * 6 + 1], c[i * 6 + 2]};
            n = {c[i * 6 + 3], c[i * 6 + 4], c[i * 6 + 5]};
        }
        else
            SkinVertex<false>(vertices[i], bones, p, n, t);
        PutShort(o + i * 8, p, n, s, vertices[i]);
        positions[i] = {p.x * s, p.y * s, p.z * s};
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
    TVec3 p, n, t;
    for (const TSkinnedMeshData& mesh : model.file.skinnedMeshes)
        for (const TSkinnedVertex& v : mesh.vertices)
        {
            SkinVertex<false>(v, state.bones.data(), p, n, t);
            box.Add(p);
        }
    return box.Box();
}
