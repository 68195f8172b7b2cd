#include "Modes/FrameServices.h"

#include "Base/FrameClock.h"
#include "DevTools/DebugDrawMgr.h"
#include "DevTools/ParticleTrace.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Graphics/Device3D.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/World/VisualizationMgr.h"
#include "Input/InputManager.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfManager.h"
#include "Net/NetClient.h"
#include "Sound/SoundMgr.h"

namespace
{
CCursor* ProgramCursor()
{
    return g_pGraphicsMgr ? g_pGraphicsMgr->Cursor() : nullptr;
}

// The supply network's page about the cell under the cursor, while a battle runs.
void TraceSupplies(CDebugDrawMgr& debug)
{
    CGameWorld* world = g_pGame ? g_pGame->GameWorld() : nullptr;
    if (!world || !world->supplies || !debug.Option(DBGOPT_SUPPLIES))
        return;
    TVec3 ground;
    const bool onGround = g_pGraphicsMgr && g_pGraphicsMgr->CursorToGround(ground);
    world->supplies->Display().DrawTrace(*world->supplies, debug, onGround ? &ground : nullptr,
                                         world->nextSupplyGeneration - world->gameTime, g_frameClock.frameNumber);
}

// A letter key pressed this frame, unless a text field has the keyboard.
bool TraceKeyPressed(char letter)
{
    if (!g_pInputMgr || g_pInputMgr->TextEntryOn())
        return false;
    const char name[2] = {letter, '\0'};
    return g_pInputMgr->WasKeyPressed(CInputManager::FindKeyByName(name));
}

bool NamedKeyPressed(const char* name)
{
    return g_pInputMgr && !g_pInputMgr->TextEntryOn() && g_pInputMgr->WasKeyPressed(CInputManager::FindKeyByName(name));
}

// The visualisation page's keys this frame.
TVisTraceKeys VisualizationTraceKeys()
{
    TVisTraceKeys keys;
    keys.shift = g_pInputMgr && (g_pInputMgr->IsKeyDown(CInputManager::FindKeyByName("LSHIFT")) ||
                                 g_pInputMgr->IsKeyDown(CInputManager::FindKeyByName("RSHIFT")));
    keys.w = TraceKeyPressed('W');
    keys.e = TraceKeyPressed('E');
    keys.r = TraceKeyPressed('R');
    keys.s = TraceKeyPressed('S');
    keys.d = TraceKeyPressed('D');
    keys.f = TraceKeyPressed('F');
    keys.left = NamedKeyPressed("LEFT");
    keys.right = NamedKeyPressed("RIGHT");
    keys.up = NamedKeyPressed("UP");
    keys.down = NamedKeyPressed("DOWN");
    return keys;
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
    if (g_pDrawBlockMgr && g_pDevice3D)
        g_pDrawBlockMgr->Render();
}

void CProgramFrameServices::DrawDebugScreen()
{
    if (!g_pDebugDrawMgr)
        return;
    if (CParticleMgr* particles = g_pGraphicsMgr ? g_pGraphicsMgr->Particles() : nullptr)
        ShowParticleTrace(*g_pDebugDrawMgr, *particles, TraceKeyPressed);
    if (g_pVisualizationMgr && g_pDebugDrawMgr->Option(DBGOPT_VISUALIZATION))
        g_pVisualizationMgr->TraceVisualization(*g_pDebugDrawMgr, VisualizationTraceKeys());
    TraceSupplies(*g_pDebugDrawMgr);
    if (g_pItfInputMgr && g_pDebugDrawMgr->Option(DBGOPT_INTERFACE))
        g_pItfInputMgr->DrawDebugInfo(*g_pDebugDrawMgr, true);
    if (g_pGraphicsMgr && g_pDevice3D && g_pDevice3D->InScene())
        g_pDebugDrawMgr->DrawScreen(*g_pGraphicsMgr);
    g_pDebugDrawMgr->ClearFrame();
}

void CProgramFrameServices::DrawCursor()
{
    CCursor* cursor = ProgramCursor();
    if (cursor && g_pDevice3D && g_pDevice3D->InScene())
        cursor->Draw(*g_pGraphicsMgr);
}

void CProgramFrameServices::EndScene()
{
    if (g_pDevice3D)
        g_pDevice3D->EndFrame();
}

void CProgramFrameServices::EndFrame()
{
    if (CCamera* camera = g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr)
        camera->UpdateClipFlags();
}
