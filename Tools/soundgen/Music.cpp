// The march "WAR" of the menus and the short stingers of the notices, played by the instrument
// voices: horns over strings, with timpani and a field snare, in D minor.
#include "Effects.h"
#include "Instruments.h"

#include <initializer_list>

namespace Sounds
{
namespace
{
using namespace Dsp;
using namespace Instruments;

struct TNote
{
    float beat;
    float note;
    float beats;
};

constexpr float kBeat = 0.75f; // 80 beats a minute
constexpr float kBars = 8.0f;

TBuf Finish(TBuf buf, float wet, float peak)
{
    buf = Reverb(buf, wet, false);
    Normalize(buf, peak);
    FadeEdges(buf, 0.01f);
    return buf;
}
} // namespace

TBuf WarMarch()
{
    const float length = kBars * 4.0f * kBeat;
    TBuf out(Samples(length));
    auto at = [](float beat) { return beat * kBeat; };

    // The horn tune: a solemn call that climbs, turns on the dominant and comes home.
    const TNote melody[] = {{0, 69, 2},    {2, 69, 1},      {3, 74, 1},      {4, 74, 1.5}, {5.5, 72, 0.5},
                            {6, 70, 1},    {7, 69, 1},      {8, 67, 2},      {10, 70, 1},  {11, 74, 1},
                            {12, 73, 3},   {15, 69, 1},     {16, 74, 2},     {18, 77, 1},  {19, 76, 1},
                            {20, 77, 1.5}, {21.5, 76, 0.5}, {22, 74, 1},     {23, 72, 1},  {24, 70, 1},
                            {25, 74, 1},   {26, 73, 1.5},   {27.5, 76, 0.5}, {28, 74, 3},  {31, 69, 1}};
    for (const TNote& n : melody)
        Mix(out, Brass(n.note, at(n.beats) * 0.92f, 0.85f), at(n.beat), 0.55f, true);

    // A second horn joins for the answer.
    const TNote counter[] = {{16, 65, 2}, {18, 69, 2}, {20, 69, 2}, {22, 65, 1}, {23, 64, 1},
                             {24, 67, 2}, {26, 69, 2}, {28, 65, 3}, {31, 64, 1}};
    for (const TNote& n : counter)
        Mix(out, Brass(n.note, at(n.beats) * 0.92f, 0.6f), at(n.beat), 0.32f, true);

    // Strings hold the chords: Dm Bb Gm A | Dm F Gm-A Dm.
    struct TChord
    {
        float beat;
        float beats;
        float notes[3];
    };
    const TChord chords[] = {{0, 4, {57, 62, 65}},  {4, 4, {58, 62, 65}},  {8, 4, {55, 58, 62}},
                             {12, 4, {57, 61, 64}}, {16, 4, {57, 62, 65}}, {20, 4, {57, 60, 65}},
                             {24, 2, {55, 58, 62}}, {26, 2, {57, 61, 64}}, {28, 4, {57, 62, 65}}};
    for (const TChord& c : chords)
        for (float note : c.notes)
            Mix(out, Strings(note, at(c.beats) * 0.97f, 0.5f), at(c.beat), 0.2f, true);

    // Low strings walk root and fifth.
    const TNote bass[] = {{0, 38, 2},  {2, 45, 2},  {4, 34, 2},  {6, 41, 2},  {8, 43, 2},  {10, 38, 2},
                          {12, 45, 2}, {14, 40, 2}, {16, 38, 2}, {18, 45, 2}, {20, 41, 2}, {22, 36, 2},
                          {24, 43, 2}, {26, 45, 2}, {28, 38, 2}, {30, 45, 2}};
    for (const TNote& n : bass)
        Mix(out, Strings(n.note, at(n.beats) * 0.9f, 0.8f, 0.05f), at(n.beat), 0.42f, true);

    // Timpani on each downbeat, answering at the half cadences, and a roll back to the top.
    const float timpaniNote[8] = {38, 38, 33, 33, 38, 38, 33, 38};
    for (int bar = 0; bar < 8; ++bar)
        Mix(out, Timpani(timpaniNote[bar], 0.9f, 600 + bar), at(4.0f * bar), 0.5f, true);
    Mix(out, Timpani(33, 0.6f, 620), at(14), 0.45f, true);
    Mix(out, Timpani(33, 0.6f, 621), at(30), 0.45f, true);
    for (int k = 0; k < 6; ++k)
        Mix(out, Timpani(33, 0.25f + 0.1f * k, 630 + k), at(30.5f + 0.25f * k), 0.35f, true);

    // From the third bar a field snare keeps the step.
    const float pattern[][2] = {{0, 0.9f},    {0.75f, 0.4f},  {1, 0.7f},  {2, 0.85f},
                                {2.5f, 0.4f}, {2.75f, 0.45f}, {3, 0.75f}, {3.5f, 0.4f}};
    for (int bar = 2; bar < 8; ++bar)
        for (auto& [beat, vel] : pattern)
            Mix(out, Snare(vel, 700 + static_cast<uint32_t>(bar * 16 + beat * 4)), at(4.0f * bar + beat), 0.15f, true);

    out = Reverb(out, 0.28f, true);
    Normalize(out, 0.85f);
    return out;
}

TBuf CityConquered()
{
    // A bright call in D major: three quick A's, then up the chord to a held top A over the strings.
    TBuf out(Samples(3.2f));
    const TNote call[] = {{0.0f, 69, 0.11f}, {0.13f, 69, 0.11f}, {0.26f, 69, 0.11f},
                          {0.4f, 74, 0.34f}, {0.78f, 78, 0.24f}, {1.05f, 81, 1.3f}};
    for (const TNote& n : call)
        Mix(out, Brass(n.note, n.beats, 0.95f, 0.03f), n.beat, 0.55f);
    const TNote second[] = {{0.4f, 69, 0.34f}, {0.78f, 74, 0.24f}, {1.05f, 78, 1.3f}};
    for (const TNote& n : second)
        Mix(out, Brass(n.note, n.beats, 0.7f, 0.03f), n.beat, 0.35f);
    for (float note : {50.0f, 62.0f, 66.0f, 69.0f})
        Mix(out, Strings(note, 1.4f, 0.6f, 0.08f), 1.05f, 0.22f);
    for (int k = 0; k < 9; ++k)
        Mix(out, Snare(0.3f + 0.07f * k, 800 + k), 0.045f * k, 0.2f);
    Mix(out, Timpani(38, 0.9f, 810), 0.4f, 0.5f);
    Mix(out, Timpani(38, 1.0f, 811), 1.05f, 0.6f);
    return Finish(out, 0.3f, 0.85f);
}

TBuf CityLost()
{
    // A slow fall in D minor over low strings, closing on a muffled timpani.
    TBuf out(Samples(4.2f));
    const TNote fall[] = {{0.0f, 69, 0.55f}, {0.6f, 65, 0.55f}, {1.2f, 64, 0.4f}, {1.65f, 62, 1.6f}};
    for (const TNote& n : fall)
        Mix(out, Brass(n.note, n.beats, 0.6f, 0.09f), n.beat, 0.5f);
    struct TChord
    {
        float at;
        float seconds;
        float notes[4];
    };
    const TChord chords[] = {
        {0.0f, 1.15f, {38, 50, 53, 57}}, {1.2f, 0.42f, {33, 49, 52, 57}}, {1.65f, 1.9f, {38, 50, 53, 57}}};
    for (const TChord& c : chords)
        for (float note : c.notes)
            Mix(out, Strings(note, c.seconds, 0.55f, 0.25f), c.at, 0.22f);
    for (int k = 0; k < 12; ++k)
        Mix(out, Timpani(33, 0.15f + 0.02f * k, 820 + k), 0.08f * k, 0.3f);
    Mix(out, Timpani(38, 0.8f, 840), 1.65f, 0.55f);
    return Finish(out, 0.35f, 0.8f);
}

TBuf Reinforcements()
{
    // A bugle call on the open notes of the horn: G C E G - E G.
    TBuf out(Samples(2.2f));
    const TNote call[] = {{0.0f, 67, 0.12f},  {0.15f, 72, 0.12f}, {0.3f, 76, 0.12f},
                          {0.45f, 79, 0.42f}, {0.92f, 76, 0.14f}, {1.1f, 79, 0.7f}};
    for (const TNote& n : call)
        Mix(out, Brass(n.note, n.beats, 1.0f, 0.025f, 0.002f), n.beat, 0.6f);
    return Finish(out, 0.3f, 0.85f);
}
} // namespace Sounds
