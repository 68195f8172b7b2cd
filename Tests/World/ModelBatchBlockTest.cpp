/*
 * Queues copies of models built in memory in the world's model draw block and checks what the
 * block sends to a recording device. DrawCopies carries out the drawing for all tests but the
 * last, which checks only which block or list a copy goes to. The recorder offers two views: its
 * list of calls shows how the copies were grouped into draws, and its model records show the
 * matrix, colour and light of each copy in the last group. A test that reads records therefore
 * looks at copies that end up in that final group.
 */
#include "Graphics/World/GRWDB_3DModel.h"
#include "ObjectKindsFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace WorldTest;
using ModelFixtures::BatchModel;

namespace
{
class ModelBatchBlock : public CRecordingWorldTest
{
protected:
    // Queues every visual in the model's block of the solid pass and draws the block.
    void DrawCopies(TModel3D& model, const std::vector<std::unique_ptr<CVI_Obj3D>>& copies)
    {
        CGRWDrawBlock* block = world.GetModelDrawBlock(PASS_MAIN_SOLID, &model);
        ASSERT_NE(block, nullptr);
        for (const auto& copy : copies)
            world.QueueOnce(block, copy.get(), 0);
        // Leaves only the calls of Draw itself, so the tests can compare the whole list exactly.
        device.calls.clear();
        block->Draw(device);
        // The block holds plain pointers to the copies, which the tests free soon after; entries
        // left behind would be drawn again later through dead pointers.
        EXPECT_TRUE(block->entries.empty());
        EXPECT_EQ(block->queued, 0);
    }

    // The copies point to the model, so it has to outlive them. Copy i stands at x = 100 * i,
    // which lets a test tell the records apart by position.
    std::vector<std::unique_ptr<CVI_Obj3D>> Copies(TModel3D& model, int count)
    {
        std::vector<std::unique_ptr<CVI_Obj3D>> copies;
        for (int i = 0; i < count; ++i)
            copies.push_back(CopyOf(model, {100.0f * static_cast<float>(i), 0.0f, 0.0f}));
        return copies;
    }
};

// One rigid mesh: one matrix slot a copy, 40 copies a draw.
std::unique_ptr<TModel3D> RigidModel()
{
    return std::make_unique<TModel3D>(BatchModel({{3, -1}}));
}
} // namespace

TEST_F(ModelBatchBlock, FiveCopiesAtTwoCopiesPerDrawTakeDrawsOfTwoTwoAndOne)
{
    // Twenty meshes fixed to a bone: twenty slots a copy, so 40 / 20 = 2 copies a draw.
    auto model = std::make_unique<TModel3D>(BatchModel(std::vector<std::pair<uint32_t, int32_t>>(20, {3, 1})));
    ASSERT_EQ(model->batches.size(), 1u);
    // Stops here if the slot count per copy changed, since the call list below would then differ
    // for a reason that has nothing to do with grouping.
    ASSERT_EQ(model->batches[0].copiesPerDraw, 2u);
    DrawCopies(*model, Copies(*model, 5));
    EXPECT_EQ(device.calls, (std::vector<std::string>{"models", "batch 0 slot 0 copies 2", "batch 0 slot 0 copies 2",
                                                      "batch 0 slot 0 copies 1"}));
    EXPECT_EQ(device.modelRecords.size(), 20u); // the last group: one copy of twenty slots
}

TEST_F(ModelBatchBlock, ABlockWithoutEntriesSetsUpAndDrawsNothing)
{
    auto model = RigidModel();
    DrawCopies(*model, {});
    // The set-up call comes once even for an empty block; no batch call follows it.
    EXPECT_EQ(device.calls, std::vector<std::string>{"models"});
}

TEST_F(ModelBatchBlock, CopiesOfEachColourVariantDrawTogetherWithTheirSlot)
{
    auto model = RigidModel();
    auto copies = Copies(*model, 5);
    // The slots alternate in queue order, so the block has to gather them: copies 0, 2 and 4 share
    // slot 0, copies 1 and 3 share slot 3.
    const int32_t slots[] = {0, 3, 0, 3, 0};
    for (size_t i = 0; i < copies.size(); ++i)
        copies[i]->instance->variantSlot = slots[i];
    DrawCopies(*model, copies);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"models", "batch 0 slot 0 copies 3", "batch 0 slot 3 copies 2"}));
    // The last group is the variant's: the copies at x = 100 and 300.
    ASSERT_EQ(device.modelRecords.size(), 2u);
    // Element 12 is the x of the matrix's translation row. Within a group the copies keep the
    // order in which they were queued.
    EXPECT_FLOAT_EQ(device.modelRecords[0].world[12], 100.0f);
    EXPECT_FLOAT_EQ(device.modelRecords[1].world[12], 300.0f);
}

TEST_F(ModelBatchBlock, RecordsCarryTintOrWhiteAndTheAlphaTimesTheFade)
{
    auto model = RigidModel();
    auto copies = Copies(*model, 2);
    copies[0]->alpha = 0.5f;
    copies[1]->alpha = 0.8f;
    copies[1]->tintOn = 1;
    copies[1]->tint[0] = 0.2f;
    copies[1]->tint[1] = 0.4f;
    copies[1]->tint[2] = 0.6f;
    copies[1]->fade.fading = 1;
    copies[1]->fade.value = 0.5f;
    DrawCopies(*model, copies);
    ASSERT_EQ(device.modelRecords.size(), 2u);
    // The first copy has no tint and no fade, so it stays white with its own alpha of 0.5. The
    // second takes its tint, and its alpha is 0.8 * 0.5 = 0.4.
    const float plain[4] = {1.0f, 1.0f, 1.0f, 0.5f}, tinted[4] = {0.2f, 0.4f, 0.6f, 0.4f};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_FLOAT_EQ(device.modelRecords[0].factorColour[c], plain[c]) << c;
        EXPECT_FLOAT_EQ(device.modelRecords[1].factorColour[c], tinted[c]) << c;
    }
}

TEST_F(ModelBatchBlock, AScaledCopyDrawsWithItsScaledMatrix)
{
    auto model = RigidModel();
    auto copies = Copies(*model, 1);
    // Set before SetScale, which multiplies the base into the scale at the moment of the call: 1.5
    // * 2 = 3.
    copies[0]->baseScale = 1.5f;
    copies[0]->SetScale(2.0f);
    copies[0]->SetPosDir({10.0f, 20.0f, 30.0f}, {0.0f, 0.0f, 0.5f});
    DrawCopies(*model, copies);
    ASSERT_EQ(device.modelRecords.size(), 1u);
    const TShaderInstance& r = device.modelRecords[0];
    const TMatrix4& plain = copies[0]->world;
    // Only the three axis rows grow by 3; the translation row must stay, or a scaled copy would
    // also move away from its place.
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(r.world[i], plain.m[i] * 3.0f) << i;
    for (int i = 12; i < 16; ++i)
        EXPECT_FLOAT_EQ(r.world[i], plain.m[i]) << i;
}

TEST_F(ModelBatchBlock, TheLightIsTurnedIntoEachRecordsFrameAndPointsToTheLight)
{
    // The world's light is the way the light travels, the record's is the way back to it. In the
    // last case that is world -x; a model turned a quarter left has its own y axis along world -x,
    // so it sees the light at (0, 1, 0).
    struct TCase
    {
        const char* name;
        float heading;
        TVec3 light, expected;
    } cases[] = {
        {"straight down, unturned", 0.0f, {0, 0, -1}, {0, 0, 1}},
        {"along x, unturned", 0.0f, {1, 0, 0}, {-1, 0, 0}},
        {"along x, turned a quarter left", 1.5707964f, {1, 0, 0}, {0, 1, 0}},
    };
    auto model = RigidModel();
    for (const TCase& c : cases)
    {
        world.lightDirection = c.light;
        auto copies = Copies(*model, 1);
        copies[0]->baseScale = 2.0f; // a scaled matrix still gives a unit direction
        // The base scale has no effect until SetScale is called, hence the call with a factor of
        // 1.
        copies[0]->SetScale(1.0f);
        copies[0]->SetPosDir({}, {0.0f, 0.0f, c.heading});
        DrawCopies(*model, copies);
        ASSERT_EQ(device.modelRecords.size(), 1u);
        const float* l = device.modelRecords[0].lightDirection;
        EXPECT_NEAR(l[0], c.expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(l[1], c.expected.y, 1e-5f) << c.name;
        EXPECT_NEAR(l[2], c.expected.z, 1e-5f) << c.name;
    }
}

TEST_F(ModelBatchBlock, OnlyStaticShortVertexModelsUseTheModelBlock)
{
    auto batched = RigidModel();
    TModel3D skinned;
    skinned.file = ModelFixtures::FullModel(true, 3, 0);
    skinned.BuildFromFile();
    auto onBatch = CopyOf(*batched, {});
    auto onSkin = CopyOf(skinned, {});
    EXPECT_EQ(onBatch->AttachDrawBlock()->type, GRWDB_3DMODEL);
    EXPECT_EQ(onSkin->AttachDrawBlock()->type, GRWDB_DEFAULT);
    EXPECT_TRUE(onSkin->DrawsOneByOne());

    // Opaque copies queue their block; a copy fading below 0.9 goes to the sorted list instead.
    onBatch->PrepareRender();
    EXPECT_EQ(onBatch->drawBlock->entries.size(), 1u);
    // Nothing draws the block here, so the opaque entry is removed by hand; the last check then
    // sees only what the second PrepareRender queued.
    onBatch->drawBlock->entries.clear();
    onBatch->FadeOut(10.0f);
    onBatch->fade.value = 0.5f;
    // With the clock at 0, a fade of 10 that began at -5 is half way, which agrees with the value
    // of 0.5 set by hand.
    onBatch->fade.startTime = -5.0f;
    onBatch->PrepareRender();
    EXPECT_TRUE(onBatch->drawBlock->entries.empty());
}
