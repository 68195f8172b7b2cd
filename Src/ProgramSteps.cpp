#include "ProgramSteps.h"

#include "Base/ErrorBox.h"
#include "Base/FrameClock.h"
#include "Base/HiResClock.h"
#include "Base/Log.h"
#include "Base/Maths.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/ProgramOptions.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "DevTools/DebugDrawMgr.h"
#include "DevTools/PerfMeters.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Game.h"
#include "Game/Hud/HudControllers.h"
#include "Game/Hud/IE_MiniMap.h"
#include "Graphics/Device3D.h"
#include "Graphics/DrawBlockDevice3D.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/LoadingScreen.h"
#include "Graphics/Shader.h"
#include "HeadlessFrames.h"
#include "Input/InputManager.h"
#include "Input/InputScriptRunner.h"
#include "Interface/ItfGameClock.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfManager.h"
#include "Interface/MsgPanel.h"
#include "Modes/ModeManager.h"
#include "Modes/TraceDrawers.h"
#include "Net/NetClient.h"
#include "Net/NetSession.h"
#include "Platform/InputDevices.h"
#include "Platform/MessageBox.h"
#include "Platform/SoundOutput.h"
#include "Platform/Window.h"
#include "Sound/SoundMgr.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
// The translated-string tables: the CSV first, and the DTB only when the CSV was read.
int StartStringTables(std::string& reason)
{
    g_pStringTables = new CStringTables;
    int result = g_pStringTables->LoadTranslatedStrings();
    if (result == 0)
        result = g_pStringTables->LoadStringsDtb();
    g_pStringTables->loaded = result == 0;
    if (result != 0)
        reason = "cannot read the string tables DATA/INTERFACE/TranslatedStrings.CSV and Strings.DTB";
    return result;
}

void StopStringTables()
{
    g_pStringTables->Free();
    delete g_pStringTables;
    g_pStringTables = nullptr;
}

int StartNodeRegistry(std::string&)
{
    g_pNodeRegistry = new CNodeRegistry;
    return 0;
}

void StopNodeRegistry()
{
    delete g_pNodeRegistry;
    g_pNodeRegistry = nullptr;
}

int StartSound(std::string& reason)
{
    g_pSoundMgr = new CSoundMgr;
    TSoundSetup setup;
    setup.soundOn = g_pSetup->sound.sound;
    setup.musicOn = g_pSetup->sound.music;
    setup.effectsVolume = g_pSetup->profile.effectsVolume;
    setup.musicVolume = g_pSetup->profile.musicVolume;
    setup.minSoundDistance = g_pSetup->sound.minDistance;
    setup.maxSoundDistance = g_pSetup->sound.maxDistance;
    setup.maxSimultaneousSounds = g_pSetup->sound.maxSimultaneous;
    // Sounds in the world are heard from the camera: their volume falls with the distance from it.
    const TListenerFn camera = []
    {
        const CCamera* cam = g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr;
        return cam ? TSoundVec{cam->Position().x, cam->Position().y, cam->Position().z} : TSoundVec{};
    };
    const int result = g_pSoundMgr->Init(setup, Platform::OpenSoundOutput(), camera);
    if (g_programOptions.logInput)
        g_pSoundMgr->SetPlayLog(stdout);
    if (result != 0)
        reason = "the sound manager could not read DATA/SOUND/GlobalSounds.DTB or its sounds";
    return result;
}

void StopSound()
{
    delete g_pSoundMgr;
    g_pSoundMgr = nullptr;
}

int StartMusicState(std::string&)
{
    g_pMusicState = new TMusicState;
    return 0;
}

void StopMusicState()
{
    delete g_pMusicState;
    g_pMusicState = nullptr;
}

// The name tables and the identity matrix are static data the set-up already reads.
int StartSetup(std::string& reason)
{
    InitNameTables();
    InitIdentityMatrix();
    g_pSetup = new CSetup;
    const int result = g_pSetup->Load();
    if (result != 0)
        reason = "DATA/SETUP/SetupDev.DTB is missing or lacks a required keyword";
    // A first screen asked on the command line stands for the set-up's MODO_INICIAL.
    if (g_programOptions.startMode >= 0)
        g_pSetup->dev.startMode = g_programOptions.startMode;
    // An online start asked on the command line goes through the skip-menus mode, creating or
    // joining as asked.
    if (g_programOptions.online != ONLINE_NONE)
    {
        g_pSetup->net.createGame = g_programOptions.online == ONLINE_CREATE ? 1 : 0;
        g_pSetup->dev.startMode = MODE_SKIP_MENUS;
    }
    // A camera start asked on the command line stands for the set-up's POS_START.
    if (g_programOptions.cameraStartAsked)
    {
        const float* xyz = g_programOptions.cameraStart;
        g_pSetup->camera.startPosition = {xyz[0], xyz[1], xyz[2]};
        g_pSetup->camera.positionPresent = 1;
    }
    // A window size asked on the command line stands for the set-up's screen size.
    if (g_programOptions.windowWidth > 0)
    {
        g_pSetup->detail.screenWidth = g_programOptions.windowWidth;
        g_pSetup->detail.screenHeight = g_programOptions.windowHeight;
    }
    return result;
}

void StopSetup()
{
    delete g_pSetup;
    g_pSetup = nullptr;
}

int StartLogs(std::string&)
{
    StartLogOutputs();
    return 0;
}

// The keyboard and mouse, read from now on. A device that cannot be made is reported (the step
// does not stop start-up) and the game runs without it.
int StartInput(std::string& reason)
{
    g_pInputMgr = new CInputManager;
    const int result = g_pInputMgr->CreateDevices(g_pSetup->fullScreen != 0, reason);
    g_pInputMgr->AcquireDevices();
    if (g_programOptions.logInput)
        g_pInputMgr->SetEventLog(stdout);
    g_appHooks.textEntry = &g_pInputMgr->TextEntry();
    g_appHooks.inputFocusGained = [] { g_pInputMgr->OnFocusGained(); };
    g_appHooks.inputFocusLost = [] { g_pInputMgr->OnFocusLost(); };
    return result;
}

void StopInput()
{
    g_appHooks.textEntry = nullptr;
    g_appHooks.inputFocusGained = nullptr;
    g_appHooks.inputFocusLost = nullptr;
    delete g_pInputMgr;
    g_pInputMgr = nullptr;
}

// The drawing device on the main window, in the set-up's presentation.
int StartDevice(std::string& reason)
{
    TDevice3DSettings settings;
    settings.width = g_pSetup->detail.screenWidth;
    settings.height = g_pSetup->detail.screenHeight;
    settings.fullScreen = g_pSetup->fullScreen != 0;
    settings.verticalSync = g_pSetup->vertSync != 0;
    settings.multisampling = g_pSetup->profile.multisampling;
    g_pDevice3D = new CDevice3D(settings);
    // The input devices follow every presentation change (the mouse is exclusive in full screen).
    g_pDevice3D->Hooks().presentationApplied = []
    {
        if (g_pInputMgr)
            g_pInputMgr->FollowPresentation(g_pDevice3D->IsFullScreen());
    };
    if (g_pDevice3D->Init(Platform::MainWindowHandle()) != 0)
    {
        reason = "the drawing device could not be created on the window";
        return 1;
    }
    if (settings.fullScreen)
        g_pDevice3D->ApplyFullScreen();
    else
        g_pDevice3D->ApplyWindowed();
    // A message box must not open behind a full-screen picture: the window goes back to a
    // centred window of the back buffer's size first.
    SetLeaveFullScreenHook(
        []
        {
            if (!g_pDevice3D || !g_pDevice3D->IsFullScreen())
                return;
            PlaceMainWindow(g_pDevice3D->BackBufferWidth(), g_pDevice3D->BackBufferHeight());
            g_pDevice3D->ApplyWindowed();
            PlaceMainWindow(g_pDevice3D->BackBufferWidth(), g_pDevice3D->BackBufferHeight());
        });
    g_appHooks.deviceLost = [] { return g_pDevice3D->IsDeviceLost(); };
    g_appHooks.recoverDevice = []
    {
        g_pDevice3D->PollLostDevice();
        return g_pDevice3D->IsDeviceLost() ? EDeviceRecovery::StillLost : EDeviceRecovery::Restored;
    };
    return 0;
}

// Writes the screenshot asked for on the command line, then deletes the device.
void StopDevice()
{
    if (!g_programOptions.screenshot.empty())
    {
        if (g_programOptions.headless && !g_pDevice3D->HasShownFrame() && g_pSetup)
            DrawStartupImage(g_pSetup->dev.loadingScreen.c_str());
        if (g_pDevice3D->SaveLastFrameAsPng(g_programOptions.screenshot.c_str()))
            ReportAppFailure("The screenshot " + g_programOptions.screenshot + " could not be written.");
    }
    g_appHooks.deviceLost = nullptr;
    g_appHooks.recoverDevice = nullptr;
    SetLeaveFullScreenHook(nullptr);
    delete g_pDevice3D;
    g_pDevice3D = nullptr;
}

// The graphics manager on the device: the texture blocks (their layouts read from the pack),
// the neutral textures, the cursor, the camera, the shader table, the render-target pool, the
// fonts and the quad buffers. The cursor follows the window's mouse messages, and the input
// devices' motion in full screen.
int StartGraphics(std::string& reason)
{
    g_pGraphicsMgr = new CGraphicsMgr(*g_pDevice3D);
    TTexBlockOptions options;
    options.language = g_pSetup->dev.language;
    options.saveMissing = g_pSetup->precalcs.saveMissingTbk != 0;
    options.recreateAll = g_pSetup->precalcs.recreateAllTbk != 0;
    const int result = g_pGraphicsMgr->Init(options, &g_pSetup->camera);
    if (result != 0)
    {
        const CTexBlockMgr* blocks = g_pGraphicsMgr->TexBlocks();
        const CCursor* cursor = g_pGraphicsMgr->Cursor();
        const TShaderTable* shaders = g_pGraphicsMgr->Shaders();
        if (blocks && !blocks->LastError().empty())
            reason = "Texture blocks: " + blocks->LastError();
        else if (cursor && !cursor->LastError().empty())
            reason = "Cursors: " + cursor->LastError();
        else if (shaders && !shaders->LastError().empty())
            reason = "Shaders: " + shaders->LastError();
        else
            reason = "the graphics manager could not load its fonts";
        return result;
    }
    g_pGraphicsMgr->Cursor()->Hooks().mouseMotion = [](int32_t& dx, int32_t& dy)
    {
        if (g_pInputMgr)
        {
            dx = g_pInputMgr->MouseDx();
            dy = g_pInputMgr->MouseDy();
        }
    };
    g_appHooks.mouseMoved = [](int32_t x, int32_t y) { g_pGraphicsMgr->Cursor()->OnWindowMouseMove(x, y); };
    g_appHooks.clipCursor = [](bool on) { g_pGraphicsMgr->Cursor()->ClipToWindow(on); };
    return 0;
}

void StopGraphics()
{
    g_appHooks.mouseMoved = nullptr;
    g_appHooks.clipCursor = nullptr;
    delete g_pGraphicsMgr;
    g_pGraphicsMgr = nullptr;
}

// The 2D draw-block manager on the graphics manager's device, fonts and texture blocks.
std::unique_ptr<CDrawBlockDevice3D> g_drawBlockDevice;

int StartDrawBlocks(std::string&)
{
    g_drawBlockDevice = std::make_unique<CDrawBlockDevice3D>(*g_pGraphicsMgr);
    g_pDrawBlockMgr = new CDrawBlockMgr(
        *g_drawBlockDevice, [](int32_t slot) -> const CFont* { return g_pGraphicsMgr->Font(slot); },
        g_pGraphicsMgr->TexBlocks());
    return 0;
}

void StopDrawBlocks()
{
    delete g_pDrawBlockMgr;
    g_pDrawBlockMgr = nullptr;
    g_drawBlockDevice.reset();
}

// The interface input manager: click areas, hover, drags, focus and listeners. Its overlay
// names the entity that owns the top click area.
int StartItfInput(std::string&)
{
    g_pItfInputMgr = new CItfInputMgr;
    g_pItfInputMgr->SetOwnerNameLookup(
        [](int32_t nodeId) -> const char*
        {
            const CEnt* ent = g_pNodeRegistry ? g_pNodeRegistry->GetEntity(nodeId) : nullptr;
            return ent ? ent->name.c_str() : nullptr;
        });
    return 0;
}

void StopItfInput()
{
    delete g_pItfInputMgr;
    g_pItfInputMgr = nullptr;
}

// The debug options a developer program asked for, switched on when the manager is made.
std::vector<int32_t> g_debugOptions;

// The debug-draw manager with its trace pages and their drawers; the set-up's tick range and
// massive meters go to the performance meters (a range that is no range is refused with a log
// line, and the game runs unmeasured). Page "GFX_STAGE" makes render targets clear to white.
int StartDebugDraw(std::string& reason)
{
    g_pDebugDrawMgr = new CDebugDrawMgr;
    if (g_pDebugDrawMgr->CreateTraces(g_pSetup) != 0)
    {
        reason = "the trace pages could not be made";
        return 1;
    }
    InstallTraceDrawers(*g_pDebugDrawMgr);
    for (int32_t id : g_debugOptions)
        g_pDebugDrawMgr->SetOption(id, 1);
    if (g_pDevice3D)
        g_pDevice3D->Hooks().whiteRenderTargetClear = [] { return g_pDebugDrawMgr->TraceOn(TRACE_GFX_STAGE); };
    if (g_pPerfMeters && g_pSetup)
    {
        g_pPerfMeters->SetMassive(g_pSetup->traces.massiveSubPerfsFromStart != 0);
        std::string refused;
        if (g_pSetup->traces.perfRangePresent &&
            !g_pPerfMeters->SetTickRange(g_pSetup->traces.perfRange[0], g_pSetup->traces.perfRange[1], refused))
            std::fprintf(LogFile() ? LogFile() : stderr, "%s\n", refused.c_str());
    }
    return 0;
}

void StopDebugDraw()
{
    if (g_pDevice3D)
        g_pDevice3D->Hooks().whiteRenderTargetClear = nullptr;
    delete g_pDebugDrawMgr;
    g_pDebugDrawMgr = nullptr;
}

// The performance meters, right after the clock: their first act measures a clock read.
int StartPerfMeters(std::string&)
{
    g_pPerfMeters = new CPerfMeters(*g_pHiResClock);
    return 0;
}

void StopPerfMeters()
{
    delete g_pPerfMeters;
    g_pPerfMeters = nullptr;
}

// The set-up's start-up image, shown until the first frame; none or a missing one shows nothing.
// A headless run draws only the frames that are pictured: its start-up image only when the run
// stops before it has shown a frame and a screenshot is asked for (StopDevice).
int StartStartupImage(std::string&)
{
    if (!g_programOptions.headless)
        DrawStartupImage(g_pSetup->dev.loadingScreen.c_str());
    return 0;
}

// The unit data tables: read once, read-only for the rest of the run.
int StartDataTables(std::string& reason)
{
    const int result = CDataTables::Init();
    if (result != 0)
        reason = std::string(kUnitParamsPath) + " is missing or malformed";
    return result;
}

void StopDataTables()
{
    CDataTables::Release();
}

// The interface manager with its screen list; the pointer events no click area takes go to its
// receivers, and an input script's `move NAME` finds its element on the shown screens. The game's
// own element types join the element factory before any screen is read.
int StartItfManager(std::string&)
{
    CIE_MiniMap::RegisterType();
    g_pItfManager = new CItfManager(CreateItfCtr);
    g_pItfManager->CreateScreenList();
    if (g_pItfInputMgr)
        g_pItfInputMgr->SetPointerReceivers(g_pItfManager);
    SetItfElemLocator([](std::string_view name, int32_t& x, int32_t& y)
                      { return g_pItfManager->FindShownElemCentre(name, x, y); });
    if (g_programOptions.logUnits)
        SetUnitsReporter(
            []
            {
                if (g_pGame)
                    g_pGame->ReportUnits();
            });
    return 0;
}

void StopItfManager()
{
    SetUnitsReporter({});
    SetItfElemLocator({});
    if (g_pItfInputMgr)
        g_pItfInputMgr->SetPointerReceivers(nullptr);
    delete g_pItfManager;
    g_pItfManager = nullptr;
}

// The message window on its screen "MsgPanel"; a broken screen file stops start-up.
int StartMsgPanel(std::string& reason)
{
    g_pMsgPanel = new CMsgPanel;
    const int32_t result = g_pMsgPanel->Init();
    if (result != 0)
        reason = "the message window's screen DATA/INTERFACE/ITF_MsgPanel.DTB could not be loaded (error " +
                 std::to_string(result) + ")";
    return result;
}

void StopMsgPanel()
{
    delete g_pMsgPanel;
    g_pMsgPanel = nullptr;
}

// The factory a developer program gives the mode manager; empty for the game's own screens.
CModeManager::TModeFactory g_modeFactory;

// The run's scripted input: the commands of --input-script and those a developer program adds,
// sent as real window events; the runner exists from the first frame to shutdown.
std::vector<TInputCommand> g_scriptCommands;
CWindowEventTarget g_scriptTarget;
std::unique_ptr<CInputScriptRunner> g_inputScript;

// One frame of the mode manager, then the script's end of that frame (its screenshots, its quit)
// and the input of the next one, queued for the next drain of the window messages. A script that
// fails is reported and ends the program unsuccessfully.
int RunFrame()
{
    if (g_programOptions.headless)
        BeginHeadlessFrame(g_pNetSession && !g_pNetSession->IsLocal());
    const int quit = g_pModeMgr->Tick();
    if (!g_inputScript)
        return quit;
    const uint32_t frame = g_pModeMgr->FrameCounter();
    if (!g_inputScript->FinishFrame() || !g_inputScript->SendInput(frame + 1))
    {
        ReportAppFailure(g_inputScript->Error());
        g_pModeMgr->RequestQuit();
    }
    else if (g_inputScript->QuitAsked())
        g_pModeMgr->RequestQuit();
    return g_pModeMgr->QuitFlag();
}

// Reads the script file into the run's commands; false with the file, line and reason.
bool ReadScriptFile(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file)
    {
        error = "cannot read the input script " + path;
        return false;
    }
    std::vector<TInputCommand> commands;
    if (!ReadInputScript(text.str(), commands, error))
    {
        error = "input script " + path + ", " + error;
        return false;
    }
    g_scriptCommands.insert(g_scriptCommands.end(), commands.begin(), commands.end());
    return true;
}

// The hour the widgets show day or night by: the running game's while the game mode is current.
int32_t GameModeHour()
{
    if (!g_pModeMgr || g_pModeMgr->CurrentModeId() != MODE_GAME || !g_pGame)
        return -1;
    return static_cast<int32_t>(g_pGame->Date().hour);
}

// A headless run's input is stamped by its frame clock, and its frames are drawn only when they
// are pictured.
void UseHeadlessFrames()
{
    Platform::SetInputTimeSource([] { return static_cast<uint32_t>(g_frameClock.totalMilliseconds); });
    if (g_pDevice3D)
        g_pDevice3D->Hooks().frameUnseen = []
        {
            return !HeadlessFramePictured(g_pModeMgr->FrameCounter(), g_pModeMgr->QuitFlag() != 0,
                                          g_programOptions.quitAfterFrames, !g_programOptions.screenshot.empty(),
                                          g_inputScript.get());
        };
}

int StartModeManager(std::string& reason)
{
    SetHeadlessFramesPerSecond(g_programOptions.framesPerSecond);
    g_pModeMgr = new CModeManager(g_programOptions.headless ? HeadlessFrameClock() : *g_pHiResClock, g_modeFactory);
    if (g_programOptions.headless)
        UseHeadlessFrames();
    if (g_pGraphicsMgr)
        g_pGraphicsMgr->Hooks().cameraChanged = []
        {
            if (CMode* mode = g_pModeMgr->CurrentMode())
                mode->OnCameraUpdate();
        };
    g_pModeMgr->SetQuitAfterFrames(g_programOptions.quitAfterFrames);
    if (g_programOptions.logInput)
        g_pModeMgr->SetModeLog(stdout);
    g_appHooks.runFrame = RunFrame;
    g_appHooks.requestQuit = [] { g_pModeMgr->RequestQuit(); };
    g_appHooks.focusGained = [] { g_pModeMgr->SetFocusGained(); };
    g_appHooks.focusLost = [] { g_pModeMgr->SetFocusLost(); };
    SetItfGameHourSource(GameModeHour);
    SetShownModeReader([] { return g_pModeMgr->CurrentModeId(); });
    SetGameTickReader(CurrentGameTick);
    SetUnitBreaker([](std::string_view name) { return g_pGame && g_pGame->BreakUnit(name); });
    if (const int result = g_pModeMgr->Start(*g_pSetup, reason); result != 0)
        return result;
    // The first frame's scripted input waits in the window's queue for the loop's first drain.
    if (g_scriptCommands.empty())
        return 0;
    g_inputScript = std::make_unique<CInputScriptRunner>(g_scriptCommands, g_scriptTarget);
    if (g_inputScript->SendInput(1))
        return 0;
    reason = g_inputScript->Error();
    return 1;
}

void StopModeManager()
{
    Platform::SetInputTimeSource(nullptr);
    if (g_pDevice3D)
        g_pDevice3D->Hooks().frameUnseen = nullptr;
    g_inputScript.reset();
    if (g_pGraphicsMgr)
        g_pGraphicsMgr->Hooks().cameraChanged = nullptr;
    g_appHooks.runFrame = nullptr;
    g_appHooks.requestQuit = nullptr;
    g_appHooks.focusGained = nullptr;
    g_appHooks.focusLost = nullptr;
    SetItfGameHourSource(nullptr);
    SetShownModeReader({});
    SetGameTickReader({});
    SetUnitBreaker({});
    delete g_pModeMgr;
    g_pModeMgr = nullptr;
}

// The network client, with the window's socket notifications routed to it.
int StartProgramNetClient(std::string& reason)
{
    const int result = StartNetClient(reason);
    if (result == 0)
        g_appHooks.socketEvent = [](uint32_t socket, uint16_t event, uint16_t error)
        { g_pNetClient->OnSocketEvent(socket, event, error); };
    return result;
}

void StopProgramNetClient()
{
    g_appHooks.socketEvent = nullptr;
    StopNetClient();
}

TAppSteps MakeProgramSteps()
{
    TAppSteps steps;
    steps[APPSTEP_CLOCK] = {StartHiResClock, StopHiResClock};
    steps[APPSTEP_PERF_METERS] = {StartPerfMeters, StopPerfMeters};
    steps[APPSTEP_WORKING_FOLDER] = {StartWorkingFolder, nullptr};
    steps[APPSTEP_FILE_LAYER] = {StartFileLayer, StopFileLayer};
    steps[APPSTEP_SETUP] = {StartSetup, StopSetup};
    steps[APPSTEP_LOG_OUTPUTS] = {StartLogs, CloseLogOutputs};
    steps[APPSTEP_STRINGS] = {StartStringTables, StopStringTables};
    steps[APPSTEP_WINDOW] = {StartMainWindow, nullptr}; // the window lives until the process ends
    steps[APPSTEP_NET_CLIENT] = {StartProgramNetClient, StopProgramNetClient};
    steps[APPSTEP_INPUT] = {StartInput, StopInput};
    steps[APPSTEP_DEVICE] = {StartDevice, StopDevice};
    steps[APPSTEP_STARTUP_IMAGE] = {StartStartupImage, nullptr};
    steps[APPSTEP_NODE_REGISTRY] = {StartNodeRegistry, StopNodeRegistry};
    steps[APPSTEP_GRAPHICS] = {StartGraphics, StopGraphics};
    steps[APPSTEP_DRAW_BLOCKS] = {StartDrawBlocks, StopDrawBlocks};
    steps[APPSTEP_ITF_INPUT] = {StartItfInput, StopItfInput};
    steps[APPSTEP_DEBUG_DRAW] = {StartDebugDraw, StopDebugDraw};
    steps[APPSTEP_SOUND] = {StartSound, StopSound};
    steps[APPSTEP_MUSIC] = {StartMusicState, StopMusicState};
    steps[APPSTEP_ITF_MANAGER] = {StartItfManager, StopItfManager};
    steps[APPSTEP_MSG_PANEL] = {StartMsgPanel, StopMsgPanel};
    steps[APPSTEP_DATA_TABLES] = {StartDataTables, StopDataTables};
    steps[APPSTEP_MODES] = {StartModeManager, StopModeManager};
    return steps;
}
} // namespace

const TAppSteps& ProgramSteps()
{
    static const TAppSteps steps = MakeProgramSteps();
    return steps;
}

void UseModeFactory(CModeManager::TModeFactory factory)
{
    g_modeFactory = std::move(factory);
}

void UseDebugOptions(std::vector<int32_t> ids)
{
    g_debugOptions = std::move(ids);
}

void UseInputCommands(std::vector<TInputCommand> commands)
{
    g_scriptCommands = std::move(commands);
}

int RunProgram(const std::vector<std::string>& args, const char* programName, const char* programVersion)
{
    g_programOptions.programVersion = programVersion;
    std::string error;
    if (!ParseProgramOptions(args, g_programOptions, error))
    {
        std::fprintf(
            stderr,
            "%s: %s\nOptions: --headless, --quit-after-frames N, --data-dir DIR, --screenshot FILE.png, "
            "--log-input, --log-orders, --log-units, --input-script FILE, --window-size WxH, --start-mode NAME, "
            "--camera-start X,Y,Z, --frames-per-second N\n",
            programName, error.c_str());
        return 2;
    }
    // The script is read from where the program was started, before it moves to its data folder.
    if (!g_programOptions.inputScript.empty() && !ReadScriptFile(g_programOptions.inputScript, error))
    {
        std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
        return 2;
    }
    // The commands of a developer program and of the file, merged by frame.
    std::stable_sort(g_scriptCommands.begin(), g_scriptCommands.end(),
                     [](const TInputCommand& a, const TInputCommand& b) { return a.frame < b.frame; });
    Platform::SetHeadless(g_programOptions.headless);
    if (!g_programOptions.dataDir.empty())
    {
        std::error_code ec;
        std::filesystem::current_path(g_programOptions.dataDir, ec);
        if (ec)
        {
            std::fprintf(stderr, "%s: cannot run in %s: %s\n", programName, g_programOptions.dataDir.c_str(),
                         ec.message().c_str());
            return 2;
        }
    }
    return RunApplication(ProgramSteps());
}
