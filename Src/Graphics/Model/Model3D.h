// A loaded model (`TModel3D`) and its animations (`TAnim`): the file's records plus everything
// built from them on the processor for drawing: per-mesh vertex and index arrays in the layout
// of the device's buffers, texture bindings as paths the device resolves later, bounds, the
// packed and replicated static batches, per-animation vertex caches, the pools of skinned
// vertex arrays and the blended poses its instances share. Also the pose request an animation
// controller fills. Models are shared and reference counted by CModelMgr; a model owns its
// animations. A model whose file is damaged keeps no meshes and records why in `loadError`.
#pragma once

#include "Graphics/Model/ModelFile.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kModelFolder = "DATA/GRAPHICS/3DMODELS/";
inline constexpr int kColourVariantSlots = 10;
inline constexpr uint32_t kBatchMatrixSlots = 40;
inline constexpr uint32_t kBatchVertexLimit = 65536;
inline constexpr size_t kPackedVertexBytes = 20;

// A texture a mesh draws with, as the device will resolve it: a data path and its loader kind.
struct TModelTextureRef
{
    enum : uint8_t
    {
        kNone = 0,
        kImageFile = 1, // BMP and other pictures
        kDdsFile = 2,
        kNeutral = 3 // the graphics manager's own neutral texture named by `path`
    };
    std::string path;
    uint8_t loader = kNone;
    bool Bound() const { return loader != kNone; }
};

struct TModelBox
{
    TVec3 min, extent;
};

// Grows a box over points; a box of no points is the zero box at the origin.
struct TBoxBuilder
{
    TVec3 lo, hi;
    bool any = false;
    void Add(const TVec3& p);
    TModelBox Box() const;
};

// Processor side of a static mesh's buffers and textures.
struct TStaticMeshBuffers
{
    int index = 0;
    TModelBox box;
    std::string colourName;                                   // the colour texture name as the mesh gave it
    std::array<TModelTextureRef, kColourVariantSlots> colour; // slot 0 default, 1-9 variants
    TModelTextureRef specular, bump;
    uint32_t stride = 32;           // 32 (position, normal, u, v) or 44 (with tangent) bytes
    std::vector<float> vertexData;  // vertex buffer contents, stride / 4 floats per vertex
    std::vector<TVec3> normalLines; // pairs of line ends, built on demand
    uint8_t showNormals = 0;
};

// Skinned positions and normals of one animation, kept per frame once computed (6 floats a vertex).
struct TVertexCache
{
    std::vector<std::vector<float>> frames; // empty until that frame is skinned
};

// Processor side of a skinned mesh: textures, per-animation caches and the pool of per-draw arrays.
struct TSkinnedMeshBuffers
{
    int index = 0;
    std::string colourName;
    std::array<TModelTextureRef, kColourVariantSlots> colour;
    TModelTextureRef specular, bump;
    uint32_t stride = 32;
    std::vector<TVertexCache> caches;     // by the animation's position in the model's list
    std::vector<std::vector<float>> pool; // one array per draw of this mesh in the busiest frame
    uint32_t nextFree = 0;
    uint32_t lastFrame = 0xFFFFFFFFu;
    uint64_t cacheBytes = 0; // declared size of the caches (statistics)
};

// A group of static meshes drawn together, replicated so that several copies draw in one call.
struct TStaticBatch
{
    std::vector<int> unattached; // meshes without a bone: one matrix slot together
    std::vector<int> attached;   // meshes fixed to a bone: one matrix slot each
    TModelTextureRef colour;
    uint32_t firstIndex = 0, firstVertex = 0;
    uint32_t vertexTotal = 0, indexTotal = 0; // of one copy
    uint32_t slotsPerCopy = 0, copiesPerDraw = 0;
};

struct TModel3D;

// The drawing device's objects of a model (its buffers and bound textures), made by the device
// layer once the model is read and freed with the model, before anything else of it.
class CModelDeviceObjects
{
public:
    virtual ~CModelDeviceObjects() = default;
};

// One loaded animation of a model. Besides the file's keys it keeps what the pose builder and
// the root motion read per key: each key's rotation as a quaternion and the positions of the
// bones without a parent. Both follow the keys: DeriveFromKeys runs again whenever they change.
struct TAnim
{
    TNameKey name; // the key of its file name
    std::string fileName;
    TModel3D* model = nullptr;
    int listIndex = 0; // position in the model's animation list
    TAnimFile data;
    std::vector<std::vector<TVec3>> rootPositions; // per bone without parent, per key; else empty
    std::vector<std::vector<TQuat>> rotations;     // per bone, per key
    uint8_t lockDone[2] = {};

    uint32_t FrameCount() const { return data.frameCount; }
    // Index of a frame in a track of `count` keys (at least one): frames outside use the nearest.
    static size_t KeyIndex(size_t count, int frame)
    {
        return frame < 0 ? 0 : (static_cast<size_t>(frame) < count ? static_cast<size_t>(frame) : count - 1);
    }
    // Key of a bone for a frame; frames outside the track use its nearest key.
    const TMatrix4& Key(size_t bone, int frame) const
    {
        const std::vector<TMatrix4>& track = data.tracks[bone];
        return track[KeyIndex(track.size(), frame)];
    }
    // The rotation of that key as a quaternion (worked out here when not derived). Inline: blended
    // poses take it for every bone of every instance.
    TQuat KeyRotation(size_t bone, int frame) const
    {
        const std::vector<TMatrix4>& track = data.tracks[bone];
        if (bone < rotations.size() && rotations[bone].size() == track.size())
            return rotations[bone][KeyIndex(track.size(), frame)];
        return QuaternionFromMatrix(Key(bone, frame));
    }
    // The origin of a bone without a parent at a frame (nearest key); zero for other bones.
    TVec3 RootPosition(size_t bone, int frame) const;
    // Derives the root positions and key rotations from the keys.
    void DeriveFromKeys(const TModelSkeleton& skeleton);
};

// What the pose builder needs from the animation controller. Frames are absolute.
struct TPoseRequest
{
    const TAnim* cur = nullptr;
    int curFrame = 0, curNext = 0;
    uint8_t curInterp = 0;
    float curFrac = 0.0f;
    const TAnim* prev = nullptr;
    int prevFrame = 0, prevNext = 0;
    uint8_t prevInterp = 0;
    float prevFrac = 0.0f;
    float weight = 0.0f; // 0 all blend-from, 1 all current
    // 0 current one key; 1 current lerped; 2 blending, current lerped, previous one key;
    // 3 blending, current one key, previous lerped; 4 blending, both one key; 5 both lerped.
    int mode = 0;
    // Root motion: the bone that carries it (-1 none) and what each side adds to its translation
    // (the travel of the loops already played), blended by the weight like the keys.
    int rootBone = -1;
    TVec3 curRootOffset, prevRootOffset;
};

// The local matrices of one blended pose, kept by the model so that the instances asking for the
// same blend (units that started the same animations together) share the work.
struct TSharedPose
{
    TPoseRequest request;
    std::vector<TMatrix4> locals; // per bone; empty while the entry is free
};
inline constexpr size_t kSharedPoses = 8;

// Four bones of a weighted blend's two keys, lane by lane for the vector blend: the
// blended-from and current keys' rotations (the current one turned to the shorter arc), the
// arc's angle and sine (sine 1 on a straight arc), which lanes are curved, both keys'
// translation rows, and which lanes blend by weight at all (the others keep a plain key).
struct TArcLanes
{
    alignas(16) float fromX[4], fromY[4], fromZ[4], fromW[4];
    alignas(16) float toX[4], toY[4], toZ[4], toW[4];
    alignas(16) float theta[4], sine[4];
    alignas(16) uint32_t curved[4]; // all bits set on a curved arc
    alignas(16) float fromRow[4][4], toRow[4][4];
    uint8_t weighted[4];
};

// The keys a weighted blend reads (from the previous animation's frame to the current one's)
// with their arcs, four bones to a group, kept by the model so that instances blending the same
// keys each by its own weight share them.
struct TSharedArcs
{
    const TAnim* from = nullptr;
    int fromFrame = 0;
    const TAnim* to = nullptr;
    int toFrame = 0;
    size_t bones = 0;              // 0 while the entry is free
    std::vector<TArcLanes> groups; // bones 4g to 4g + 3 in group g
};

struct TModel3D
{
    TNameKey name;
    TModelFile file;
    std::vector<TStaticMeshBuffers> statics;
    std::vector<TSkinnedMeshBuffers> skinned;
    std::vector<std::unique_ptr<TAnim>> anims;
    TModelBox box;
    uint8_t boundsDone = 0;
    int32_t refCount = 0;
    float radius = 0.0f;
    uint8_t hasLongVertices = 0;
    std::vector<uint8_t> packedVertices; // kPackedVertexBytes each, batch after batch
    std::vector<uint16_t> packedIndices;
    std::vector<TStaticBatch> batches;
    std::string loadError;
    std::array<TSharedPose, kSharedPoses> sharedPoses; // blended poses built lately, reused round robin
    size_t nextSharedPose = 0;
    std::array<TSharedArcs, kSharedPoses> sharedArcs; // the arcs of blends built lately, reused round robin
    size_t nextSharedArcs = 0;
    std::unique_ptr<CModelDeviceObjects> device; // none without a drawing device; last, so freed first

    // The model's folder, "DATA/GRAPHICS/3DMODELS/<name>/".
    std::string Folder() const;
    // Reads <folder><name>.MODEL and builds the processor-side buffers; 0 or 1 (see loadError).
    int LoadMODEL();
    // Builds the model from records already in `file` (textures bound from the model's folder).
    void BuildFromFile();
    // The first loaded animation with that name key, or null.
    TAnim* FindAnimByName(const TNameKey& key) const;
    // Finds or reads an animation, prepares its vertex caches, applies a root lock mode
    // (-1 none, 0 position, 1 turn, 2 both); null when it cannot be read.
    TAnim* GetAnimation(std::string_view fileName, int rootLockMode);
    // Appends an animation whose keys are read: numbers it, derives its per-key data and gives
    // each short-vertex skinned mesh a frame cache for it.
    TAnim* AddAnimation(std::unique_ptr<TAnim> anim);
    // Index of the first reference mesh with that name, -1 when none.
    int FindRefMesh(const TNameKey& key) const;
    // Binds a colour texture variant of the model's folder to every mesh; its slot or -1.
    int AddTextureVariant(std::string_view fileName);
    // Builds the debug normal lines of every static mesh once and shows them.
    void ShowNormals();
    // Forgets the shared blended poses (their animations' keys changed).
    void ForgetSharedPoses();
};

// Reads and decodes <model folder><fileName>.ANIM for the model's skeleton; 0, or 1 with the
// reason (cannot open, another bone count, no frames, damaged or short).
int ReadAnimFile(const TModel3D& model, std::string_view fileName, TAnimFile& out, std::string* error = nullptr);
// Reads the animation file of anim.fileName for anim.model into anim.data; 0 or 1 with the reason.
int LoadANIM(TAnim& anim, std::string* error = nullptr);
// Removes the root bones' ground motion (mode 0), turn (1) or both (2), each at most once; the
// derived per-key data follows.
void ApplyRootLock(TAnim& anim, const TModelSkeleton& skeleton, int mode);
// Binds a mesh texture name from the model's folder: its .DDS form, the name itself, else the
// neutral fallback picture under DATA/GRAPHICS/.
TModelTextureRef BindModelTexture(std::string_view folder, std::string_view name, std::string_view fallback);
// Packs the static meshes into shared replicated batches (only for short-vertex models).
void BuildStaticBatches(TModel3D& model);
// Writes one 20-byte packed static vertex.
void WritePackedStaticVertex(uint8_t* out, const TStaticVertex& v, uint8_t slot);
