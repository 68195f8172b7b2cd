// The table border on the recording device: a started graphics manager loads a small border model
// from the working folder (a rail one unit long on its inner edge, reaching outwards to -y), and
// the border lays four copies of it round a map that does not start at the origin.
#include "Graphics/World/TableBorder.h"
#include "../Graphics/GraphicsFixture.h"
#include "../Model/ModelFixtures.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/GRWorld.h"
#include "RecordingWorldDevice.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

using namespace WorldTest;

namespace
{
// The map is 40000 wide and 30000 high with its corner off the origin, so a border that mixed up
// the two sides or forgot the corner would miss the expected points.
constexpr float kX0 = -20000.0f, kY0 = 10000.0f, kX1 = 20000.0f, kY1 = 40000.0f;
const TRectF kMap{kX0, kY0, kX1 - kX0, kY1 - kY0};

// Starts the graphics manager, writes the rail model to disk and makes a world on the recorder.
// Each test then lays its own border in that world, so most borders die before the world does.
class TableBorder : public GraphicsTest::CGraphicsMgrTest
{
protected:
    static constexpr const char* kModelPath = "DATA/GRAPHICS/3DMODELS/060_TableBorder/060_TableBorder.MODEL";

    void SetUp() override
    {
        CGraphicsMgrTest::SetUp();
        // The file must be there before a test calls Create, which loads it; one test removes it
        // again to see Create fail.
        GraphicsTest::WriteBytes(kModelPath, ModelFixtures::Bytes(RailModel()));
        m_world = std::make_unique<CGRWorld>(m_recorder, *m_graphics->Camera(), m_setup);
    }
    void TearDown() override
    {
        // The world was made with the graphics manager's camera, so it goes before the base takes
        // the manager down.
        m_world.reset();
        CGraphicsMgrTest::TearDown();
    }

    // A rail from x -0.5 to 0.5, y -0.02 (outside) to 0 (the map's edge), z -0.01 to 0.01.
    static TModelFile RailModel()
    {
        TModelFile f;
        f.hasMagic = 1;
        f.version = 3;
        TStaticMeshData mesh = ModelFixtures::StaticTriangle("rail", -1, "TableBorder.bmp");
        // One slanted quad replaces the triangle. Its four corners touch both ends of the rail's
        // range on every axis, so the model's bounds are the whole rail although it has only two
        // faces.
        mesh.vertices = {ModelFixtures::SV(-0.5f, -0.02f, -0.01f), ModelFixtures::SV(0.5f, -0.02f, 0.01f),
                         ModelFixtures::SV(0.5f, 0.0f, 0.01f), ModelFixtures::SV(-0.5f, 0.0f, -0.01f)};
        mesh.indices = {0, 1, 2, 0, 2, 3};
        f.staticMeshes = {mesh};
        return f;
    }

    // The camera at `eye` looking along a level or vertical `forward` (right and up made to fit).
    void Look(const TVec3& eye, const TVec3& forward)
    {
        // For a vertical view the level formula would give a right vector of zero length, so a
        // fixed +x is used. Looking along +y gives right +x and up +z.
        const bool vertical = std::fabs(forward.z) > 0.5f;
        const TVec3 right = vertical ? TVec3{1.0f, 0.0f, 0.0f} : TVec3{forward.y, -forward.x, 0.0f};
        const TVec3 up = Vec3Cross(right, forward);
        m_graphics->Camera()->SetFromVectors(eye, forward, right, up);
    }

    CSetup m_setup;
    CRecordingWorldDevice m_recorder;
    std::unique_ptr<CGRWorld> m_world;
};

// The edges run anticlockwise from the south-west corner, and the table must keep the order of the
// piece numbers. The rail is one unit long, so its scale is the edge's length: the south piece,
// scaled by 40000 about x 0, reaches from -20000 to 20000. The east piece is the same rail turned
// a quarter anticlockwise, which takes its outer side from -y to +x.
TEST_F(TableBorder, FourHiddenPiecesRunAlongTheEdgesScaledToThemAndFacingOutwards)
{
    Table_Border border;
    ASSERT_EQ(border.Create(*m_world, kMap), 0);
    EXPECT_FALSE(border.Visible());
    struct TCase
    {
        const char* edge;
        TVec2 from, to, outwards;
        float length;
    } cases[] = {
        {"south", {kX0, kY0}, {kX1, kY0}, {0.0f, -1.0f}, kMap.w},
        {"east", {kX1, kY0}, {kX1, kY1}, {1.0f, 0.0f}, kMap.h},
        {"north", {kX1, kY1}, {kX0, kY1}, {0.0f, 1.0f}, kMap.w},
        {"west", {kX0, kY1}, {kX0, kY0}, {-1.0f, 0.0f}, kMap.h},
    };
    for (int i = 0; i < Table_Border::kPieces; ++i)
    {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.edge);
        const CVI_Obj3D* piece = border.Piece(i);
        ASSERT_NE(piece, nullptr);
        ASSERT_NE(piece->mainModel, nullptr);
        EXPECT_STREQ(piece->mainModel->name.text, "060_TABLEBORDER");
        EXPECT_TRUE(piece->mainModel->loadError.empty()) << piece->mainModel->loadError;
        EXPECT_EQ(piece->visible, 0);
        EXPECT_EQ(piece->flagC, 0) << "a border piece is never culled for its distance";
        EXPECT_FLOAT_EQ(piece->scale, c.length);
        // The model's inner edge ends on the map's corners, its outer face away from the map.
        const TVec3 from = TransformPoint({-0.5f, 0.0f, 0.0f}, piece->drawMatrix);
        const TVec3 to = TransformPoint({0.5f, 0.0f, 0.0f}, piece->drawMatrix);
        const TVec3 out = Vec3Normalized(TransformNormal({0.0f, -1.0f, 0.0f}, piece->drawMatrix));
        EXPECT_NEAR(from.x, c.from.x, 1.0f);
        EXPECT_NEAR(from.y, c.from.y, 1.0f);
        EXPECT_NEAR(to.x, c.to.x, 1.0f);
        EXPECT_NEAR(to.y, c.to.y, 1.0f);
        EXPECT_NEAR(from.z, 0.0f, 1.0f);
        EXPECT_NEAR(out.x, c.outwards.x, 1e-4f);
        EXPECT_NEAR(out.y, c.outwards.y, 1e-4f);
        // The piece's own sphere holds its whole box, so the grid may test it anywhere.
        EXPECT_GE(piece->radius, c.length * 0.5f);
        EXPECT_EQ(piece->gridMode, GRID_OVERFLOW);
    }
}

TEST_F(TableBorder, SetVisibleShowsAndHidesEveryPiece)
{
    Table_Border border;
    ASSERT_EQ(border.Create(*m_world, kMap), 0);
    // The last step shows the border a second time, so hiding must not be final.
    for (const bool on : {true, false, true})
    {
        border.SetVisible(on);
        EXPECT_EQ(border.Visible(), on);
        for (int i = 0; i < Table_Border::kPieces; ++i)
            EXPECT_EQ(border.Piece(i)->visible, on ? 1 : 0) << i;
    }
}

// The border is never shown here, so the answer must not depend on the pieces' visible flags. In
// the fourth case the camera stands at y 7000 looking south. The south piece's sphere, centred at
// y 10000 with a radius of at least 20000, reaches in front of it, but the box ends at 10000 -
// 0.02 * 40000 = 9200, behind the camera. Only the box test can turn that case down.
TEST_F(TableBorder, APieceIsInViewWhenItsSphereOrThenItsBoxPassesTheViewTest)
{
    Table_Border border;
    ASSERT_EQ(border.Create(*m_world, kMap), 0);
    struct TCase
    {
        const char* view;
        TVec3 eye, forward;
        bool inView;
    } cases[] = {
        {"at the south edge from outside", {0.0f, kY0 - 8000.0f, 2000.0f}, {0.0f, 1.0f, 0.0f}, true},
        {"at the east edge from outside", {kX1 + 8000.0f, 25000.0f, 2000.0f}, {-1.0f, 0.0f, 0.0f}, true},
        {"at the north edge from the middle", {0.0f, 25000.0f, 1000.0f}, {0.0f, 1.0f, 0.0f}, true},
        // The south piece's sphere reaches past the camera, its thin box stays behind it.
        {"away from the map just south of it", {0.0f, kY0 - 3000.0f, 500.0f}, {0.0f, -1.0f, 0.0f}, false},
        {"away from the map far from it", {0.0f, -100000.0f, 1000.0f}, {0.0f, -1.0f, 0.0f}, false},
        {"up into the sky over the middle", {0.0f, 25000.0f, 50000.0f}, {0.0f, 0.0f, 1.0f}, false},
    };
    for (const TCase& c : cases)
    {
        Look(c.eye, c.forward);
        EXPECT_EQ(border.AnyPieceInView(*m_graphics->Camera()), c.inView) << c.view;
    }
}

// Create answers 1 when the model cannot be loaded. The border is then empty but still usable: the
// view test has to cope with null pieces.
TEST_F(TableBorder, WithoutItsModelNoPieceIsMade)
{
    std::filesystem::remove(kModelPath);
    Table_Border border;
    EXPECT_EQ(border.Create(*m_world, kMap), 1);
    for (int i = 0; i < Table_Border::kPieces; ++i)
        EXPECT_EQ(border.Piece(i), nullptr) << i;
    EXPECT_FALSE(border.AnyPieceInView(*m_graphics->Camera()));
    // Sweeping first lets a piece that was made and then given up leave the pass before it is
    // counted.
    m_world->SweepDeadVisuals();
    EXPECT_TRUE(m_world->Pass(PASS_MAIN_SOLID).members.empty());
}

// Create answers 2 for a rectangle it cannot border. The third map has a good size but a NaN
// corner, so checking width and height alone is not enough; NaN also fails every ordered
// comparison, so a plain test for "too small" lets it through.
TEST_F(TableBorder, AMapWithoutASizeHasNoEdgesToBorder)
{
    const float nan = std::nanf("");
    const TRectF maps[] = {{0.0f, 0.0f, 0.0f, 0.0f},
                           {0.0f, 0.0f, 1000.0f, -5.0f},
                           {nan, 0.0f, 1000.0f, 1000.0f},
                           {0.0f, 0.0f, INFINITY, 1000.0f}};
    for (const TRectF& map : maps)
    {
        Table_Border border;
        EXPECT_EQ(border.Create(*m_world, map), 2) << map.x << " " << map.w << " x " << map.h;
        for (int i = 0; i < Table_Border::kPieces; ++i)
            EXPECT_EQ(border.Piece(i), nullptr) << i;
    }
    // No sweep comes before this, so the refused maps must not have put even a dead piece into the
    // world.
    EXPECT_TRUE(m_world->Pass(PASS_MAIN_SOLID).members.empty());
}

TEST_F(TableBorder, ItsPiecesDieWithItAndWhenItIsMadeAgain)
{
    const CVI_Obj3D* first[Table_Border::kPieces] = {};
    {
        Table_Border border;
        ASSERT_EQ(border.Create(*m_world, kMap), 0);
        for (int i = 0; i < Table_Border::kPieces; ++i)
            first[i] = border.Piece(i);
        // The second map is 1000 by 1000, so a scale of 1000 on every side tells the new pieces
        // from the old ones.
        ASSERT_EQ(border.Create(*m_world, {0.0f, 0.0f, 1000.0f, 1000.0f}), 0);
        for (int i = 0; i < Table_Border::kPieces; ++i)
        {
            // Replaced pieces are only marked dead and stay in the world until the sweep, so the
            // old pointers are read before it and not after.
            EXPECT_EQ(first[i]->dead, 1) << i;
            EXPECT_EQ(border.Piece(i)->dead, 0) << i;
            EXPECT_FLOAT_EQ(border.Piece(i)->scale, 1000.0f) << i;
        }
        m_world->SweepDeadVisuals();
        EXPECT_EQ(m_world->Pass(PASS_MAIN_SOLID).members.size(), 4u);
    }
    // The border's end marked its last four pieces dead; this sweep takes them out.
    m_world->SweepDeadVisuals();
    EXPECT_TRUE(m_world->Pass(PASS_MAIN_SOLID).members.empty());
}

// When the world is destroyed first, the border's pointers must turn null. The calls after that,
// and the border's own destructor at the end of the test, then have no freed piece to touch. The
// camera belongs to the graphics manager and is still alive here.
TEST_F(TableBorder, AWorldThatGoesFirstLeavesItWithoutPieces)
{
    Table_Border border;
    ASSERT_EQ(border.Create(*m_world, kMap), 0);
    border.SetVisible(true);
    m_world.reset();
    for (int i = 0; i < Table_Border::kPieces; ++i)
        EXPECT_EQ(border.Piece(i), nullptr) << i;
    border.SetVisible(false);
    EXPECT_FALSE(border.AnyPieceInView(*m_graphics->Camera()));
}
} // namespace
