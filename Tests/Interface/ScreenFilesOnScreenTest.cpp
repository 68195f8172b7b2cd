// The front-end screen files loaded by the game's own screen loader from the build's DATA.PACK on
// a real device of 1280 x 720 and of 1920 x 1080: each loads with its fonts, strings and pictures,
// every block and element lands inside the screen, and the backdrop covers the whole screen. The
// generated pictures the screens show keep their sizes and their clear and opaque parts. The
// entity panels' screens load likewise at 1024 x 768 and 1280 x 720 and hold the blocks their
// panels find by name.
#include "../Graphics/TestDevice3D.h"
#include "Base/Node.h"
#include "Base/StringTables.h"
#include "Graphics/DrawBlockDevice3D.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/TexBlockMgr.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// Every block and element of the tree inside the screen, backdrops covering it; texts measured,
// but for a screen without its owner (`unowned`), whose values take their size from the owner's
// answers.
void ExpectPlacedInside(const CItfBlock& block, const TPointI& screen, bool unowned = false)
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
        if (!unowned)
        {
            EXPECT_GT(r.size.x, 0) << Describe("element " + name, r) << " has no size";
            EXPECT_GT(r.size.y, 0) << Describe("element " + name, r) << " has no size";
        }
        if (IsBackdrop(name))
            EXPECT_TRUE(r.pos.x <= 0 && r.pos.y <= 0 && r.pos.x + r.size.x >= screen.x &&
                        r.pos.y + r.size.y >= screen.y)
                << Describe("backdrop", r) << " leaves part of the screen bare";
        else
            inside("element " + name, r);
    }
    for (size_t i = 0; i < block.SubBlockCount(); ++i)
        ExpectPlacedInside(*block.SubBlock(i), screen, unowned);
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
    CDevice3D& Device() { return *m_device; }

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

// The build's pack and the program's managers on a device of the parameter's size.
class OnScreen : public ::testing::TestWithParam<TPointI>
{
protected:
    void SetUp() override
    {
        if (!pack.IsOpen())
            GTEST_SKIP() << "no DATA.PACK in " << TestSupport::RunDir();
        env = std::make_unique<CScreenEnvironment>(GetParam().x, GetParam().y);
        ASSERT_TRUE(env->Ready()) << env->Error();
    }

    GraphicsTest::CRunFolderPack pack;
    std::unique_ptr<CScreenEnvironment> env;
};

class ScreenFilesOnScreen : public OnScreen
{
};

TEST_P(ScreenFilesOnScreen, FrontEndScreensLoadAndPlaceInsideTheScreen)
{
    for (const char* name : kLoadableScreens)
    {
        SCOPED_TRACE(name);
        CGraphicItf* screen = env->Screens().AcquireScreen(name);
        ASSERT_NE(screen, nullptr) << env->Screens().LastError();
        ASSERT_NE(screen->MainBlock(), nullptr);
        ExpectPlacedInside(*screen->MainBlock(), GetParam());
        env->Screens().ReleaseScreen(screen);
    }
}

INSTANTIATE_TEST_SUITE_P(Interface, ScreenFilesOnScreen, ::testing::Values(TPointI{1280, 720}, TPointI{1920, 1080}),
                         [](const ::testing::TestParamInfo<TPointI>& info)
                         { return std::to_string(info.param.x) + "x" + std::to_string(info.param.y); });
// The blocks and elements a screen's owner finds by name, each below the block it is found in.
struct TFoundNames
{
    const char* screen;
    std::vector<std::string> blocks;       // found from the main block
    std::vector<std::string> inEachOf;     // blocks that each hold the nested ones
    std::vector<std::string> nestedBlocks; // found in each of `inEachOf`
    // (block, element): the block found in each of `inEachOf`, the element found in that block
    std::vector<std::pair<std::string, std::string>> elemsIn;
};

std::vector<std::string> NumberedNames(const char* prefix, int first, int last)
{
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i)
        out.push_back(prefix + std::to_string(i));
    return out;
}

class PanelScreensOnScreen : public OnScreen
{
};

// The entity panels' screens load with the game's own loader, stand inside the screen, and hold
// the blocks and elements the panels find by name, nested where the panels look for them: each
// regiment block its four battalion slots, each air-group sub-panel its three mission blocks
// with their launch buttons.
TEST_P(PanelScreensOnScreen, LoadPlaceAndHoldWhatThePanelsFind)
{
    const std::vector<TFoundNames> screens = {
        {"PANEL_UNIT",
         {"_SELECT_REGIMENT", "_SELECT_DIVISION", "_REUNIFY", "_BATALLION", "_DEPLOY_BUTTONS_BLOCK",
          "___PANEL_BATTALION", "___PANEL_GROUP"},
         NumberedNames("_REGIMENT_", 0, 3),
         NumberedNames("_BATALLION_", 0, 3),
         {}},
        {"PANEL_MULTISELECT", NumberedNames("_BAT_", 0, 15), {}, {}, {}},
        {"PANEL_AIRFIELD",
         {},
         NumberedNames("_AIRGROUPSUBPANEL_", 1, 3),
         {},
         {{"___BLOCK_MISSION_ATTACK", "___BUTTON_LAUNCH_ATTACK"},
          {"___BLOCK_MISSION_SUPPLIES", "___BUTTON_LAUNCH_SUPPLIES"},
          {"___BLOCK_MISSION_PARATROOPERS", "___BUTTON_LAUNCH_PARACH"}}},
        {"PANELUNITMINI_PLAYER", {}, {}, {}, {}},
        {"PANEL_BRIDGE", {}, {}, {}, {}},
        {"PANEL_BUNKER", {}, {}, {}, {}},
        {"PANEL_CITY", {}, {}, {}, {}},
        {"PANEL_MINEFIELD", {}, {}, {}, {}},
    };
    for (const TFoundNames& want : screens)
    {
        SCOPED_TRACE(want.screen);
        CGraphicItf* screen = env->Screens().AcquireScreen(want.screen);
        ASSERT_NE(screen, nullptr) << env->Screens().LastError();
        CItfBlock* main = screen->MainBlock();
        ASSERT_NE(main, nullptr);
        ExpectPlacedInside(*main, GetParam(), true);
        for (const std::string& name : want.blocks)
            EXPECT_NE(main->FindBlock(MakeNameKey(name.c_str())), nullptr) << name;
        for (const std::string& outer : want.inEachOf)
        {
            CItfBlock* block = main->FindBlock(MakeNameKey(outer.c_str()));
            ASSERT_NE(block, nullptr) << outer;
            for (const std::string& name : want.nestedBlocks)
                EXPECT_NE(block->FindBlock(MakeNameKey(name.c_str())), nullptr) << outer << " / " << name;
            for (const auto& [inner, elem] : want.elemsIn)
            {
                CItfBlock* mission = block->FindBlock(MakeNameKey(inner.c_str()));
                ASSERT_NE(mission, nullptr) << outer << " / " << inner;
                EXPECT_NE(mission->FindElem(MakeNameKey(elem.c_str())), nullptr) << inner << " / " << elem;
            }
        }
        env->Screens().ReleaseScreen(screen);
    }
}

INSTANTIATE_TEST_SUITE_P(Interface, PanelScreensOnScreen, ::testing::Values(TPointI{1024, 768}, TPointI{1280, 720}),
                         [](const ::testing::TestParamInfo<TPointI>& info)
                         { return std::to_string(info.param.x) + "x" + std::to_string(info.param.y); });

class HeaderScreenOnScreen : public OnScreen
{
};

// The battle message is centred and as wide as its text: it stays clear of the message history
// only when it stands wholly below it, whatever its width.
TEST_P(HeaderScreenOnScreen, TheBattleMessageStandsBelowTheHistory)
{
    CGraphicItf* screen = env->Screens().AcquireScreen("HEADER");
    ASSERT_NE(screen, nullptr) << env->Screens().LastError();
    CItfBlock* main = screen->MainBlock();
    ASSERT_NE(main, nullptr);
    const CItfElem* history = main->FindElem(MakeNameKey("_MESSAGE_HISTORY"));
    const CItfElem* message = main->FindElem(MakeNameKey("_BATTLE_MESSAGE"));
    ASSERT_NE(history, nullptr);
    ASSERT_NE(message, nullptr);
    const TRect lines{history->Position(), history->GetSize()};
    const TRect text{message->Position(), message->GetSize()};
    EXPECT_GT(lines.size.y, 0);
    EXPECT_GE(text.pos.y, lines.pos.y + lines.size.y)
        << Describe("battle message", text) << " against " << Describe("history", lines);
    EXPECT_LE(text.pos.y + text.size.y, GetParam().y) << Describe("battle message", text);
    env->Screens().ReleaseScreen(screen);
}

INSTANTIATE_TEST_SUITE_P(Interface, HeaderScreenOnScreen, ::testing::Values(TPointI{1024, 768}, TPointI{1920, 1080}),
                         [](const ::testing::TestParamInfo<TPointI>& info)
                         { return std::to_string(info.param.x) + "x" + std::to_string(info.param.y); });

TEST(FrontEndPictures, KeepTheirSizesAndTheirClearAndOpaqueParts)
{
    GraphicsTest::CRunFolderPack pack;
    if (!pack.IsOpen())
        GTEST_SKIP() << "no DATA.PACK in " << TestSupport::RunDir();
    CScreenEnvironment env(64, 48);
    ASSERT_TRUE(env.Ready()) << env.Error();
    CTexBlockMgr& blocks = *g_pGraphicsMgr->TexBlocks();
    struct TPicture
    {
        const char* block;
        const char* picture;
        uint32_t width, height;
    };
    const TPicture pictures[] = {{"FRONTEND", "BACKDROP", 1920, 1080},    {"FRONTEND", "BACKDROP_ALLIES", 960, 540},
                                 {"FRONTEND", "BACKDROP_AXIS", 960, 540}, {"FRONTEND", "TITLE", 1024, 192},
                                 {"INTERFACE", "WINDOW_BG", 512, 256},    {"INTERFACE", "PAUSE", 128, 128}};
    for (const TPicture& p : pictures)
    {
        TTexEntry* entry = blocks.GetTexture(MakeNameKey(p.block), MakeNameKey(p.picture));
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->block->name.text, p.block) << p.picture << " is missing";
        EXPECT_EQ(entry->width, p.width) << p.picture;
        EXPECT_EQ(entry->height, p.height) << p.picture;
        blocks.ReleaseTexture(entry);
    }
    // The backdrop is opaque; the title's ground is clear and its letters solid; the pause
    // picture is a round plate with solid bars, clear in its corners. Each picture is held while
    // it is sampled, so its block is read back once.
    TTexEntry* backdrop = blocks.GetTexture(MakeNameKey("FRONTEND"), MakeNameKey("BACKDROP"));
    TTexEntry* title = blocks.GetTexture(MakeNameKey("FRONTEND"), MakeNameKey("TITLE"));
    TTexEntry* pause = blocks.GetTexture(MakeNameKey("INTERFACE"), MakeNameKey("PAUSE"));
    auto alpha = [&](TTexEntry* entry, float x, float y) { return entry->SamplePixel(env.Device(), x, y) >> 24; };
    EXPECT_EQ(alpha(backdrop, 0.5f, 0.5f), 255u);
    EXPECT_EQ(alpha(title, 0.01f, 0.02f), 0u);
    uint32_t letters = 0;
    for (float x = 0.1f; x < 0.9f; x += 0.005f)
        letters = std::max(letters, alpha(title, x, 0.45f));
    EXPECT_GE(letters, 240u);
    EXPECT_EQ(alpha(pause, 0.0f, 0.0f), 0u);
    EXPECT_EQ(alpha(pause, 0.39f, 0.5f), 255u);
    for (TTexEntry* entry : {backdrop, title, pause})
        blocks.ReleaseTexture(entry);
}
} // namespace
