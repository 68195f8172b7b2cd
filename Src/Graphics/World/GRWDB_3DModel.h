// The 3D-model draw block (`CGRWDB_3DModel`): every opaque copy of one static model in a pass,
// drawn through the model's packed static batches so that up to a batch's copies-per-draw
// copies go in one indexed draw. Each copy gives one 92-byte record per matrix slot (its scaled
// draw matrix for the batch's unattached meshes, its bone-part matrix for each attached mesh)
// with its tint, alpha and the light in the record's own frame. Copies are grouped by their
// colour variant slot, each group drawn with its slot's picture. Models with skinned or
// long-vertex meshes have no batches and draw one by one through the default block instead.
#pragma once

#include "Graphics/Shader.h"
#include "Graphics/World/GRWDrawBlock.h"

#include <cstdint>
#include <vector>

class CVI_Obj3D;
struct TModel3D;

// Whether a model draws through a 3D-model block: it has static batches and neither skinned nor
// long-vertex meshes.
bool DrawsInBatches(const TModel3D& model);

// The light direction (world space) in a record's frame: turned by the transpose of the
// matrix's rotation part, normalised and negated (the shader wants the way to the light).
void LightInRecordFrame(const TMatrix4& matrix, const TVec3& light, float out[3]);

class CGRWDB_3DModel final : public CGRWDrawBlock
{
public:
    // Keys the block on a model and sizes its records for the model's largest draw.
    void Bind(TModel3D* drawn);
    // The batches of every entry's instance, group by group; then the drawn visuals' bones.
    void Draw(CGRWorldDevice& device) override;

    TModel3D* model = nullptr;
    std::vector<TShaderInstance> records;

private:
    // Appends the records of one copy of a batch.
    void AppendCopy(const CVI_Obj3D& visual, size_t batch, const TVec3& light);

    // The colour variants of the entries being drawn, kept so that a frame allocates none.
    std::vector<int32_t> m_variants;
};
