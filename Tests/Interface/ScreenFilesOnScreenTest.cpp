// The front-end screen files loaded by the game's own screen loader from the build's DATA.PACK on
// a real device of 1280 x 720 and of 1920 x 1080: each loads with its fonts, strings and pictures,
// every block and element lands inside the screen, and the backdrop covers the whole screen.
#include "../Graphics/TestDevice3D.h"
#include "Base/Node.h"
#include "Base/StringTables.h"
#include "Graphics/DrawBlockDevice3D.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/GraphicsMgr.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The screens whose element types are built: the splash, the main menu, the credits and the
// message window.
const char* const kLoadableScreens[] = {"Game_Splash", "Game_MainMenu", "Game_Credits", "MsgPanel"};

// Elements that stand behind a whole screen and so reach past it at every size.
bool IsBackdrop(const std::string& name)
{
    return name == "_BACKDROP";
}

struct TRect
{
    TPointI pos, size;
};

std::string Describe(const std::string& what, const TRect& r)
{
    return what + " at (" + std::to_string(r.pos.x) + ", " + std::to_string(r.pos.y) + ") size " +
           std::to_string(r.size.x) + " x " + std::to_string(r.size.y);
}

// Every block and element of the tree inside the screen, backdrops covering it; texts measured.
void ExpectPlacedInside(const CItfBlock& block, const TPointI& screen)
{
    auto inside = [&](const std::string& what, const TRect& r)
    {
        EXPECT_TRUE(r.pos.x >= 0 && r.pos.y >= 0 && r.pos.x + r.size.x <= screen.x && r.pos.y + r.size.y <= screen.y)
            << Describe(what, r);
    };
    inside(std::string("block ") + block.Name().text, {block.Position(), block.Size()});
    for (size_t i = 0; i < block.ElemCount(); ++i)
    {
        const CItfElem& e = *block.Elem(i);
        const TRect r{e.Position(), e.GetSize()};
        const std::string name = e.Name().text;
        EXPECT_GT(r.size.x, 0) << Describe("element " + name, r) << " has no size";
        EXPECT_GT(r.size.y, 0) << Describe("element " + name, r) << " has no size";
        if (IsBackdrop(name))
            EXPECT_TRUE(r.pos.x <= 0 && r.pos.y <= 0 && r.pos.x + r.size.x >= screen.x &&
                        r.pos.y + r.size.y >= screen.y)
                << Describe("backdrop", r) << " leaves part of the screen bare";
        else
            inside("element " + name, r);
    }
    for (size_t i = 0; i < block.SubBlockCount(); ++i)
        ExpectPlacedInside(*block.SubBlock(i), screen);
}

// The program's managers that a screen load uses, on a device of one size, for the test's life.
class CScreenEnvironment
{
public:
    CScreenEnvironment(int width, int height)
    {
        if (!TestSupport::OpenTestDevice3D(width, height, m_window, m_device, m_error))
            return;
        g_pDevice3D = m_device.get();
        m_graphics = std::make_unique<CGraphicsMgr>(*m_device);
        if (m_graphics->Init(TTexBlockOptions{}) != 0)
        {
            m_error = "graphics: " + m_graphics->TexBlocks()->LastError();
            return;
        }
        g_pGraphicsMgr = m_graphics.get();
        m_drawDevice = std::make_unique<CDrawBlockDevice3D>(*m_graphics);
        CGraphicsMgr* graphics = m_graphics.get();
        m_drawBlocks = std::make_unique<CDrawBlockMgr>(
            *m_drawDevice, [graphics](int32_t slot) -> const CFont* { return graphics->Font(slot); },
            graphics->TexBlocks());
        g_pDrawBlockMgr = m_drawBlocks.get();
        g_pNodeRegistry = &m_registry;
        g_pStringTables = &m_strings;
        if (m_strings.LoadTranslatedStrings() != 0 || m_strings.LoadStringsDtb() != 0)
            m_error = "the string tables cannot be read";
        else
            m_ready = true;
    }
    ~CScreenEnvironment()
    {
        m_list.reset();
        g_pStringTables = nullptr;
        g_pNodeRegistry = nullptr;
        g_pDrawBlockMgr = nullptr;
        m_drawBlocks.reset();
        m_drawDevice.reset();
        g_pGraphicsMgr = nullptr;
        m_graphics.reset();
        g_pDevice3D = nullptr;
        TestSupport::CloseTestDevice3D(m_window, m_device);
    }
    CScreenEnvironment(const CScreenEnvironment&) = delete;
    CScreenEnvironment& operator=(const CScreenEnvironment&) = delete;

    bool Ready() const { return m_ready; }
    const std::string& Error() const { return m_error; }
    CItfScreenList& Screens() { return *m_list; }

private:
    void* m_window = nullptr;
    std::unique_ptr<CDevice3D> m_device;
    std::unique_ptr<CGraphicsMgr> m_graphics;
    std::unique_ptr<CDrawBlockDevice3D> m_drawDevice;
    std::unique_ptr<CDrawBlockMgr> m_drawBlocks;
    CNodeRegistry m_registry;
    CStringTables m_strings;
    std::unique_ptr<CItfScreenList> m_list = std::make_unique<CItfScreenList>();
    std::string m_error;
    bool m_ready = false;
};

class ScreenFilesOnScreen : public ::testing::TestWithParam<TPointI>
{
};

TEST_P(ScreenFilesOnScreen, FrontEndScreensLoadAndPlaceInsideTheScreen)
{
    GraphicsTest::CRunFolderPack pack;
    if (!pack.IsOpen())
        GTEST_SKIP() << "no DATA.PACK in " << TestSupport::RunDir();
    const TPointI size = GetParam();
    CScreenEnvironment env(size.x, size.y);
    ASSERT_TRUE(env.Ready()) << env.Error();
    for (const char* name : kLoadableScreens)
    {
        SCOPED_TRACE(name);
        CGraphicItf* screen = env.Screens().AcquireScreen(name);
        ASSERT_NE(screen, nullptr) << env.Screens().LastError();
        ASSERT_NE(screen->MainBlock(), nullptr);
        ExpectPlacedInside(*screen->MainBlock(), size);
        env.Screens().ReleaseScreen(screen);
    }
}

INSTANTIATE_TEST_SUITE_P(Interface, ScreenFilesOnScreen, ::testing::Values(TPointI{1280, 720}, TPointI{1920, 1080}),
                         [](const ::testing::TestParamInfo<TPointI>& info)
                         { return std::to_string(info.param.x) + "x" + std::to_string(info.param.y); });
} // namespace
