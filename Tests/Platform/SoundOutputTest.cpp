/*
 * Checks the gain conversion and the voice life cycle of a sound output: buffers are made from
 * PCM, voices are duplicated from a buffer, then played, pumped and released. The output is opened
 * in two ways, self-clocked and headless on OpenAL's null driver, so neither needs audible
 * hardware. Time matters in both: a playing voice ends only through calls to Pump.
 */
#include "Platform/SoundOutput.h"

#include "Platform/MessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
TEST(SoundOutput, HundredthsOfADecibelBecomeGain)
{
    // The gain is 10^(value / 2000): -600 gives 10^-0.3 = 0.501187. Values above zero are held at
    // full gain, and from -10000 down the result counts as silence.
    const std::pair<int32_t, float> cases[] = {{0, 1.0f},         {100, 1.0f},    {-2000, 0.1f}, {-4000, 0.01f},
                                               {-600, 0.501187f}, {-10000, 0.0f}, {-12000, 0.0f}};
    for (auto [db, gain] : cases)
        EXPECT_NEAR(Platform::HundredthsDbToGain(db), gain, 1e-5f) << db;
}

std::vector<uint8_t> Pulse(size_t frames)
{
    std::vector<uint8_t> pcm(frames * 2);
    // Only the high byte of each little-endian sample is set: frames 0 to 24 are 0xC000 (-16384),
    // frames 25 to 49 are 0x4000 (16384), and so on.
    for (size_t i = 0; i < frames; ++i)
        pcm[2 * i + 1] = (i / 25) % 2 ? 0x40 : 0xC0;
    return pcm;
}

// Pumps the output until the voice stops or about two seconds passed.
bool PlaysToItsEnd(Platform::CSoundOutput& output, Platform::TVoiceId voice)
{
    for (int i = 0; i < 200 && output.IsVoicePlaying(voice); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        output.Pump();
    }
    return !output.IsVoicePlaying(voice);
}

// Without a device the output clocks itself: plays still start, end and release.
TEST(SoundOutput, SelfClockedOutputPlaysOneShotsToTheirEndAndKeepsLoops)
{
    auto output = Platform::OpenSoundOutput(true);
    ASSERT_NE(output, nullptr);
    const std::vector<uint8_t> pcm = Pulse(1100);
    // Three channels, 24-bit samples and a single byte, which is half a 16-bit frame, are each
    // refused with id 0.
    EXPECT_EQ(output->CreateStaticBuffer({3, 16, 22050}, pcm.data(), pcm.size()), 0u);
    EXPECT_EQ(output->CreateStaticBuffer({1, 24, 22050}, pcm.data(), pcm.size()), 0u);
    EXPECT_EQ(output->CreateStaticBuffer({1, 16, 22050}, pcm.data(), 1), 0u);
    const Platform::TSoundBufferId buffer = output->CreateStaticBuffer({}, pcm.data(), pcm.size());
    ASSERT_NE(buffer, 0u);

    const Platform::TVoiceId once = output->DuplicateForPlay(buffer);
    const Platform::TVoiceId loop = output->DuplicateForPlay(buffer);
    ASSERT_NE(once, 0u);
    ASSERT_NE(loop, once);
    EXPECT_FALSE(output->IsVoicePlaying(once));
    output->SetVoiceVolume(once, -600);
    output->PlayVoice(once, false);
    output->PlayVoice(loop, true);
    EXPECT_TRUE(output->IsVoicePlaying(once));
    EXPECT_TRUE(PlaysToItsEnd(*output, once));
    EXPECT_TRUE(output->IsVoicePlaying(loop));

    output->ReleaseBuffer(buffer);
    EXPECT_FALSE(output->IsVoicePlaying(loop)) << "a released buffer takes its voices with it";
    EXPECT_EQ(output->DuplicateForPlay(buffer), 0u);
    // The voice went with its buffer, so playing or releasing it now only has to return without
    // harm.
    output->PlayVoice(loop, true);
    output->ReleaseVoice(once);
    EXPECT_EQ(output->DuplicateForPlay(0), 0u);
}
// Headless with OpenAL's null driver, nobody hears the output: it mixes only when pumped, so a
// one-shot that real time would have played out is still playing until the next pump.
TEST(SoundOutput, HeadlessOutputMixesOnlyAtItsPumps)
{
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    Platform::SetHeadless(true);
    auto output = Platform::OpenSoundOutput();
    Platform::SetHeadless(false);
    ASSERT_NE(output, nullptr);
    const std::vector<uint8_t> pcm = Pulse(1100);
    // Headless mode is needed only while opening; it is already off again here, so later tests
    // don't inherit it.
    const Platform::TVoiceId once = output->DuplicateForPlay(output->CreateStaticBuffer({}, pcm.data(), pcm.size()));
    ASSERT_NE(once, 0u);
    output->Pump();
    output->PlayVoice(once, false);
    // Four times the sound's length passes, so the single pump after it has to carry the voice to
    // its end.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(output->IsVoicePlaying(once)) << "the 50 ms sound was mixed without a pump";
    output->Pump();
    EXPECT_FALSE(output->IsVoicePlaying(once));
}
} // namespace
