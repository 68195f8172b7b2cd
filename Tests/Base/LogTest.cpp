/*
 * Checks the helpers around logging and error reports: bounded formatting, multiplier texts,
 * time-stamped names, TMemBlock, the error boxes that end the program and the start of the log
 * file and its viewer. Tests that need files work in a temporary folder, and those of the log
 * outputs make it the current one, because log and viewer are found by relative paths. Calls that
 * end the program run inside EXPECT_EXIT, which gives them a child process, so the headless switch
 * and the hook set there do not reach other tests.
 */
#include "Base/Log.h"
#include "Base/DataFile.h"
#include "Base/ErrorBox.h"
#include "Base/MemBlock.h"
#include "Base/TextFormat.h"
#include "Platform/MessageBox.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace
{
using TestSupport::CScopedWorkingFolder;
using TestSupport::CTempFolder;

TEST(SprintfSafe, CopiesOnlyTextsThatFitWhole)
{
    struct TCase
    {
        size_t size;
        size_t length;
        bool copied;
    } cases[] = {{16, 15, true}, {16, 16, false}, {16, 400, false}, {1, 0, true}, {1, 1, false}};
    for (const TCase& c : cases)
    {
        char buffer[32];
        std::memset(buffer, '#', sizeof(buffer));
        // Known text first, so that a refused call can be seen to leave the old contents whole
        // rather than cut. The terminator counts: 15 characters fit in 16 bytes and 16 do not.
        std::strcpy(buffer, "old");
        const std::string text(c.length, 'v');
        EXPECT_EQ(SprintfSafe(buffer, c.size, "%s", text.c_str()), c.copied) << c.size << "/" << c.length;
        EXPECT_STREQ(buffer, c.copied ? text.c_str() : "old") << c.size << "/" << c.length;
        // "old" and its terminator fill the first 4 bytes whatever the size, so for a size of 1
        // the check for untouched bytes starts at 4.
        for (size_t i = std::max<size_t>(c.size, 4); i < sizeof(buffer); ++i)
            ASSERT_EQ(buffer[i], '#') << "overran the destination at " << i;
    }
}

TEST(ParseMultiplier, NumberBeforeAFinalX)
{
    // These two stand on either side of the length limit: 51 characters are refused, while the 50
    // of the next text are read as 7 with the blanks ignored.
    const std::string fiftyOne = std::string(50, '1') + "x";
    const std::string fifty = "7" + std::string(48, ' ') + "x";
    struct TCase
    {
        const char* text;
        int32_t value;
    } cases[] = {{"3x", 3},          {"12X", 12},
                 {"x", 0},           {"3", -1},
                 {"", -1},           {fiftyOne.c_str(), -1},
                 {fifty.c_str(), 7}, {"x3", -1},
                 {"-2x", -2},        {"99999999999x", 2147483647},
                 {nullptr, -1}};
    for (const TCase& c : cases)
        EXPECT_EQ(ParseMultiplier(c.text), c.value) << (c.text ? c.text : "null");
}

TEST(MakeTimestampedName, StampGoesBeforeTheTextFromTheFirstDot)
{
    std::tm when{};
    when.tm_year = 1944 - 1900;
    // Months count from 0 in std::tm, so 11 is December and appears as 12 in the name. Years count
    // from 1900.
    when.tm_mon = 11;
    when.tm_mday = 16;
    when.tm_hour = 6;
    when.tm_min = 5;
    when.tm_sec = 9;
    const std::string longName(300, 'n');
    struct TCase
    {
        const char* name;
        std::string expected;
    } cases[] = {
        {"Game.sav", "Game_12-16-44_06;05;09.sav"},
        {"Orders", "Orders_12-16-44_06;05;09"},
        {"Log.2.txt", "Log_12-16-44_06;05;09.2.txt"},
        {longName.c_str(), std::string(255, 'n')}, // cut to 255 first: no room is left for the stamp
    };
    for (const TCase& c : cases)
    {
        char out[kTimestampedNameSize];
        MakeTimestampedNameAt(out, c.name, when);
        EXPECT_EQ(std::string(out), c.expected);
    }
    char now[kTimestampedNameSize];
    MakeTimestampedName(now, "a.b");
    // The clock decides the digits here, so only the length can be compared.
    EXPECT_EQ(std::strlen(now), std::strlen("a_MM-DD-YY_HH;MM;SS.b"));
}

TEST(MemBlock, AppendGrowsInWholeSteps)
{
    struct TCase
    {
        int32_t step;
        int32_t first, second;
        int32_t capacityAfterFirst, capacityAfterSecond;
    } cases[] = {
        {0x1400, 1, 1, 5120, 5120},
        {0x1400, 5120, 1, 10240, 10240},
        {0x1400, 5121, 0, 10240, 10240},
        {100, 250, 60, 300, 400},
    };
    // Capacity is the need rounded up to whole steps: with steps of 100, 250 bytes take 300, and
    // 250 + 60 = 310 take 400. 5120 bytes fill one step exactly, and one more byte brings the
    // second. Appending nothing changes no capacity.
    for (const TCase& c : cases)
    {
        TMemBlock block;
        block.step = c.step;
        std::string bytes(static_cast<size_t>(c.first + c.second), 'b');
        MemBlockAppend(block, bytes.data(), c.first);
        EXPECT_EQ(block.capacity, c.capacityAfterFirst) << c.first;
        MemBlockAppend(block, bytes.data(), c.second);
        EXPECT_EQ(block.capacity, c.capacityAfterSecond) << c.first << "+" << c.second;
        EXPECT_EQ(block.size, c.first + c.second);
        EXPECT_EQ(block.position, c.first + c.second);
    }
}

TEST(MemBlock, LoadCopyAndAppendKeepTheBytes)
{
    CTempFolder folder;
    const std::string path = folder.Write("block.tbk", "texture block bytes");
    TDataFile file;
    ASSERT_EQ(OpenDataFile(path.c_str(), file), 0);
    TMemBlock loaded;
    ASSERT_EQ(MemBlockLoadFile(loaded, file), 0);
    EXPECT_EQ(loaded.size, 19);
    // A loaded block is exactly as large as the file and is not rounded up to a step.
    EXPECT_EQ(loaded.capacity, 19);
    TMemBlock copy;
    MemBlockCopy(copy, loaded);
    // Moves the write position behind the copied text, so that the mark is added at the end and
    // overwrites nothing.
    copy.position = copy.size;
    MemBlockAppend(copy, "!", 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(copy.data), static_cast<size_t>(copy.size)), "texture block bytes!");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(loaded.data), static_cast<size_t>(loaded.size)),
              "texture block bytes");
    MemBlockRelease(copy);
    EXPECT_EQ(copy.data, nullptr);
}

TEST(AssertText, FiveHundredCharactersFit)
{
    const std::string text(500, 'a');
    EXPECT_EQ(std::string(FormatAssertText("%s", text.c_str())), text);
    EXPECT_STREQ(FormatAssertText("%s:%d", "Setup", 12), "Setup:12");
}

using AssertTextDeathTest = testing::Test;

// The first text is one character over the 500 that still fit. The second is a format of 301
// characters whose output would fit, so the format has a lower limit of its own.
TEST(AssertTextDeathTest, TooLongTextsEndTheProgramWithCode3)
{
    const std::string text(501, 'a');
    EXPECT_EXIT(
        {
            Platform::SetHeadless(true);
            FormatAssertText("%s", text.c_str());
        },
        testing::ExitedWithCode(3), "Assert Error.*demasiado largo");
    const std::string format(301, 'f');
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    EXPECT_EXIT(
        {
            Platform::SetHeadless(true);
            FormatAssertText(format.c_str());
        },
        testing::ExitedWithCode(3), "Assert Error");
#pragma GCC diagnostic pop
}

TEST(AssertTextDeathTest, CriticalBoxEndsWithCode3AfterLeavingFullScreen)
{
    EXPECT_EXIT(
        {
            Platform::SetHeadless(true);
            SetLeaveFullScreenHook([] { std::fputs("left full screen\n", stderr); });
            ShowCriticalErrorBox("the bridge is out");
        },
        testing::ExitedWithCode(3), "left full screen\n.*Critical Error: the bridge is out");
}

// Gives each test its own folder and closes the outputs afterwards. TearDown runs before the
// members are destroyed, so the log is closed before its folder goes away.
class LogOutputs : public testing::Test
{
protected:
    void SetUp() override { Platform::SetHeadless(true); }
    void TearDown() override { CloseLogOutputs(); }
    CTempFolder folder;
};

TEST_F(LogOutputs, LogFileIsCreatedUnderAMissingOutputFolder)
{
    CScopedWorkingFolder cwd(folder.Path());
    // The arguments are whether a log file is wanted, its name and whether the viewer is wanted.
    StartLogOutputs(true, "Velmarra.log", false);
    ASSERT_NE(LogFile(), nullptr);
    EXPECT_EQ(LogFilePath(), "OUTPUT/Velmarra.log");
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/OUTPUT/Velmarra.log"));
    EXPECT_FALSE(LogViewerRunning()) << "no viewer asked for";
}

TEST_F(LogOutputs, NothingIsOpenedWhenNotAskedOrUnnamed)
{
    CScopedWorkingFolder cwd(folder.Path());
    StartLogOutputs(false, "Velmarra.log", false);
    StartLogOutputs(true, "", false);
    EXPECT_EQ(LogFile(), nullptr);
    // A start that opens no log must not create the output folder either.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/OUTPUT"));
}

TEST_F(LogOutputs, ViewerStartsOnlyWhenItsProgramExists)
{
    CScopedWorkingFolder cwd(folder.Path());
    StartLogOutputs(false, "", true);
    EXPECT_FALSE(LogViewerRunning());

    const std::string viewer = folder.Write("LOGS/Quillrun", "#!/bin/sh\necho \"$#:$1\" > viewer-args.tmp\n"
                                                             "mv viewer-args.tmp viewer-args.txt\n");
    ::chmod(viewer.c_str(), 0755);
    StartLogOutputs(false, "", true);
    ASSERT_TRUE(LogViewerRunning());
    const std::string args = folder.Path() + "/viewer-args.txt";
    // The viewer runs as a process of its own, so its file appears some time later. The wait is at
    // most 500 * 10 ms, about 5 seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(args); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string got = TestSupport::ReadFile(args);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.substr(0, 2), "1:") << "one argument: the pipe's read end";
    // Descriptors 0, 1 and 2 are the standard streams, so the pipe's end must be 3 or higher.
    EXPECT_GE(std::stoi(got.substr(2)), 3);
}

using LogOutputsDeathTest = LogOutputs;

TEST_F(LogOutputsDeathTest, UncreatableLogFileEndsTheProgramWithCode3)
{
    CScopedWorkingFolder cwd(folder.Path());
    // Writing a file below it turns OUTPUT/Taken.log into a folder, which cannot be opened as a
    // file for writing.
    folder.Write("OUTPUT/Taken.log/file", "a folder stands where the log should go");
    EXPECT_EXIT(StartLogOutputs(true, "Taken.log", false), testing::ExitedWithCode(3),
                "could not creathe the file: OUTPUT/Taken.log");
}
} // namespace
