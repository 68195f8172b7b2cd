/*
 * Forwards each step of a frame to the global manager that does the work, and skips the step when
 * that manager does not exist. It keeps no state of its own; the caller sets the order, with input
 * polled before it is used and drawing placed between BeginScene and EndScene. Cursor and 2D
 * blocks also give way to the screenshot page.
 */
#include "Modes/FrameServices.h"

#include "Base/FrameClock.h"
#include "DevTools/DebugDrawMgr.h"
#include "DevTools/PerfMeters.h"
#include "Graphics/Device3D.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/GraphicsMgr.h"
#include "Input/InputManager.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfManager.h"
#include "Modes/TraceDrawers.h"
#include "Net/NetClient.h"
#include "Sound/SoundMgr.h"

namespace
{
CCursor* ProgramCursor()
{
    return g_pGraphicsMgr ? g_pGraphicsMgr->Cursor() : nullptr;
}

// While the screenshot page is on, neither the cursor nor the interface is drawn.
bool ScreenshotClean()
{
    return g_pDebugDrawMgr && g_pDebugDrawMgr->hideCursorAndIcons;
}
} // namespace

void CProgramFrameServices::UpdateSound(float totalSeconds, uint32_t frame)
{
    if (g_pSoundMgr)
        g_pSoundMgr->Update(totalSeconds, static_cast<int32_t>(frame));
}

void CProgramFrameServices::UpdateCursor()
{
    if (CCursor* cursor = ProgramCursor())
        cursor->Update();
}

void CProgramFrameServices::PollInput()
{
    if (g_pInputMgr)
        g_pInputMgr->Poll();
}

void CProgramFrameServices::UpdateInterfaceInput()
{
    if (g_pItfInputMgr)
        g_pItfInputMgr->Update();
}

void CProgramFrameServices::UpdateInterface()
{
    if (g_pItfManager)
        g_pItfManager->Update();
}

void CProgramFrameServices::UpdateNetwork(float totalSeconds)
{
    if (g_pNetClient)
        g_pNetClient->Update(totalSeconds);
}

// The capture flag is refreshed before the trace update so that it holds for this frame's keys.
// Without an input manager it is 0.
void CProgramFrameServices::UpdateTraces()
{
    if (!g_pDebugDrawMgr)
        return;
    // A text field holding the keyboard takes the trace keys too.
    g_pDebugDrawMgr->captureInput = g_pInputMgr && g_pInputMgr->TextEntryOn() ? 1 : 0;
    g_pDebugDrawMgr->UpdateTraces(ReadTraceKeys());
}

void CProgramFrameServices::FlushDrawBlocks()
{
    if (g_pDrawBlockMgr)
        g_pDrawBlockMgr->FlushDirty();
}

void CProgramFrameServices::BeginScene()
{
    if (g_pDevice3D)
        g_pDevice3D->BeginFrame();
}

void CProgramFrameServices::RenderDrawBlocks()
{
    if (g_pDrawBlockMgr && g_pDevice3D && !ScreenshotClean())
        g_pDrawBlockMgr->Render();
}

// Drawing needs an open scene, but the clearing does not: it also runs when nothing could be
// drawn, so undrawn items do not pile up from frame to frame. The screenshot page does not
// suppress this step.
void CProgramFrameServices::DrawDebugScreen()
{
    if (!g_pDebugDrawMgr)
        return;
    if (g_pGraphicsMgr && g_pDevice3D && g_pDevice3D->InScene())
        g_pDebugDrawMgr->DrawScreen(*g_pGraphicsMgr);
    g_pDebugDrawMgr->ClearFrame();
}

void CProgramFrameServices::DrawCursor()
{
    CCursor* cursor = ProgramCursor();
    // A cursor is found only through the graphics manager, so a non-null cursor also covers the
    // dereference of g_pGraphicsMgr below.
    if (cursor && g_pDevice3D && g_pDevice3D->InScene() && !ScreenshotClean())
        cursor->Draw(*g_pGraphicsMgr);
}

void CProgramFrameServices::EndScene()
{
    if (g_pDevice3D)
        g_pDevice3D->EndFrame();
}

void CProgramFrameServices::UpdatePerfMeters(uint32_t frame)
{
    if (g_pPerfMeters)
        g_pPerfMeters->EndFrame(frame);
}

void CProgramFrameServices::EndFrame()
{
    if (CCamera* camera = g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr)
        camera->UpdateClipFlags();
}
