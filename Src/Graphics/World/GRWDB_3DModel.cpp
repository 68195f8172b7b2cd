/*
 * Turns the queued copies of one model into batched draws. Bind picks the model first; Draw then
 * goes through batches, colour variants and entries in that nesting, so that a draw holds one
 * batch and one variant. AppendCopy adds one copy at a time to the shared `records`, which go to
 * the device when the batch's limit is reached or the variant's entries run out. Entries must hold
 * CVI_Obj3D visuals, as they are cast without a check.
 */
#include "Graphics/World/GRWDB_3DModel.h"

#include "Graphics/Model/Model3D.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/GRWorld.h"

#include <algorithm>
#include <cmath>

namespace
{
int32_t VariantSlotOf(const CVI_Obj3D& visual)
{
    return visual.instance ? visual.instance->variantSlot : 0;
}
} // namespace

bool DrawsInBatches(const TModel3D& model)
{
    return !model.batches.empty() && model.skinned.empty() && !model.hasLongVertices;
}

void LightInRecordFrame(const TMatrix4& matrix, const TVec3& light, float out[3])
{
    // Row vectors: a world direction reaches the record's frame through the transpose of the
    // rotation part, so each component is the dot product with one of the three axis rows.
    TVec3 local;
    local.x = light.x * matrix.At(0, 0) + light.y * matrix.At(0, 1) + light.z * matrix.At(0, 2);
    local.y = light.x * matrix.At(1, 0) + light.y * matrix.At(1, 1) + light.z * matrix.At(1, 2);
    local.z = light.x * matrix.At(2, 0) + light.y * matrix.At(2, 1) + light.z * matrix.At(2, 2);
    // Normalising takes out a uniform scale: at scale 3 without rotation, a light of (0, 0, -1)
    // becomes (0, 0, -3), then (0, 0, -1), and goes out as (0, 0, 1). A direction of zero length
    // goes out as (0, 0, 1) too.
    const TVec3 n = Vec3NormalizedOr(local, {0.0f, 0.0f, -1.0f}, 1e-12f);
    out[0] = -n.x;
    out[1] = -n.y;
    out[2] = -n.z;
}

// The largest draw is slots per copy times copies per draw, so 5 slots and 8 copies reserve 40
// records. Reserving up front keeps Draw from reallocating while it fills them; a null model
// reserves nothing.
void CGRWDB_3DModel::Bind(TModel3D* drawn)
{
    model = drawn;
    size_t largest = 0;
    if (model)
        for (const TStaticBatch& batch : model->batches)
            largest = std::max(largest, size_t{batch.slotsPerCopy} * batch.copiesPerDraw);
    records.reserve(largest);
}

// The record order is fixed: one shared record for all unattached meshes, if there are any, then
// one for each attached mesh in batch order. A model must be bound.
void CGRWDB_3DModel::AppendCopy(const CVI_Obj3D& visual, size_t batchIndex, const TVec3& light)
{
    const TStaticBatch& batch = model->batches[batchIndex];
    TShaderInstance record;
    record.factorColour[0] = visual.tintOn ? visual.tint[0] : 1.0f;
    record.factorColour[1] = visual.tintOn ? visual.tint[1] : 1.0f;
    record.factorColour[2] = visual.tintOn ? visual.tint[2] : 1.0f;
    record.factorColour[3] = visual.alpha * (visual.fade.fading ? visual.fade.value : 1.0f);
    auto append = [&](const TMatrix4& matrix)
    {
        std::copy(matrix.m, matrix.m + 16, record.world);
        LightInRecordFrame(matrix, light, record.lightDirection);
        records.push_back(record);
    };
    if (!batch.unattached.empty())
        append(visual.drawMatrix);
    const TModelInstanceState* state = visual.instance ? visual.instance->current : nullptr;
    const float instanceScale = visual.instance ? visual.instance->scale : 1.0f;
    for (int mesh : batch.attached)
    {
        const int32_t bone = model->file.staticMeshes[static_cast<size_t>(mesh)].bone;
        // Bone numbers belong to the bound model, so a state of another model is not used; that
        // copy, like one without an instance, takes the plain draw matrix.
        append(state && state->model == model ? GetMeshMatrix(*state, instanceScale, bone, visual.drawMatrix)
                                              : visual.drawMatrix);
    }
}

void CGRWDB_3DModel::Draw(CGRWorldDevice& device)
{
    if (model)
    {
        const CGRWorld* world = g_pGRWorld;
        const TGRWLight defaults;
        const float lightColour[4] = {defaults.diffuse[0], defaults.diffuse[1], defaults.diffuse[2], 1.0f};
        const float ambientColour[4] = {defaults.ambient[0], defaults.ambient[1], defaults.ambient[2], 1.0f};
        device.BeginModelBatches(*model, world ? world->lightColour : lightColour,
                                 world ? world->ambientColour : ambientColour);
        const TVec3 light = world ? world->lightDirection : TVec3{0.0f, 0.0f, -1.0f};
        // The colour variants in the order they first appear: one run of groups per variant.
        m_variants.clear();
        for (const TGRWEntry& entry : entries)
        {
            const int32_t slot = VariantSlotOf(*static_cast<const CVI_Obj3D*>(entry.visual));
            if (std::find(m_variants.begin(), m_variants.end(), slot) == m_variants.end())
                m_variants.push_back(slot);
        }
        for (size_t b = 0; b < model->batches.size(); ++b)
        {
            const TStaticBatch& batch = model->batches[b];
            // With no copies per draw, the counter below would never match the limit.
            if (batch.slotsPerCopy == 0 || batch.copiesPerDraw == 0)
                continue;
            for (int32_t variant : m_variants)
            {
                uint32_t copies = 0;
                records.clear();
                auto flush = [&]
                {
                    if (copies > 0)
                        device.DrawModelBatch(*model, b, variant, records.data(), static_cast<uint32_t>(records.size()),
                                              copies);
                    records.clear();
                    copies = 0;
                };
                for (const TGRWEntry& entry : entries)
                {
                    const auto& visual = *static_cast<const CVI_Obj3D*>(entry.visual);
                    if (VariantSlotOf(visual) != variant)
                        continue;
                    AppendCopy(visual, b, light);
                    if (++copies == batch.copiesPerDraw)
                        flush();
                }
                // Draws the remainder: 100 copies at 40 per draw go as 40, 40 and 20. After an
                // exact multiple `copies` is 0 and nothing more is drawn.
                flush();
            }
        }
        if (!model->file.skeleton.bones.empty())
            for (const TGRWEntry& entry : entries)
                static_cast<CVI_Obj3D*>(entry.visual)->UpdateSkinning();
    }
    // Done without a model as well, so that entries do not carry over into the next use of the
    // block.
    entries.clear();
    queued = 0;
}
