// The performance meters (`CPerfMeters`, g_pPerfMeters): named meters around code sections, in a
// tree, each keeping its last 200 per-frame times (ms) in a ring with their average. Sections
// start and stop their meter by id (TPerfScope); EndFrame closes the frame, subtracting the cost
// of the clock reads the meters made (never below 0). A tick range from the set-up times a span
// of frames and then freezes the meters. The manager owns its meters; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct THiResClock;

inline constexpr int32_t kPerfHistory = 200;
inline constexpr int32_t kPerfCostReads = 20001;

struct TPerfMeter
{
    std::string name;
    int32_t parent = -1; // -1: a root
    std::vector<int32_t> children;
    uint8_t enabled = 1;
    uint8_t keepEnabled = 0; // measures also while massive meters are off
    uint8_t expanded = 0;    // children shown on the performance page
    uint8_t shown = 0;       // shown as an expanded parent's child
    float history[kPerfHistory] = {};
    int32_t write = 0, oldest = 0, held = 0;
    float accumulated = 0.0f; // this frame's time so far (ms)
    float last = 0.0f;        // last frame's value (ms)
    float total = 0.0f;
    int32_t frames = 0;
    float average = 0.0f; // over the values the ring holds
    int32_t starts = 0, stops = 0;
    uint64_t startCount = 0;

    // The ring's values from the oldest.
    std::vector<float> History() const;
};

// The frame meters every program has, made at construction.
enum EPerfFrameMeter : int32_t
{
    PERF_FRAME = 0,     // the whole frame, the root
    PERF_UPDATES,       // the global updates and the mode's Update and PreRender
    PERF_TICK,          // one game tick, inside the updates
    PERF_SCENE,         // the scene: the mode's Render, 2D, debug drawing, cursor
    PERF_GRAPHIC_WORLD, // the graphic world's passes, inside the scene
    PERF_PRESENT,
    PERF_PFM_0, // "PFM_0" .. "PFM_9": ad-hoc sections
};
inline constexpr int32_t kPerfGenericMeters = 10;

class CPerfMeters
{
public:
    // Measures the cost of one clock read with 20,001 reads of `clock`, and makes the frame
    // meters and "PFM_0".."PFM_9".
    explicit CPerfMeters(const THiResClock& clock);

    // A new meter under `parent` (-1: a root); its id.
    int32_t AddMeter(const std::string& name, int32_t parent = -1, bool keepEnabled = false);
    // The id of a meter by name, or -1.
    int32_t FindMeter(const std::string& name) const;
    // Starts and stops a section's timing; nothing for a disabled meter or a bad id.
    void Start(int32_t id);
    void Stop(int32_t id);
    // Closes the frame `frame` (the mode manager's count): every meter's value into its ring,
    // then the tick range's start or end.
    void EndFrame(uint32_t frame);

    // Massive meters: every meter measures; off, only the kept ones do and the rest repeat.
    void SetMassive(bool on);
    bool Massive() const { return m_massive != 0; }
    // The tick range to time (first, last); false, with the reason, when it is not a range
    // starting at tick 1 or later that ends at or after its start; the range is then off.
    bool SetTickRange(int32_t first, int32_t last, std::string& reason);
    bool TickRangeOn() const { return m_rangeOn != 0; }
    int32_t RangeFirst() const { return m_rangeFirst; }
    int32_t RangeLast() const { return m_rangeLast; }
    bool Frozen() const { return m_frozen != 0; }
    // Seconds between the range's first and last frame (0 until it ended).
    float RangeSeconds() const { return m_rangeEnd - m_rangeStart; }
    // The line the tick-range page shows at frame `frame`.
    std::string RangeLine(uint32_t frame) const;

    // Flips a meter's expanded flag and gives its children the new flag as their shown flag.
    void ToggleExpanded(int32_t id);
    // Expands every meter that has children.
    void ExpandAll();
    // The peak list: meters shown with their graphs, each once.
    void AddPeak(int32_t id);
    const std::vector<int32_t>& Peaks() const { return m_peaks; }

    float ClockReadCost() const { return m_readCost; }
    // The clock reads of the last frame, times their cost (ms).
    float OverloadMs() const { return static_cast<float>(m_overload) * m_readCost; }
    int32_t Overload() const { return m_overload; }
    size_t Count() const { return m_meters.size(); }
    const TPerfMeter& Meter(int32_t id) const { return m_meters[static_cast<size_t>(id)]; }

    // Replaces the measured read cost (tests and the benchmarks fix it).
    void SetClockReadCost(float ms) { m_readCost = ms; }

private:
    bool Valid(int32_t id) const { return id >= 0 && static_cast<size_t>(id) < m_meters.size(); }
    float Seconds(uint64_t from, uint64_t to) const;
    void CloseMeterFrame(TPerfMeter& meter);

    const THiResClock& m_clock;
    std::vector<TPerfMeter> m_meters;
    std::vector<int32_t> m_peaks;
    float m_readCost = 0.0f;
    int32_t m_overload = 0;
    uint8_t m_frozen = 0, m_massive = 0, m_rangeOn = 0;
    int32_t m_rangeFirst = 0, m_rangeLast = 0;
    float m_rangeStart = 0.0f, m_rangeEnd = 0.0f;
};

// Times a section: starts its meter now and stops it when it goes out of scope.
class TPerfScope
{
public:
    explicit TPerfScope(int32_t id);
    ~TPerfScope();
    TPerfScope(const TPerfScope&) = delete;
    TPerfScope& operator=(const TPerfScope&) = delete;

private:
    int32_t m_id;
};

// Marks a running game tick for its lifetime: both tick flags set, the running one cleared at the end.
struct TPerfTickFlags
{
    TPerfTickFlags();
    ~TPerfTickFlags();
    TPerfTickFlags(const TPerfTickFlags&) = delete;
    TPerfTickFlags& operator=(const TPerfTickFlags&) = delete;
};

// The program's meters; null until start-up creates them.
extern CPerfMeters* g_pPerfMeters;
// Two flags the running game sets around a tick: a tick is running; a tick ran this frame.
extern uint8_t g_perfTickRunning;
extern uint8_t g_perfTickThisFrame;
