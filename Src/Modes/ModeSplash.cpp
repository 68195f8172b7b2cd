#include "Modes/ModeSplash.h"

#include "Base/NameKey.h"
#include "Graphics/Device3D.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Font.h"
#include "Graphics/Visual2D.h"
#include "Modes/ModeManager.h"
#include "Sound/SoundMgr.h"

namespace
{
// The back buffer's size; the usual window when there is no device.
void ScreenSize(int32_t& width, int32_t& height)
{
    width = g_pDevice3D ? g_pDevice3D->BackBufferWidth() : 1280;
    height = g_pDevice3D ? g_pDevice3D->BackBufferHeight() : 720;
}

// The menu's buttons: layer above the landscape, below their labels.
constexpr int32_t kButtonLayer = 20, kLabelLayer = 21;
constexpr int32_t kButtonWidth = 300, kButtonHeight = 38, kButtonGap = 10;
} // namespace

int CModeSplash::Init()
{
    m_endTime = m_manager.TotalMilliseconds() + kShowMilliseconds;
    int32_t width = 0, height = 0;
    ScreenSize(width, height);
    m_screen.Build(g_pDrawBlockMgr, width, height, true);
    m_screen.AddText(FindFontByName("FNT_MONO14"), 12, kFooter, 0xFF2A3644u, m_screen.Layout().footer);
    return 0;
}

void CModeSplash::Update()
{
    if (m_manager.TotalMilliseconds() > m_endTime)
        m_manager.ChangeMode(MODE_MAIN_MENU);
}

int CModeMainMenu::Init()
{
    if (g_pSoundMgr && g_pMusicState && g_pMusicState->index < 0)
        g_pSoundMgr->PlayMusic(MakeNameKey("WAR"), *g_pMusicState);
    int32_t width = 0, height = 0;
    ScreenSize(width, height);
    m_screen.Build(g_pDrawBlockMgr, width, height, false);
    if (!g_pDrawBlockMgr)
        return 0;
    const TTitleLayout& layout = m_screen.Layout();
    const TScreenRect title{0, layout.plate.y - 70, width, 60};
    m_screen.AddText(FindFontByName("FNT_MONO28B"), kLabelLayer, "V E L M A R R A", 0xB0000000u,
                     {title.x + 2, title.y + 2, title.w, title.h});
    m_screen.AddText(FindFontByName("FNT_MONO28B"), kLabelLayer + 1, "V E L M A R R A", TitleColours::kText, title);
    const int32_t count = static_cast<int32_t>(std::size(kEntries));
    int32_t y = title.y + title.h + 24;
    const int32_t x = (width - kButtonWidth) / 2;
    for (int32_t i = 0; i < count; ++i, y += kButtonHeight + kButtonGap)
    {
        CV2D_Quad* button = m_screen.Keep(g_pDrawBlockMgr->CreateQuadByName(
            MakeNameKey("INTERFACE"), MakeNameKey(i == 0 ? "BUTTON_OVER" : "BUTTON"), kButtonLayer, nullptr));
        if (button)
        {
            button->SetFiltering(true);
            button->SetPosition(x, y);
            button->SetSizeWH(kButtonWidth, kButtonHeight);
        }
        m_screen.AddText(FindFontByName("FNT_MONO16B"), kLabelLayer, kEntries[i], TitleColours::kText,
                         {x, y, kButtonWidth, kButtonHeight});
    }
    return 0;
}
