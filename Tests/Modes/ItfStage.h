// The interface's program-wide objects of a mode test, made the program's own for the test's
// lifetime: the run folder's pack, a node registry, the string tables, a draw-block manager on a
// recording device, the interface input manager, the interface manager with its screen list and
// the message window; and a scripted clock whose counter the test advances in milliseconds.
#pragma once

#include "Base/HiResClock.h"
#include "Base/Node.h"
#include "Base/PackFile.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/Hud/HudControllers.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfManager.h"
#include "Interface/MsgPanel.h"
#include "Modes/ModeManager.h"
#include "TestSupport.h"

#include "../Graphics/DrawBlockRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

class CItfStageTest : public testing::Test
{
protected:
    // Opens the pack and publishes the objects; the clock stands at 1000 ms.
    void SetUpStage()
    {
        ASSERT_EQ(m_pack.Open((TestSupport::RunDir() + "/DATA.PACK").c_str()), 0) << m_pack.LastError();
        m_previousPack = std::exchange(g_pPackFile, &m_pack);
        g_pNodeRegistry = &m_registry;
        ASSERT_EQ(m_strings.LoadTranslatedStrings(), 0);
        ASSERT_EQ(m_strings.LoadStringsDtb(), 0);
        g_pStringTables = &m_strings;
        g_pDrawBlockMgr = &m_drawBlocks;
        g_pItfInputMgr = &m_input;
        m_itfOwned->CreateScreenList();
        g_pItfManager = &m_itf;
        ASSERT_EQ(m_panel.Init(), 0);
        g_pMsgPanel = &m_panel;
        Counter() = 1000;
        m_clock.frequency = 1000;
        m_clock.frequencyF = 1000.0f;
        m_clock.readCounter = [] { return Counter(); };
    }
    // Takes the objects back; the modes must be gone first, since their screens' visuals go back
    // to the draw-block manager.
    void TearDownStage()
    {
        m_panelOwned.reset();
        m_itfOwned.reset();
        g_pMsgPanel = nullptr;
        g_pItfManager = nullptr;
        g_pItfInputMgr = nullptr;
        g_pDrawBlockMgr = nullptr;
        g_pStringTables = nullptr;
        g_pNodeRegistry = nullptr;
        g_pPackFile = m_previousPack;
    }
    // The message window is open and its first line is the translation of `key`.
    void ExpectWindow(const char* key)
    {
        ASSERT_TRUE(m_panel.IsOpen()) << key;
        ASSERT_NE(m_panel.Line(0), nullptr);
        EXPECT_EQ(m_panel.Line(0)->Text(), TranslateString(MakeNameKey(key), nullptr)) << key;
    }
    // The scripted clock's counter, in milliseconds.
    static uint64_t& Counter()
    {
        static uint64_t counter = 0;
        return counter;
    }

    CPackFile m_pack;
    CPackFile* m_previousPack = nullptr;
    CNodeRegistry m_registry;
    CStringTables m_strings;
    GraphicsTest::CRecordingDevice m_device;
    CDrawBlockMgr m_drawBlocks{m_device, [](int32_t) -> const CFont* { return nullptr; }, nullptr};
    CItfInputMgr m_input;
    // The game's HUD controllers, as the program makes them.
    std::unique_ptr<CItfManager> m_itfOwned = std::make_unique<CItfManager>(CreateItfCtr);
    std::unique_ptr<CMsgPanel> m_panelOwned = std::make_unique<CMsgPanel>();
    CItfManager& m_itf = *m_itfOwned;
    CMsgPanel& m_panel = *m_panelOwned;
    THiResClock m_clock;

    // A mode manager on the scripted clock, made the program's, started on `mode`; a game type of
    // 0 or more is set before the start.
    CModeManager& StartModes(int32_t mode, int32_t gameType = -1)
    {
        m_manager = std::make_unique<CModeManager>(m_clock);
        g_pModeMgr = m_manager.get();
        if (gameType >= 0)
            m_manager->SetGameType(gameType);
        CSetup setup;
        setup.dev.startMode = mode;
        std::string reason;
        EXPECT_EQ(m_manager->Start(setup, reason), 0) << reason;
        return *m_manager;
    }
    // One frame after `ms` milliseconds of the scripted clock.
    void Frame(uint64_t ms)
    {
        Counter() += ms;
        m_manager->Tick();
    }

    // Reset by each test's tear-down before the stage's objects go.
    std::unique_ptr<CModeManager> m_manager;
};
