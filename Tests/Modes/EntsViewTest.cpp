// Runs the developer viewer's entities view from the build's run folder, headless: every shipped
// entity script the view places is made, and the army of its battle-file block is numbered,
// named and given officers from top to bottom (the placed American paratroopers took the first
// American number, so the division is the second).
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(EntsViewProgram, MakesEveryScriptAndNamesTheArmy)
{
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra-devview", TestSupport::RunDir(), "--view ents --headless --quit-after-frames 2");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* line : {"placed Bridge_Heavy (BRIDGE_HEAVY) at ", "placed AirGroup_GER (AIRGROUP) at ",
                             "--- Number of ents ---\nUNKNOWN: 0\nGROUP: 0\nDIVISION: 2\nREGIMENT: 2\nBATTALION: 6\n",
                             "AIRFIELD: 2\n", "<INVALID>: 0\n", "unit DIVISION | 2nd Division USA | 2nd DIV | Gen. ",
                             "unit REGIMENT | 21st Regiment USA | 21st REG | Col. ",
                             "unit BATTALION | 211th Battalion USA | 211th BAT | Maj. ",
                             "unit BATTALION | 212th Battalion USA | 212th BAT | Maj. ",
                             "unit BATTALION | ART Battalion USA | ART | Maj. "})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    EXPECT_EQ(run.out.find("Unknown officer"), std::string::npos) << run.out;
}
} // namespace
