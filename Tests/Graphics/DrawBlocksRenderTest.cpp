// Draw blocks on the real device: every kind of visual lands on the pixels it covers, in layer
// order, clipped by its clip group, and is drawn again after a device reset.
#include "Graphics/DrawBlockDevice3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Visual2D.h"
#include "GraphicsFixture.h"

#include <gtest/gtest.h>

namespace
{
using GraphicsTest::Solid;

constexpr uint32_t kClear = 0xFF080B0Au;

class DrawBlocksRenderTest : public GraphicsTest::CDrawBlocksOnDeviceTest
{
protected:
    void WriteData() override
    {
        GraphicsTest::WriteBytes("DATA/GRAPHICS/Flag.bmp", EncodeBmp24(Solid(4, 6, 0xFFFF0000u)));
        GraphicsTest::WriteText(
            "DATA/GRAPHICS/TexBlocks.dtb",
            "[ .BLOCK { .NAME \"PINKY\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 "
            ".TEXLIST { .TEX { .FILE \"PINKY.BMP\" .NAME \"PINKY\" } } } "
            ".BLOCK { .NAME \"ICONS\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 "
            ".TEXLIST { .TEX { .FILE \"Flag.bmp\" .NAME \"FLAG\" .HOTSPOT ( 2 3 ) } } } ]");
    }
    void TearDown() override
    {
        for (CVisual2D* v : m_made)
            m_mgr->DeleteVisual(v);
        CDrawBlocksOnDeviceTest::TearDown();
    }

    CV2D_NoTexQuad* Rect(int32_t layer, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour,
                         TClipGroup* clip = nullptr)
    {
        CV2D_NoTexQuad* q = m_mgr->CreateNoTexQuad(layer, clip);
        m_made.push_back(q);
        q->SetPosition(x, y);
        q->SetSizeWH(w, h);
        q->SetColor(colour);
        return q;
    }
    std::vector<CVisual2D*> m_made;
};
} // namespace

TEST_F(DrawBlocksRenderTest, EveryKindOfVisualShowsWhereItStands)
{
    Rect(1, 0, 0, 10, 10, 0xFF0000FFu);
    Rect(1, 0, 40, 5, 5, 0xFFFFFFFFu)->SetVisible(false);
    Rect(1, 40, 20, 10, 10, 0xFFFFFFFFu);
    Rect(2, 44, 24, 10, 10, 0xFF00FFFFu); // a higher layer covers the lower one
    CV2D_Tris* tri = m_mgr->CreateTris(1, nullptr);
    m_made.push_back(tri);
    tri->AddTri(0xFFFFFF00u, 12, 0, 22, 0, 12, 10);
    CV2D_Lines* line = m_mgr->CreateLines(1, nullptr);
    m_made.push_back(line);
    line->AddLine(0xFFFFFFFFu, 0, 15, 20, 15);
    CV2D_Text* text = m_mgr->CreateText(kDefaultFontSlot, 3, nullptr);
    m_made.push_back(text);
    text->SetColor(0xFF00FF00u);
    text->SetText("A");
    text->SetPosition(30, 8);
    CV2D_Quad* flag = m_mgr->CreateQuadByName(MakeNameKey("ICONS"), MakeNameKey("FLAG"), 1, nullptr);
    m_made.push_back(flag);
    flag->SetPosition(50, 5);
    TClipGroup* clip = m_mgr->CreateClipGroup({10, 30, 10, 10});
    Rect(1, 5, 25, 30, 20, 0xFFFF00FFu, clip);

    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass == 0 ? "first frame" : "after a device reset");
        const auto frame = DrawFrame();
        EXPECT_EQ(At(frame, 5, 5), 0xFF0000FFu);   // untextured quad
        EXPECT_EQ(At(frame, 2, 42), kClear);       // the invisible one
        EXPECT_EQ(At(frame, 42, 22), 0xFFFFFFFFu); // lower layer, uncovered
        EXPECT_EQ(At(frame, 46, 26), 0xFF00FFFFu); // higher layer on top
        EXPECT_EQ(At(frame, 13, 1), 0xFFFFFF00u);  // triangle
        EXPECT_EQ(At(frame, 21, 9), kClear);       // beside its slope
        EXPECT_EQ(At(frame, 5, 15), 0xFFFFFFFFu);  // line
        EXPECT_EQ(At(frame, 31, 3), 0xFF00FF00u);  // text: 'A' from (30, 2)
        EXPECT_EQ(At(frame, 29, 3), kClear);
        EXPECT_EQ(At(frame, 49, 3), 0xFFFF0000u); // the flag, its hotspot (2, 3) on (50, 5)
        EXPECT_EQ(At(frame, 53, 3), kClear);
        EXPECT_EQ(At(frame, 12, 32), 0xFFFF00FFu); // inside the clip rectangle
        EXPECT_EQ(At(frame, 7, 27), kClear);       // the same quad outside it
        EXPECT_EQ(At(frame, 25, 35), kClear);
        ASSERT_EQ(m_device->ApplyWindowed(), 0); // releases every block's buffer
    }
    // Without its clip group the quad draws whole.
    m_mgr->DeleteClipGroup(clip);
    const auto frame = DrawFrame();
    EXPECT_EQ(At(frame, 7, 27), 0xFFFF00FFu);
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}
