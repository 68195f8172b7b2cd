// Small models and animations built in memory for the model tests: a two-bone skeleton, meshes
// of each kind, and animations added to a model without files.
#pragma once

#include "Graphics/Model/Model3D.h"
#include "Graphics/Model/ModelFileWriter.h"
#include "Graphics/Model/ModelInstance.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ModelFixtures
{
inline constexpr float kHalfPi = 1.5707964f;

inline TModelBone Bone(const char* name, int index, int parent, std::vector<int32_t> children)
{
    return TModelBone::Make(name, index, parent, std::move(children));
}

// "root" (0) with one child "arm" (1).
inline TModelSkeleton TwoBones()
{
    TModelSkeleton s;
    s.bones = {Bone("root", 0, -1, {1}), Bone("arm", 1, 0, {})};
    s.roots = {0};
    return s;
}

inline TStaticVertex SV(float x, float y, float z, float u = 0.25f, float v = 0.75f)
{
    TStaticVertex s;
    s.pos = {x, y, z};
    s.normal = {0, 0, 1};
    s.tangent = {1, 0, 0};
    s.u = u;
    s.v = v;
    return s;
}

inline TStaticMeshData StaticTriangle(const char* name, int32_t bone, const char* texture = "Hull.bmp")
{
    TStaticMeshData m;
    m.name = MakeNameKey(name);
    m.material.colour = texture;
    m.material.specular = "Spec.bmp";
    m.indices = {0, 1, 2};
    m.bone = bone;
    m.vertices = {SV(0, 0, 0), SV(1, 0, 0), SV(0, 1, 2)};
    return m;
}

// One vertex per influence pattern: rigid on bone 0, rigid on bone 1, half on each.
inline TSkinnedMeshData SkinnedStrip()
{
    TSkinnedMeshData m;
    m.name = MakeNameKey("body");
    m.material.colour = "Body.bmp";
    m.indices = {0, 1, 2};
    m.vertices.resize(3);
    for (TSkinnedVertex& v : m.vertices)
        for (int s = 0; s < kMaxInfluences; ++s)
            v.slots[s].bone = 7; // unused slots keep whatever they hold
    m.vertices[0].influenceCount = 1;
    m.vertices[0].slots[0] = {0, 1.0f, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    m.vertices[1].influenceCount = 1;
    m.vertices[1].slots[0] = {1, 1.0f, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.vertices[2].influenceCount = 2;
    m.vertices[2].slots[0] = {0, 0.5f, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    m.vertices[2].slots[1] = {1, 0.5f, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    m.vertices[2].u = 0.5f;
    return m;
}

inline TRefMeshData RefPoint()
{
    TRefMeshData r;
    r.name = MakeNameKey("muzzle");
    r.indices = {0, 0, 0};
    r.bone = 1;
    r.positions = {{2, 0, 0}};
    return r;
}

// A model of every mesh kind for a version (hasMagic false = headerless) and vertex flag.
inline TModelFile FullModel(bool hasMagic, uint32_t version, uint8_t flag)
{
    TModelFile f;
    f.hasMagic = hasMagic;
    f.version = hasMagic ? version : 0;
    f.vertexFlag = flag;
    f.skeleton = TwoBones();
    f.staticMeshes = {StaticTriangle("hull", -1), StaticTriangle("gun", 1)};
    f.skinnedMeshes = {SkinnedStrip()};
    if (hasMagic && version >= 3)
        f.refMeshes = {RefPoint()};
    return f;
}

// A short-vertex model of `meshes` static meshes of `vertices` vertices each, fixed to bones or not.
inline TModel3D BatchModel(const std::vector<std::pair<uint32_t, int32_t>>& meshes)
{
    TModel3D model;
    model.name = MakeNameKey("Batch");
    model.file.vertexFlag = 0;
    model.file.skeleton = TwoBones();
    for (const auto& [vertices, bone] : meshes)
    {
        TStaticMeshData m = StaticTriangle("part", bone);
        m.vertices.assign(vertices, SV(0, 0, 1, 1.0f, 0.5f));
        model.file.staticMeshes.push_back(m);
    }
    model.BuildFromFile();
    return model;
}

inline std::vector<uint8_t> Bytes(const TModelFile& f)
{
    std::vector<uint8_t> out;
    std::string error;
    if (!WriteModelFile(f, out, &error))
        throw std::runtime_error(error);
    return out;
}

// An animation added to a model as if read from its file.
inline TAnim* AddAnim(TModel3D& model, const char* file, uint32_t frames, std::vector<std::vector<TMatrix4>> tracks)
{
    auto anim = std::make_unique<TAnim>();
    anim->name = MakeNameKey(file);
    anim->fileName = file;
    anim->data.frameCount = frames;
    anim->data.tracks = std::move(tracks);
    return model.AddAnimation(std::move(anim));
}

// Keys of one bone that move along x by `step` per frame and turn about z by `turn` per frame.
inline std::vector<TMatrix4> Track(int frames, float step, float turn)
{
    std::vector<TMatrix4> keys;
    for (int i = 0; i < frames; ++i)
    {
        TMatrix4 m = RotationMatrixZ(turn * static_cast<float>(i));
        m.At(3, 0) = step * static_cast<float>(i);
        keys.push_back(m);
    }
    return keys;
}

// "Walker": the two bones with a ten-frame animation `anim` (the root walking along x, the arm
// turning), its instance sized and the host naming both.
inline void BuildWalker(TModel3D& model, TModelInstance& instance, TModelHost& host, const char* anim)
{
    model.name = MakeNameKey("Walker");
    model.file.skeleton = TwoBones();
    model.BuildFromFile();
    AddAnim(model, anim, 10, {Track(10, 1.0f, 0.0f), Track(10, 0.0f, 0.1f)});
    instance.main.Init(&model);
    host.model = &model;
    host.instance = &instance;
}

inline float ZAngle(const TMatrix4& m)
{
    return std::atan2(m.At(0, 1), m.At(0, 0));
}
} // namespace ModelFixtures
