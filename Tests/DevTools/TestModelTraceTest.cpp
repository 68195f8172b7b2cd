/*
 * Tests the test-model page and the files it works with. The placement tests save a
 * TTestModelPlacement, load it back and check which copy wins when a pack is open. The animation
 * test builds a model and several animations in a temporary folder and lists those the model can
 * play. The last test steers the viewer through simulated key presses. The file tests work on
 * relative paths, so they move into their temporary folder first, and those that need a pack point
 * g_pPackFile at a local one for a while.
 */
#include "DevTools/TestModelTrace.h"
#include "../Model/ModelFixtures.h"
#include "Base/PackFile.h"
#include "Base/PackWriter.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Model/ModelFileWriter.h"
#include "Graphics/Model/ModelMgr.h"
#include "Input/KeyNames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ModelFixtures;
using TestSupport::CScopedWorkingFolder;
using TestSupport::CTempFolder;

TEST(TestModelPlacement, WhatIsSavedReadsBackTheSame)
{
    CTempFolder folder;
    // The relative paths below resolve inside the temporary folder. This object is declared after
    // the folder, so it is destroyed before it.
    CScopedWorkingFolder cwd(folder.Path());
    TTestModelPlacement placement;
    placement.scale = 1.25f;
    placement.angles = {0.0f, 0.0f, 37.5f};
    placement.camPos = {99200.0f, 209600.0f, 3000.0f};
    // Look, up and right are unit vectors at right angles: 0.70710677 is the square root of one
    // half, a view tilted 45 degrees downwards.
    placement.camLook = {0.0f, 0.70710677f, -0.70710677f};
    placement.camUp = {0.0f, 0.70710677f, 0.70710677f};
    placement.camRight = {1.0f, 0.0f, 0.0f};
    placement.heightAboveTerrain = 12.5f;
    placement.zoom = 1;
    ASSERT_EQ(SaveTestModelPlacement(kTestModelPlacementPath, placement), 0);
    const std::string text = TestSupport::ReadFile(folder.Path() + "/" + kTestModelPlacementPath);
    EXPECT_NE(text.find("\r\n    .CAM_LOOK"), std::string::npos) << "CRLF lines like every DTB file";

    TTestModelPlacement read;
    std::string error;
    ASSERT_EQ(LoadTestModelPlacement(kTestModelPlacementPath, read, error), 0) << error;
    // Each field is checked through a component with a value of its own, so mixed-up keywords
    // would show.
    EXPECT_FLOAT_EQ(read.scale, 1.25f);
    EXPECT_FLOAT_EQ(read.angles.z, 37.5f);
    EXPECT_FLOAT_EQ(read.camPos.y, 209600.0f);
    EXPECT_FLOAT_EQ(read.camLook.z, -0.70710677f);
    EXPECT_FLOAT_EQ(read.camUp.y, 0.70710677f);
    EXPECT_FLOAT_EQ(read.camRight.x, 1.0f);
    EXPECT_FLOAT_EQ(read.heightAboveTerrain, 12.5f);
    EXPECT_EQ(read.zoom, 1);

    // A file without a keyword is refused and the placement kept.
    folder.Write(kTestModelPlacementPath, "[ .SCALE 3.0 ]");
    TTestModelPlacement kept = read;
    // The scale of 3.0 can be read, but the other keywords are missing. The load must fail without
    // copying that scale, so 1.25 stays. A missing file gives the same result code.
    EXPECT_EQ(LoadTestModelPlacement(kTestModelPlacementPath, kept, error), 1);
    EXPECT_FLOAT_EQ(kept.scale, 1.25f);
    EXPECT_EQ(LoadTestModelPlacement("DATA/none.dtb", kept, error), 1);
}

// What G saved is what the next start reads, though the pack holds the shipped placement.
TEST(TestModelPlacement, ASavedPlacementOverridesThePacksCopy)
{
    CTempFolder folder;
    CScopedWorkingFolder cwd(folder.Path());
    TTestModelPlacement shipped;
    ASSERT_EQ(SaveTestModelPlacement(kTestModelPlacementPath, shipped), 0);
    // The text is taken now, while the file still holds the default placement, and goes into the
    // pack as the shipped copy. The save further down overwrites only the loose file.
    const std::string text = TestSupport::ReadFile(folder.Path() + "/" + kTestModelPlacementPath);
    CPackWriter writer;
    writer.AddFile("GRAPHICS/3DMODELS/_TestModel/PosTestModel.dtb", std::vector<uint8_t>(text.begin(), text.end()));
    std::string error;
    ASSERT_TRUE(writer.Write(folder.Path() + "/DATA.PACK", &error)) << error;
    CPackFile pack;
    CPackFile* previous = g_pPackFile;
    g_pPackFile = &pack;
    ASSERT_EQ(pack.Open("DATA.PACK"), 0);

    TTestModelPlacement saved;
    // Only the loose copy gets 3.5, so the scale that comes back tells which file was read.
    saved.scale = 3.5f;
    ASSERT_EQ(SaveTestModelPlacement(kTestModelPlacementPath, saved), 0);
    TTestModelPlacement read;
    const int result = LoadTestModelPlacement(kTestModelPlacementPath, read, error);
    // The earlier pointer goes back once the load is done, since pack is a local that ends with
    // the test.
    g_pPackFile = previous;
    ASSERT_EQ(result, 0) << error;
    EXPECT_FLOAT_EQ(read.scale, 3.5f);
}

// The animations come through the file layer, pack included: each name once, and only those the
// model can play.
TEST(TestModelAnimations, ThePackAndLooseFilesAreListedAndAWrongBoneFileIsLeftOut)
{
    CTempFolder folder;
    CScopedWorkingFolder cwd(folder.Path());
    // An animation needs one track for each bone, so two tracks fit this model and three do not.
    const std::vector<uint8_t> model = Bytes(FullModel(true, 3, 0)); // two bones
    folder.Write("DATA/GRAPHICS/3DMODELS/Soldier/Soldier.MODEL", std::string(model.begin(), model.end()));
    TAnimFile two;
    two.frameCount = 3;
    two.tracks = {Track(3, 1.0f, 0.0f), Track(3, 0.0f, 0.1f)};
    TAnimFile three = two;
    three.tracks.push_back(Track(3, 0.0f, 0.0f));
    std::vector<uint8_t> good, wrongBones;
    ASSERT_TRUE(WriteAnimFile(two, good));
    ASSERT_TRUE(WriteAnimFile(three, wrongBones));
    CPackWriter writer;
    // Names in the pack leave out the DATA/ that the loose files have in front.
    writer.AddFile("GRAPHICS/3DMODELS/Soldier/Soldier.MODEL", model);
    writer.AddFile("GRAPHICS/3DMODELS/Soldier/WALK.anim", good);
    writer.AddFile("GRAPHICS/3DMODELS/Soldier/IDLE.anim", good);
    std::string error;
    ASSERT_TRUE(writer.Write(folder.Path() + "/DATA.PACK", &error)) << error;
    folder.Write("DATA/GRAPHICS/3DMODELS/Soldier/WALK.anim", std::string(good.begin(), good.end()));
    folder.Write("DATA/GRAPHICS/3DMODELS/Soldier/DIE.anim", std::string(good.begin(), good.end()));
    folder.Write("DATA/GRAPHICS/3DMODELS/Soldier/CRAWL.anim", std::string(wrongBones.begin(), wrongBones.end()));
    CPackFile pack;
    CPackFile* previous = g_pPackFile;
    g_pPackFile = &pack;
    ASSERT_EQ(pack.Open("DATA.PACK"), 0);

    // The manager is created and used while g_pPackFile points at the open pack, so the model and
    // its animations are looked up there.
    CModelMgr models;
    TModel3D* soldier = models.FindOrLoad(MakeNameKey("Soldier"));
    ASSERT_NE(soldier, nullptr);
    const std::vector<std::string> names = ListTestModelAnimations(*soldier);
    g_pPackFile = previous;
    // WALK stands in both once; DIE is loose only, which the file layer does not read while the
    // pack is open, so the model cannot play it.
    EXPECT_EQ(names, (std::vector<std::string>{"IDLE", "WALK"}));
}

TEST(TestModelViewer, ItsKeysChangeThePlacementAndItsHelpNamesTheBloodLayer)
{
    CDebugDrawMgr debug;
    ASSERT_EQ(debug.CreateTraces(nullptr), 0);
    // The reference stays with the page inside debug, so it sees each change the key presses make.
    auto& viewer = static_cast<TTRZ_TestModel&>(*debug.Trace(TRACE_TESTMODEL));
    // CTRL+T switches the page on; the keys are built in place by a lambda that is called at once.
    debug.UpdateTraces(
        []
        {
            TTraceKeys keys;
            keys.modifiers = TRACEMOD_CONTROL;
            keys.pressed[static_cast<size_t>(FindKeyIndexByName("T"))] = true;
            return keys;
        }());
    ASSERT_TRUE(debug.TraceOn(TRACE_TESTMODEL));
    // Each press is a frame of its own with a single key. The old text is cleared first, so
    // debug.Texts() holds only what the latest update printed.
    const auto press = [&debug](const char* key, uint32_t modifiers)
    {
        TTraceKeys keys;
        keys.modifiers = modifiers;
        keys.pressed[static_cast<size_t>(FindKeyIndexByName(key))] = true;
        debug.ClearFrame();
        debug.UpdateTraces(keys);
    };
    // These three presses together give the angle, scale and height checked below.
    press("P", 0);
    press("W", 0);
    press("UP", TRACEMOD_SHIFT | TRACEMOD_CONTROL);
    EXPECT_FLOAT_EQ(viewer.Placement().angles.z, 5.0f);
    EXPECT_FLOAT_EQ(viewer.Placement().scale, 1.1f);
    EXPECT_FLOAT_EQ(viewer.Placement().heightAboveTerrain, 10.0f);
    // The page is still on no blood layer here, and the help line from the last press says so.
    bool noBlood = false;
    for (const TDebugText& text : debug.Texts())
        noBlood |= text.text == "B -> siguiente sangre layer (NO SANGRE)";
    EXPECT_TRUE(noBlood);
    press("B", 0);
    // One press of B goes from no layer to layer 1, and the help line printed by that same update
    // already shows it.
    EXPECT_EQ(viewer.BloodLayer(), 1);
    bool layerOne = false;
    for (const TDebugText& text : debug.Texts())
        layerOne |= text.text == "B -> siguiente sangre layer (1)";
    EXPECT_TRUE(layerOne);
}
