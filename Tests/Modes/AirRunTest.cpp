// The air war in the battle view: battle 12 with the weather switched off in a loose developer
// set-up (so the world counts as CLEAR), logged with --log-air. Every game hour gets its line of
// planes lost, two runs print the same air lines, and the orders of
// Tests/Fixtures/Orders/AirRaid.txt (value orders giving the player's group bombers and
// fighters, then AIR_ATTACK on a town) are all submitted.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace
{
constexpr const char* kAirRun = "--view battle --headless --quit-after-frames 1 --battle 12_Counterattack.bat "
                                "--particles off --log-air --side allies";

// The lines that begin with "air ", in order.
std::string AirLines(const std::string& out)
{
    std::istringstream lines(out);
    std::string line, air;
    while (std::getline(lines, line))
        if (line.rfind("air ", 0) == 0)
            air += line + "\n";
    return air;
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class AirRun : public testing::Test
{
protected:
    void SetUp() override
    {
        TestSupport::LinkRunFolderData(m_folder.Path());
        std::string setupDev = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
        const std::string weatherOn = ".USE_WEATHER                    YES";
        const size_t at = setupDev.find(weatherOn);
        ASSERT_NE(at, std::string::npos) << "the developer set-up names its weather switch";
        setupDev.replace(at, weatherOn.size(), ".USE_WEATHER                    NO ");
        m_folder.Write("DATA/SETUP/SetupDev.DTB", setupDev);
    }
    TestSupport::TProgramRun Run(int32_t hours, const std::string& extra = "") const
    {
        return TestSupport::RunInstalledProgram("velmarra-devview", m_folder.Path(),
                                                std::string(kAirRun) + " --game-hours " + std::to_string(hours) +
                                                    extra);
    }

    TestSupport::CTempFolder m_folder;
};

TEST_F(AirRun, EveryHourLogsThePlanesLostAndTwoRunsPrintTheSame)
{
    const TestSupport::TProgramRun first = Run(14);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string air = AirLines(first.out);
    EXPECT_EQ(CountOf(air, "air losses allies fighters "), 14u) << first.out;
    const TestSupport::TProgramRun second = Run(14);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(AirLines(second.out), air);
}

TEST_F(AirRun, TheRaidsOrdersAreAllSubmitted)
{
    const TestSupport::TProgramRun run =
        Run(3, " --orders '" + TestSupport::SourceDir() + "/Tests/Fixtures/Orders/AirRaid.txt'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(CountOf(run.out, "AirGroup_USA COMM_SET_VALUE: submitted\n"), 3u) << run.out;
    EXPECT_EQ(CountOf(run.out, "AirGroup_USA AIR_ATTACK: submitted\n"), 1u) << run.out;
    EXPECT_EQ(CountOf(run.out, "air losses allies fighters "), 3u) << run.out;
}
} // namespace
