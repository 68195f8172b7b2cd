// Runs the developer viewer from the build's run folder, headless, and checks how it ends.
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST(DevViewProgram, EachViewRunsFramesAndAnUnknownViewIsRefused)
{
    struct TCase
    {
        const char* arguments;
        int exitCode;
        // Text looked for anywhere in the error output, so a case need not give the whole message.
        const char* inErr;
    };
    // The refused cases set no frame limit, so they count on the refusal itself to end the run. An
    // option tested without its value stands last, where no further word could be taken for it.
    const TCase cases[] = {
        {"--headless --quit-after-frames 5", 0, ""},
        {"--view shapes --headless --quit-after-frames 5", 0, ""},
        {"--headless --view models --quit-after-frames 5", 0, ""},
        {"--view tanks --headless", 2, "unknown view tanks"},
        {"--headless --view", 2, "--view needs a value"},
        {"--view shapes --no-such-option", 2, "--no-such-option"},
        {"--view map --weather hail --headless", 2, "--weather needs a value: rain, snow, fog or none"},
        {"--view map --headless --weather", 2, "--weather needs a value"},
        {"--view terrain --weather snow --headless", 2, "--weather works with the map view only"},
    };
    for (const TCase& c : cases)
    {
        // All cases share the two checks below, so a failure needs the arguments to tell which one
        // broke.
        SCOPED_TRACE(c.arguments);
        const TestSupport::TProgramRun run =
            TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
    }
}
} // namespace
