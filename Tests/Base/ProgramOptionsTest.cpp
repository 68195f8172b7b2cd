/*
 * Checks the parsing of command-line options and the start of the high-resolution clock.
 * ParseProgramOptions gets the arguments as a list, fills a TProgramOptions and, when it refuses,
 * returns false with a text in error. The clock test hands CheckHiResCounter a frequency and a
 * counter function of its own, so its result does not depend on the machine.
 */
#include "Base/ProgramOptions.h"
#include "Base/HiResClock.h"
#include "Base/ModeNames.h"

#include <gtest/gtest.h>

namespace
{
TEST(ProgramOptions, ParsesTheAutomationOptions)
{
    TProgramOptions options;
    std::string error;
    ASSERT_TRUE(ParseProgramOptions({"--headless", "--quit-after-frames", "120", "--data-dir", "/tmp/run",
                                     "--log-input", "--log-orders", "--log-units", "--input-script", "s.txt",
                                     "--window-size", "1920x1080", "--start-mode", "MODE_GAME", "--camera-start",
                                     "95300,-220700.5,9800", "--frames-per-second", "32"},
                                    options, error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.logInput);
    EXPECT_TRUE(options.logOrders);
    EXPECT_TRUE(options.logUnits);
    EXPECT_EQ(options.quitAfterFrames, 120u);
    EXPECT_EQ(options.dataDir, "/tmp/run");
    EXPECT_EQ(options.inputScript, "s.txt");
    EXPECT_EQ(options.windowWidth, 1920);
    EXPECT_EQ(options.windowHeight, 1080);
    EXPECT_EQ(options.startMode, MODE_GAME);
    EXPECT_TRUE(options.cameraStartAsked);
    // Exact comparison is sound here, as all three numbers can be held by a float without
    // rounding.
    EXPECT_EQ(options.cameraStart[0], 95300.0f);
    EXPECT_EQ(options.cameraStart[1], -220700.5f);
    EXPECT_EQ(options.cameraStart[2], 9800.0f);
    EXPECT_EQ(options.framesPerSecond, 32u);

    // An empty list is valid and leaves the defaults: 0, -1, false or an empty text stand for an
    // option that was not given, and the program then falls back on another source.
    TProgramOptions none;
    ASSERT_TRUE(ParseProgramOptions({}, none, error));
    EXPECT_FALSE(none.headless);
    EXPECT_FALSE(none.logInput);
    EXPECT_FALSE(none.logOrders);
    EXPECT_FALSE(none.logUnits);
    EXPECT_EQ(none.quitAfterFrames, 0u);
    EXPECT_TRUE(none.dataDir.empty());
    EXPECT_TRUE(none.inputScript.empty());
    EXPECT_EQ(none.windowWidth, 0) << "the set-up's screen size";
    EXPECT_EQ(none.startMode, -1) << "the set-up's start mode";
    EXPECT_FALSE(none.cameraStartAsked) << "the set-up's camera start";
    EXPECT_EQ(none.framesPerSecond, 0u) << "a headless run's usual rate";
}

TEST(ProgramOptions, RefusesUnknownOptionsAndBadValues)
{
    // Some cases look nearly right. A frame count of 0 is refused because 0 already stands for no
    // limit, 99999999999 does not fit in 32 bits, the size separator must be a lower-case x, "inf"
    // is a number to many parsers but no usable coordinate, and 1001 is above the highest rate
    // taken.
    const std::vector<std::vector<std::string>> cases = {
        {"--fullscreen"},
        {"--quit-after-frames"},
        {"--quit-after-frames", "ten"},
        {"--quit-after-frames", "-3"},
        {"--quit-after-frames", "0"},
        {"--quit-after-frames", "12x"},
        {"--quit-after-frames", "99999999999"},
        {"--data-dir"},
        {"--data-dir", ""},
        {"--input-script"},
        {"--window-size"},
        {"--window-size", "1920"},
        {"--window-size", "1920x"},
        {"--window-size", "x1080"},
        {"--window-size", "0x1080"},
        {"--window-size", "1920x-1"},
        {"--window-size", "1920x1080x"},
        {"--window-size", "1920X1080"},
        {"--start-mode"},
        {"--start-mode", "GAME"},
        {"--start-mode", "MODE_NOWHERE"},
        {"--camera-start"},
        {"--camera-start", "95300,220700"},
        {"--camera-start", "95300,220700,"},
        {"--camera-start", "95300,220700,9800,1"},
        {"--camera-start", "95300 220700 9800"},
        {"--camera-start", "95300,,9800"},
        {"--camera-start", "95300,inf,9800"},
        {"--camera-start", "95300,220700,9800x"},
        {"--frames-per-second"},
        {"--frames-per-second", "0"},
        {"--frames-per-second", "1001"},
        {"--frames-per-second", "32.5"},
        {"--frames-per-second", "-16"},
    };
    for (const auto& args : cases)
    {
        // Names the case by its first two arguments; an option without a value has just the one.
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        TProgramOptions options;
        std::string error;
        EXPECT_FALSE(ParseProgramOptions(args, options, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(HiResClock, MissingCounterFailsWithCodeThreeAndAWideFrequencyKeepsItsValue)
{
    THiResClock clock;
    std::string reason;
    EXPECT_EQ(CheckHiResCounter(clock, 0, reason), 3);
    EXPECT_FALSE(reason.empty());

    // Static, so that the lambda can use it without a capture and still convert to a plain
    // function pointer.
    static uint64_t counter = 777;
    clock.readCounter = [] { return counter; };
    // This frequency is 8589934595. Cut to 32 bits it would be 3, so the exact check shows that
    // the full width is kept. A float has 24 bits of precision and rounds it to 8589934592.
    EXPECT_EQ(CheckHiResCounter(clock, (uint64_t(1) << 33) + 3, reason), 0);
    EXPECT_EQ(clock.frequency, (uint64_t(1) << 33) + 3);
    EXPECT_FLOAT_EQ(clock.frequencyF, 8589934592.0f);
    EXPECT_EQ(clock.startCount, 777u);
}
} // namespace
