#include "ProgramSteps.h"

#include "Base/HiResClock.h"
#include "Base/ProgramOptions.h"
#include "Base/SetupPlaceholder.h"
#include "Modes/ModeManager.h"
#include "Net/NetClient.h"

namespace
{
// Stands for a manager whose subsystem has not landed yet: nothing to make, nothing fails.
int NotBuiltYet(std::string&)
{
    return 0;
}

int StartModeManager(std::string& reason)
{
    g_pModeMgr = new CModeManager(*g_pHiResClock);
    g_pModeMgr->SetQuitAfterFrames(g_programOptions.quitAfterFrames);
    g_appHooks.runFrame = [] { return g_pModeMgr->Tick(); };
    g_appHooks.requestQuit = [] { g_pModeMgr->RequestQuit(); };
    g_appHooks.focusGained = [] { g_pModeMgr->SetFocusGained(); };
    g_appHooks.focusLost = [] { g_pModeMgr->SetFocusLost(); };
    const TSetupPlaceholder defaults;
    return g_pModeMgr->Start(g_pSetupPlaceholder ? *g_pSetupPlaceholder : defaults, reason);
}

void StopModeManager()
{
    g_appHooks.runFrame = nullptr;
    g_appHooks.requestQuit = nullptr;
    g_appHooks.focusGained = nullptr;
    g_appHooks.focusLost = nullptr;
    delete g_pModeMgr;
    g_pModeMgr = nullptr;
}

TAppSteps MakeProgramSteps()
{
    TAppSteps steps;
    steps[APPSTEP_CLOCK] = {StartHiResClock, StopHiResClock};
    steps[APPSTEP_PERF_METERS] = {NotBuiltYet, nullptr};
    steps[APPSTEP_WORKING_FOLDER] = {StartWorkingFolder, nullptr};
    steps[APPSTEP_FILE_LAYER] = {StartFileLayer, StopFileLayer};
    steps[APPSTEP_SETUP] = {StartSetupPlaceholder, StopSetupPlaceholder};
    steps[APPSTEP_LOG_OUTPUTS] = {NotBuiltYet, nullptr};
    steps[APPSTEP_STRINGS] = {NotBuiltYet, nullptr};
    steps[APPSTEP_WINDOW] = {StartMainWindow, nullptr}; // the window lives until the process ends
    steps[APPSTEP_NET_CLIENT] = {StartNetClient, StopNetClient};
    steps[APPSTEP_INPUT] = {NotBuiltYet, nullptr};
    steps[APPSTEP_DEVICE] = {NotBuiltYet, nullptr};
    steps[APPSTEP_STARTUP_IMAGE] = {NotBuiltYet, nullptr};
    steps[APPSTEP_NODE_REGISTRY] = {NotBuiltYet, nullptr};
    steps[APPSTEP_GRAPHICS] = {NotBuiltYet, nullptr};
    steps[APPSTEP_DRAW_BLOCKS] = {NotBuiltYet, nullptr};
    steps[APPSTEP_ITF_INPUT] = {NotBuiltYet, nullptr};
    steps[APPSTEP_DEBUG_DRAW] = {NotBuiltYet, nullptr};
    steps[APPSTEP_SOUND] = {NotBuiltYet, nullptr};
    steps[APPSTEP_MUSIC] = {NotBuiltYet, nullptr};
    steps[APPSTEP_ITF_MANAGER] = {NotBuiltYet, nullptr};
    steps[APPSTEP_MSG_PANEL] = {NotBuiltYet, nullptr};
    steps[APPSTEP_DATA_TABLES] = {NotBuiltYet, nullptr};
    steps[APPSTEP_MODES] = {StartModeManager, StopModeManager};
    return steps;
}
} // namespace

const TAppSteps& ProgramSteps()
{
    static const TAppSteps steps = MakeProgramSteps();
    return steps;
}
