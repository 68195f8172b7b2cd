// Runs the real game program twice through the first battle, each in a run folder of its own:
// Tests/Fixtures/Input/SaveLoadPlain.txt never saves, Tests/Fixtures/Input/SaveLoadQuick.txt
// quick-saves with CONTROL+S right after the 1st Tank Battalion's MOVE was clicked, plays on with
// other orders and quick-loads with CONTROL+L. A loaded game must go on exactly as the saved one
// would have: the orders executed after the load (--log-orders) are those the unsaved run executes
// after the tick of the save, the order that was on its way at the save among them, and every
// units' report after the load (--log-units) equals the unsaved run's report of the same tick.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
constexpr const char* kTanks = "1st Tank Battalion";

// One units' report as the program wrote it: its tick and its lines.
struct TReportText
{
    uint32_t tick = 0;
    std::string text;
};

// A run's output cut at its units' reports: each report's text, and the order and leg lines
// (--log-orders) that came after each report, up to the next one.
struct TRunLog
{
    std::vector<TReportText> reports;
    std::vector<std::vector<std::string>> ordersAfter;
};

TRunLog CutAtReports(const std::string& out)
{
    TRunLog log;
    const auto starts = [](const std::string& line, const char* head) { return line.rfind(head, 0) == 0; };
    for (const std::string& line : TestSupport::LinesStarting(out, ""))
    {
        if (starts(line, "units: tick "))
        {
            log.reports.push_back({static_cast<uint32_t>(std::stoul(line.substr(12))), ""});
            log.ordersAfter.emplace_back();
        }
        else if (log.reports.empty())
            continue;
        else if (starts(line, "unit: ") || starts(line, "corpse: ") || starts(line, "selected: ") ||
                 starts(line, "leader: ") || starts(line, "camera: "))
            log.reports.back().text += line + "\n";
        else if (starts(line, "order: ") || starts(line, "leg: "))
            log.ordersAfter.back().push_back(line);
    }
    return log;
}

// The lines of `text` that `other` lacks, each after `mark`, for a short account of two reports' differences.
std::string LinesNotIn(const std::string& text, const std::string& other, const char* mark)
{
    std::string lines;
    const std::string others = "\n" + other;
    for (const std::string& line : TestSupport::LinesStarting(text, ""))
        if (others.find("\n" + line + "\n") == std::string::npos)
            lines += mark + line + "\n";
    return lines;
}

// Whether two reports are alike; when not, what differs ("- " the first's, "+ " the second's).
::testing::AssertionResult SameReport(const TReportText& loaded, const TReportText& unsaved)
{
    if (loaded.tick == unsaved.tick && loaded.text == unsaved.text)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the loaded run's report of tick " << loaded.tick
                                         << " (-) and the unsaved run's of tick " << unsaved.tick << " (+):\n"
                                         << LinesNotIn(loaded.text, unsaved.text, "- ")
                                         << LinesNotIn(unsaved.text, loaded.text, "+ ");
}

// The order and leg lines after report `from`, to the end of the run.
std::vector<std::string> OrdersFrom(const TRunLog& log, size_t from)
{
    std::vector<std::string> lines;
    for (size_t i = from; i < log.ordersAfter.size(); ++i)
        lines.insert(lines.end(), log.ordersAfter[i].begin(), log.ordersAfter[i].end());
    return lines;
}

// The order's point of a line "order: MOVE UNIT at X Y to X Y"; false when it is not a MOVE of `unit`.
bool MovePoint(const std::string& line, const std::string& unit, float& x, float& y)
{
    if (line.rfind("order: MOVE " + unit + " at ", 0) != 0)
        return false;
    const size_t to = line.find(" to ");
    return to != std::string::npos && std::sscanf(line.c_str() + to + 4, "%f %f", &x, &y) == 2;
}

struct TScriptedRun
{
    TestSupport::TProgramRun run;
    bool quickSaved = false; // SAVED_GAMES/QUICKSAVEGAME.DAT was written
};

TScriptedRun RunScript(const char* script)
{
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    const std::string path = TestSupport::SourceDir() + "/Tests/Fixtures/Input/" + script;
    // The script's quit ends the run; the frame limit only stops a run that missed it.
    TScriptedRun scripted;
    scripted.run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --camera-start 95300,220700,9800 --start-mode MODE_GAME --log-orders --log-units "
        "--quit-after-frames 1500 --input-script '" +
            path + "'");
    scripted.quickSaved = std::filesystem::exists(folder.Path() + "/SAVED_GAMES/QUICKSAVEGAME.DAT");
    return scripted;
}

TEST(SaveLoadRun, AQuickLoadedBattleGoesOnAsTheUnsavedOneWithTheOrderThatWasOnItsWayAtTheSave)
{
    // The two runs are independent: they play side by side.
    TScriptedRun plain, quick;
    std::thread plainRun([&plain] { plain = RunScript("SaveLoadPlain.txt"); });
    quick = RunScript("SaveLoadQuick.txt");
    plainRun.join();
    ASSERT_EQ(plain.run.exitCode, 0) << plain.run.err;
    EXPECT_FALSE(plain.quickSaved);
    ASSERT_EQ(quick.run.exitCode, 0) << quick.run.err;
    EXPECT_TRUE(quick.quickSaved);
    const TRunLog a = CutAtReports(plain.run.out);
    const TRunLog b = CutAtReports(quick.run.out);

    // The load shows in the quick run's reports as a tick that goes back to the tick of the save.
    size_t loaded = 0;
    for (size_t i = 1; i < b.reports.size() && loaded == 0; ++i)
        if (b.reports[i].tick < b.reports[i - 1].tick)
            loaded = i;
    ASSERT_NE(loaded, 0u) << "no load turned the tick back:\n" << quick.run.out;
    const uint32_t saveTick = b.reports[loaded].tick;
    size_t saved = a.reports.size();
    for (size_t i = 0; i < a.reports.size(); ++i)
        if (a.reports[i].tick == saveTick)
            saved = i;
    ASSERT_LT(saved, a.reports.size()) << "the unsaved run reports no tick " << saveTick << ":\n" << plain.run.out;

    // Up to the save both runs are one, and the load brings back the battle as it was saved.
    ASSERT_GE(loaded, saved + 2) << "the quick run reports the save's tick, then plays on before the load";
    for (size_t i = 0; i <= saved; ++i)
        EXPECT_TRUE(SameReport(b.reports[i], a.reports[i])) << "before the save";
    EXPECT_TRUE(SameReport(b.reports[loaded], a.reports[saved])) << "as loaded";
    // What the quick run did between the save and the load (the tanks stopped) is undone.
    bool stopped = false;
    for (size_t i = saved; i < loaded; ++i)
        for (const std::string& line : b.ordersAfter[i])
            stopped = stopped || line.rfind(std::string("order: STOP ") + kTanks, 0) == 0;
    EXPECT_TRUE(stopped) << "the quick run stops the tanks before the load:\n" << quick.run.out;

    // The unsaved run's orders after the save: the tanks' MOVE that was on its way, then the later one.
    const std::vector<std::string> ordersA = OrdersFrom(a, saved);
    std::vector<std::string> movesA;
    for (const std::string& line : ordersA)
        if (line.rfind(std::string("order: MOVE ") + kTanks, 0) == 0)
            movesA.push_back(line);
    ASSERT_EQ(movesA.size(), 2u) << plain.run.out;
    float firstX = 0.0f, firstY = 0.0f, laterX = 0.0f, laterY = 0.0f;
    ASSERT_TRUE(MovePoint(movesA[0], kTanks, firstX, firstY)) << movesA[0];
    ASSERT_TRUE(MovePoint(movesA[1], kTanks, laterX, laterY)) << movesA[1];
    // The loaded game executes the same orders, the one clicked just before the save included.
    EXPECT_EQ(OrdersFrom(b, loaded), ordersA) << "orders after the save's tick " << saveTick;

    // Every report after the load is the unsaved run's report of the same tick.
    ASSERT_EQ(b.reports.size() - loaded, a.reports.size() - saved) << "reports after the save:\n"
                                                                   << plain.run.out << "\nand after the load:\n"
                                                                   << quick.run.out;
    for (size_t i = 1; loaded + i < b.reports.size(); ++i)
        EXPECT_TRUE(SameReport(b.reports[loaded + i], a.reports[saved + i])) << "after the load";

    // The effect: in both runs the tanks reach the point of the order that was on its way at the
    // save (the first report after it, before the later order), then head for the later point.
    const std::vector<TestSupport::TUnitsReport> unitsA = TestSupport::ReadUnitsReports(plain.run.out);
    const std::vector<TestSupport::TUnitsReport> unitsB = TestSupport::ReadUnitsReports(quick.run.out);
    ASSERT_EQ(unitsA.size(), a.reports.size());
    ASSERT_EQ(unitsB.size(), b.reports.size());
    ASSERT_GE(a.reports.size(), saved + 3) << "a report when the tanks have arrived and one at the end";
    for (const auto& [units, first, name] :
         {std::tuple{&unitsA, saved + 1, "unsaved"}, std::tuple{&unitsB, loaded + 1, "loaded"}})
    {
        const TestSupport::TReportedUnit* arrived = (*units)[first].Find(kTanks);
        const TestSupport::TReportedUnit* atEnd = units->back().Find(kTanks);
        ASSERT_TRUE(arrived && atEnd) << name;
        EXPECT_LT(TestSupport::GroundDistance(*arrived, firstX, firstY), 25.0f)
            << "the " << name << " run's tanks at tick " << (*units)[first].tick;
        EXPECT_LT(TestSupport::GroundDistance(*atEnd, laterX, laterY),
                  TestSupport::GroundDistance(*arrived, laterX, laterY) - 60.0f)
            << "the " << name << " run's tanks head for the later point";
    }
}
} // namespace
