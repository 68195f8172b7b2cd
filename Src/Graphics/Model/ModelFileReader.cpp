// Decoders of .MODEL and .ANIM bytes. Sizes are checked in 64-bit arithmetic before any
// allocation, so a count can never ask for more memory than the file could describe.
#include "Base/LittleEndian.h"
#include "Graphics/Model/ModelFile.h"

#include <cstring>

namespace
{
// Bounds-checked cursor over the file's bytes; the first short read sets a sticky failure.
class CModelByteReader
{
public:
    CModelByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Reads as 0 after a failure, so a nonzero count tested against it is refused as well.
    size_t Remaining() const { return m_failed ? 0 : m_size - m_pos; }
    bool Failed() const { return m_failed; }
    // Clears the failure too, so a file too short for the first read can be tried again as
    // headerless.
    void Rewind()
    {
        m_pos = 0;
        m_failed = false;
    }

    // The position moves only after this check, so m_size - m_pos cannot go below zero. Comparing
    // with the bytes left, instead of adding n to the position, keeps a huge n from wrapping.
    bool Has(uint64_t n)
    {
        if (m_failed || n > m_size - m_pos)
            m_failed = true;
        return !m_failed;
    }
    // Like the other reads it gives zero after a failure and leaves the position alone, so callers
    // may read several fields and test Failed() once.
    uint8_t U8()
    {
        if (!Has(1))
            return 0;
        return m_data[m_pos++];
    }
    uint16_t U16()
    {
        if (!Has(2))
            return 0;
        m_pos += 2;
        return ReadU16LE(m_data + m_pos - 2);
    }
    uint32_t U32()
    {
        if (!Has(4))
            return 0;
        m_pos += 4;
        return ReadU32LE(m_data + m_pos - 4);
    }
    // The bytes FF FF FF FF become -1, the mark for no parent, child or bone.
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32()
    {
        if (!Has(4))
            return 0.0f;
        m_pos += 4;
        return ReadF32LE(m_data + m_pos - 4);
    }
    TVec3 Vec3()
    {
        TVec3 v;
        v.x = F32();
        v.y = F32();
        v.z = F32();
        return v;
    }
    TNameKey Name()
    {
        if (!Has(32))
            return {};
        m_pos += 32;
        return MakeNameKeyFromField(m_data + m_pos - 32);
    }
    // A zero-terminated text in a fixed field, cut at field - 1 characters.
    std::string Text(size_t field)
    {
        if (!Has(field))
            return {};
        const char* p = reinterpret_cast<const char*>(m_data + m_pos);
        // The whole field is passed over whatever the text's length, so the next field starts in
        // the right place.
        m_pos += field;
        size_t n = 0;
        // Stops at 63 characters in a 64-byte field, even when no terminator is there.
        while (n + 1 < field && p[n] != '\0')
            ++n;
        return std::string(p, n);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_failed = false;
};

// Smallest bytes a record of each kind takes, used to bound counts before allocating.
constexpr uint64_t kMinBoneBytes = 32 + 8;
constexpr uint64_t kMaterialBytes = 3 * kMaterialFieldBytes;
// Name 32, two counts 8, material 192 and bone 4 make 236 bytes for a static mesh without
// triangles or vertices.
constexpr uint64_t kMinStaticBytes = 32 + 8 + kMaterialBytes + 4;
// There is no bone field here: a skinned mesh names its bones per vertex.
constexpr uint64_t kMinSkinnedBytes = 32 + 8 + kMaterialBytes;
constexpr uint64_t kMinRefBytes = 32 + 8 + 4;
constexpr uint64_t kMatrixBytes = 64;

int Fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return 1;
}

// Reads the bone names, then the links, then the roots, and refuses a hierarchy in which a walk
// from the roots would visit a bone twice. Failed returns set `reason` through the comma operator
// and yield false.
bool ReadSkeleton(CModelByteReader& in, TModelSkeleton& skeleton, std::string& reason)
{
    const uint32_t count = in.U32();
    if (in.Failed())
        return reason = "short skeleton", false;
    if (uint64_t{count} * kMinBoneBytes > in.Remaining())
        return reason = "bone count " + std::to_string(count) + " exceeds the file", false;
    skeleton.bones.resize(count);
    // All names come before the first link, hence two passes. A bone's index is its position in
    // the file.
    for (uint32_t i = 0; i < count; ++i)
    {
        skeleton.bones[i].name = in.Name();
        skeleton.bones[i].index = static_cast<int32_t>(i);
    }
    for (uint32_t i = 0; i < count && !in.Failed(); ++i)
    {
        TModelBone& bone = skeleton.bones[i];
        bone.parent = in.I32();
        const uint32_t childCount = in.U32();
        // A parent may be -1 or another bone, earlier or later in the list. The comparison with
        // `count` is made in 64 bits; as an unsigned number -1 would look huge and be refused.
        if (bone.parent < -1 || bone.parent >= static_cast<int64_t>(count) || bone.parent == static_cast<int32_t>(i))
            return reason = "bone " + std::to_string(i) + " has a bad parent", false;
        if (uint64_t{childCount} * 4 > in.Remaining())
            return reason = "bone " + std::to_string(i) + " child count exceeds the file", false;
        bone.children.resize(childCount);
        for (uint32_t c = 0; c < childCount; ++c)
            bone.children[c] = in.I32();
    }
    if (in.Failed())
        return reason = "short bone links", false;
    // Waits until all links are read, since a child can stand later in the file than its parent.
    // The range is tested before the child is used as an index.
    for (const TModelBone& bone : skeleton.bones)
        for (int32_t child : bone.children)
            if (child != -1 &&
                (child < 0 || child >= static_cast<int64_t>(count) || skeleton.bones[child].parent != bone.index))
                return reason = "bone " + std::to_string(bone.index) + " lists a child that is not its own", false;
    // Without bones the file has no root count; reading one would eat the mesh counts that follow.
    if (count == 0)
        return true;
    const uint32_t rootCount = in.U32();
    if (in.Failed() || rootCount > count || uint64_t{rootCount} * 4 > in.Remaining())
        return reason = "bad root count", false;
    skeleton.roots.resize(rootCount);
    for (uint32_t r = 0; r < rootCount; ++r)
    {
        skeleton.roots[r] = in.U32();
        if (skeleton.roots[r] >= count || skeleton.bones[skeleton.roots[r]].parent != -1)
            return reason = "root " + std::to_string(r) + " is not a bone without a parent", false;
    }
    // The pose walks the hierarchy from the roots: every bone may be reached at most once.
    std::vector<uint8_t> seen(count, 0);
    std::vector<int32_t> stack(skeleton.roots.begin(), skeleton.roots.end());
    while (!stack.empty())
    {
        const int32_t b = stack.back();
        stack.pop_back();
        // A child's parent is already known to be the bone that lists it, so a second visit means
        // a root listed twice or a child repeated in one list. Stopping here also keeps the walk
        // finite.
        if (seen[b]++)
            return reason = "bone " + std::to_string(b) + " is reached twice from the roots", false;
        for (int32_t child : skeleton.bones[b].children)
            if (child != -1)
                stack.push_back(child);
    }
    return true;
}

TModelMaterial ReadMaterial(CModelByteReader& in)
{
    TModelMaterial m;
    m.colour = in.Text(kMaterialFieldBytes);
    m.specular = in.Text(kMaterialFieldBytes);
    m.bump = in.Text(kMaterialFieldBytes);
    return m;
}

// Three 2-byte indices make 6 bytes a triangle. No reason is set here; the caller names the kind
// of mesh.
bool ReadTriangles(CModelByteReader& in, uint32_t triangles, std::vector<uint16_t>& indices)
{
    if (uint64_t{triangles} * 6 > in.Remaining())
        return false;
    indices.resize(size_t{triangles} * 3);
    for (uint16_t& index : indices)
        index = in.U16();
    return !in.Failed();
}

bool IndicesWithin(const std::vector<uint16_t>& indices, uint32_t vertexCount)
{
    for (uint16_t index : indices)
        if (index >= vertexCount)
            return false;
    return true;
}

bool BoneWithin(int32_t bone, size_t boneCount)
{
    return bone == -1 || (bone >= 0 && static_cast<size_t>(bone) < boneCount);
}

// Both counts stand in the header, but the triangles lie between it and the vertices, so each
// count is tested against the bytes left at its own place, before its array is sized.
bool ReadStatic(CModelByteReader& in, bool longVertices, size_t boneCount, TStaticMeshData& mesh, std::string& reason)
{
    mesh.name = in.Name();
    const uint32_t triangles = in.U32();
    const uint32_t vertexCount = in.U32();
    mesh.material = ReadMaterial(in);
    if (!ReadTriangles(in, triangles, mesh.indices))
        return reason = "static mesh triangles exceed the file", false;
    mesh.bone = in.I32();
    const uint64_t stride = longVertices ? kLongStaticVertexBytes : kShortStaticVertexBytes;
    if (in.Failed() || uint64_t{vertexCount} * stride > in.Remaining())
        return reason = "static mesh vertices exceed the file", false;
    if (!IndicesWithin(mesh.indices, vertexCount))
        return reason = "static mesh triangle index beyond its vertices", false;
    if (!BoneWithin(mesh.bone, boneCount))
        return reason = "static mesh bone beyond the skeleton", false;
    mesh.vertices.resize(vertexCount);
    for (TStaticVertex& v : mesh.vertices)
    {
        v.pos = in.Vec3();
        v.normal = in.Vec3();
        if (longVertices)
            v.tangent = in.Vec3();
        v.u = in.F32();
        v.v = in.F32();
    }
    // The comma expression sets the reason only when a read failed; otherwise the left side
    // already gives true.
    return !in.Failed() || (reason = "short static mesh", false);
}

bool ReadSkinned(CModelByteReader& in, bool longVertices, size_t boneCount, TSkinnedMeshData& mesh, std::string& reason)
{
    mesh.name = in.Name();
    const uint32_t triangles = in.U32();
    const uint32_t vertexCount = in.U32();
    mesh.material = ReadMaterial(in);
    if (!ReadTriangles(in, triangles, mesh.indices))
        return reason = "skinned mesh triangles exceed the file", false;
    // A long vertex is ten slots of 44 bytes (bone, weight, three vectors) plus influence count, u
    // and v: 440 + 12 = 452. Short slots drop the tangent: 320 + 12 = 332.
    const uint64_t stride = longVertices ? kLongSkinnedVertexBytes : kShortSkinnedVertexBytes;
    if (in.Failed() || uint64_t{vertexCount} * stride > in.Remaining())
        return reason = "skinned mesh vertices exceed the file", false;
    if (!IndicesWithin(mesh.indices, vertexCount))
        return reason = "skinned mesh triangle index beyond its vertices", false;
    mesh.vertices.resize(vertexCount);
    for (TSkinnedVertex& v : mesh.vertices)
    {
        // The file stores all ten slots whatever the influence count, which comes after them.
        for (TSkinInfluence& slot : v.slots)
        {
            slot.bone = in.U32();
            slot.weight = in.F32();
            slot.pos = in.Vec3();
            slot.normal = in.Vec3();
            if (longVertices)
                slot.tangent = in.Vec3();
        }
        v.influenceCount = in.U32();
        v.u = in.F32();
        v.v = in.F32();
        // Checked before the count limits the loop below, which could otherwise run past the ten
        // slots.
        if (v.influenceCount > static_cast<uint32_t>(kMaxInfluences))
            return reason = "skinned vertex with more than 10 influences", false;
        // Bones of unused slots are not checked and may hold any value, so code using the vertex
        // has to stop at influenceCount.
        for (uint32_t s = 0; s < v.influenceCount; ++s)
            if (v.slots[s].bone >= boneCount)
                return reason = "skinned vertex influence bone beyond the skeleton", false;
    }
    return !in.Failed() || (reason = "short skinned mesh", false);
}

// Laid out like a static mesh but without a material, and a vertex is a bare 12-byte position.
bool ReadRef(CModelByteReader& in, size_t boneCount, TRefMeshData& mesh, std::string& reason)
{
    mesh.name = in.Name();
    const uint32_t triangles = in.U32();
    const uint32_t vertexCount = in.U32();
    if (!ReadTriangles(in, triangles, mesh.indices))
        return reason = "reference mesh triangles exceed the file", false;
    mesh.bone = in.I32();
    if (in.Failed() || uint64_t{vertexCount} * 12 > in.Remaining())
        return reason = "reference mesh positions exceed the file", false;
    if (!IndicesWithin(mesh.indices, vertexCount))
        return reason = "reference mesh triangle index beyond its vertices", false;
    if (!BoneWithin(mesh.bone, boneCount))
        return reason = "reference mesh bone beyond the skeleton", false;
    mesh.positions.resize(vertexCount);
    for (TVec3& p : mesh.positions)
        p = in.Vec3();
    return !in.Failed() || (reason = "short reference mesh", false);
}

// Takes the header, skeleton and mesh counts, then the objects in whatever order the file mixes
// them. On failure `out` may be half filled; ParseModelFile clears it.
bool ReadModel(CModelByteReader& in, TModelFile& out, std::string& reason)
{
    out.vertexFlag = 0;
    out.hasMagic = in.U32() == kModelMagic && !in.Failed();
    if (out.hasMagic)
    {
        out.version = in.U32();
        out.vertexFlag = out.version > 1 ? in.U8() : 1;
    }
    else
    {
        // In the headerless form the four bytes just read are the bone count, so they must be read
        // again.
        in.Rewind();
        out.version = 0;
    }
    if (in.Failed())
        return reason = "short header", false;
    if (!ReadSkeleton(in, out.skeleton, reason))
        return false;
    const bool v3 = out.hasMagic && out.version >= 3;
    const uint32_t staticCount = in.U32();
    const uint32_t skinnedCount = in.U32();
    const uint32_t refCount = v3 ? in.U32() : 0;
    if (in.Failed())
        return reason = "short mesh counts", false;
    const uint64_t kindBytes = v3 ? 2 : 1;
    // Each object costs at least its minimum plus its kind bytes: in version 3, 10 static and 2
    // reference meshes need 10 * 238 + 2 * 46 = 2472 bytes. The sum is made in 64 bits and bounds
    // the reserves below.
    if (uint64_t{staticCount} * (kMinStaticBytes + kindBytes) +
            uint64_t{skinnedCount} * (kMinSkinnedBytes + kindBytes) + uint64_t{refCount} * (kMinRefBytes + kindBytes) >
        in.Remaining())
        return reason = "mesh counts exceed the file", false;
    out.staticMeshes.reserve(staticCount);
    out.skinnedMeshes.reserve(skinnedCount);
    out.refMeshes.reserve(refCount);
    const bool longVertices = out.vertexFlag != 0;
    const size_t bones = out.skeleton.bones.size();
    const uint64_t total = uint64_t{staticCount} + skinnedCount + refCount;
    // Each branch refuses one object more than its declared count. As the three counts add up to
    // `total`, reaching the end means each kind came exactly as often as declared.
    for (uint64_t i = 0; i < total; ++i)
    {
        const uint8_t kind = in.U8();
        const uint8_t second = v3 ? in.U8() : 0;
        if (in.Failed())
            return reason = "short object kind", false;
        // A nonzero second byte decides alone, whatever `kind` holds.
        if (second != 0)
        {
            if (out.refMeshes.size() >= refCount)
                return reason = "more reference meshes than declared", false;
            if (!ReadRef(in, bones, out.refMeshes.emplace_back(), reason))
                return false;
        }
        else if (kind != 0)
        {
            if (out.skinnedMeshes.size() >= skinnedCount)
                return reason = "more skinned meshes than declared", false;
            if (!ReadSkinned(in, longVertices, bones, out.skinnedMeshes.emplace_back(), reason))
                return false;
        }
        else
        {
            if (out.staticMeshes.size() >= staticCount)
                return reason = "more static meshes than declared", false;
            if (!ReadStatic(in, longVertices, bones, out.staticMeshes.emplace_back(), reason))
                return false;
        }
    }
    // Bytes after the last object are not looked at.
    return true;
}
} // namespace

int ParseModelFile(const uint8_t* data, size_t size, TModelFile& out, std::string* error)
{
    out = TModelFile{};
    CModelByteReader in(data, size);
    std::string reason;
    if (ReadModel(in, out, reason))
        return 0;
    // Records read before the failure must not reach the caller.
    out = TModelFile{};
    return Fail(error, reason);
}

// Success means one track with at least one key for every bone, which TAnim::KeyIndex relies on
// when it picks the last key.
int ParseAnimFile(const uint8_t* data, size_t size, uint32_t boneCount, TAnimFile& out, std::string* error)
{
    out = TAnimFile{};
    CModelByteReader in(data, size);
    const uint32_t bones = in.U32();
    const uint32_t frames = in.U32();
    if (in.Failed())
        return Fail(error, "short animation header");
    if (bones != boneCount)
        return Fail(error, "animation bone count " + std::to_string(bones) + " differs from the model's " +
                               std::to_string(boneCount));
    // The upper limit is the largest 32-bit signed number, so the count fits the int that frame
    // numbers are held in.
    if (frames < 1 || frames > 0x7FFFFFFFu)
        return Fail(error, "animation frame count " + std::to_string(frames) + " is out of range");
    out.frameCount = frames;
    out.tracks.resize(bones);
    for (uint32_t b = 0; b < bones; ++b)
    {
        const uint32_t keys = in.U32();
        // A track's key count need not equal the frame count: frames past its last key use that
        // key. Zero is refused because there would be no key to use.
        if (in.Failed() || keys == 0 || uint64_t{keys} * kMatrixBytes > in.Remaining())
        {
            out = TAnimFile{};
            return Fail(error, "track " + std::to_string(b) + " has no keys or exceeds the file");
        }
        out.tracks[b].resize(keys);
        // The test above made sure of 64 bytes a key, so these reads do not run short.
        for (TMatrix4& key : out.tracks[b])
            for (float& f : key.m)
                f = in.F32();
    }
    return 0;
}
