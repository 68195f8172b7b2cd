// Plays through the real OpenAL output into its wave-file writer. OpenAL chooses its output once per
// process, so each run is a child process: this test program started again with the child test only.
#include "Platform/SoundOutput.h"
#include "SoundFixture.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace
{
constexpr float kPlayAt = 0.4f;
constexpr float kRunFor = 1.3f;

// Where the listener stands in the child runs: a camera high above the map, away from the origin.
constexpr TSoundVec kCamera{20000.0f, 31000.0f, 3500.0f};

// The child's sound: "play" plays the global one-shot, "near" and "far" play the positional one at
// the camera and 9 km from it (inside the 12 km range of the defaults); "silent" plays nothing.
TEST(WaveWriterChild, PlaysOneSoundThroughTheDevice)
{
    const char* mode = std::getenv("VELMARRA_WAVE_CHILD");
    const char* folder = std::getenv("VELMARRA_WAVE_DIR");
    if (!mode || !folder)
        GTEST_SKIP() << "runs only as the child of the WaveWriter tests";
    TestSupport::CScopedWorkingFolder cwd(folder);
    CSoundMgr mgr;
    ASSERT_EQ(mgr.Init({}, Platform::OpenSoundOutput(), [] { return kCamera; }), 0);
    ASSERT_TRUE(mgr.Engine().DeviceOk());
    const std::string what = mode;
    int32_t sound = -1;
    TSoundVec at;
    if (what == "play")
        sound = 0;
    else if (what == "near" || what == "far")
    {
        sound = 1;
        at = kCamera;
        if (what == "far")
            at.x += 9000.0f;
    }
    TSoundHandle handle;
    const auto start = std::chrono::steady_clock::now();
    int32_t frame = 0;
    float t = 0.0f;
    auto step = [&]
    {
        t = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
        mgr.Update(t, ++frame);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    while (t <= kRunFor)
    {
        if (sound >= 0 && !handle && t >= kPlayAt)
        {
            handle = mgr.PlayGlobalSound(sound, at);
            ASSERT_TRUE(handle);
        }
        step();
    }
    // The finished one-shot is reaped within a second or so of its end.
    while (handle && mgr.Engine().Find(handle) && t < kRunFor + 5.0f)
        step();
    EXPECT_EQ(mgr.Engine().Find(handle), nullptr);
}

// Runs the child test with OpenAL's wave writer set up by the `conf` file; its exit status.
int RunChild(const std::string& mode, const std::string& folder, const std::string& conf)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ALSOFT_", 7) != 0 && std::strncmp(*e, "VELMARRA_WAVE_", 14) != 0)
            env.emplace_back(*e);
    env.push_back("ALSOFT_DRIVERS=wave");
    env.push_back("ALSOFT_CONF=" + conf);
    env.push_back("VELMARRA_WAVE_CHILD=" + mode);
    env.push_back("VELMARRA_WAVE_DIR=" + folder);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = "--gtest_filter=WaveWriterChild.*";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Silence, allowing for the least bit of the output's rounding.
constexpr float kSilent = 0.001f;

// The loudest sample of a stretch of 16-bit mono output, as a fraction of full scale.
float Peak(const TWavData& wav, float from, float to)
{
    const size_t first = static_cast<size_t>(from * wav.format.sampleRate) * 2;
    const size_t last = std::min(wav.pcm.size(), static_cast<size_t>(to * wav.format.sampleRate) * 2);
    int peak = 0;
    for (size_t i = first; i + 1 < last; i += 2)
        peak = std::max(peak, std::abs(static_cast<int16_t>(wav.pcm[i] | (wav.pcm[i + 1] << 8))));
    return peak / 32767.0f;
}

// A folder with the global sounds of the child runs: the tone, and the same tone as a 3D sound.
class WaveWriter : public testing::Test
{
protected:
    void SetUp() override
    {
        folder.Write("DATA/SOUND/GlobalSounds.DTB",
                     "[\r\n" + SoundEntry("TONE", "TONE.WAV", " .AUTOLOAD YES\r\n") +
                         SoundEntry("TONE3D", "TONE.WAV", " .AUTOLOAD YES\r\n .3D YES\r\n") + "]\r\n");
        folder.Write("DATA/SOUND/FX/TONE.WAV", AsText(ToneWav(0.3f, 440.0f, 0.5f)));
    }

    // Runs the child in `mode` and reads the wave file it wrote; its length in seconds.
    float Record(const std::string& mode, TWavData& wav)
    {
        const std::string wavPath = folder.Path() + "/" + mode + ".wav";
        const std::string conf =
            folder.Write(mode + ".conf", "[general]\nchannels = mono\nsample-type = int16\ndither = false\n"
                                         "frequency = 22050\n[wave]\nfile = " +
                                             wavPath + "\n");
        EXPECT_EQ(RunChild(mode, folder.Path(), conf), 0) << mode;
        const std::string bytes = TestSupport::ReadFile(wavPath);
        EXPECT_TRUE(ParseWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), wav)) << mode;
        EXPECT_EQ(wav.format.channels, 1);
        EXPECT_EQ(wav.format.bitsPerSample, 16);
        return wav.format.sampleRate ? wav.pcm.size() / 2.0f / wav.format.sampleRate : 0.0f;
    }

    TestSupport::CTempFolder folder;
};

TEST_F(WaveWriter, OutputIsHeardOnlyWhereASoundPlayed)
{
    for (const std::string mode : {"silent", "play"})
    {
        TWavData wav;
        const float seconds = Record(mode, wav);
        ASSERT_GT(seconds, kPlayAt + 0.4f) << mode;
        EXPECT_LT(Peak(wav, 0.0f, kPlayAt - 0.15f), kSilent) << mode << ": nothing plays before the sound";
        if (mode == "silent")
            EXPECT_LT(Peak(wav, 0.0f, seconds), kSilent);
        else
            EXPECT_GT(Peak(wav, kPlayAt - 0.1f, seconds), 0.2f) << "the tone reaches the output";
    }
}

TEST_F(WaveWriter, ASoundFarFromTheCameraIsQuieterThanOneAtTheCamera)
{
    TWavData nearWav, farWav;
    const float nearSeconds = Record("near", nearWav);
    const float farSeconds = Record("far", farWav);
    ASSERT_GT(nearSeconds, kPlayAt + 0.4f);
    ASSERT_GT(farSeconds, kPlayAt + 0.4f);
    const float nearPeak = Peak(nearWav, kPlayAt - 0.1f, nearSeconds);
    const float farPeak = Peak(farWav, kPlayAt - 0.1f, farSeconds);
    EXPECT_GT(nearPeak, 0.2f) << "at the camera the tone plays at full volume";
    EXPECT_GT(farPeak, kSilent) << "9 km away it is still inside the hearing range";
    EXPECT_LT(farPeak, nearPeak * 0.6f) << "near " << nearPeak << ", far " << farPeak;
}
} // namespace
