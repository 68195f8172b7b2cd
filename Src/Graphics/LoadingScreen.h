// What the player sees before the frame loop runs: the start-up image, drawn once at start-up,
// and the loading screen, which redraws itself at every stage mark of a battle's build with the
// side's background, a progress bar, "%d%% Loading..." and a rotating tip. Progress is estimated
// from each stage's share of the previous load of the same side, kept in ./LoadingScreen.DAT
// (read at construction, written at destruction; a short or missing file keeps what it lacks at
// zero, write errors are ignored). The screen draws through the graphics manager
// (g_pGraphicsMgr): the background from its texture list, the bar with its rectangles, the texts
// in its fonts; without it only the accounting runs. The start-up image is drawn before the
// graphics manager exists, straight on g_pDevice3D.
#pragma once

#include <cstdint>
#include <functional>

inline constexpr int kLoadSides = 2;
inline constexpr int kLoadStages = 13; // 0 the whole load, 1-12 the loaders' stages
inline constexpr const char* kLoadingScreenDataPath = "./LoadingScreen.DAT";
inline constexpr size_t kLoadingScreenDataBytes = 116;
inline constexpr const char* kInterfaceGraphicsFolder = "DATA/GRAPHICS/INTERFACE/";
inline constexpr int kLoadingPercentFont = 17;
inline constexpr int kLoadingTipFont = 24;

struct TLoadStage
{
    float share = 0.0f;   // part of the previous load's time (0..1)
    uint32_t steps = 0;   // steps announced in this load; 0 = none
    uint8_t started = 0;  // began in this load
    float elapsed = 0.0f; // seconds in this stage, without drawing time and nested stages
    int32_t parent = 0;
};

struct TLoadRecord
{
    const char* background;
    uint32_t tipColour;
    TLoadStage stages[kLoadStages];
};

// The progress bar's rectangle on a back buffer of width x height.
struct TLoadingBar
{
    int32_t x = 0, y = 0, width = 0, height = 0;
};
TLoadingBar ComputeLoadingBar(int32_t backBufferWidth, int32_t backBufferHeight);

class CTexture;
struct TDataFile;

class CLoadingScreen
{
public:
    // Reads ./LoadingScreen.DAT and counts the tips ADV000, ADV001, ... of the string tables.
    CLoadingScreen();
    // Writes ./LoadingScreen.DAT and lets the background go.
    ~CLoadingScreen();
    CLoadingScreen(const CLoadingScreen&) = delete;
    CLoadingScreen& operator=(const CLoadingScreen&) = delete;

    // A load of side 0 (allies) or 1 (axis) begins: the next tip, the side's background, stage 0.
    void Start(int32_t side);
    // Stage 1-12 begins inside the current one, announcing `steps` steps (0: none).
    void BeginStage(int32_t stage, uint32_t steps);
    // The current stage ends: without steps it adds its share; its parent becomes current.
    void EndStage();
    // One announced step of the current stage is done: its share / steps is added and drawn.
    void Step();
    // The load is over: 100% is drawn and the stage shares for the next load are computed.
    void Finish();
    // Draws one whole frame of the screen and presents it.
    void Draw();

    // Reads the file; 0, or 1 when it is missing or short (what was read is kept).
    int ReadData();
    // Reads the file's fields from an open file: the tip index, the two counts (ignored) and the
    // 26 shares, of which one that is not a finite number from 0 up counts as 0. 0, or 1 when
    // the file is short (what was read is kept).
    int ReadDataFrom(TDataFile& file);
    // Writes the file; 0, or 1 when it cannot be written.
    int WriteData() const;

    int32_t Side() const { return m_side; }
    int32_t CurrentStage() const { return m_current; }
    bool IsActive() const { return m_active != 0; }
    float Progress() const { return m_progress; }
    int32_t StepsDone() const { return m_stepsDone; }
    const TLoadingBar& Bar() const { return m_bar; }
    int32_t TipCount() const { return m_tipCount; }
    int32_t TipIndex() const { return m_tipIndex; }
    const TLoadStage& Stage(int32_t side, int32_t stage) const { return m_records[side].stages[stage]; }
    // The tip's text for the current tip index; null when there is none.
    const char* TipText() const;
    // The progress drawn last, clamped to 0..1.
    float DrawnProgress() const { return m_drawnProgress; }

    // Seconds since start; GetTimeSeconds unless a test drives it.
    std::function<double()> clock;

private:
    double Now() const;
    void AddElapsedToCurrent(double now);
    void ReleaseBackground();

    TLoadRecord m_records[kLoadSides];
    int32_t m_side = -1;
    int32_t m_current = -1;
    uint8_t m_active = 0;
    double m_startTime = 0.0;
    float m_progress = 0.0f;
    int32_t m_stepsDone = 0;
    double m_lastTime = 0.0;
    TLoadingBar m_bar;
    CTexture* m_background = nullptr; // a record of the graphics manager's texture list
    int32_t m_tipCount = 0;
    int32_t m_tipIndex = 0;
    float m_drawnProgress = 0.0f;
};

// Draws the picture DATA/GRAPHICS/INTERFACE/<name> over the whole back buffer and presents it;
// it stays until the next frame. 0, or 1 when there is no name, no such picture or no device.
int DrawStartupImage(const char* name);
