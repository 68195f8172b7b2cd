// The interface's program-wide objects for the tests of modes: the string tables, a draw-block
// manager over a recording device, the interface input manager, the interface manager with its
// screen list and the message window, each the program's global from Install until Uninstall
// (or the stage's end). The strings and the message window's screen are read from whatever pack
// or loose files the test has set up. The screens' visuals go back to the draw-block manager
// before it goes.
#pragma once

#include "Base/StringTables.h"
#include "Graphics/DrawBlocks.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfManager.h"
#include "Interface/MsgPanel.h"

#include "../Graphics/DrawBlockRecorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace TestSupport
{
class CItfGlobals
{
public:
    CItfGlobals() = default;
    ~CItfGlobals() { Uninstall(); }
    CItfGlobals(const CItfGlobals&) = delete;
    CItfGlobals& operator=(const CItfGlobals&) = delete;

    // Reads the strings, makes the screen list and the message window, and makes them global.
    testing::AssertionResult Install()
    {
        if (strings.LoadTranslatedStrings() != 0 || strings.LoadStringsDtb() != 0)
            return testing::AssertionFailure() << "the string tables do not read";
        g_pStringTables = &strings;
        g_pDrawBlockMgr = &drawBlocks;
        g_pItfInputMgr = &input;
        itf->CreateScreenList();
        g_pItfManager = itf.get();
        if (panel->Init() != 0)
            return testing::AssertionFailure() << "the message window's screen does not load";
        g_pMsgPanel = panel.get();
        return testing::AssertionSuccess();
    }
    // The message window and the screens go, then the globals are cleared; harmless twice.
    void Uninstall()
    {
        panel.reset();
        itf.reset();
        g_pMsgPanel = nullptr;
        g_pItfManager = nullptr;
        g_pItfInputMgr = nullptr;
        g_pDrawBlockMgr = nullptr;
        g_pStringTables = nullptr;
    }

    CStringTables strings;
    GraphicsTest::CRecordingDevice device;
    CDrawBlockMgr drawBlocks{device, [](int32_t) -> const CFont* { return nullptr; }, nullptr};
    CItfInputMgr input;
    std::unique_ptr<CItfManager> itf = std::make_unique<CItfManager>();
    std::unique_ptr<CMsgPanel> panel = std::make_unique<CMsgPanel>();
};
} // namespace TestSupport
