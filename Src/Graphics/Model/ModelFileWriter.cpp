/*
 * Serialises a model or an animation record into a byte vector, integers and floats alike in
 * little-endian order. Both entry points clear the output and check the record before the first
 * byte is appended, so a refused record leaves the vector empty. After the checks, the output
 * grows strictly front to back through one byte writer. No offsets are stored, so the order of the
 * calls is the file layout.
 */
#include "Graphics/Model/ModelFileWriter.h"

#include "Base/LittleEndian.h"

#include <cstring>

namespace
{
// Appends to a vector it holds by reference, so that vector must outlive the writer.
class CModelByteWriter
{
public:
    explicit CModelByteWriter(std::vector<uint8_t>& out) : m_out(out) {}

    void U8(uint8_t v) { m_out.push_back(v); }
    void U16(uint16_t v)
    {
        uint8_t b[2];
        WriteU16LE(b, v);
        m_out.insert(m_out.end(), b, b + 2);
    }
    void U32(uint32_t v)
    {
        uint8_t b[4];
        WriteU32LE(b, v);
        m_out.insert(m_out.end(), b, b + 4);
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float f)
    {
        // The bits are copied, not converted, so negative zero and NaN payloads survive; 1.0f
        // comes out as 00 00 80 3F.
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    void Vec3(const TVec3& v)
    {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    // Writes the whole fixed-size array with no length before it, including whatever follows the
    // name's end.
    void Name(const TNameKey& key) { m_out.insert(m_out.end(), key.text, key.text + sizeof(key.text)); }
    // The resize zero-fills the field before the text is copied over its start, so "stone" in a
    // 64-byte field is followed by 59 zeros. The text must not be longer than the field, or the
    // copy would run past the vector's end; MaterialFits checks this beforehand.
    void Text(const std::string& text, size_t field)
    {
        const size_t start = m_out.size();
        m_out.resize(start + field, 0);
        std::memcpy(m_out.data() + start, text.data(), text.size());
    }

private:
    std::vector<uint8_t>& m_out;
};

// Strictly less than the field size, so at least one zero byte ends each name.
bool MaterialFits(const TModelMaterial& m)
{
    return m.colour.size() < kMaterialFieldBytes && m.specular.size() < kMaterialFieldBytes &&
           m.bump.size() < kMaterialFieldBytes;
}

void WriteMaterial(CModelByteWriter& w, const TModelMaterial& m)
{
    w.Text(m.colour, kMaterialFieldBytes);
    w.Text(m.specular, kMaterialFieldBytes);
    w.Text(m.bump, kMaterialFieldBytes);
}

void WriteIndices(CModelByteWriter& w, const std::vector<uint16_t>& indices)
{
    for (uint16_t i : indices)
        w.U16(i);
}

// Kind bytes, name, counts, material and indices: what static and skinned records share.
template <typename TMesh> void WriteMeshHead(CModelByteWriter& w, uint8_t kind, bool v3, const TMesh& m)
{
    w.U8(kind);
    if (v3)
        w.U8(0);
    w.Name(m.name);
    // The file counts triangles, not indices: 36 indices are written as 12. WriteModelFile has
    // already refused counts that 3 does not divide.
    w.U32(static_cast<uint32_t>(m.indices.size() / 3));
    w.U32(static_cast<uint32_t>(m.vertices.size()));
    WriteMaterial(w, m.material);
    WriteIndices(w, m.indices);
}

// Its result is false in every case, so a caller can set the reason and fail in one return
// statement; a null error pointer drops the reason.
bool Refuse(std::string* error, const char* reason)
{
    if (error)
        *error = reason;
    return false;
}
} // namespace

bool WriteModelFile(const TModelFile& model, std::vector<uint8_t>& out, std::string* error)
{
    out.clear();
    // Without the magic no version is written, so a headerless model is never treated as version
    // 3, whatever its version field says.
    const bool v3 = model.hasMagic && model.version >= 3;
    if (!v3 && !model.refMeshes.empty())
        return Refuse(error, "reference meshes need version 3 or later");
    // The vertex flag is written only from version 2 on. Here and in the next check, the flag must
    // equal the value the layout implies, since the file cannot record another.
    if (!model.hasMagic && model.vertexFlag != 0)
        return Refuse(error, "a headerless model has short vertices only");
    if (model.hasMagic && model.version <= 1 && model.vertexFlag != 1)
        return Refuse(error, "versions 0 and 1 have long vertices only (flag 1)");
    for (const TStaticMeshData& m : model.staticMeshes)
        if (!MaterialFits(m.material) || m.indices.size() % 3 != 0)
            return Refuse(error, "a static mesh does not fit the format");
    for (const TSkinnedMeshData& m : model.skinnedMeshes)
        if (!MaterialFits(m.material) || m.indices.size() % 3 != 0)
            return Refuse(error, "a skinned mesh does not fit the format");
    for (const TRefMeshData& m : model.refMeshes)
        if (m.indices.size() % 3 != 0)
            return Refuse(error, "a reference mesh does not fit the format");

    CModelByteWriter w(out);
    const bool longVertices = model.vertexFlag != 0;
    if (model.hasMagic)
    {
        w.U32(kModelMagic);
        w.U32(model.version);
        if (model.version > 1)
            w.U8(model.vertexFlag);
    }
    const TModelSkeleton& sk = model.skeleton;
    w.U32(static_cast<uint32_t>(sk.bones.size()));
    for (const TModelBone& b : sk.bones)
        w.Name(b.name);
    // A second pass over the bones: all names come first, then each bone's parent and child list.
    for (const TModelBone& b : sk.bones)
    {
        w.I32(b.parent);
        w.U32(static_cast<uint32_t>(b.children.size()));
        for (int32_t c : b.children)
            w.I32(c);
    }
    // With no bones the root count is left out altogether, not written as zero.
    if (!sk.bones.empty())
    {
        w.U32(static_cast<uint32_t>(sk.roots.size()));
        for (uint32_t r : sk.roots)
            w.U32(r);
    }
    w.U32(static_cast<uint32_t>(model.staticMeshes.size()));
    w.U32(static_cast<uint32_t>(model.skinnedMeshes.size()));
    if (v3)
        w.U32(static_cast<uint32_t>(model.refMeshes.size()));

    for (const TStaticMeshData& m : model.staticMeshes)
    {
        WriteMeshHead(w, 0, v3, m);
        // One bone carries the whole static mesh; skinned meshes have no such field because each
        // influence names its own bone.
        w.I32(m.bone);
        for (const TStaticVertex& v : m.vertices)
        {
            w.Vec3(v.pos);
            w.Vec3(v.normal);
            if (longVertices)
                w.Vec3(v.tangent);
            w.F32(v.u);
            w.F32(v.v);
        }
    }
    for (const TSkinnedMeshData& m : model.skinnedMeshes)
    {
        WriteMeshHead(w, 1, v3, m);
        for (const TSkinnedVertex& v : m.vertices)
        {
            // Every slot is written, even those past influenceCount, which keeps all vertices of a
            // file the same size.
            for (const TSkinInfluence& s : v.slots)
            {
                w.U32(s.bone);
                w.F32(s.weight);
                w.Vec3(s.pos);
                w.Vec3(s.normal);
                if (longVertices)
                    w.Vec3(s.tangent);
            }
            w.U32(v.influenceCount);
            w.F32(v.u);
            w.F32(v.v);
        }
    }
    for (const TRefMeshData& m : model.refMeshes)
    {
        // Kind byte 0 as for a static mesh; the second byte, 1, tells them apart. There is no
        // material, hence no WriteMeshHead.
        w.U8(0);
        w.U8(1);
        w.Name(m.name);
        w.U32(static_cast<uint32_t>(m.indices.size() / 3));
        w.U32(static_cast<uint32_t>(m.positions.size()));
        WriteIndices(w, m.indices);
        w.I32(m.bone);
        for (const TVec3& p : m.positions)
            w.Vec3(p);
    }
    return true;
}

bool WriteAnimFile(const TAnimFile& anim, std::vector<uint8_t>& out, std::string* error)
{
    out.clear();
    for (const auto& track : anim.tracks)
        if (track.empty())
            return Refuse(error, "every track needs a key");
    if (anim.frameCount == 0)
        return Refuse(error, "an animation needs a frame");
    CModelByteWriter w(out);
    w.U32(static_cast<uint32_t>(anim.tracks.size()));
    w.U32(anim.frameCount);
    for (const auto& track : anim.tracks)
    {
        // Each track carries its own key count, separate from the frame count above.
        w.U32(static_cast<uint32_t>(track.size()));
        for (const TMatrix4& key : track)
            for (float f : key.m)
                w.F32(f);
    }
    return true;
}
