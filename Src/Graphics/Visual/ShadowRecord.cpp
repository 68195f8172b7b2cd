/*
 * Decides whether a shadow texture drawn earlier can be laid again, by estimating how far the
 * silhouette may have moved since. Keep copies the matrices, sizes and light a texture was drawn
 * from, and Shows measures a new source against those copies in world units, with half a texel as
 * the limit. Forget nulls the record's pointers, and the null target makes Shows refuse before it
 * reads the older copies.
 */
#include "Graphics/Visual/ShadowRecord.h"

#include "Graphics/Model/ModelInstance.h"
#include "Graphics/RenderTargetPool.h"

#include <algorithm>
#include <cmath>

namespace
{
// How far the 3x3 part of a matrix can move a point one unit from the origin, at most (the
// Frobenius norm of the difference).
float TurnDifference(const TMatrix4& a, const float b[9])
{
    float sum = 0.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            const float d = a.At(r, c) - b[r * 3 + c];
            sum += d * d;
        }
    return std::sqrt(sum);
}

float TurnDifference(const TMatrix4& a, const TMatrix4& b)
{
    float turn[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            turn[r * 3 + c] = b.At(r, c);
    return TurnDifference(a, turn);
}

float TranslationDifference(const TMatrix4& a, const TMatrix4& b)
{
    const float dx = a.At(3, 0) - b.At(3, 0), dy = a.At(3, 1) - b.At(3, 1), dz = a.At(3, 2) - b.At(3, 2);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The farthest a point of the model's box lies from its origin, in model units.
float ModelReach(const TModel3D& model)
{
    // The box is a corner and an extent, and the origin need not be its middle, so each axis takes
    // the farther side: a min x of -30 with an extent of 50 ends at 20, and 30 counts.
    const TVec3& lo = model.box.min;
    const TVec3 hi = Vec3Add(model.box.min, model.box.extent);
    const float x = std::max(std::fabs(lo.x), std::fabs(hi.x));
    const float y = std::max(std::fabs(lo.y), std::fabs(hi.y));
    const float z = std::max(std::fabs(lo.z), std::fabs(hi.z));
    return std::sqrt(x * x + y * y + z * z);
}
} // namespace

bool CShadowRecord::Shows(const TShadowSource& source) const
{
    if (!m_target || !source.instance || !source.drawMatrix || m_instance != source.instance ||
        m_target->owner != source.instance || !m_target->texture)
        return false;
    const TModelInstance& instance = *source.instance;
    const TModelInstanceState& state = *instance.current;
    // Equal bone counts let the loop below index both lists with one counter, and the model is
    // known not to be null before ModelReach reads its box.
    if (!state.model || state.model != m_model || instance.shadowSize != m_shadowSize ||
        instance.shadowTexSize != m_texSize || state.bones.size() != m_bones.size() || state.staticShown != m_shown)
        return false;
    // Half a texel of the texture, in world units: what the texture cannot tell apart.
    const float halfTexel = 0.5f * m_shadowSize / static_cast<float>(std::max(m_texSize, 1));
    // With a shadow size of 512 and 128 texels the limit is 2 units, so for a reach of 100 the
    // draw matrix may differ by about 0.02.
    const float reach = ModelReach(*state.model);
    // A turn of the light shifts the silhouette's points by up to the shadow's size times the turn.
    if (Vec3Length(Vec3Sub(source.light, m_light)) * m_shadowSize > halfTexel)
        return false;
    if (TurnDifference(*source.drawMatrix, m_turn) * reach > halfTexel ||
        std::fabs(source.scale - m_scale) * reach > halfTexel)
        return false;
    for (size_t b = 0; b < m_bones.size(); ++b)
    {
        const TMatrix4& now = state.bones[b].final;
        const float moved =
            TurnDifference(now, m_bones[b]) * reach + TranslationDifference(now, m_bones[b]) * instance.scale;
        if (moved * source.scale > halfTexel)
            return false;
    }
    return true;
}

void CShadowRecord::Keep(const TShadowSource& source, TRenderTargetItem* target, const TVec3& position,
                         const TVec3 groundCorners[4])
{
    // Emptied first, so that a null target or an incomplete source leaves no older texture to be
    // shown. The draw count is not reset by this.
    Forget();
    if (!target || !source.instance || !source.drawMatrix)
        return;
    ++m_draws;
    const TModelInstance& instance = *source.instance;
    const TModelInstanceState& state = *instance.current;
    m_target = target;
    m_instance = source.instance;
    m_model = state.model;
    for (int i = 0; i < 4; ++i)
        m_corners[i] = Vec3Sub(groundCorners[i], position);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_turn[r * 3 + c] = source.drawMatrix->At(r, c);
    m_scale = source.scale;
    m_light = source.light;
    m_shadowSize = instance.shadowSize;
    m_texSize = instance.shadowTexSize;
    // The matrices are copied by value, as Shows needs the pose at the time of drawing and not the
    // instance's present one.
    m_bones.clear();
    for (const TBoneEntry& bone : state.bones)
        m_bones.push_back(bone.final);
    m_shown = state.staticShown;
}

void CShadowRecord::Stamp(int32_t frame) const
{
    if (m_target)
        m_target->lastUseFrame = frame;
}

void CShadowRecord::Forget()
{
    m_target = nullptr;
    m_instance = nullptr;
    m_model = nullptr;
}

// A corner at 130 kept for a model at 100 is stored as 30, and comes back as 530 when the model
// stands at 500.
void CShadowRecord::CornersAt(const TVec3& position, TVec3 out[4]) const
{
    for (int i = 0; i < 4; ++i)
        out[i] = Vec3Add(m_corners[i], position);
}
