// The model manager and what a model builds when it loads: sharing by reference count, damaged
// files, texture bindings from the model's folder, and the packed static batches.
#include "Graphics/Model/ModelMgr.h"
#include "Base/LittleEndian.h"
#include "ModelFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace ModelFixtures;
using TestSupport::CScopedWorkingFolder;
using TestSupport::CTempFolder;

// A working folder with loose model files under DATA/GRAPHICS/3DMODELS/.
class ModelFolder : public ::testing::Test
{
protected:
    // The manager looks for a model in a folder of its own name, so "Tank" goes to
    // Tank/Tank.MODEL. A model that cannot be encoded throws in Bytes before anything is written.
    void WriteModel(const std::string& name, const TModelFile& f)
    {
        const std::vector<uint8_t> bytes = Bytes(f);
        Put(name + "/" + name + ".MODEL", std::string(bytes.begin(), bytes.end()));
    }
    void Put(const std::string& relative, const std::string& bytes)
    {
        m_folder.Write("DATA/GRAPHICS/3DMODELS/" + relative, bytes);
    }
    // Declaration order matters: m_cwd is initialised from m_folder.Path(), so the folder has to
    // be constructed first. Destruction runs backwards, so the manager goes first and the folder
    // last.
    CTempFolder m_folder;
    CScopedWorkingFolder m_cwd{m_folder.Path()};
    CModelMgr m_mgr;
};

TEST_F(ModelFolder, LoadingTwiceSharesOneModelAndReleasingTwiceFreesIt)
{
    WriteModel("Tank", FullModel(true, 3, 0));
    const TNameKey key = MakeNameKey("Tank");
    TModel3D* first = m_mgr.FindOrLoad(key);
    TModel3D* second = m_mgr.FindOrLoad(key);
    ASSERT_EQ(first, second);
    EXPECT_EQ(first->refCount, 2);
    EXPECT_TRUE(first->loadError.empty()) << first->loadError;
    EXPECT_EQ(first->statics.size(), 2u);
    // The count drops from 2 to 1, so the name still finds the model; only the release that brings
    // it to 0 removes the entry. The pointer must not be used after that.
    m_mgr.Release(first);
    EXPECT_EQ(m_mgr.FindModel(key), first);
    m_mgr.Release(first);
    EXPECT_EQ(m_mgr.FindModel(key), nullptr);
    EXPECT_EQ(m_mgr.Count(), 0u);
}

TEST_F(ModelFolder, DamagedOrMissingFileYieldsAnEmptyModelFoundAgainByName)
{
    std::vector<uint8_t> bytes = Bytes(FullModel(true, 3, 0));
    // Overwrites bytes 9 to 12 of a well-formed file with a huge value, stored as 00 00 00 10,
    // while the file's length stays the same.
    WriteU32LE(&bytes[9], 0x10000000u);
    Put("Broken/Broken.MODEL", std::string(bytes.begin(), bytes.end()));
    for (const char* name : {"Broken", "Missing"})
    {
        TModel3D* model = m_mgr.FindOrLoad(MakeNameKey(name));
        EXPECT_FALSE(model->loadError.empty()) << name;
        EXPECT_TRUE(model->statics.empty() && model->skinned.empty() && model->file.skeleton.bones.empty());
        // A failed load keeps its entry: asking again returns the same empty model and counts a
        // second reference, just as for a good one.
        EXPECT_EQ(m_mgr.FindOrLoad(MakeNameKey(name)), model);
        EXPECT_EQ(model->refCount, 2);
    }
}

TEST_F(ModelFolder, TexturesBindFromTheModelFolderWithNeutralFallbacks)
{
    TModelFile f = FullModel(true, 3, 1);
    // The three names are colour, specular and bump. Bump.bmp is never written to the folder, so a
    // named but absent picture falls back to the neutral one just as an empty name does.
    f.staticMeshes[0].material = {"Hull.bmp", "", "Bump.bmp"};
    f.staticMeshes[1].material = {"Gun.bmp", "Shine.bmp", ""};
    f.skinnedMeshes[0].material = {"Absent.bmp", "", ""};
    WriteModel("Tank", f);
    Put("Tank/Hull.bmp", "x");
    Put("Tank/Hull.DDS", "x"); // the .DDS form wins
    Put("Tank/Gun.bmp", "x");
    Put("Tank/Shine.bmp", "x");
    TModel3D* model = m_mgr.FindOrLoad(MakeNameKey("Tank"));
    ASSERT_EQ(model->statics.size(), 2u);
    // The model's name appears in capitals in bound paths although the files were written under
    // Tank, while the picture's own name keeps its case.
    const std::string folder = "DATA/GRAPHICS/3DMODELS/TANK/";
    EXPECT_EQ(model->statics[0].colour[0].path, folder + "Hull.DDS");
    EXPECT_EQ(model->statics[0].colour[0].loader, TModelTextureRef::kDdsFile);
    EXPECT_EQ(model->statics[0].specular.path, "NeutralSpecular");
    EXPECT_EQ(model->statics[0].specular.loader, TModelTextureRef::kNeutral);
    EXPECT_EQ(model->statics[0].bump.path, "DATA/GRAPHICS/NeutralBump.bmp");
    EXPECT_EQ(model->statics[1].colour[0].path, folder + "Gun.bmp");
    EXPECT_EQ(model->statics[1].specular.path, folder + "Shine.bmp");
    EXPECT_EQ(model->skinned[0].colour[0].path, "DATA/GRAPHICS/NeutralColor.bmp");
    // Vertex flag 1 selects the long vertex: position, normal and tangent of three floats each
    // plus u and v, 11 floats or 44 bytes.
    EXPECT_EQ(model->statics[1].stride, 44u);
    EXPECT_TRUE(model->batches.empty()); // long vertices are never packed

    // A texture variant takes the next free slot of every mesh, once.
    EXPECT_EQ(model->AddTextureVariant("Winter.bmp"), -1);
    // The refused attempt must not use up a slot: once the file exists the variant gets slot 1,
    // after the mesh's own colour in slot 0. The repeat in capitals returns the same slot, so
    // names match without regard to case.
    Put("Tank/Winter.bmp", "x");
    EXPECT_EQ(model->AddTextureVariant("Winter.bmp"), 1);
    EXPECT_EQ(model->AddTextureVariant("WINTER.BMP"), 1);
    EXPECT_EQ(model->skinned[0].colour[1].path, folder + "Winter.bmp");
}

TEST_F(ModelFolder, TheFirstColourVariantOfTheModelFolderIsPreferred)
{
    struct TCase
    {
        const char* name;
        std::vector<std::string> files; // beside the model, or at the working folder's top ("/...")
        const char* chosen;
    };
    const std::vector<TCase> cases = {
        {"variant beside the plain picture", {"Tex.bmp", "Tex_0.bmp"}, "Tex_0.bmp"},
        {"variant alone", {"Tex_0.bmp"}, "Tex_0.bmp"},
        {"plain picture only", {"Tex.bmp"}, "Tex.bmp"},
        {"a bare variant outside the folder does not count", {"Tex.bmp", "/Tex_0.bmp"}, "Tex.bmp"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case has its own folder, working folder and manager; otherwise a Tex_0.bmp or an
        // already loaded "Tex" from one case would decide the next.
        CTempFolder folder;
        CScopedWorkingFolder cwd(folder.Path());
        TModelFile f = FullModel(true, 3, 0);
        f.staticMeshes[0].material.colour = "Tex.bmp";
        const std::vector<uint8_t> bytes = Bytes(f);
        folder.Write("DATA/GRAPHICS/3DMODELS/Tex/Tex.MODEL", std::string(bytes.begin(), bytes.end()));
        for (const std::string& file : c.files)
            folder.Write(file[0] == '/' ? file.substr(1) : "DATA/GRAPHICS/3DMODELS/Tex/" + file, "x");
        CModelMgr mgr;
        const TModel3D* model = mgr.FindOrLoad(MakeNameKey("Tex"));
        ASSERT_EQ(model->statics.size(), 2u);
        EXPECT_EQ(model->statics[0].colour[0].path, std::string("DATA/GRAPHICS/3DMODELS/TEX/") + c.chosen);
        EXPECT_EQ(model->statics[0].colourName, "Tex.bmp"); // the name as the mesh gave it
    }
}

TEST_F(ModelFolder, LoadAnimFileAnswersWhetherAnAnimationCanBePlayed)
{
    WriteModel("Tank", FullModel(true, 3, 0)); // two bones
    TAnimFile two;
    two.frameCount = 3;
    two.tracks = {Track(3, 1.0f, 0.0f), Track(3, 0.0f, 0.1f)};
    std::vector<uint8_t> good, threeBones, noFrames;
    ASSERT_TRUE(WriteAnimFile(two, good));
    // This file is well formed in itself; it is refused only because its three tracks do not match
    // the two bones of the model.
    TAnimFile three = two;
    three.tracks.push_back(Track(3, 0.0f, 0.0f));
    ASSERT_TRUE(WriteAnimFile(three, threeBones));
    noFrames = good;
    WriteU32LE(&noFrames[4], 0);
    struct TCase
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool usable;
    };
    // Six bytes end in the middle of the four-byte field at offset 4, the one zeroed for "no
    // frames". Dropping the last four bytes leaves the header whole but the final key incomplete.
    const std::vector<TCase> cases = {
        {"good", good, true},
        {"another bone count", threeBones, false},
        {"no frames", noFrames, false},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 6), false},
        {"keys cut short", std::vector<uint8_t>(good.begin(), good.end() - 4), false},
    };
    TModel3D* model = m_mgr.FindOrLoad(MakeNameKey("Tank"));
    for (const TCase& c : cases)
    {
        // The case name doubles as the file name, so no case can be answered with an animation
        // loaded for an earlier one.
        Put(std::string("Tank/") + c.name + ".ANIM", std::string(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(CModelMgr::LoadAnimFile(c.name, *model), c.usable) << c.name;
        // What it answers is whether the model can load the animation.
        EXPECT_EQ(model->GetAnimation(c.name, -1) != nullptr, c.usable) << c.name;
    }
    EXPECT_FALSE(CModelMgr::LoadAnimFile("missing", *model));
}

TEST(StaticBatches, CopiesPerDrawAreBoundByMatrixSlotsAndVertexLimit)
{
    struct TCase
    {
        uint32_t verticesPerMesh;
        uint32_t copies;
    };
    // Three meshes fixed to bones (three slots a copy): 40 / 3 = 13 copies unless the vertex
    // limit is smaller (65536 / 10000 = 6).
    for (const TCase& c : {TCase{1000 / 3 + 1, 13}, TCase{10000 / 3 + 1, 6}})
    {
        const TModel3D model = BatchModel({{c.verticesPerMesh, 1}, {c.verticesPerMesh, 1}, {c.verticesPerMesh, 0}});
        ASSERT_EQ(model.batches.size(), 1u);
        const TStaticBatch& b = model.batches[0];
        // Slots are counted per attached mesh, not per bone: two of the three meshes share bone 1
        // and still take a slot each.
        EXPECT_EQ(b.slotsPerCopy, 3u);
        EXPECT_EQ(b.copiesPerDraw, c.copies) << c.verticesPerMesh;
        EXPECT_EQ(model.packedVertices.size(), size_t{c.copies} * b.vertexTotal * kPackedVertexBytes);
        // BatchModel replaces the vertices but keeps the triangle's three indices, so a copy has 3
        // * 3 = 9 indices whatever its vertex count.
        EXPECT_EQ(model.packedIndices.size(), size_t{c.copies} * 9);
    }
}

TEST(StaticBatches, CopiesCarryTheirMatrixSlotAndVertexOffset)
{
    // One unattached mesh (slot 0) and one attached mesh (slot 1): two slots a copy.
    const TModel3D model = BatchModel({{3, -1}, {3, 1}});
    const TStaticBatch& b = model.batches[0];
    ASSERT_EQ(b.slotsPerCopy, 2u);
    ASSERT_EQ(b.copiesPerDraw, 20u);
    // Copy 7, attached mesh: vertices 7 * 6 + 3 .. +5, slot 7 * 2 + 1.
    const size_t vertex = 7 * 6 + 3;
    // Byte 15 of a packed vertex holds its matrix slot. The expected value, 7 * 2 + 1, happens to
    // be 15 as well; the two numbers are unrelated.
    EXPECT_EQ(model.packedVertices[vertex * kPackedVertexBytes + 15], 15u);
    // Indices are already offset for their copy: 42 for seven copies of six vertices, 3 for the
    // mesh before, plus the mesh's own index 0, giving 45. The position is also 45 because each
    // mesh has as many indices as vertices.
    EXPECT_EQ(model.packedIndices[7 * 6 + 3], vertex);
    EXPECT_EQ(model.packedVertices[0 * kPackedVertexBytes + 15], 0u);
}

TEST(StaticBatches, ABatchStopsGrowingBeforeItsVertexTotalReaches65536)
{
    // 40000 + 25535 = 65535 still fits one batch; one vertex more makes 65536 and opens a second.
    EXPECT_EQ(BatchModel({{40000, -1}, {25535, -1}}).batches.size(), 1u);
    const TModel3D split = BatchModel({{40000, -1}, {25536, -1}});
    ASSERT_EQ(split.batches.size(), 2u);
    EXPECT_EQ(split.batches[1].firstVertex, 40000u);
}

TEST_F(ModelFolder, MeshesOfOtherTexturesGoToOtherBatches)
{
    // Both pictures must exist before the build, since missing ones would all bind to the same
    // neutral colour.
    Put("Batch/Hull.bmp", "x");
    Put("Batch/Other.bmp", "x");
    TModel3D model = BatchModel({{3, -1}, {3, -1}, {3, -1}});
    model.file.staticMeshes[1].material.colour = "Other.bmp";
    // BatchModel has already built once with equal textures. Building again replaces the old
    // batches, and meshes 0 and 2 share one although mesh 1 lies between them.
    model.BuildFromFile();
    ASSERT_EQ(model.batches.size(), 2u);
    EXPECT_EQ(model.batches[0].unattached, (std::vector<int>{0, 2}));
    EXPECT_EQ(model.batches[1].colour.path, "DATA/GRAPHICS/3DMODELS/BATCH/Other.bmp");
}

TEST(StaticBatches, PackedVertexLayout)
{
    struct TCase
    {
        float nx, u;
        uint8_t normalByte;
        uint16_t uWord;
    };
    // The expected values fit clamping to -1..1 and (n + 1) * 127 for the normal, so 0 gives 127
    // and 1 gives 254. For u they fit clamping to 0..1 and u * 65535 with the fraction dropped:
    // 0.5 gives 32767.5, stored as 32767.
    for (const TCase& c : {TCase{-1.0f, 0.0f, 0, 0}, TCase{0.0f, 0.5f, 127, 32767}, TCase{1.0f, 1.0f, 254, 65535},
                           TCase{3.0f, 1.5f, 254, 65535}, TCase{-3.0f, -0.5f, 0, 0}})
    {
        TStaticVertex v = SV(1.5f, -2.0f, 3.0f, c.u, 0.0f);
        v.normal = {c.nx, 0, 0};
        uint8_t out[kPackedVertexBytes];
        WritePackedStaticVertex(out, v, 9);
        // Positions stay plain floats, so y is at byte 4. The normal's bytes start at 12, the slot
        // is at 15 and u follows at 16.
        EXPECT_EQ(ReadF32LE(out + 4), -2.0f);
        EXPECT_EQ(out[12], c.normalByte) << c.nx;
        EXPECT_EQ(out[13], 127);
        EXPECT_EQ(out[15], 9);
        EXPECT_EQ(ReadU16LE(out + 16), c.uWord) << c.u;
    }
}

TEST(ModelBounds, StaticBoxIncludesTheOriginAndRadiusTheFarthestVertex)
{
    const TModel3D model = BatchModel({{3, -1}});
    // Every vertex sits at (0, 0, 1).
    EXPECT_EQ(model.box.min.z, 0.0f);
    // The extent is the full size from min to max. Without the origin the box would be flat at z =
    // 1, with an extent of 0.
    EXPECT_EQ(model.box.extent.z, 1.0f);
    EXPECT_EQ(model.radius, 1.0f);
}
} // namespace
