// The frames of a headless run: its clock counts 1/16 s a frame, and which frames are drawn.
#include "HeadlessFrames.h"
#include "Input/InputScript.h"
#include "Input/InputScriptRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class CNoTarget final : public IInputScriptTarget
{
public:
    bool MovePointer(int32_t, int32_t) override { return true; }
    bool SetKey(int, bool) override { return true; }
    bool TurnWheel(int32_t) override { return true; }
    bool TypeText(const std::string&) override { return true; }
    bool LocateElem(const std::string&, int32_t&, int32_t&, std::string&) override { return false; }
    bool SaveShot(const std::string&) override { return true; }
    void ReportUnits() override {}
    void ReportBuffers() override {}
    void ReportTexts() override {}
    bool ShownMode(int32_t& mode, std::string&) override
    {
        mode = -1;
        return true;
    }
    bool GameTick(uint32_t& tick, std::string&) override
    {
        tick = 0;
        return true;
    }
    bool BreakUnit(const std::string&, std::string&) override { return true; }
};

TEST(HeadlessFrames, TheClockCountsASixteenthOfASecondForEachFrameBegun)
{
    const THiResClock& clock = HeadlessFrameClock();
    ASSERT_EQ(clock.frequency, kHeadlessFramesPerSecond);
    const uint64_t start = clock.ReadCounter();
    BeginHeadlessFrame(false);
    BeginHeadlessFrame(false);
    BeginHeadlessFrame(false);
    EXPECT_EQ(clock.ReadCounter() - start, 3u);
    EXPECT_FLOAT_EQ(static_cast<float>(clock.ReadCounter() - start) / clock.frequencyF, 0.1875f);
}

// Asked as each frame begins, before the frames ahead of it have ended.
TEST(HeadlessFrames, OnlyFramesThatArePicturedAreDrawn)
{
    CNoTarget target;
    const auto runner = [&](const char* text)
    {
        std::vector<TInputCommand> commands;
        std::string error;
        EXPECT_TRUE(ReadInputScript(text, commands, error)) << error;
        return std::make_unique<CInputScriptRunner>(commands, target);
    };
    const std::unique_ptr<CInputScriptRunner> shot = runner("4 shot a.png\n9 quit\n");
    const std::unique_ptr<CInputScriptRunner> quit = runner("9 quit\n");
    const struct
    {
        uint32_t frame;
        bool quitAsked;
        uint32_t quitAfterFrames;
        bool lastFramePictured;
        const CInputScriptRunner* script;
        bool drawn;
    } cases[] = {
        {1, false, 0, true, nullptr, false},  // no picture asked for this frame
        {1, true, 0, true, nullptr, true},    // the program ends after it and --screenshot
        {1, true, 0, false, nullptr, false},  // ... without --screenshot
        {20, false, 20, true, nullptr, true}, // the last of --quit-after-frames
        {19, false, 20, true, nullptr, false},
        {3, false, 0, true, shot.get(), false},
        {4, false, 0, false, shot.get(), true}, // the script's screenshot
        {8, false, 0, true, quit.get(), false},
        {9, false, 0, true, quit.get(), true},   // the script's quit, with --screenshot
        {9, false, 0, false, quit.get(), false}, // ... without
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeadlessFramePictured(c.frame, c.quitAsked, c.quitAfterFrames, c.lastFramePictured, c.script),
                  c.drawn)
            << "frame " << c.frame;
}
} // namespace
