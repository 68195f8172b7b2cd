// The trace page classes. Most pages are their subsystem's: the page prints its options and the
// manager then calls the drawer the program installed for it (SetTraceDrawer). The pages below
// with a body print their own text: frame rate, the performance meters and their tick range,
// the network client, the entity count, the models' help, and the screenshot switch that holds
// the mouse still and hides the cursor and the interface while it is on.
#pragma once

#include "DevTools/Trace.h"

#include <array>

// Pages drawn by their subsystem (or showing their options only).
class TTRZ_Camara final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_Iluminacion final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_Terrains final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_FPS_Extended final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_Interface final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_Shadows final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_Memory final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_Projectiles final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_Roads final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_LogicGrid final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_Supplies final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_GRWorld final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_Particles final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_DecalsMgr final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_Rutas final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_VisualizationMgr final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_Domination final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_Stats final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_Battle final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_Goals final : public TTrace
{
    using TTrace::TTrace;
};
class TTRZ_Sound final : public TTrace
{
    using TTrace::TTrace;
};

inline constexpr int32_t kFpsFrames = 64;

// Frame time and rate over the last 64 frames, and the frame and game-tick counters.
class TTRZ_FPS final : public TTrace
{
public:
    using TTrace::TTrace;
    void Draw(const TTraceKeys& keys) override;

private:
    std::array<float, kFpsFrames> m_times{};
    int32_t m_next = 0, m_held = 0;
};

// Layout of the performance page.
inline constexpr int32_t kPerfPageX = 100;
inline constexpr int32_t kPerfTreeTop = 60;
inline constexpr int32_t kPerfLineStep = 15;
inline constexpr int32_t kPerfIndent = 12;
inline constexpr int32_t kPerfBoxSize = 8;
inline constexpr int32_t kPerfValueX = 400;
inline constexpr int32_t kPerfShareX = 460;
inline constexpr int32_t kPerfPeakX = 650;
inline constexpr int32_t kPerfPeakTop = 40;

// The meters as a tree with their values and shares, opened by SHIFT+ALT clicks, and the
// peak list's graphs.
class TTRZ_Performance final : public TTrace
{
public:
    using TTrace::TTrace;
    void Draw(const TTraceKeys& keys) override;

private:
    void DrawMeter(int32_t id, int32_t depth, int32_t& y, const TTraceKeys& keys, bool click);
    void DrawPeaks();
};

// The tick range's progress, then its result.
class TTRZ_PerfMeasure final : public TTrace
{
public:
    using TTrace::TTrace;
    void Draw(const TTraceKeys& keys) override;
};

class TTRZ_Net final : public TTrace
{
public:
    using TTrace::TTrace;
    void Draw(const TTraceKeys& keys) override;
};

class TTRZ_Ent final : public TTrace
{
public:
    using TTrace::TTrace;
    void Draw(const TTraceKeys& keys) override;
};

class TTRZ_Models final : public TTrace
{
public:
    using TTrace::TTrace;
    void Draw(const TTraceKeys& keys) override;
};

// On: the mouse is held on one pixel and the cursor and interface are hidden; off: undone.
class TTRZ_ScreenShot final : public TTrace
{
public:
    using TTrace::TTrace;
    void SwitchedOn() override;
    void SwitchedOff() override;
};
