// The .MODEL and .ANIM file formats as plain records, and their decoders over bytes in memory.
// Every count and index is checked against the bytes present and the declared totals before
// anything is allocated or used: bone links and roots, triangle indices, influence counts and
// bones, record counts per kind, key counts. A damaged file is refused with a reason, never half
// trusted. The writer (ModelFileWriter.h) is the exact inverse.
#pragma once

#include "Base/Maths.h"
#include "Base/NameKey.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t kModelMagic = 0xCACAF0FA;
inline constexpr int kMaxInfluences = 10;
inline constexpr size_t kLongStaticVertexBytes = 44;
inline constexpr size_t kShortStaticVertexBytes = 32;
inline constexpr size_t kLongSkinnedVertexBytes = 452;
inline constexpr size_t kShortSkinnedVertexBytes = 332;
inline constexpr size_t kMaterialFieldBytes = 64;

struct TModelBone
{
    TNameKey name;
    int32_t index = 0;
    int32_t parent = -1;           // -1: none
    std::vector<int32_t> children; // -1 entries stand for no child and are skipped

    // A bone record from its parts.
    static TModelBone Make(const char* name, int32_t index, int32_t parent, std::vector<int32_t> children)
    {
        TModelBone b;
        b.name = MakeNameKey(name);
        b.index = index;
        b.parent = parent;
        b.children = std::move(children);
        return b;
    }
};

struct TModelSkeleton
{
    std::vector<TModelBone> bones;
    std::vector<uint32_t> roots; // present in the file only when there are bones
};

// Texture file names of a mesh; an empty name means none. Each holds at most 63 characters.
struct TModelMaterial
{
    std::string colour, specular, bump;
};

struct TStaticVertex
{
    TVec3 pos, normal, tangent; // tangent is zero when read from short vertices
    float u = 0.0f, v = 0.0f;
};

struct TSkinInfluence
{
    uint32_t bone = 0;
    float weight = 0.0f;
    TVec3 pos, normal, tangent; // in the bone's space
};

struct TSkinnedVertex
{
    TSkinInfluence slots[kMaxInfluences];
    uint32_t influenceCount = 0; // only the first influenceCount slots take part
    float u = 0.0f, v = 0.0f;
};

struct TStaticMeshData
{
    TNameKey name;
    TModelMaterial material;
    std::vector<uint16_t> indices; // triangle list, three per triangle
    int32_t bone = -1;
    std::vector<TStaticVertex> vertices;
};

struct TSkinnedMeshData
{
    TNameKey name;
    TModelMaterial material;
    std::vector<uint16_t> indices;
    std::vector<TSkinnedVertex> vertices;
};

struct TRefMeshData
{
    TNameKey name;
    std::vector<uint16_t> indices;
    int32_t bone = -1;
    std::vector<TVec3> positions;
};

// One .MODEL file. hasMagic false is the headerless form (no version, short vertices, no
// reference meshes); version 0 and 1 have long vertices and no flag byte; version 3 and later
// carry reference meshes and a second kind byte per object.
struct TModelFile
{
    uint8_t hasMagic = 1;
    uint32_t version = 3;
    uint8_t vertexFlag = 0; // 0 short vertices, else long
    TModelSkeleton skeleton;
    std::vector<TStaticMeshData> staticMeshes;
    std::vector<TSkinnedMeshData> skinnedMeshes;
    std::vector<TRefMeshData> refMeshes;

    bool LongVertices() const { return vertexFlag != 0; }
};

// One .ANIM file: one track per bone, each a key matrix (relative to the bone's parent) per frame.
struct TAnimFile
{
    uint32_t frameCount = 0;
    std::vector<std::vector<TMatrix4>> tracks;
};

// Decodes a .MODEL file; 0 on success, else 1 with the reason in `error` (out is then cleared).
int ParseModelFile(const uint8_t* data, size_t size, TModelFile& out, std::string* error = nullptr);
// Decodes an .ANIM file for a skeleton of `boneCount` bones; 0 on success, else 1 with the
// reason. Refused: another bone count, no frames, a track without keys, a short file.
int ParseAnimFile(const uint8_t* data, size_t size, uint32_t boneCount, TAnimFile& out, std::string* error = nullptr);
