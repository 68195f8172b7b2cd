#include "Game/Ent/Repr/AirManoeuvres.h"

#include <array>
#include <cmath>

namespace
{
constexpr float kStep = 0.39269908f; // pi/8
constexpr float kRadius = 4.0f;

// The loop's path: out to the right of the heading and round, back to the start.
constexpr float kLoopPoints[17][2] = {{0.0f, 0.0f},  {1.2f, 0.8f},  {2.0f, 2.0f},  {2.9f, 2.6f},  {4.0f, 3.0f},
                                      {5.1f, 2.6f},  {6.0f, 2.0f},  {6.6f, 1.1f},  {7.0f, 0.0f},  {6.6f, -1.1f},
                                      {6.0f, -2.0f}, {5.1f, -2.6f}, {4.0f, -3.0f}, {2.9f, -2.6f}, {2.0f, -2.0f},
                                      {1.2f, -0.8f}, {0.0f, 0.0f}};
// The orbit's lead-in from the start onto its circle.
constexpr float kOrbitLeadIn[5][2] = {{0.0f, 0.0f}, {1.5f, 0.4f}, {2.0f, 2.0f}, {1.5f, 3.6f}, {0.0f, 4.0f}};

struct TTables
{
    std::array<TAirKeyFrame, kAirKeyFrameCount> frames{};
    std::array<TAirManoeuvre, kAirManoeuvreCount> manoeuvres{};
};

// Writes rows into the frame table one after another.
class CRowWriter
{
public:
    explicit CRowWriter(TTables& tables) : m_tables(tables) {}

    // A row at (x, y) that turns by `yaw` and weighs `weight`.
    TAirKeyFrame& Add(float x, float y, float yaw, float weight)
    {
        TAirKeyFrame& row = m_tables.frames[static_cast<size_t>(m_next++)];
        row = {x, y, 0.0f, 0.0f, 0.0f, yaw, weight};
        return row;
    }
    // `steps` steps of pi/8 round the centre (cx, cy), starting at angle `from`, counter-clockwise
    // for a turn of +1 and clockwise for -1; the rows are the points after each step.
    void Circle(float cx, float cy, float from, int32_t steps, float turn)
    {
        for (int32_t k = 1; k <= steps; ++k)
        {
            const float a = from + turn * kStep * static_cast<float>(k);
            Add(cx + kRadius * std::cos(a), cy + kRadius * std::sin(a), turn * kStep, 1.0f);
        }
    }
    int32_t Next() const { return m_next; }
    TAirKeyFrame& Row(int32_t index) { return m_tables.frames[static_cast<size_t>(index)]; }

private:
    TTables& m_tables;
    int32_t m_next = 0;
};

// Closes the path begun at `first`: its last row weighs 0 and turns no more.
void Close(CRowWriter& rows, int32_t first, TAirManoeuvre& m)
{
    TAirKeyFrame& last = rows.Row(rows.Next() - 1);
    last.roll = last.pitch = last.yaw = 0.0f;
    last.weight = 0.0f;
    m.first = first;
    m.count = rows.Next() - first;
    m.total = 0.0f;
    for (int32_t i = first; i < rows.Next(); ++i)
        m.total += rows.Row(i).weight;
}

TTables Build()
{
    TTables t;
    CRowWriter rows(t);
    const float quarter = 1.5707964f;

    // 0 loop: one clockwise turn through the given points, banking in on the first step and out
    // on the last.
    for (const auto& p : kLoopPoints)
        rows.Add(p[0], p[1], -kStep, 3.0f);
    rows.Row(0).roll = kStep;
    rows.Row(15).roll = -kStep;
    t.manoeuvres[0] = {0, 0, 300.0f, 300.0f, 550.0f, 0.0f};
    Close(rows, 0, t.manoeuvres[0]);

    // 1 orbit: the lead-in turns half round onto the circle about the start, then 44 steps
    // counter-clockwise round it.
    const int32_t orbit = rows.Next();
    for (const auto& p : kOrbitLeadIn)
        rows.Add(p[0], p[1], 2.0f * kStep, 1.0f);
    rows.Row(orbit + 4).yaw = kStep;
    rows.Circle(0.0f, 0.0f, quarter, 44, 1.0f);
    rows.Row(orbit).roll = -kStep;
    rows.Row(rows.Next() - 2).roll = kStep;
    t.manoeuvres[1] = {0, 0, 300.0f, 200.0f, 450.0f, 0.0f};
    Close(rows, orbit, t.manoeuvres[1]);

    // 2 figure eight: a circle counter-clockwise about (0, 4), one clockwise about (0, -4), twice;
    // the bank flips with the turn and levels on the last step.
    const int32_t eight = rows.Next();
    rows.Add(0.0f, 0.0f, kStep, 1.0f);
    for (int32_t loop = 0; loop < 4; ++loop)
    {
        const int32_t start = rows.Next() - 1;
        if (loop % 2 == 0)
            rows.Circle(0.0f, kRadius, -quarter, 16, 1.0f);
        else
            rows.Circle(0.0f, -kRadius, quarter, 16, -1.0f);
        // The step out of the loop's start turns as the loop does.
        rows.Row(start).yaw = loop % 2 == 0 ? kStep : -kStep;
        rows.Row(start).roll = loop == 0 ? -kStep : (loop % 2 == 0 ? -2.0f * kStep : 2.0f * kStep);
    }
    rows.Row(rows.Next() - 2).roll += -kStep;
    t.manoeuvres[2] = {0, 0, 300.0f, 200.0f, 450.0f, 0.0f};
    Close(rows, eight, t.manoeuvres[2]);

    // 3 wide orbit: five clockwise circles about (4, 0), which passes through the start.
    const int32_t wide = rows.Next();
    rows.Add(0.0f, 0.0f, -kStep, 1.0f);
    rows.Circle(kRadius, 0.0f, 2.0f * quarter, 80, -1.0f);
    rows.Row(wide).roll = kStep;
    rows.Row(rows.Next() - 2).roll = -kStep;
    t.manoeuvres[3] = {0, 0, 300.0f, 200.0f, 450.0f, 0.0f};
    Close(rows, wide, t.manoeuvres[3]);
    return t;
}

const TTables& Tables()
{
    static const TTables tables = Build();
    return tables;
}
} // namespace

const TAirKeyFrame& AirKeyFrame(int32_t index)
{
    const int32_t clamped = index < 0 ? 0 : (index >= kAirKeyFrameCount ? kAirKeyFrameCount - 1 : index);
    return Tables().frames[static_cast<size_t>(clamped)];
}

const TAirManoeuvre& AirManoeuvre(int32_t m)
{
    const int32_t clamped = m < 0 ? 0 : (m >= kAirManoeuvreCount ? kAirManoeuvreCount - 1 : m);
    return Tables().manoeuvres[static_cast<size_t>(clamped)];
}
