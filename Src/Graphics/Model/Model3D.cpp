/*
 * Turns a model's parsed records into what drawing needs and reads its animations on demand.
 * LoadMODEL parses the bytes into `file`; BuildFromFile then binds textures, lays out vertex
 * arrays and bounds and, for short vertices, packs the static meshes into replicated batches.
 * GetAnimation relies on that skeleton and those skinned meshes: it reads a missing animation,
 * lets AddAnimation append it, and has ApplyRootLock edit its keys in place. Both of these steps
 * use DeriveFromKeys, which rebuilds the per-key data and drops the blended poses the model
 * shares.
 */
#include "Graphics/Model/Model3D.h"

#include "Base/DataFile.h"
#include "Base/LittleEndian.h"
#include "Graphics/Model/ModelInstance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace
{
// Boxes are a low corner and an extent, so the high corners are rebuilt, compared and turned back
// into an extent: on one axis, 0 with extent 2 joined to -1 with extent 2 gives -1 with extent 3.
TModelBox UnionBox(const TModelBox& a, const TModelBox& b)
{
    const TVec3 lo{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)};
    const TVec3 hi{std::max(a.min.x + a.extent.x, b.min.x + b.extent.x),
                   std::max(a.min.y + a.extent.y, b.min.y + b.extent.y),
                   std::max(a.min.z + a.extent.z, b.min.z + b.extent.z)};
    return {lo, {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}};
}

// The colour texture: "<base>_0<ext>" (the first colour variant) when the model's folder holds
// it, else the name. Looked up in the folder, where the binding looks for it too.
std::string ColourTextureName(const std::string& folder, const std::string& name)
{
    const size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    const std::string variant = base + "_0" + ext;
    // An empty name skips the lookup and comes back empty, which makes BindModelTexture choose its
    // fallback picture.
    if (!name.empty() && DataFileExists(folder, variant, true))
        return variant;
    return base + ext;
}

template <typename TMesh>
void BindMaterial(const std::string& folder, const TModelMaterial& material, bool longVertices, TMesh& mesh)
{
    if (longVertices)
    {
        // An empty name and a missing file are told apart: the first gets the graphics manager's
        // neutral texture, the second a fallback picture file.
        mesh.specular = material.specular.empty() ? TModelTextureRef{"NeutralSpecular", TModelTextureRef::kNeutral}
                                                  : BindModelTexture(folder, material.specular, "NeutralSpecular.bmp");
        mesh.bump = material.bump.empty() ? TModelTextureRef{"NeutralBump", TModelTextureRef::kNeutral}
                                          : BindModelTexture(folder, material.bump, "NeutralBump.bmp");
    }
    mesh.colourName = material.colour;
    mesh.colour[0] = BindModelTexture(folder, ColourTextureName(folder, material.colour), "NeutralColor.bmp");
}

// Maps -1..1 to 0..254 with zero at 127: -1 gives 127 - 127 = 0, 0.5 gives 127 + 63 = 190, 1 gives
// 254.
uint8_t PackNormal(float c)
{
    // The negated test also catches NaN, which fails the comparison and becomes -1; converting NaN
    // to an integer is undefined.
    if (!(c >= -1.0f))
        c = -1.0f;
    if (c > 1.0f)
        c = 1.0f;
    return static_cast<uint8_t>(127 - static_cast<int>(-127.0f * c));
}

// Maps 0..1 to the 16-bit range, cut toward zero: 0.5 gives 32767. Values outside go to the nearer
// end and NaN becomes 0.
uint16_t PackCoord(float c)
{
    if (!(c >= 0.0f))
        c = 0.0f;
    if (c > 1.0f)
        c = 1.0f;
    return static_cast<uint16_t>(65535.0f * c);
}
} // namespace

void TBoxBuilder::Add(const TVec3& p)
{
    // The first point sets both corners; comparing it with the unset corners would stretch the box
    // to a point nobody added.
    if (!any)
    {
        lo = hi = p;
        any = true;
        return;
    }
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
}

TModelBox TBoxBuilder::Box() const
{
    if (!any)
        return {};
    return {lo, {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}};
}

TVec3 TAnim::RootPosition(size_t bone, int frame) const
{
    if (bone >= rootPositions.size() || rootPositions[bone].empty())
        return {};
    return rootPositions[bone][KeyIndex(rootPositions[bone].size(), frame)];
}

void TAnim::DeriveFromKeys(const TModelSkeleton& skeleton)
{
    // Poses and arcs kept by the model were blended from the old keys and would otherwise go on
    // being shared.
    if (model)
        model->ForgetSharedPoses();
    // Emptied before refilling, so a second run after a root lock does not append another set of
    // keys.
    rootPositions.assign(data.tracks.size(), {});
    rotations.assign(data.tracks.size(), {});
    for (size_t b = 0; b < data.tracks.size(); ++b)
    {
        // A track beyond the skeleton still gets its rotations, but no root positions.
        const bool root = b < skeleton.bones.size() && skeleton.bones[b].parent == -1;
        for (const TMatrix4& key : data.tracks[b])
        {
            rotations[b].push_back(QuaternionFromMatrix(key));
            if (root)
                rootPositions[b].push_back({key.At(3, 0), key.At(3, 1), key.At(3, 2)});
        }
    }
}

std::string TModel3D::Folder() const
{
    return JoinDataPath(kModelFolder, NameKeyText(name) + "/");
}

// Every path ends in BuildFromFile. After a missing file or a refused parse `file` is empty, so
// the model ends without meshes instead of with buffers of earlier records.
int TModel3D::LoadMODEL()
{
    const std::string folder = Folder();
    const std::string path = JoinDataPath(folder, NameKeyText(name) + ".MODEL");
    std::vector<uint8_t> bytes;
    file = TModelFile{};
    if (!LoadDataFile(path.c_str(), bytes))
    {
        loadError = "cannot open " + path;
        BuildFromFile();
        return 1;
    }
    std::string reason;
    const int result = ParseModelFile(bytes.data(), bytes.size(), file, &reason);
    if (result != 0)
        loadError = path + ": " + reason;
    BuildFromFile();
    return result;
}

// Replaces the mesh buffers, bounds and batches. It has to run before animations are added,
// because fresh skinned buffers have no vertex caches.
void TModel3D::BuildFromFile()
{
    const std::string folder = Folder();
    const bool longVertices = file.LongVertices();
    statics.assign(file.staticMeshes.size(), TStaticMeshBuffers{});
    skinned.assign(file.skinnedMeshes.size(), TSkinnedMeshBuffers{});
    // The box starts as the zero box and is joined with each mesh's, so it takes in the origin
    // even when no mesh reaches it.
    box = TModelBox{};
    radius = 0.0f;
    for (size_t i = 0; i < statics.size(); ++i)
    {
        const TStaticMeshData& data = file.staticMeshes[i];
        TStaticMeshBuffers& mesh = statics[i];
        mesh.index = static_cast<int>(i);
        BindMaterial(folder, data.material, longVertices, mesh);
        // Position and normal take 24 bytes, the tangent 12 more, u and v 8: 32 or 44 bytes, that
        // is 8 or 11 floats a vertex, appended below in that order.
        mesh.stride = longVertices ? 44 : 32;
        mesh.vertexData.reserve(data.vertices.size() * mesh.stride / 4);
        for (const TStaticVertex& v : data.vertices)
        {
            const float common[] = {v.pos.x, v.pos.y, v.pos.z, v.normal.x, v.normal.y, v.normal.z};
            mesh.vertexData.insert(mesh.vertexData.end(), common, common + 6);
            if (longVertices)
                mesh.vertexData.insert(mesh.vertexData.end(), {v.tangent.x, v.tangent.y, v.tangent.z});
            mesh.vertexData.insert(mesh.vertexData.end(), {v.u, v.v});
            // Measured from the model's origin, not from the centre of the box, and over static
            // vertices only.
            radius = std::max(radius, std::sqrt(v.pos.x * v.pos.x + v.pos.y * v.pos.y + v.pos.z * v.pos.z));
        }
        TBoxBuilder bounds;
        for (const TStaticVertex& v : data.vertices)
            bounds.Add(v.pos);
        mesh.box = bounds.Box();
        box = UnionBox(box, mesh.box);
    }
    // Skinned meshes get no vertex data or box here, since their vertices depend on a pose.
    for (size_t i = 0; i < skinned.size(); ++i)
    {
        skinned[i].index = static_cast<int>(i);
        skinned[i].stride = longVertices ? 44 : 32;
        BindMaterial(folder, file.skinnedMeshes[i].material, longVertices, skinned[i]);
    }
    hasLongVertices = longVertices && (!statics.empty() || !skinned.empty());
    batches.clear();
    packedVertices.clear();
    packedIndices.clear();
    // Has to follow the binding above, because batches are grouped by the texture in slot 0. The
    // packed vertex has no place for a tangent, hence short vertices only.
    if (!hasLongVertices && !statics.empty())
        BuildStaticBatches(*this);
}

TAnim* TModel3D::FindAnimByName(const TNameKey& key) const
{
    for (const auto& anim : anims)
        if (anim->name == key)
            return anim.get();
    return nullptr;
}

// Animations are shared by name, so a root lock asked for by one caller changes the keys for every
// user of that animation. A file that cannot be read leaves the list as it was, and the next call
// tries again.
TAnim* TModel3D::GetAnimation(std::string_view fileName, int rootLockMode)
{
    TAnim* anim = FindAnimByName(MakeNameKey(fileName));
    if (!anim)
    {
        auto fresh = std::make_unique<TAnim>();
        fresh->name = MakeNameKey(fileName);
        fresh->fileName = std::string(fileName);
        // Needed before LoadANIM, which takes the folder and the bone count from the model.
        fresh->model = this;
        if (LoadANIM(*fresh) != 0)
            return nullptr;
        anim = AddAnimation(std::move(fresh));
    }
    // Also done for an animation found in the list, since earlier calls may have asked for another
    // lock or none.
    ApplyRootLock(*anim, file.skeleton, rootLockMode);
    // Once per model, the box of the static meshes gives way to one posed from the first
    // animation. It comes after the lock so that it sees the edited keys.
    if (!boundsDone)
    {
        boundsDone = 1;
        box = ComputePosedBounds(*this, *anims.front());
    }
    return anim;
}

// The index is the list's size before the append and the caches grow to that size plus one, so
// caches[listIndex] belongs to this animation: the third gets index 2 in a list of 3.
TAnim* TModel3D::AddAnimation(std::unique_ptr<TAnim> anim)
{
    anim->model = this;
    anim->listIndex = static_cast<int>(anims.size());
    anim->DeriveFromKeys(file.skeleton);
    for (size_t m = 0; m < skinned.size() && !file.LongVertices(); ++m)
    {
        TSkinnedMeshBuffers& mesh = skinned[m];
        mesh.caches.resize(anims.size() + 1);
        mesh.caches.back().frames.resize(anim->FrameCount());
        // Six floats a vertex are 24 bytes: 30 frames of 500 vertices declare 360000. The 64-bit
        // factor comes first so that the product does not wrap at 32 bits.
        mesh.cacheBytes = uint64_t{anim->FrameCount()} * file.skinnedMeshes[m].vertices.size() * 24;
    }
    anims.push_back(std::move(anim));
    return anims.back().get();
}

int TModel3D::FindRefMesh(const TNameKey& key) const
{
    for (size_t i = 0; i < file.refMeshes.size(); ++i)
        if (file.refMeshes[i].name == key)
            return static_cast<int>(i);
    return -1;
}

namespace
{
// Searches all slots for the path, ignoring case, before taking a free one, so adding a variant
// twice returns the same slot. BindMaterial has already bound slot 0, so new variants land in 1 to
// 9; with all ten taken the result is -1.
template <typename TMesh> int AddVariantToMesh(TMesh& mesh, const std::string& path)
{
    for (int s = 0; s < kColourVariantSlots; ++s)
        if (mesh.colour[s].Bound() && strcasecmp(mesh.colour[s].path.c_str(), path.c_str()) == 0)
            return s;
    for (int s = 0; s < kColourVariantSlots; ++s)
        if (!mesh.colour[s].Bound())
        {
            mesh.colour[s] = {path, TModelTextureRef::kImageFile};
            return s;
        }
    return -1;
}
} // namespace

int TModel3D::AddTextureVariant(std::string_view fileName)
{
    const std::string folder = Folder();
    const std::string path = JoinDataPath(folder, fileName);
    // Tested before any mesh is touched, so a missing file takes up no slot.
    if (!DataFileExists(folder, fileName, true))
        return -1;
    int slot = -1;
    for (TStaticMeshBuffers& mesh : statics)
        slot = AddVariantToMesh(mesh, path);
    for (TSkinnedMeshBuffers& mesh : skinned)
        slot = AddVariantToMesh(mesh, path);
    return slot;
}

void TModel3D::ShowNormals()
{
    for (size_t i = 0; i < statics.size(); ++i)
    {
        TStaticMeshBuffers& mesh = statics[i];
        // The lines are kept after the first call; each runs from its vertex along half the
        // normal.
        if (mesh.normalLines.empty())
            for (const TStaticVertex& v : file.staticMeshes[i].vertices)
            {
                mesh.normalLines.push_back(v.pos);
                mesh.normalLines.push_back(
                    {v.pos.x + 0.5f * v.normal.x, v.pos.y + 0.5f * v.normal.y, v.pos.z + 0.5f * v.normal.z});
            }
        mesh.showNormals = 1;
    }
}

int ReadAnimFile(const TModel3D& model, std::string_view fileName, TAnimFile& out, std::string* error)
{
    const std::string path = JoinDataPath(model.Folder(), std::string(fileName) + ".ANIM");
    std::vector<uint8_t> bytes;
    if (!LoadDataFile(path.c_str(), bytes))
    {
        if (error)
            *error = "cannot open " + path;
        return 1;
    }
    // The parser refuses a file with another bone count, which keeps track b matched to bone b.
    const uint32_t bones = static_cast<uint32_t>(model.file.skeleton.bones.size());
    return ParseAnimFile(bytes.data(), bytes.size(), bones, out, error);
}

// An entry counts as free when its locals are empty or its bone count is 0, so resetting these is
// enough. Entries are not searched for the animation that changed; all of them go.
void TModel3D::ForgetSharedPoses()
{
    for (TSharedPose& pose : sharedPoses)
        pose.locals.clear();
    for (TSharedArcs& arcs : sharedArcs)
    {
        arcs.bones = 0;
        arcs.groups.clear();
    }
}

// Needs anim.model set. Only the keys are read here; AddAnimation derives the per-key data
// afterwards.
int LoadANIM(TAnim& anim, std::string* error)
{
    return ReadAnimFile(*anim.model, anim.fileName, anim.data, error);
}

// Overwrites the keys, so a lock cannot be lifted without reading the file again. The flags let a
// later call add just what is missing: mode 0 followed by mode 2 removes only the turn the second
// time.
void ApplyRootLock(TAnim& anim, const TModelSkeleton& skeleton, int mode)
{
    const bool position = (mode == 0 || mode == 2) && !anim.lockDone[0];
    const bool turn = (mode == 1 || mode == 2) && !anim.lockDone[1];
    if (!position && !turn)
        return;
    for (size_t b = 0; b < skeleton.bones.size() && b < anim.data.tracks.size(); ++b)
    {
        if (skeleton.bones[b].parent != -1)
            continue;
        for (TMatrix4& key : anim.data.tracks[b])
        {
            // z of the translation row is kept, so the root can still rise and sink.
            if (position)
                key.At(3, 0) = key.At(3, 1) = 0.0f;
            if (turn)
            {
                // The upper-left 2x2 block becomes the identity, which takes out turning about z
                // and leaves the other elements alone.
                key.At(0, 0) = 1.0f;
                key.At(0, 1) = 0.0f;
                key.At(1, 0) = 0.0f;
                key.At(1, 1) = 1.0f;
            }
        }
    }
    anim.lockDone[0] |= position;
    anim.lockDone[1] |= turn;
    anim.DeriveFromKeys(skeleton);
}

// The .DDS form wins even when the named file exists: "wall.bmp" tries "wall.DDS", then
// "wall.bmp". The fallback is returned without a look whether it exists, so the result is bound in
// every case.
TModelTextureRef BindModelTexture(std::string_view folder, std::string_view name, std::string_view fallback)
{
    const std::string text(name);
    const size_t dot = text.rfind('.');
    const std::string dds = (dot == std::string::npos ? text : text.substr(0, dot)) + ".DDS";
    if (!text.empty() && DataFileExists(folder, dds, true))
        return {JoinDataPath(folder, dds), TModelTextureRef::kDdsFile};
    if (!text.empty() && DataFileExists(folder, text, true))
        return {JoinDataPath(folder, text), TModelTextureRef::kImageFile};
    return {JoinDataPath("DATA/GRAPHICS/", fallback), TModelTextureRef::kImageFile};
}

// Bytes 0-11 hold the position, 12-14 the normal, 15 the matrix slot and 16-19 u and v, so `out`
// needs room for 20.
void WritePackedStaticVertex(uint8_t* out, const TStaticVertex& v, uint8_t slot)
{
    const float pos[3] = {v.pos.x, v.pos.y, v.pos.z};
    for (int i = 0; i < 3; ++i)
    {
        uint32_t bits;
        std::memcpy(&bits, &pos[i], 4);
        WriteU32LE(out + i * 4, bits);
    }
    out[12] = PackNormal(v.normal.x);
    out[13] = PackNormal(v.normal.y);
    out[14] = PackNormal(v.normal.z);
    out[15] = slot;
    WriteU16LE(out + 16, PackCoord(v.u));
    WriteU16LE(out + 18, PackCoord(v.v));
}

void BuildStaticBatches(TModel3D& model)
{
    model.batches.clear();
    model.packedVertices.clear();
    model.packedIndices.clear();
    const auto& meshes = model.file.staticMeshes;
    for (size_t i = 0; i < meshes.size(); ++i)
    {
        const uint32_t count = static_cast<uint32_t>(meshes[i].vertices.size());
        const TModelTextureRef& colour = model.statics[i].colour[0];
        TStaticBatch* batch = nullptr;
        // The first batch with the same colour path and enough room takes the mesh; joining keeps
        // its total below 65536 vertices.
        for (TStaticBatch& b : model.batches)
            if (b.colour.path == colour.path && uint64_t{b.vertexTotal} + count < kBatchVertexLimit)
            {
                batch = &b;
                break;
            }
        if (!batch)
        {
            // The pointer holds only until the next emplace_back, so it is used within this turn
            // of the loop alone.
            batch = &model.batches.emplace_back();
            batch->colour = colour;
        }
        (meshes[i].bone == -1 ? batch->unattached : batch->attached).push_back(static_cast<int>(i));
        batch->vertexTotal += count;
        batch->indexTotal += static_cast<uint32_t>(meshes[i].indices.size());
    }
    for (TStaticBatch& b : model.batches)
    {
        // Meshes without a bone share slot 0 of a copy and attached ones start at 1, or at 0 when
        // nothing is shared.
        const uint32_t shared = b.unattached.empty() ? 0 : 1;
        b.slotsPerCopy = static_cast<uint32_t>(b.attached.size()) + shared;
        // Each batch has at least one mesh, so slotsPerCopy is not 0. With a shared slot, three
        // attached meshes and 10000 vertices, matrices allow 40 / 4 = 10 copies and vertices 65536
        // / 10000 = 6, so 6 are made.
        b.copiesPerDraw = std::min(kBatchMatrixSlots / b.slotsPerCopy,
                                   b.vertexTotal ? kBatchVertexLimit / b.vertexTotal : kBatchMatrixSlots);
        // Counted in vertices, not bytes. The packed indices start from the batch's own first
        // vertex, so a draw has to add this value.
        b.firstVertex = static_cast<uint32_t>(model.packedVertices.size() / kPackedVertexBytes);
        b.firstIndex = static_cast<uint32_t>(model.packedIndices.size());
        std::vector<std::pair<int, uint32_t>> order; // mesh and its slot within a copy
        for (int m : b.unattached)
            order.emplace_back(m, 0);
        for (size_t a = 0; a < b.attached.size(); ++a)
            order.emplace_back(b.attached[a], static_cast<uint32_t>(a) + shared);
        for (uint32_t copy = 0; copy < b.copiesPerDraw; ++copy)
        {
            // In the example above, copy 2 starts at vertex 20000 and slot 8, and its first
            // attached mesh uses slot 9. The offset then grows by each mesh's vertices, in the
            // same order as they are packed.
            uint32_t offset = copy * b.vertexTotal;
            for (const auto& [m, slot] : order)
            {
                for (uint16_t index : meshes[m].indices)
                    model.packedIndices.push_back(static_cast<uint16_t>(offset + index));
                for (const TStaticVertex& v : meshes[m].vertices)
                {
                    const size_t at = model.packedVertices.size();
                    model.packedVertices.resize(at + kPackedVertexBytes);
                    WritePackedStaticVertex(&model.packedVertices[at], v,
                                            static_cast<uint8_t>(copy * b.slotsPerCopy + slot));
                }
                offset += static_cast<uint32_t>(meshes[m].vertices.size());
            }
        }
    }
}
