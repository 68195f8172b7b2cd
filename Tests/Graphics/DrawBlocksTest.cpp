// Draw blocks and 2D visuals on a recording device: keys, layer order, the changed list and
// its once-per-frame rebuild, invisible visuals, clip groups, re-keying, device resets, the
// vertices of every kind, the visuals' setters and bounds, text layout and texture animations.
#include "Graphics/DrawBlocks.h"
#include "Base/FrameClock.h"
#include "DrawBlockRecorder.h"
#include "Graphics/Device3D.h"
#include "Graphics/TexAnim.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual2D.h"
#include "GraphicsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Runs the draw-block manager against the recording device and checks which blocks exist, which
// get refilled and what vertices reach the device. The fixture writes fonts and pictures to a data
// folder, builds texture blocks from them and gives both to the manager. Tests create visuals,
// change them through their setters and call Frame, which flushes the changed blocks before it
// renders. Visuals must go before the manager, and the manager before the texture blocks. This
// comparison sits at global scope so that EXPECT_EQ finds it by argument-dependent lookup.
static bool operator==(const TPointI& a, const TPointI& b)
{
    return a.x == b.x && a.y == b.y;
}

namespace
{
using GraphicsTest::Solid;
using GraphicsTest::WriteBytes;
using GraphicsTest::WriteText;

// These are the only two slots the font lookup in SetUp answers; another slot gets null.
constexpr int32_t kFontA = 2, kFontB = 5;

// Blocks built from pictures in the folder (no device needed): PINKY, ICONS (FLAG 4 x 6 with its
// hotspot at (2, 3), STAR 8 x 8) and ANIM (SMOKE_1 to SMOKE_4, SMOKE_9 and OTHER).
const char* const kBlocks =
    "[ .BLOCK { .NAME \"PINKY\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 "
    ".TEXLIST { .TEX { .FILE \"PINKY.BMP\" .NAME \"PINKY\" } } } "
    ".BLOCK { .NAME \"ICONS\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 "
    ".TEXLIST { .TEX { .FILE \"Flag.bmp\" .NAME \"FLAG\" .HOTSPOT ( 2 3 ) } .TEX { .FILE \"Star.bmp\" .NAME \"STAR\" } "
    "} } "
    ".BLOCK { .NAME \"ANIM\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 .TEXLIST { "
    ".TEX { .FILE \"Star.bmp\" .NAME \"SMOKE_1\" } .TEX { .FILE \"Star.bmp\" .NAME \"SMOKE_2\" } "
    ".TEX { .FILE \"Star.bmp\" .NAME \"SMOKE_3\" } .TEX { .FILE \"Star.bmp\" .NAME \"SMOKE_4\" } "
    ".TEX { .FILE \"Star.bmp\" .NAME \"SMOKE_9\" } .TEX { .FILE \"Star.bmp\" .NAME \"OTHER\" } } } ]";

class DrawBlocksTest : public GraphicsTest::CDataFolderTest
{
protected:
    void SetUp() override
    {
        CDataFolderTest::SetUp();
        GraphicsTest::WriteFixtureFonts();
        // Both fonts read the files of slot 2, so slot 5 has the same metrics and differs only as
        // part of a block's key.
        for (CFont& font : m_fonts)
            ASSERT_EQ(font.Load(kFontA, nullptr), 0);
        WriteBytes("DATA/GRAPHICS/Flag.bmp", EncodeBmp24(Solid(4, 6, 0xFFFF0000u)));
        WriteBytes("DATA/GRAPHICS/Star.bmp", EncodeBmp24(Solid(8, 8, 0xFF0000FFu)));
        WriteText("DATA/GRAPHICS/TexBlocks.dtb", kBlocks);
        TTexBlockOptions options;
        // The device is never opened, so no textures can be made. The entries still carry the
        // sizes and texture coordinates that the tests read.
        options.makeTextures = false;
        m_texBlocks = std::make_unique<CTexBlockMgr>(m_unopened, options);
        ASSERT_EQ(m_texBlocks->LoadDTB(), 0) << m_texBlocks->LastError();
        ASSERT_EQ(m_texBlocks->BuildOrLoadBlocks(), 0) << m_texBlocks->LastError();
        m_mgr = std::make_unique<CDrawBlockMgr>(
            m_recorder,
            [this](int32_t slot) -> const CFont* {
                return slot == kFontA ? &m_fonts[0] : slot == kFontB ? &m_fonts[1] : nullptr;
            },
            m_texBlocks.get());
    }
    void TearDown() override
    {
        // Visuals are deleted through the manager, so it must still exist here. The texture blocks
        // go last because quads count their uses of them.
        for (CVisual2D* v : m_made)
            m_mgr->DeleteVisual(v);
        m_mgr.reset();
        m_texBlocks.reset();
        // The clock is global and the animation test writes to it, so it is put back for the tests
        // that follow.
        g_frameClock = TFrameClock{};
        CDataFolderTest::TearDown();
    }

    // Remembers the visual so that TearDown deletes it; a visual created without this would not be
    // cleaned up by the fixture.
    template <typename T> T* Made(T* visual)
    {
        m_made.push_back(visual);
        return visual;
    }
    void Delete(CVisual2D* visual)
    {
        // Taken off the list first, or TearDown would delete the same visual a second time.
        std::erase(m_made, visual);
        m_mgr->DeleteVisual(visual);
    }
    TTexEntry* Entry(const char* block, const char* picture)
    {
        return m_texBlocks->FindTextureOrDefault(MakeNameKey(block), MakeNameKey(picture));
    }
    CV2D_Quad* Quad(const char* picture, int32_t layer, TClipGroup* clip = nullptr)
    {
        return Made(m_mgr->CreateQuadByName(MakeNameKey("ICONS"), MakeNameKey(picture), layer, clip));
    }
    CV2D_NoTexQuad* Plain(int32_t layer, TClipGroup* clip = nullptr)
    {
        return Made(m_mgr->CreateNoTexQuad(layer, clip));
    }
    // Blocks as (type, layer) in list order.
    std::vector<std::pair<int32_t, int32_t>> Order() const
    {
        std::vector<std::pair<int32_t, int32_t>> order;
        for (const auto& block : m_mgr->Blocks())
            order.emplace_back(block->Type(), block->Layer());
        return order;
    }
    // One frame as the modes run it.
    void Frame()
    {
        // The flush comes first so that rendering sees this frame's vertices. It also removes
        // blocks left without visuals.
        m_mgr->FlushDirty();
        m_mgr->Render();
    }

    // Declared before the manager so that it is destroyed after it: the blocks' buffers still
    // reach into the recorder's live list when they die.
    GraphicsTest::CRecordingDevice m_recorder;
    CFont m_fonts[2];
    CDevice3D m_unopened{TDevice3DSettings{}};
    std::unique_ptr<CTexBlockMgr> m_texBlocks;
    std::unique_ptr<CDrawBlockMgr> m_mgr;
    std::vector<CVisual2D*> m_made;
};
} // namespace

TEST_F(DrawBlocksTest, VisualsShareABlockOnlyWhenTheirWholeKeyMatches)
{
    CV2D_Quad* a = Quad("FLAG", 1);
    CV2D_Quad* b = Quad("STAR", 1);
    CV2D_Quad* linear = Quad("STAR", 1);
    // The quad first joined the block of a and b; changing the filter changes its key and moves it
    // to a block of its own.
    linear->SetFiltering(true);
    CV2D_Quad* otherLayer = Quad("STAR", 2);
    CV2D_Quad* otherBlock = Made(m_mgr->CreateQuad(Entry("ANIM", "SMOKE_1"), 1, nullptr));
    CV2D_Text* t1 = Made(m_mgr->CreateText(kFontA, 1, nullptr));
    CV2D_Text* t2 = Made(m_mgr->CreateText(kFontA, 1, nullptr));
    CV2D_Text* t3 = Made(m_mgr->CreateText(kFontB, 1, nullptr));
    CV2D_NoTexQuad* p1 = Plain(1);
    CV2D_Lines* lines = Made(m_mgr->CreateLines(1, nullptr));
    // A block without vertices is not drawn, so both font blocks and the lines need content for
    // the draw count below to reach eight. The plain quad has four vertices even without a size.
    t1->SetText("A");
    t3->SetText("B");
    lines->AddLine(0xFFFFFFFFu, 0, 0, 2, 2);
    EXPECT_EQ(a->Block(), b->Block());
    EXPECT_NE(linear->Block(), a->Block());
    EXPECT_NE(otherLayer->Block(), a->Block());
    EXPECT_NE(otherBlock->Block(), a->Block());
    EXPECT_EQ(t1->Block(), t2->Block());
    EXPECT_NE(t3->Block(), t1->Block());
    EXPECT_NE(p1->Block(), lines->Block());
    // One block each for the ICONS quads on layer 1, the filtered quad, the layer 2 quad, the ANIM
    // quad, the two font A texts, the font B text, the plain quad and the lines.
    EXPECT_EQ(m_mgr->Blocks().size(), 8u);
    EXPECT_EQ(a->Block()->Visuals(), (std::vector<CVisual2D*>{a, b}));
    // Each block was queued once however many visuals joined it.
    EXPECT_EQ(m_mgr->ChangedBlocks().size(), 8u);
    // Holding a quad counts a use of its texture block.
    EXPECT_EQ(a->TexBlock()->useCount, 4);
    Frame();
    EXPECT_EQ(m_recorder.draws.size(), 8u);
}

TEST_F(DrawBlocksTest, BlocksDrawByLayerAndANewBlockFollowsItsLayer)
{
    Plain(7);
    Plain(3);
    Plain(5);
    Made(m_mgr->CreateLines(5, nullptr));
    Made(m_mgr->CreateTris(0, nullptr))->AddTri(0xFFFFFFFFu, 0, 0, 1, 0, 0, 1);
    // The triangles were made last but sort first by layer. On layer 5 the lines come after the
    // plain quad because a new block goes behind those already on its layer.
    EXPECT_EQ(Order(),
              (std::vector<std::pair<int32_t, int32_t>>{
                  {DBT_TRIS, 0}, {DBT_NOTEX_QUAD, 3}, {DBT_NOTEX_QUAD, 5}, {DBT_LINES, 5}, {DBT_NOTEX_QUAD, 7}}));
    for (CVisual2D* v : m_made)
        if (v->AsNoTexQuad())
            v->SetSizeWH(4, 4);
    // Index 3 is the lines visual, made after the three plain quads. Without a line its block
    // would have no vertices and be missing from the draws.
    m_made[3]->AsLines()->AddLine(0xFFFFFFFFu, 0, 0, 3, 3);
    Frame();
    std::vector<int32_t> drawnLayers;
    for (const GraphicsTest::TRecordedDraw& d : m_recorder.draws)
        drawnLayers.push_back(d.layer);
    EXPECT_EQ(drawnLayers, (std::vector<int32_t>{0, 3, 5, 5, 7}));
}

TEST_F(DrawBlocksTest, AChangedBlockIsRebuiltOnceAFrameAndUnchangedOnesOnlyRedraw)
{
    CV2D_NoTexQuad* q1 = Plain(1);
    CV2D_NoTexQuad* q2 = Plain(1);
    CV2D_Lines* lines = Made(m_mgr->CreateLines(2, nullptr));
    lines->AddLine(0xFFFFFFFFu, 0, 0, 5, 5);
    Frame();
    EXPECT_EQ(m_recorder.FillsOf(q1->Block()), 1u);
    EXPECT_EQ(m_recorder.FillsOf(lines->Block()), 1u);
    m_recorder.Reset();

    // Five changes to two visuals of one block must queue that block only once, and the untouched
    // lines block not at all.
    q1->SetColor(0xFF112233u);
    q1->SetPosition(4, 5);
    q2->SetSizeWH(8, 9);
    q2->SetVisible(false);
    q2->SetVisible(true);
    EXPECT_EQ(m_mgr->ChangedBlocks(), (std::vector<TDrawBlock*>{q1->Block()}));
    Frame();
    EXPECT_EQ(m_recorder.FillsOf(q1->Block()), 1u);
    EXPECT_EQ(m_recorder.FillsOf(lines->Block()), 0u);
    EXPECT_EQ(m_recorder.draws.size(), 2u);
    EXPECT_EQ(q1->Block()->Changed(), 0);

    // Setters given what the visuals already hold change nothing.
    m_recorder.Reset();
    // These repeat the current values, so no setter may queue the block. Both blocks are still
    // drawn below, from the buffers filled earlier.
    q1->SetColor(0xFF112233u);
    q1->SetPosition(4, 5);
    q2->SetSizeWH(8, 9);
    EXPECT_TRUE(m_mgr->ChangedBlocks().empty());
    Frame();
    EXPECT_TRUE(m_recorder.fills.empty());
    EXPECT_EQ(m_recorder.draws.size(), 2u);
}

TEST_F(DrawBlocksTest, InvisibleVisualsStayInTheirBlockButAddNoVertices)
{
    CV2D_NoTexQuad* shown = Plain(1);
    CV2D_NoTexQuad* hidden = Plain(1);
    hidden->SetVisible(false);
    Frame();
    // Four vertices are one quad: the hidden one keeps its place among the block's visuals but
    // contributes nothing.
    EXPECT_EQ(shown->Block()->VertexCount(), 4);
    EXPECT_EQ(shown->Block()->Visuals().size(), 2u);
    shown->SetVisible(false);
    m_recorder.Reset();
    Frame();
    EXPECT_EQ(shown->Block()->VertexCount(), 0);
    EXPECT_TRUE(m_recorder.draws.empty()); // a block of invisible visuals draws nothing
}

TEST_F(DrawBlocksTest, AnEmptiedBlockGoesAtTheNextFlushUnlessItIsFilledAgainFirst)
{
    CV2D_NoTexQuad* only = Plain(4);
    Frame();
    // Kept for comparison only. The block outlives its last visual until the next flush, so a
    // visual with the same key made before then finds it again.
    const TDrawBlock* block = only->Block();
    Delete(only);
    EXPECT_EQ(m_mgr->Blocks().size(), 1u); // kept until the flush
    CV2D_NoTexQuad* again = Plain(4);
    EXPECT_EQ(again->Block(), block);
    Frame();
    EXPECT_EQ(m_mgr->Blocks().size(), 1u);
    Delete(again);
    Frame();
    EXPECT_TRUE(m_mgr->Blocks().empty());
    // Null is accepted, so callers need no check of their own.
    m_mgr->DeleteVisual(nullptr);
}

TEST_F(DrawBlocksTest, ClipGroupsKeyTheirBlocksAndTheirDeletionUnclipsThem)
{
    TClipGroup* group = m_mgr->CreateClipGroup({10, 20, 30, 40});
    CV2D_NoTexQuad* inside = Plain(1, group);
    CV2D_NoTexQuad* outside = Plain(1);
    CV2D_Quad* icon = Quad("STAR", 1, group);
    EXPECT_NE(inside->Block(), outside->Block());
    EXPECT_EQ(inside->Block()->Clip(), group);
    EXPECT_EQ(inside->ClipGroup(), group);
    EXPECT_EQ(icon->ClipGroup(), group);
    // The group lists its members in joining order and across blocks: the plain quad and the icon
    // differ in type and so sit in different blocks.
    EXPECT_EQ(group->visuals, (std::vector<CVisual2D*>{inside, icon}));
    for (CV2D_NoTexQuad* q : {inside, outside})
        q->SetSizeWH(5, 5);
    Frame();
    EXPECT_NE(std::find(m_recorder.clips.begin(), m_recorder.clips.end(), group), m_recorder.clips.end());

    // Moving a visual out of the group moves it to the unclipped block of its key.
    outside->SetClipGroup(group);
    EXPECT_EQ(outside->Block(), inside->Block());
    outside->SetClipGroup(nullptr);
    EXPECT_EQ(group->visuals, (std::vector<CVisual2D*>{inside, icon}));

    // Deleting the group does not delete its visuals. They move to blocks with a null clip, which
    // is why the inside quad can still be asked for its block.
    m_mgr->DeleteClipGroup(group);
    EXPECT_EQ(inside->ClipGroup(), nullptr);
    EXPECT_EQ(inside->Block()->Clip(), nullptr);
    EXPECT_TRUE(m_mgr->ClipGroups().empty());
    m_recorder.Reset();
    Frame();
    // A recorded clip that is not null would mean a block still pointed at the deleted group.
    for (const TClipGroup* clip : m_recorder.clips)
        EXPECT_EQ(clip, nullptr);
}

TEST_F(DrawBlocksTest, ANewFontOrTextureMovesTheVisualToTheBlockOfItsNewKey)
{
    CV2D_Text* text = Made(m_mgr->CreateText(kFontA, 1, nullptr));
    text->SetText("AB");
    TDrawBlock* fontABlock = text->Block();
    text->SetFont(kFontB);
    EXPECT_NE(text->Block(), fontABlock);
    EXPECT_EQ(text->Block()->AsText()->Font(), kFontB);
    // The old block can be read here only because no flush has run since its last visual left;
    // after a Frame the pointer would dangle.
    EXPECT_TRUE(fontABlock->Visuals().empty());

    CV2D_Quad* quad = Quad("FLAG", 1);
    TTexBlock* icons = quad->TexBlock();
    TTexEntry* smoke = Entry("ANIM", "SMOKE_2");
    // Both counts are taken before the change, so the checks show the move as one use less for
    // ICONS and one more for ANIM.
    const int32_t iconUses = icons->useCount, smokeUses = smoke->block->useCount;
    quad->ChangeTexture(smoke->block, smoke);
    EXPECT_EQ(quad->Block()->AsQuad()->TexBlock(), smoke->block);
    EXPECT_EQ(icons->useCount, iconUses - 1);
    EXPECT_EQ(smoke->block->useCount, smokeUses + 1);
    // The quad takes the size of its new picture: the flag was 4 wide, the star behind SMOKE_2 is
    // 8 wide.
    EXPECT_EQ(quad->Bounds().w, 8);
    TDrawBlock* smokeBlock = quad->Block();
    quad->SetTextureIfOther(smoke); // the same entry: nothing
    // The name is looked up within the quad's present texture block, ANIM, so the key stays the
    // same and so does the draw block.
    quad->SetTextureByKey(MakeNameKey("SMOKE_3"));
    EXPECT_EQ(quad->Entry(), Entry("ANIM", "SMOKE_3"));
    EXPECT_EQ(quad->Block(), smokeBlock);
    quad->SetTextureByKey(MakeNameKey("NO_SUCH_PICTURE")); // the default picture, in PINKY
    EXPECT_EQ(quad->TexBlock(), m_texBlocks->DefaultBlock());
}

TEST_F(DrawBlocksTest, AfterADeviceResetEveryBlockIsRefilledWhenItDraws)
{
    Plain(1)->SetSizeWH(3, 3);
    Made(m_mgr->CreateLines(2, nullptr))->AddLine(0xFFFFFFFFu, 0, 0, 1, 1);
    Made(m_mgr->CreateText(kFontA, 3, nullptr))->SetText("A");
    Frame();
    m_recorder.Reset();
    m_recorder.LoseBuffers();
    Frame();
    // No visual changed between the two frames, so these three fills come from the lost buffers
    // alone.
    EXPECT_EQ(m_recorder.fills.size(), 3u);
    EXPECT_EQ(m_recorder.draws.size(), 3u);
    EXPECT_TRUE(m_mgr->ChangedBlocks().empty());
}

TEST_F(DrawBlocksTest, EachKindBuildsItsVerticesFromItsPosition)
{
    CV2D_NoTexQuad* plain = Plain(1);
    plain->SetPosition(5, 6);
    plain->SetSizeWH(10, 4);
    plain->SetColor(0xFF445566u);
    CV2D_Lines* box = Made(m_mgr->CreateLines(2, nullptr));
    box->AddBox({10, 10, 5, 3}, 0xFFAABBCCu);
    CV2D_Tris* tri = Made(m_mgr->CreateTris(3, nullptr));
    tri->SetPosition(100, 200);
    tri->AddTri(0xFF00FF00u, 0, 0, 4, 0, 0, 4);
    CV2D_Quad* flag = Quad("FLAG", 4);
    flag->SetPosition(20, 30);
    Frame();
    auto fillOf = [&](const TDrawBlock* block) -> const GraphicsTest::TRecordedFill&
    {
        // Returns the first fill of the block. It must have been filled in this frame, since the
        // result is dereferenced without a check.
        return *std::find_if(m_recorder.fills.begin(), m_recorder.fills.end(),
                             [block](const GraphicsTest::TRecordedFill& f) { return f.block == block; });
    };
    const auto& p = fillOf(plain->Block()).coloured;
    ASSERT_EQ(p.size(), 4u);
    // Corners run clockwise from the top left: 5 + 10 = 15 across and 6 + 4 = 10 down.
    const float expected[4][2] = {{5, 6}, {15, 6}, {15, 10}, {5, 10}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(p[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(p[i].y, expected[i][1]) << i;
        EXPECT_EQ(p[i].color, 0xFF445566u);
    }
    // The box's outline runs through (10,10), (14,10), (14,12) and (10,12).
    const auto& l = fillOf(box->Block()).coloured;
    ASSERT_EQ(l.size(), 8u);
    // Each of the four edges is its own line, so each corner appears twice. The edges run on the
    // box's last pixels: 10 + 5 - 1 = 14 and 10 + 3 - 1 = 12.
    const float corners[8][2] = {{10, 10}, {14, 10}, {14, 10}, {14, 12}, {14, 12}, {10, 12}, {10, 12}, {10, 10}};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(l[i].x == corners[i][0] && l[i].y == corners[i][1]) << i << ": " << l[i].x << "," << l[i].y;
    const auto& t = fillOf(tri->Block()).coloured;
    ASSERT_EQ(t.size(), 3u);
    // Triangle points are relative to the visual's position: 100 + 4 and 200 + 4.
    EXPECT_FLOAT_EQ(t[1].x, 104);
    EXPECT_FLOAT_EQ(t[2].y, 204);
    // The quad's hotspot (2, 3) lands on its position; it is as large as its picture.
    const auto& q = fillOf(flag->Block()).textured;
    ASSERT_EQ(q.size(), 4u);
    // The top left is the position less the hotspot, 20 - 2 = 18 and 30 - 3 = 27; adding the 4 x 6
    // picture gives 22 and 33.
    EXPECT_FLOAT_EQ(q[0].x, 18);
    EXPECT_FLOAT_EQ(q[0].y, 27);
    EXPECT_FLOAT_EQ(q[2].x, 22);
    EXPECT_FLOAT_EQ(q[2].y, 33);
    const TTexEntry* e = flag->Entry();
    EXPECT_FLOAT_EQ(q[0].u, e->u0);
    EXPECT_FLOAT_EQ(q[2].v, e->v0 + e->dv);
    EXPECT_EQ(flag->Bounds(), (TScreenRect{18, 27, 4, 6}));
    EXPECT_GE(m_recorder.reservedQuads, 1);
}

TEST_F(DrawBlocksTest, AlphaChangesOnlyByMoreThanOneStep)
{
    struct TCase
    {
        // The quad starts at alpha 0x80, which is 128. Steps to 127 or 129 are ignored, while 130
        // is two away and counts. An alpha of 0.5 is 127.5 of 255, within one step however it is
        // rounded.
        float alpha;
        bool changes;
    } cases[] = {{0.5f, false},        {128.0f / 255, false}, {129.0f / 255, false}, {127.0f / 255, false},
                 {130.0f / 255, true}, {1.0f, true},          {0.0f, true}};
    for (const TCase& c : cases)
    {
        CV2D_NoTexQuad* q = Plain(1);
        q->SetColor(0x80336699u);
        // Empties the changed list, so that an entry found after SetAlpha can only come from that
        // call.
        m_mgr->FlushDirty();
        q->SetAlpha(c.alpha);
        EXPECT_EQ(!m_mgr->ChangedBlocks().empty(), c.changes) << c.alpha;
        if (c.changes)
        {
            EXPECT_EQ(q->Color() & 0xFFFFFFu, 0x336699u) << c.alpha;
        }
        Delete(q);
        // Drops the emptied block, so the next case starts with a new one and an empty changed
        // list.
        m_mgr->FlushDirty();
    }
}

TEST_F(DrawBlocksTest, BoundsFollowWhatEachKindHolds)
{
    CV2D_Lines* lines = Made(m_mgr->CreateLines(1, nullptr));
    lines->SetPosition(40, 50);
    // With no lines the bounds shrink to one pixel at the position, not to an empty rectangle.
    EXPECT_EQ(lines->Bounds(), (TScreenRect{40, 50, 1, 1}));
    lines->AddLine(0xFFFFFFFFu, -5, 2, 10, 8);
    lines->SetLine(0, {-5, 2, 10, 8, 0xFFFFFFFFu});
    // Both end pixels count: x starts at 40 - 5 = 35 and spans 10 + 5 + 1 = 16, y starts at 50 + 2
    // = 52 and spans 8 - 2 + 1 = 7.
    EXPECT_EQ(lines->Bounds(), (TScreenRect{35, 52, 16, 7}));
    lines->Clear();
    EXPECT_EQ(lines->Bounds(), (TScreenRect{40, 50, 1, 1}));
    CV2D_Tris* fan = Made(m_mgr->CreateTris(1, nullptr));
    fan->AddPolygonFan(0xFFFFFFFFu, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // A fan of four points gives two triangles that share the first point.
    EXPECT_EQ(fan->Tris().size(), 2u);
    // Overwrites the two triangles from index 0 on, points and colour alike, so their number stays
    // at two for Describe.
    fan->SetFanAt({{0, 0}, {20, 0}, {20, 20}, {0, 20}}, 0, 0xFF000000u);
    EXPECT_EQ(fan->Bounds(), (TScreenRect{0, 0, 21, 21}));
    EXPECT_EQ(fan->Tris()[1].color, 0xFF000000u);
    char line[64];
    fan->Describe(line, sizeof line);
    EXPECT_STREQ(line, "Tipo: TRIANGLES.  NumTris: 2");
}

TEST_F(DrawBlocksTest, TextLaysOutLinesAndStaysCentredInItsBox)
{
    CV2D_Text* text = Made(m_mgr->CreateText(kFontA, 1, nullptr));
    text->SetText("AB AB");
    Frame();
    text->SetText("AB AB"); // the same text: nothing to rebuild
    EXPECT_TRUE(m_mgr->ChangedBlocks().empty());

    text->SetWrap(16, 15);
    ASSERT_EQ(text->Lines().size(), 2u);
    EXPECT_EQ(text->Lines()[1].y, 15);
    // Each x is the measured width of the text before the character, less one: nothing gives -1,
    // "A" is 6 wide and gives 5, "AB" is 11 wide and gives 10.
    EXPECT_EQ(text->GetCharPosition(3), (TPointI{-1, 15}));  // the first character of the second line
    EXPECT_EQ(text->GetCharPosition(1), (TPointI{5, 0}));    // after 'A'
    EXPECT_EQ(text->GetCharPosition(99), (TPointI{10, 15})); // past the end: after the last line

    // Centred in a box, and still centred in the box moved by a new position.
    text->SetClipBox({100, 100, 60, 60});
    const TScreenRect b = text->Bounds();
    // Compares the left margin with the right one; they may differ by one pixel because an odd
    // remainder cannot be halved evenly.
    EXPECT_LE(std::abs((b.x - 100) - (160 - (b.x + b.w))), 1);
    EXPECT_LE(std::abs((b.y - 100) - (160 - (b.y + b.h))), 1);
    // A text with a box moves the box to the new position and keeps its own inset, so the
    // distances to the box's corner must match those from before.
    text->SetPosition(300, 10);
    EXPECT_EQ(text->Box(), (TScreenRect{300, 10, 60, 60}));
    EXPECT_EQ(text->Bounds().x - 300, b.x - 100);
    EXPECT_EQ(text->Bounds().y - 10, b.y - 100);
    EXPECT_EQ(text->Bounds().w, b.w);

    // Formatted text is cut to its buffer; a short text keeps six characters.
    text->SetTextF("%s", std::string(2000, 'A').c_str());
    // The last place in the buffer holds the terminating zero, hence one character less than its
    // size.
    EXPECT_EQ(text->Text().size(), CV2D_Text::kFormatBufferSize - 1);
    text->SetShortText("VALMONT");
    EXPECT_EQ(text->Text(), "VALMON");
    char line[64];
    text->Describe(line, sizeof line);
    EXPECT_STREQ(line, "Tipo: TEXT.  Texto: VALMON");
}

TEST_F(DrawBlocksTest, TextureAnimationsPickNumberedFramesAndPlayBackAndForth)
{
    auto numbers = [](const TTexAnim& anim)
    {
        std::vector<std::string> names;
        // A frame without an entry shows as "-", so a gap fails the comparison instead of
        // dereferencing null.
        for (const TTexAnimFrame& f : anim.frames)
            names.push_back(f.entry ? f.entry->name.text : "-");
        return names;
    };
    struct TCase
    {
        const char* name;
        // After the block key the numbers mean: take all frames, first frame, last frame, frames a
        // second, play back and forth, and use one picture by its plain name.
        TTexAnimDesc desc;
        std::vector<std::string> frames;
        int result;
    } cases[] = {
        {"ping-pong of 4", {MakeNameKey("ANIM"), 0, 1, 4, 10, 1, 0}, {}, 0},
        {"one frame", {MakeNameKey("ANIM"), 0, 2, 2, 10, 1, 0}, {"SMOKE_2"}, 0},
        {"all frames",
         {MakeNameKey("ANIM"), 1, 0, 0, 10, 0, 0},
         {"SMOKE_1", "SMOKE_2", "SMOKE_3", "SMOKE_4", "SMOKE_9"},
         0},
        {"none", {MakeNameKey("ANIM"), 0, 5, 8, 10, 0, 0}, {}, 1},
    };
    // Played back and forth, four frames make a sequence of six: the two end frames are not
    // repeated, so the loop does not pause on them. A single frame stays a sequence of one.
    cases[0].frames = {"SMOKE_1", "SMOKE_2", "SMOKE_3", "SMOKE_4", "SMOKE_3", "SMOKE_2"};
    for (TCase& c : cases)
    {
        TTexAnim anim;
        EXPECT_EQ(anim.Init(*m_texBlocks, c.desc, "SMOKE"), c.result) << c.name;
        // Taking all frames skips the missing numbers 5 to 8 and still finds SMOKE_9, and leaves
        // out OTHER, which lacks the prefix. Asking for 5 to 8 finds nothing, so Init returns 1.
        EXPECT_EQ(numbers(anim), c.frames) << c.name;
        EXPECT_EQ(anim.sequenceLength, static_cast<int32_t>(c.frames.size())) << c.name;
        anim.Release(*m_texBlocks);
    }

    // At 10 frames a second the sequence advances every 0.1 s, once per rendered frame.
    float& seconds = g_frameClock.totalSeconds;
    uint32_t& frame = g_frameClock.frameNumber;
    seconds = 5.0f;
    frame = 1;
    TTexAnim anim;
    ASSERT_EQ(anim.Init(*m_texBlocks, cases[0].desc, "SMOKE"), 0);
    EXPECT_STREQ(anim.GetCurrentFrame()->name.text, "SMOKE_1");
    // 0.35 s is three steps, yet the picture stays because the frame number has not moved. Once it
    // does, index 3 of the sequence, SMOKE_4, is shown.
    seconds = 5.35f;
    EXPECT_STREQ(anim.GetCurrentFrame()->name.text, "SMOKE_1"); // the same rendered frame
    frame = 2;
    EXPECT_STREQ(anim.GetCurrentFrame()->name.text, "SMOKE_4");
    // The 1.15 s lie midway between two steps, so float rounding cannot change the result; index 5
    // is the last entry, SMOKE_2 on the way back.
    seconds = 5.0f + 0.55f + 0.6f; // 11 steps: 11 mod 6 = 5
    frame = 3;
    EXPECT_STREQ(anim.GetCurrentFrame()->name.text, "SMOKE_2");
    anim.Release(*m_texBlocks);

    // The same object is set up again after its Release, this time for one picture whose name
    // carries no number.
    TTexAnimDesc single{MakeNameKey("ICONS"), 0, 0, 0, 10, 0, 1};
    ASSERT_EQ(anim.Init(*m_texBlocks, single, "STAR"), 0);
    EXPECT_STREQ(anim.GetCurrentFrame()->name.text, "STAR");
    anim.Release(*m_texBlocks);
}
