/*
 * Gathers section times into a tree of meters once per frame, and can time one span of frames.
 * Start and Stop, called directly or through TPerfScope, add to a meter's sum; EndFrame turns each
 * sum into a ring value and clears it. Meter ids are indices into m_meters, which only grows, so
 * an id stays good for the manager's life. When a tick range ends the meters freeze and measure
 * nothing more.
 */
#include "DevTools/PerfMeters.h"

#include "Base/HiResClock.h"
#include "Base/Log.h"

#include <algorithm>
#include <cstdio>

CPerfMeters* g_pPerfMeters = nullptr;
uint8_t g_perfTickRunning = 0;
uint8_t g_perfTickThisFrame = 0;

namespace
{
// The sections of every frame (EPerfFrameMeter order) with their parents: the frame at the root.
struct TFrameMeterRow
{
    const char* name;
    int32_t parent;
};
// A row's position becomes its meter id, so the order must match EPerfFrameMeter, with parents
// above their children. Six rows take ids 0 to 5, which leaves 6 for PFM_0.
constexpr TFrameMeterRow kFrameMeters[] = {
    {"Frame", -1},         {"Updates", PERF_FRAME},       {"Tick", PERF_UPDATES},
    {"Scene", PERF_FRAME}, {"Graphic world", PERF_SCENE}, {"Present", PERF_FRAME}};
} // namespace

std::vector<float> TPerfMeter::History() const
{
    std::vector<float> values;
    values.reserve(static_cast<size_t>(held));
    for (int32_t i = 0; i < held; ++i)
        values.push_back(history[(oldest + i) % kPerfHistory]);
    return values;
}

CPerfMeters::CPerfMeters(const THiResClock& clock) : m_clock(clock)
{
    // 2,000 passes of ten reads, and one more: the cost of one read of the 20,000 between the
    // first and the last.
    const uint64_t first = m_clock.ReadCounter();
    uint64_t last = first;
    for (int32_t i = 1; i < kPerfCostReads; ++i)
        last = m_clock.ReadCounter();
    // Turns seconds for all the reads into milliseconds for one: 1000 / 20,000 = 0.05. If they
    // took 0.002 s together, one read costs 0.0001 ms.
    m_readCost = Seconds(first, last) * 0.05f;

    for (const TFrameMeterRow& row : kFrameMeters)
        AddMeter(row.name, row.parent, true);
    for (int32_t i = 0; i < kPerfGenericMeters; ++i)
        AddMeter("PFM_" + std::to_string(i));
}

float CPerfMeters::Seconds(uint64_t from, uint64_t to) const
{
    if (m_clock.frequencyF <= 0.0f)
        return 0.0f;
    return static_cast<float>(static_cast<double>(to - from) / static_cast<double>(m_clock.frequencyF));
}

int32_t CPerfMeters::AddMeter(const std::string& name, int32_t parent, bool keepEnabled)
{
    const auto id = static_cast<int32_t>(m_meters.size());
    TPerfMeter meter;
    meter.name = name;
    meter.parent = Valid(parent) ? parent : -1;
    meter.keepEnabled = keepEnabled ? 1 : 0;
    meter.enabled = (keepEnabled || m_massive) && !m_frozen ? 1 : 0;
    m_meters.push_back(std::move(meter));
    if (Valid(parent))
        m_meters[static_cast<size_t>(parent)].children.push_back(id);
    return id;
}

int32_t CPerfMeters::FindMeter(const std::string& name) const
{
    for (size_t i = 0; i < m_meters.size(); ++i)
        if (m_meters[i].name == name)
            return static_cast<int32_t>(i);
    return -1;
}

void CPerfMeters::Start(int32_t id)
{
    if (!Valid(id))
        return;
    TPerfMeter& meter = m_meters[static_cast<size_t>(id)];
    if (!meter.enabled)
        return;
    ++meter.starts;
    // Read last, so the bookkeeping above stays out of the measured time. A meter holds one start
    // count, so sections on the same meter must not overlap.
    meter.startCount = m_clock.ReadCounter();
}

void CPerfMeters::Stop(int32_t id)
{
    if (!Valid(id))
        return;
    TPerfMeter& meter = m_meters[static_cast<size_t>(id)];
    // Drops a Stop with no counted Start, as when the meter was enabled in mid-section or EndFrame
    // reset the counts while the section was open.
    if (!meter.enabled || meter.starts <= meter.stops)
        return;
    ++meter.stops;
    meter.accumulated += Seconds(meter.startCount, m_clock.ReadCounter()) * 1000.0f;
}

void CPerfMeters::CloseMeterFrame(TPerfMeter& meter)
{
    // The overhead of the meter's own clock reads is taken out, and a section quicker than its
    // reads measures 0, never a negative time.
    float value = meter.last;
    // A disabled meter repeats its last value. With 1.0 ms gathered, three starts, three stops and
    // a read cost of 0.0001 ms, the value is 1.0 - 6 * 0.0001 = 0.9994 ms.
    if (meter.enabled)
        value = std::max(0.0f, meter.accumulated - static_cast<float>(meter.starts + meter.stops) * m_readCost);
    meter.last = value;
    meter.history[meter.write] = value;
    meter.write = (meter.write + 1) % kPerfHistory;
    // Until the ring is full, oldest stays 0. The 201st value overwrites slot 0, then write and
    // oldest both become 1.
    if (meter.held == kPerfHistory)
        meter.oldest = (meter.oldest + 1) % kPerfHistory;
    else
        ++meter.held;
    meter.total += value;
    ++meter.frames;
    meter.accumulated = 0.0f;
    meter.starts = meter.stops = 0;
    // Summed afresh each frame, so rounding errors do not build up. held is at least 1 here, so
    // the division is defined.
    float sum = 0.0f;
    for (int32_t i = 0; i < meter.held; ++i)
        sum += meter.history[i];
    meter.average = sum / static_cast<float>(meter.held);
}

void CPerfMeters::EndFrame(uint32_t frame)
{
    if (!m_frozen)
    {
        // Counted first, because closing a meter zeroes its starts and stops.
        m_overload = 0;
        for (const TPerfMeter& meter : m_meters)
            m_overload += meter.starts + 2 * meter.stops;
        for (TPerfMeter& meter : m_meters)
            CloseMeterFrame(meter);
    }
    g_perfTickThisFrame = 0;
    if (!m_rangeOn || m_frozen)
        return;
    const float now = Seconds(m_clock.startCount, m_clock.ReadCounter());
    // The range opens at the end of the frame before it, so it spans whole frames: for 10 to 19
    // the clock is taken at the end of frames 9 and 19.
    if (static_cast<int64_t>(frame) == int64_t{m_rangeFirst} - 1)
    {
        m_rangeStart = now;
        SetMassive(true);
    }
    else if (static_cast<int64_t>(frame) == m_rangeLast)
    {
        m_rangeEnd = now;
        // Must be set before RangeLine, which would otherwise return the "Timing" line. Nothing
        // clears it again.
        m_frozen = 1;
        for (TPerfMeter& meter : m_meters)
            meter.enabled = 0;
        // The result goes to the log file when one is open, else to the standard output.
        FILE* log = LogFile() ? LogFile() : stdout;
        std::fprintf(log, "%s\n", RangeLine(frame).c_str());
        std::fflush(log);
    }
}

void CPerfMeters::SetMassive(bool on)
{
    m_massive = on ? 1 : 0;
    if (m_frozen)
        return;
    for (TPerfMeter& meter : m_meters)
        meter.enabled = (meter.keepEnabled || m_massive) ? 1 : 0;
}

bool CPerfMeters::SetTickRange(int32_t first, int32_t last, std::string& reason)
{
    // Cleared first, so a refused range also cancels an earlier one.
    m_rangeOn = 0;
    if (first < 1 || last < first)
    {
        reason = "RANGE_TICKS_PERF_MEASURE ( " + std::to_string(first) + " " + std::to_string(last) +
                 " ) is refused: the range starts at tick 1 or later and ends at or after its start";
        return false;
    }
    m_rangeOn = 1;
    m_rangeFirst = first;
    m_rangeLast = last;
    return true;
}

std::string CPerfMeters::RangeLine(uint32_t frame) const
{
    char line[256];
    if (!m_frozen)
    {
        std::snprintf(line, sizeof line, "Tick: %d Timing from %d to %d...", static_cast<int32_t>(frame), m_rangeFirst,
                      m_rangeLast);
        return line;
    }
    const float seconds = RangeSeconds();
    const auto ticks = static_cast<float>(m_rangeLast - m_rangeFirst + 1);
    const float perTick = seconds * 1000.0f / ticks;
    // Ten ticks in 0.5 s give 50 ms a tick and 20 ticks a second. A zero time gives a rate of 0
    // instead of a division by zero.
    const float perSecond = seconds > 0.0f ? ticks / seconds : 0.0f;
    std::snprintf(line, sizeof line,
                  "Done. from tick %d to %d.  Total seg: %4.2f  average ms: %4.2f   average fps: %4.2f", m_rangeFirst,
                  m_rangeLast, static_cast<double>(seconds), static_cast<double>(perTick),
                  static_cast<double>(perSecond));
    return line;
}

void CPerfMeters::ToggleExpanded(int32_t id)
{
    if (!Valid(id))
        return;
    TPerfMeter& meter = m_meters[static_cast<size_t>(id)];
    meter.expanded = meter.expanded ? 0 : 1;
    // Only direct children change; deeper meters keep their own shown flag.
    for (int32_t child : meter.children)
        m_meters[static_cast<size_t>(child)].shown = meter.expanded;
}

void CPerfMeters::ExpandAll()
{
    for (TPerfMeter& meter : m_meters)
    {
        if (meter.children.empty())
            continue;
        meter.expanded = 1;
        for (int32_t child : meter.children)
            m_meters[static_cast<size_t>(child)].shown = 1;
    }
}

void CPerfMeters::AddPeak(int32_t id)
{
    if (Valid(id) && std::find(m_peaks.begin(), m_peaks.end(), id) == m_peaks.end())
        m_peaks.push_back(id);
}

TPerfScope::TPerfScope(int32_t id) : m_id(id)
{
    if (g_pPerfMeters)
        g_pPerfMeters->Start(m_id);
}

TPerfScope::~TPerfScope()
{
    if (g_pPerfMeters)
        g_pPerfMeters->Stop(m_id);
}

TPerfTickFlags::TPerfTickFlags()
{
    g_perfTickRunning = 1;
    g_perfTickThisFrame = 1;
}

TPerfTickFlags::~TPerfTickFlags()
{
    // g_perfTickThisFrame stays set until EndFrame clears it, so code later in the frame can still
    // tell that a tick ran.
    g_perfTickRunning = 0;
}
