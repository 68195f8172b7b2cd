// The briefing's and the battle editor's pictures in the build's DATA.PACK: every picture the
// briefing, its map and the editor's map ask for stands in its texture block with the size the
// map lays it out by, so a missing or misnamed picture fails here and not as a pink square on
// the screen; the editor's preview of a battalion to be made is the sprites' icon of its arm and
// country.
#include "../Graphics/DrawBlockRecorder.h"
#include "../Graphics/GraphicsFixture.h"
#include "../Graphics/TestDevice3D.h"
#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Game/Ent/EntKinds.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual2D.h"
#include "Modes/BattleDocument.h"
#include "Modes/EditorMapPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct TWanted
{
    std::string block;
    std::string picture;
    uint32_t width = 0, height = 0; // 0: any size
};

std::vector<TWanted> WantedPictures()
{
    std::vector<TWanted> wanted;
    const char* const intro = "GAME_BATTLEINTRO";
    for (const char* country : {"USA", "GB", "GER"})
        for (int32_t arm = 0; arm < kArmCount; ++arm)
        {
            const std::string suffix = NameKeyText(g_NameTables.arms[arm].code) + "_" + country;
            wanted.push_back({intro, "ICON_" + suffix, 20, 20});
            wanted.push_back({intro, "ICON_BIG_" + suffix, 40, 40});
            wanted.push_back({intro, "ICON_NATO_" + suffix, 32, 20});
            wanted.push_back({"SPRITES_MISC", "ICON_" + suffix, 20, 20});
        }
    for (const char* name : {"ICON_AIRFIELD", "BASE_CITY", "FLAG_COUNTRY_USA", "FLAG_COUNTRY_GB", "FLAG_COUNTRY_GER",
                             "ICON_SUPPLIERCITY", "PANEL_EMBLEM"})
        wanted.push_back({intro, name});
    for (const char* kind : {"CITY", "TOWN", "VILLAGE", "CROSSROAD"})
    {
        wanted.push_back({intro, std::string("ICON_PLACE_") + kind});
        wanted.push_back({intro, std::string("ICON_PLACE_") + kind + "_GARRISON"});
    }
    // The battle editor's map: formations' icons, the marks of units that may not stand where they
    // are, its handles, the new unit's previews and the sides' base markers.
    const char* const editor = "GAME_BATTLEEDITOR";
    for (const char* country : {"USA", "GB", "GER"})
    {
        wanted.push_back({intro, std::string("ICON_DIV_") + country, 20, 20});
        wanted.push_back({intro, std::string("ICON_REG_") + country, 20, 20});
        wanted.push_back({editor, std::string("ICON_NEW_") + country});
        wanted.push_back({editor, std::string("ICON_NEWBIG_") + country});
    }
    for (const char* name : {"ICON_WRONG_DIV", "ICON_WRONG_REG", "ICON_WRONG_BAT"})
        wanted.push_back({intro, name});
    for (const char* name : {"SLIDER_FREE", "SLIDER_HORIZONTAL", "CREATE_BASE_ALLIES", "CREATE_BASE_AXIS"})
        wanted.push_back({editor, name});
    wanted.push_back({"GAME_BATTLEINTRO_MAP", "MINIMAP_BG"});
    wanted.push_back({"BATTLEINTRO_MAP_NOISE1", "NOISE1", 37, 37});
    wanted.push_back({"BATTLEINTRO_MAP_NOISE2", "NOISE2", 53, 53});
    return wanted;
}

// The texture blocks of the build's DATA.PACK, laid out without textures.
class BriefingPictures : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pack.IsOpen()) << "the build made no DATA.PACK";
        InitNameTables();
        ASSERT_EQ(m_blocks.LoadDTB(), 0) << m_blocks.LastError();
        ASSERT_EQ(m_blocks.BuildOrLoadBlocks(), 0) << m_blocks.LastError();
    }
    static TTexBlockOptions NoTextures()
    {
        TTexBlockOptions options;
        options.makeTextures = false;
        return options;
    }

    GraphicsTest::CRunFolderPack m_pack;
    CDevice3D m_device{TDevice3DSettings{}};
    CTexBlockMgr m_blocks{m_device, NoTextures()};
};

TEST_F(BriefingPictures, EveryPictureOfTheBriefingStandsInItsBlockAtItsSize)
{
    CTexBlockMgr& blocks = m_blocks;
    const std::vector<TWanted> wanted = WantedPictures();
    for (const TWanted& w : wanted)
    {
        SCOPED_TRACE(w.block + " " + w.picture);
        TTexBlock* block = blocks.FindBlock(MakeNameKey(w.block.c_str()));
        ASSERT_NE(block, nullptr);
        const TTexEntry* entry = block->FindFirstEntry(MakeNameKey(w.picture.c_str()));
        ASSERT_NE(entry, nullptr);
        EXPECT_GT(entry->du, 0.0f) << "the picture has no place in the atlas";
        if (w.width)
        {
            EXPECT_EQ(entry->width, w.width);
            EXPECT_EQ(entry->height, w.height);
        }
    }
}
TEST_F(BriefingPictures, TheEditorsBattalionPreviewIsTheSpritesIconOfItsArmAndCountry)
{
    // The preview's picture is made into a texture: the blocks on a real device.
    struct TOpenDevice
    {
        void* window = nullptr;
        std::unique_ptr<CDevice3D> device;
        ~TOpenDevice() { TestSupport::CloseTestDevice3D(window, device); }
    } open;
    std::string error;
    ASSERT_TRUE(TestSupport::OpenTestDevice3D(64, 64, open.window, open.device, error)) << error;
    CTexBlockMgr blocks(*open.device, TTexBlockOptions{});
    ASSERT_EQ(blocks.LoadDTB(), 0) << blocks.LastError();
    ASSERT_EQ(blocks.BuildOrLoadBlocks(), 0) << blocks.LastError();
    GraphicsTest::CRecordingDevice recorder;
    CDrawBlockMgr mgr(
        recorder, [](int32_t) -> const CFont* { return nullptr; }, &blocks);
    g_pDrawBlockMgr = &mgr;
    struct TForgetMgr
    {
        ~TForgetMgr() { g_pDrawBlockMgr = nullptr; }
    } forget;

    CEditorMapPanel panel;
    TEditorUnit model;
    model.kind = ENT_BATTALION;
    model.country = 1; // Germany
    model.arm = 6;     // tanks
    ASSERT_EQ(NameKeyText(g_NameTables.arms[model.arm].code), "TNK");
    panel.ShowPreview(model);
    const CV2D_Quad* preview = panel.Preview();
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->TexBlock(), nullptr);
    ASSERT_NE(preview->Entry(), nullptr);
    EXPECT_EQ(NameKeyText(preview->TexBlock()->name), "SPRITES_MISC");
    EXPECT_EQ(NameKeyText(preview->Entry()->name), "ICON_TNK_GER");
}
} // namespace
