// Units take clicks: a representation's model whose aspect asks for a click area carries a world
// box of the interface input manager, owned by the entity, following the model, enabled while the
// model shows, and given back with the representation. Models of aspects without one carry none.
#include "../Interface/ClickAreaFakes.h"
#include "Interface/ItfInputMgr.h"
#include "ReprFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The fixture's unit aspects and one that asks for a click area.
constexpr const char* kPickedAspects =
    "[\r\n"
    " .MARKER_ALLIED { .MODEL3D \"082_MarkerAllied\" .POS_REL ( 0 0 100 ) .SCALE 2.0 }\r\n"
    " .PICKED { .MODEL3D \"082_MarkerAllied\" .SCALE 2.0 .USE_CLICKAREA YES .CA_LAYER 4 }\r\n"
    " .PICKED_UNIT { .MODEL3D \"082_MarkerAllied\" .SCALE 2.0 .USE_CLICKAREA YES .CA_LAYER 3 }\r\n"
    " .PICKED_PLACE { .MODEL3D \"082_MarkerAllied\" .SCALE 2.0 .USE_CLICKAREA YES .CA_LAYER 1 }\r\n"
    "]\r\n";

// The representation stage with the picked aspect, an interface input manager and a fixed view.
class ReprClickAreas : public ReprTest::ReprStage
{
protected:
    void SetUp() override
    {
        ReprStage::SetUp();
        RestartWithAspects("ASP_Units.dtb", kPickedAspects);
        g_pItfInputMgr = &input;
    }
    void TearDown() override
    {
        ReprStage::TearDown();
        g_pItfInputMgr = nullptr;
    }

    // Marks the model drawn in the frame before the view's.
    void DrawnLastFrame(CVisual& visual) const { visual.lastPreparedFrame = view2D.frame - 1; }

    CItfInputMgr input;
    TestSupport::CFakeClickAreaView view2D;
};

TEST_F(ReprClickAreas, AModelOfAPickedAspectCarriesABoxOfItsEntity)
{
    CEnt* unit = Shown(".MARKER { .ASPECT \"PICKED\" } .MARKER_BATTALION { .ASPECT \"MARKER_ALLIED\" }");
    ASSERT_NE(unit, nullptr);
    const auto* marker = SlotAs<CRepr_3DModel>(*unit, RSLOT_MARKER);
    const auto* plain = SlotAs<CRepr_3DModel>(*unit, RSLOT_MARKER_BATTALION);
    CClickArea* area = marker->model.ClickArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(plain->model.ClickArea(), nullptr) << "its aspect asks for none";
    EXPECT_EQ(input.AreaCount(), 1u);
    EXPECT_EQ(area->GetType(), CA_3D_BOX);
    EXPECT_EQ(area->OwnerKind(), CA_OWNER_WORLD);
    EXPECT_EQ(area->OwnerId(), unit->Id());
    EXPECT_EQ(area->selectable, 1);
    EXPECT_EQ(static_cast<const CClickArea3D*>(area)->Visual(), marker->model.Visual());
    EXPECT_EQ(area->Enabled(), marker->visible != 0);
}

TEST_F(ReprClickAreas, TheBoxFollowsTheModelAndIsOnOnlyWhileItShows)
{
    CEnt* unit = Shown(".MARKER { .ASPECT \"PICKED\" }", SIDE_ALLIES, 1000.0f, 2000.0f);
    ASSERT_NE(unit, nullptr);
    auto* marker = SlotAs<CRepr_3DModel>(*unit, RSLOT_MARKER);
    CClickArea* area = marker->model.ClickArea();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->Enabled());
    CVI_Obj3D& model = *marker->model.Visual();
    DrawnLastFrame(model);
    std::vector<CClickArea*> hits;
    input.CollectAreasAt({1000, 2000}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], area);

    unit->SetPosition({5000.0f, 6000.0f, 0.0f});
    marker->Place();
    input.CollectAreasAt({1000, 2000}, hits);
    EXPECT_TRUE(hits.empty()) << "the box left with the model";
    input.CollectAreasAt({5000, 6000}, hits);
    EXPECT_EQ(hits.size(), 1u);

    marker->SetEnabled(0);
    EXPECT_FALSE(area->Enabled());
    input.Update();
    EXPECT_EQ(input.FrameAreaCount(), 0u);
    marker->SetEnabled(1);
    EXPECT_TRUE(area->Enabled());
    EXPECT_EQ(input.FrameAreaCount(), 1u);
}

// Things standing in one place are picked by their aspects' click layers, whatever the order
// they were made in: the group's models (layer 4) before the unit's marker (3), and that before
// the place it stands in (1), as a unit inside a town is picked before the town.
TEST_F(ReprClickAreas, OverlappingModelsArePickedByTheirAspectsClickLayers)
{
    const struct
    {
        const char* aspect;
        int32_t priority;
    } layers[] = {{"PICKED_PLACE", kClickAreaPriority3D - 2},
                  {"PICKED_UNIT", kClickAreaPriority3D},
                  {"PICKED", kClickAreaPriority3D + 1}};
    std::vector<CClickArea*> made;
    for (const auto& layer : layers)
    {
        CEnt* thing = Shown(std::string(".MARKER { .ASPECT \"") + layer.aspect + "\" }");
        ASSERT_NE(thing, nullptr) << layer.aspect;
        auto* marker = SlotAs<CRepr_3DModel>(*thing, RSLOT_MARKER);
        CClickArea* area = marker->model.ClickArea();
        ASSERT_NE(area, nullptr) << layer.aspect;
        EXPECT_EQ(area->priority, layer.priority) << layer.aspect;
        DrawnLastFrame(*marker->model.Visual());
        made.push_back(area);
    }
    std::vector<CClickArea*> hits;
    input.CollectAreasAt({1000, 2000}, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0], made[2]) << "the group's layer first";
    EXPECT_EQ(hits[1], made[1]) << "then the unit's";
    EXPECT_EQ(hits[2], made[0]) << "the place it stands in last";
}

TEST_F(ReprClickAreas, EveryModelOfAPickedGroupHasABoxAndTheyGoWithTheEntity)
{
    CEnt* unit = Shown(".MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"PICKED\" 3 ) ( \"SOLDIER\" 2 ) ) }");
    ASSERT_NE(unit, nullptr);
    const CRepr_3DGroup* group = unit->reprCtr->Group();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->ModelCount(), 5);
    for (int32_t i = 0; i < group->ModelCount(); ++i)
        EXPECT_EQ(group->Member(i).model.ClickArea() != nullptr, i < 3) << "model " << i;
    EXPECT_EQ(input.AreaCount(), 3u);

    m_world->entities.clear();
    EXPECT_EQ(input.AreaCount(), 3u) << "given back, freed at the next update";
    input.Update();
    EXPECT_EQ(input.AreaCount(), 0u);
    EXPECT_EQ(input.FrameAreaCount(), 0u);
}
} // namespace
