// Model instances: the per-visual state of a shared model (bone matrices with their overrides,
// per-mesh shown and skinning state, reference mesh world positions), the pose builder (six
// blend modes, root motion) and processor skinning into pooled per-draw vertex arrays. An
// instance owns its bone overrides; the model owns the pools and the blended poses its instances
// share. Posing allocates nothing once a model's shared poses are sized; results are the same
// bits as the plain blends and matrix products of Base/Maths.h.
#pragma once

#include "Graphics/Model/BoneOverride.h"
#include "Graphics/Model/Model3D.h"

#include <memory>
#include <vector>

class CVisual;
class TAnimCtrl;

struct TBoneEntry
{
    TMatrix4 final = kIdentityMatrix;
    std::unique_ptr<CPBone> override;
};

struct TSkinnedEntry
{
    uint8_t draw = 1;
    int32_t buffer = -1;          // pool slot used last
    std::vector<TVec3> positions; // skinned and scaled, from the last skinning
    uint32_t lastFrame = 0;
};

struct TRefEntry
{
    std::vector<TVec3> world;
    uint8_t current = 0;
};

// A bone in the order the pose visits it, with its parent (-1 for a root).
struct TPoseStep
{
    int32_t bone, parent;
};

// One instance's state for one model.
struct TModelInstanceState
{
    TModel3D* model = nullptr;
    std::vector<TSkinnedEntry> skinned;
    std::vector<uint8_t> staticShown;
    std::vector<TRefEntry> refs;
    std::vector<TBoneEntry> bones;
    std::vector<TPoseStep> poseOrder; // roots in list order, each followed by its children depth first
    TPoseRequest request;             // the last pose built

    // Sizes the entries for a model; bones start at the identity.
    void Init(TModel3D* m);
};

// The instance a 3D-model visual owns: one state per model it may show.
struct TModelInstance
{
    TModelInstanceState main, lowDetail, simple;
    TModelInstanceState* current = &main;
    float effectScale = 1.0f;
    float scale = 1.0f;
    int32_t variantSlot = 0;
    float shadowSize = 200.0f;
    int32_t shadowTexSize = 0;

    TModelInstance() = default;
    TModelInstance(const TModelInstance&) = delete;
    TModelInstance& operator=(const TModelInstance&) = delete;
};

// The slice of a 3D-model visual the model code uses: its current model and instance, its place
// on the map and the node id of its entity, and the visual itself (for the effects an animation
// starts on it). The object visual fills it.
struct TModelHost
{
    CVisual* visual = nullptr;
    TModel3D* model = nullptr;
    TModelInstance* instance = nullptr;
    TVec3 position;
    float heading = 0.0f; // radians, 0 facing +x
    uint32_t nodeId = 0;
};

// Bytes of every skinned vertex array ever added to a pool (statistics).
extern uint64_t g_modelDynamicBufferBytes;

// The local matrix of a bone for a request (identity without a current animation).
TMatrix4 PoseLocalMatrix(const TPoseRequest& request, size_t bone);
// Rebuilds every bone's final matrix from the request, with active overrides; marks the
// reference mesh positions stale.
void BuildPose(TModelInstanceState& state, const TPoseRequest& request, TModelHost* owner = nullptr);
// Skins a skinned mesh for one draw in frame `frameNumber` into the mesh's next pooled array
// (8 floats a vertex for short data: position, normal, u, v; 11 for long: with tangent).
const std::vector<float>& SkinMesh(TModelInstanceState& state, size_t mesh, float scale, uint32_t frameNumber);
// Builds the pose, then skins each skinned mesh whose draw byte is set.
void UpdateInstance(TModelInstanceState& state, const TPoseRequest& request, float scale, uint32_t frameNumber,
                    TModelHost* owner = nullptr);
// For a mesh fixed to a bone, the bone's final matrix with its translation scaled, times world;
// else the world matrix.
TMatrix4 GetMeshMatrix(const TModelInstanceState& state, float scale, int32_t bone, const TMatrix4& world);
// World positions of a reference mesh, recomputed when stale.
const std::vector<TVec3>& RefMeshWorldPositions(TModelInstanceState& state, float scale, size_t mesh,
                                                const TMatrix4& world);
// Uniform scale (instance scale x factor) times the bone's final matrix.
TMatrix4 BoneMatrixForEffect(const TModelInstanceState& state, float scale, float factor, size_t bone);
// Inverse of a bone transform: transposed 3x3 over factor, translation -(t . row i) / factor.
TMatrix4 InverseBoneTransform(const TMatrix4& m, float factor);
// The box of all meshes posed at frame 0 of an animation.
TModelBox ComputePosedBounds(TModel3D& model, const TAnim& anim);
