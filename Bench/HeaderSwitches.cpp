// Speed of the header's switch answers over one frame's requests: its 31 check boxes each ask for
// their switch's state, and 20 value widgets ask for ids that are no switch's, which the switches
// must refuse before the header answers them. Beside it, in the same run, the same requests are
// matched by looking every row's data id up by name, as each request once did; the end prints
// how many times as fast the switches answer and their share of a 62.5 ms headless frame.
#include "Game/Hud/HeaderData.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
constexpr double kFrameSeconds = 1.0 / 16.0;
constexpr const char* kValueIds[] = {"PLAYERFACTION",
                                     "BATTLEMESSAGE",
                                     "WEATHER",
                                     "OFFENSIVE_FACTION",
                                     "END_GAME_REMAINING_TIME",
                                     "SCORE_OBJETIVE",
                                     "SCORE_CURRENT",
                                     "MONTH",
                                     "MONTHDAY",
                                     "YEAR",
                                     "HOUR_DIGIT_UNDS",
                                     "HOUR_DIGIT_DECS",
                                     "MINUTE_DIGIT_UNDS",
                                     "MINUTE_DIGIT_DECS",
                                     "SECOND_DIGIT_UNDS",
                                     "SECOND_DIGIT_DECS",
                                     "HISTORYMESSAGES",
                                     "LASTLOGENTRYTIME",
                                     "PLAYERFACTION",
                                     "WEATHER"};

// One frame's data ids: the switches' rows, then the value widgets'.
std::vector<int32_t> FrameRequests()
{
    std::vector<int32_t> ids;
    for (int32_t row = 0; row < CHeaderToggles::kCount; ++row)
        ids.push_back(FindDataId(CHeaderToggles::DataIdName(row)));
    for (const char* name : kValueIds)
        ids.push_back(FindDataId(name));
    return ids;
}

void SwitchAnswers(benchmark::State& state)
{
    const CHeaderToggles toggles;
    const std::vector<int32_t> ids = FrameRequests();
    for (auto _ : state)
        for (int32_t id : ids)
        {
            TItfMsgData request = MakeItfDataRequest(id);
            benchmark::DoNotOptimize(toggles.Answer(request));
        }
}
BENCHMARK(SwitchAnswers);

void ByNameLookup(benchmark::State& state)
{
    const std::vector<int32_t> ids = FrameRequests();
    for (auto _ : state)
        for (int32_t id : ids)
        {
            int32_t found = -1;
            for (int32_t row = 0; row < CHeaderToggles::kCount && found < 0; ++row)
                if (FindDataId(CHeaderToggles::DataIdName(row)) == id)
                    found = row;
            benchmark::DoNotOptimize(found);
        }
}
BENCHMARK(ByNameLookup);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, "SwitchAnswers", "ByNameLookup",
                                    [](double answers, double byName)
                                    {
                                        std::printf("The header's switches answer a frame's %d requests %.1f times "
                                                    "as fast as a look-up of every row by name; %.4f %% of a "
                                                    "headless frame.\n",
                                                    CHeaderToggles::kCount + static_cast<int>(std::size(kValueIds)),
                                                    byName / answers, 100.0 * answers / kFrameSeconds);
                                    });
}
