// Two developer viewers play the first battle online through the game server, on loopback and
// headless, each in a run folder of its own: the creator with the battle's scripted orders and a
// recording of the game, the joiner without either. Both print the same hour lines (the
// creator's orders reach the joiner's world through the server's merged turns), the server logs
// every turn it compared and no lost synchronisation, and the creator's recording played back
// prints the same hour lines again, also when it was saved inside the hour and loaded while
// replaying; the network game keeps no strategic factor, where a recording headed as those made
// before the game's kind was kept replays computing it; the game program replaying it, quick-saved and quick-loaded,
// goes on as before. Two games started with
// --online create and join go through the skip-menus mode into the game the server starts. A battle that ends on its
// first tick shows both players their result, and only its winner reports the end to the server, as it does when the
// other player, met through the menus and the lobby, surrenders.
#include "OnlineRunSupport.h"
#include "QuickEndBattle.h"
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
using OnlineRunSupport::CServerRun;
using OnlineRunSupport::Joined;
using OnlineRunSupport::TTwoPlayers;

constexpr const char* kBattle = "--view battle --headless --quit-after-frames 1 --battle 01_FirstLight.BAT "
                                "--game-hours 1 --particles off";

TEST(OnlineRun, TwoViewersPlayOneBattleInStepAndItsRecordingReplaysIt)
{
    CServerRun server;
    const int serverPort = server.Port();
    ASSERT_GT(serverPort, 0) << server.Finish();
    const std::string port = " --server-port " + std::to_string(serverPort);
    TTwoPlayers players;
    players.Run("velmarra-devview",
                std::string(kBattle) + port +
                    " --online create --record Online.DAT --orders DATA/DEV/01_FirstLight_Orders.txt",
                std::string(kBattle) + port + " --online join");
    const TestSupport::TProgramRun& creator = players.creator;
    const TestSupport::TProgramRun& joiner = players.joiner;
    const std::string log = server.Finish();
    ASSERT_EQ(creator.exitCode, 0) << creator.err << creator.out << log;
    ASSERT_EQ(joiner.exitCode, 0) << joiner.err << joiner.out << log;
    EXPECT_NE(creator.out.find("online game started as creator: 01_FirstLight.BAT"), std::string::npos) << creator.out;
    EXPECT_NE(joiner.out.find("online game started as joiner: 01_FirstLight.BAT"), std::string::npos) << joiner.out;

    const std::string hours = Joined(TestSupport::LinesStarting(creator.out, "hour "));
    ASSERT_FALSE(hours.empty()) << creator.out;
    EXPECT_EQ(Joined(TestSupport::LinesStarting(joiner.out, "hour ")), hours) << joiner.out;
    // The scripted orders went out and came back in the turns.
    EXPECT_FALSE(TestSupport::LinesStarting(creator.out, "order line ").empty()) << creator.out;
    EXPECT_GT(TestSupport::LinesStarting(log, "room ").size(), 1000u) << log.substr(0, 4000);
    EXPECT_EQ(log.find("sync lost"), std::string::npos) << log.substr(0, 4000);

    // The replay saves its game at 0.4 hours: the scripted orders of the first ticks were played,
    // the artillery's of 0.5 hours was not.
    const std::string replayRun =
        "--view battle --headless --quit-after-frames 1 --game-hours 1 --particles off --replay Online.DAT";
    const TestSupport::TProgramRun replay = TestSupport::RunInstalledProgram(
        "velmarra-devview", players.creatorFolder.Path(), replayRun + " --save-at 0.4 S.DAT");
    ASSERT_EQ(replay.exitCode, 0) << replay.err << replay.out;
    EXPECT_NE(replay.out.find("replaying Online.DAT: 01_FirstLight.BAT"), std::string::npos) << replay.out;
    EXPECT_NE(replay.out.find("saved S.DAT at tick "), std::string::npos) << replay.out;
    EXPECT_EQ(Joined(TestSupport::LinesStarting(replay.out, "hour ")), hours) << replay.out;

    // Loaded while replaying, the game goes on with the recording's turns after its own tick (not
    // the recording's first turns again) and ends the hour as the recorded game did.
    const TestSupport::TProgramRun loaded =
        TestSupport::RunInstalledProgram("velmarra-devview", players.creatorFolder.Path(), replayRun + " --load S.DAT");
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err << loaded.out;
    EXPECT_NE(loaded.out.find("loaded S.DAT at tick "), std::string::npos) << loaded.out;
    EXPECT_EQ(Joined(TestSupport::LinesStarting(loaded.out, "hour ")), hours) << loaded.out;

    // Both sides are players: the network game kept no strategic factor, and the recording's head
    // says it was a network game. A recording made before the head said so (the bit clear) was
    // played with the factor computed: it still replays, and computes the factor each hour as a
    // game on this machine does.
    const std::vector<std::string> hourLines = TestSupport::LinesStarting(creator.out, "hour ");
    for (const std::string& line : hourLines)
        EXPECT_NE(line.find(" mood allies 0.0 axis 0.0"), std::string::npos) << line;
    std::string older = TestSupport::ReadFile(players.creatorFolder.Path() + "/OUTPUT/Online.DAT");
    ASSERT_FALSE(older.empty());
    EXPECT_EQ(older[0], 0x02);
    older[0] = 0;
    players.creatorFolder.Write("OUTPUT/Older.DAT", older);
    const TestSupport::TProgramRun olderReplay = TestSupport::RunInstalledProgram(
        "velmarra-devview", players.creatorFolder.Path(),
        "--view battle --headless --quit-after-frames 1 --game-hours 1 --particles off --replay Older.DAT");
    ASSERT_EQ(olderReplay.exitCode, 0) << olderReplay.err << olderReplay.out;
    EXPECT_NE(olderReplay.out.find("replaying Older.DAT: 01_FirstLight.BAT"), std::string::npos) << olderReplay.out;
    const std::vector<std::string> olderHours = TestSupport::LinesStarting(olderReplay.out, "hour ");
    ASSERT_EQ(olderHours.size(), hourLines.size()) << olderReplay.out;
    for (const std::string& line : olderHours)
    {
        const size_t mood = line.find(" mood allies ");
        ASSERT_NE(mood, std::string::npos) << line;
        const double allies = std::strtod(line.c_str() + mood + 13, nullptr);
        EXPECT_GE(allies, 1.0) << line;
        EXPECT_LE(allies, 9.0) << line;
    }

    // The game itself replays the recording: quick-saved before the first orders and quick-loaded
    // later, the replay passes the same ticks again with every unit where it stood the first time.
    std::string setup =
        TestSupport::ReadFile(TestSupport::SourceDir() + "/Tests/Fixtures/Setup/SkipMenusReplay/SetupDev.DTB");
    TestSupport::SetDtbValue(setup, "ORDERS_FILE", "\"Online.DAT\"");
    ASSERT_FALSE(HasFatalFailure());
    players.creatorFolder.Write("DATA/SETUP/SetupDev.DTB", setup);
    const TestSupport::TProgramRun game =
        TestSupport::RunInstalledProgram("velmarra", players.creatorFolder.Path(),
                                         "--headless --log-input --log-units --quit-after-frames 144 --input-script '" +
                                             TestSupport::SourceDir() + "/Tests/Fixtures/Input/ReplayQuickLoad.txt'");
    ASSERT_EQ(game.exitCode, 0) << game.err << game.out;
    EXPECT_NE(game.out.find("replay: Replaying file: Online.DAT"), std::string::npos) << game.out;
    // The reports before the load, and those after it: the load took the game back in ticks.
    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(game.out);
    size_t load = 1;
    while (load < reports.size() && reports[load].tick >= reports[load - 1].tick)
        ++load;
    ASSERT_LT(load, reports.size()) << "the quick save was not loaded\n" << game.out;
    EXPECT_LE(reports[load].tick, 5u) << "the quick save holds the replay's start";
    int compared = 0;
    for (size_t before = 0; before < load; ++before)
        for (size_t after = load; after < reports.size(); ++after)
        {
            if (reports[after].tick != reports[before].tick)
                continue;
            SCOPED_TRACE(reports[before].tick);
            ++compared;
            ASSERT_EQ(reports[after].units.size(), reports[before].units.size());
            for (size_t i = 0; i < reports[before].units.size(); ++i)
            {
                const TestSupport::TReportedUnit& first = reports[before].units[i];
                const TestSupport::TReportedUnit& again = reports[after].units[i];
                EXPECT_EQ(again.name, first.name);
                EXPECT_EQ(again.x, first.x) << first.name;
                EXPECT_EQ(again.y, first.y) << first.name;
                EXPECT_EQ(again.men, first.men) << first.name;
            }
        }
    EXPECT_GT(compared, 0) << "the loaded replay never passed a reported tick again\n" << game.out;
    // The comparison is not of units standing still: units set off on their recorded orders from
    // where the quick save had them (slowly: the replay keeps the recorded game's speed, x8).
    const std::vector<TestSupport::TReportedUnit>& later = reports[load - 1].units;
    const std::vector<TestSupport::TReportedUnit>& saved = reports[load].units;
    ASSERT_EQ(later.size(), saved.size());
    int moved = 0;
    for (size_t i = 0; i < later.size(); ++i)
        moved += TestSupport::GroundDistance(later[i], saved[i].x, saved[i].y) > 0.5f ? 1 : 0;
    EXPECT_GT(moved, 0);
}

TEST(OnlineRun, AViewerWhoseOpponentLeavesEndsItsGameInsteadOfWaitingForTurns)
{
    CServerRun server;
    const int serverPort = server.Port();
    ASSERT_GT(serverPort, 0) << server.Finish();
    const std::string battle = "--view battle --headless --quit-after-frames 1 --battle 01_FirstLight.BAT "
                               "--particles off --server-port " +
                               std::to_string(serverPort);
    TTwoPlayers players;
    players.Run("velmarra-devview", battle + " --game-hours 0.05 --online create",
                battle + " --game-hours 1 --online join");
    const std::string log = server.Finish();
    ASSERT_EQ(players.creator.exitCode, 0) << players.creator.err << log.substr(0, 4000);
    ASSERT_EQ(players.joiner.exitCode, 0) << players.joiner.err << log.substr(0, 4000);
    EXPECT_NE(players.joiner.out.find("online game over at tick "), std::string::npos) << players.joiner.out;
    EXPECT_NE(players.joiner.out.find(": the other player left"), std::string::npos) << players.joiner.out;
    EXPECT_NE(log.find("room 1 player 0 left the game"), std::string::npos) << log.substr(0, 4000);
    EXPECT_NE(log.find("room 1 ended"), std::string::npos) << log.substr(0, 4000);
}

TEST(OnlineRun, TwoGamesStartedOnlineMeetInTheServersGame)
{
    CServerRun server;
    const int serverPort = server.Port();
    ASSERT_GT(serverPort, 0) << server.Finish();
    const std::string options =
        " --headless --log-input --quit-after-frames 300 --server-port " + std::to_string(serverPort);
    TTwoPlayers players;
    players.Run("velmarra", "--online create" + options, "--online join" + options);
    const std::string log = server.Finish();
    for (const TestSupport::TProgramRun* run : {&players.creator, &players.joiner})
    {
        ASSERT_EQ(run->exitCode, 0) << run->err << log;
        EXPECT_EQ(Joined(TestSupport::LinesStarting(run->out, "mode: ")), "mode: MODE_SKIP_MENUS\nmode: MODE_GAME\n")
            << run->out;
    }
    EXPECT_NE(log.find("room 1 created by client"), std::string::npos) << log;
    EXPECT_NE(log.find("room 1 joined by client"), std::string::npos) << log;
    EXPECT_NE(log.find("room 1 started"), std::string::npos) << log;
}

TEST(OnlineRun, DeveloperSetupsCreateJoinAndReplayAGameWithoutMenus)
{
    CServerRun server;
    const int serverPort = server.Port();
    ASSERT_GT(serverPort, 0) << server.Finish();
    TTwoPlayers players;
    TestSupport::UseFixtureSetup(players.creatorFolder.Path(), "SkipMenusCreate");
    TestSupport::UseFixtureSetup(players.joinerFolder.Path(), "SkipMenusJoin");
    const std::string options =
        "--headless --log-input --quit-after-frames 400 --server-port " + std::to_string(serverPort);
    players.Run("velmarra", options, options);
    const std::string log = server.Finish();
    for (const TestSupport::TProgramRun* run : {&players.creator, &players.joiner})
    {
        ASSERT_EQ(run->exitCode, 0) << run->err << log;
        EXPECT_EQ(Joined(TestSupport::LinesStarting(run->out, "mode: ")), "mode: MODE_SKIP_MENUS\nmode: MODE_GAME\n")
            << run->out;
    }
    // Both checked every turn's sum with the server, and the sums always agreed.
    EXPECT_NE(log.find("room 1 turn 10 compared"), std::string::npos) << log.substr(0, 4000);
    EXPECT_EQ(log.find("sync lost"), std::string::npos) << log.substr(0, 4000);
    const std::string recording = players.creatorFolder.Path() + "/OUTPUT/SkipMenus.DAT";
    ASSERT_TRUE(std::filesystem::exists(recording));

    // The creator's recording replayed: its line stands on a dark band at the foot of the screen.
    TestSupport::UseFixtureSetup(players.creatorFolder.Path(), "SkipMenusReplay");
    const TestSupport::TProgramRun replay = TestSupport::RunInstalledProgram(
        "velmarra", players.creatorFolder.Path(),
        "--headless --log-input --quit-after-frames 40 --screenshot OUTPUT/Replay.png");
    ASSERT_EQ(replay.exitCode, 0) << replay.err << replay.out;
    EXPECT_EQ(Joined(TestSupport::LinesStarting(replay.out, "mode: ")), "mode: MODE_SKIP_MENUS\nmode: MODE_GAME\n")
        << replay.out;
    EXPECT_NE(replay.out.find("replay: Replaying file: SkipMenus.DAT"), std::string::npos) << replay.out;
    TestSupport::TScreenshot shot;
    ASSERT_TRUE(TestSupport::ReadScreenshot(players.creatorFolder.Path() + "/OUTPUT/Replay.png", shot));
    // The band is black, 400 x 30 pixels, 50 from the foot; its line is white.
    const int32_t bandTop = static_cast<int32_t>(shot.height) - 50;
    const auto level = [](uint32_t p) { return std::min({(p >> 16) & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu}); };
    const int32_t black = shot.Count(12, bandTop + 2, 396, 26, [&](uint32_t p) { return (p & 0xFFFFFFu) == 0; });
    const int32_t white = shot.Count(12, bandTop + 2, 396, 26, [&](uint32_t p) { return level(p) > 0xE0u; });
    EXPECT_GT(black, 396 * 26 / 2) << "no black band at the foot of the screen";
    EXPECT_GT(white, 40) << "no replay line on the band";
}

TEST(OnlineRun, ABattleEndedOnPointsIsReportedByItsWinnerAndBothPlayersSeeTheirResult)
{
    CServerRun server;
    const int serverPort = server.Port();
    ASSERT_GT(serverPort, 0) << server.Finish();
    TTwoPlayers players;
    const std::pair<const TestSupport::CTempFolder*, const char*> setups[] = {
        {&players.creatorFolder, "SkipMenusCreate"}, {&players.joinerFolder, "SkipMenusJoin"}};
    for (const auto& [folder, name] : setups)
    {
        TestSupport::WriteQuickEndBattle(
            *folder,
            TestSupport::ReadFile(TestSupport::SourceDir() + "/Tests/Fixtures/Setup/" + name + "/SetupDev.DTB"));
        ASSERT_FALSE(HasFatalFailure());
    }
    const std::string options = "--headless --log-input --quit-after-frames 400 --server-port " +
                                std::to_string(serverPort) + " --input-script '" + TestSupport::SourceDir() +
                                "/Tests/Fixtures/Input/OnlineBattleEnd.txt'";
    players.Run("velmarra", options, options);
    const std::string log = server.Finish();
    // Each banner took a key long before its sixty seconds were over, and each victory screen
    // sounds its player's result: the creator's Allies held, the joiner's Axis lost.
    const std::pair<const TestSupport::TProgramRun*, const char*> results[] = {
        {&players.creator, "sound: CITY_CONQUERED"}, {&players.joiner, "sound: CITY_LOST"}};
    for (const auto& [run, sound] : results)
    {
        ASSERT_EQ(run->exitCode, 0) << run->err << log;
        EXPECT_EQ(Joined(TestSupport::LinesStarting(run->out, "mode: ")),
                  "mode: MODE_SKIP_MENUS\nmode: MODE_GAME\nmode: MODE_VICTORY\n")
            << run->out;
        EXPECT_GT(run->out.find(sound), run->out.find("mode: MODE_VICTORY")) << run->out;
    }
    // Only the winner reported the end, as a win on points (3).
    const std::string created = "room 1 created by client ";
    const size_t createdAt = log.find(created);
    ASSERT_NE(createdAt, std::string::npos) << log.substr(0, 4000);
    const std::string creatorClient = std::to_string(std::atoi(log.c_str() + createdAt + created.size()));
    const std::vector<std::string> reports = TestSupport::LinesStarting(log, "room 1 end of battle from client ");
    ASSERT_EQ(reports.size(), 1u) << log.substr(0, 4000);
    EXPECT_EQ(reports[0].rfind("room 1 end of battle from client " + creatorClient + ": result 3, ", 0), 0u)
        << reports[0];
    EXPECT_EQ(log.find("sync lost"), std::string::npos) << log.substr(0, 4000);
}

// The client number the server's log gives the player that `did` ("created", "joined") room 1;
// empty when the log does not say.
std::string RoomClient(const std::string& log, const std::string& did)
{
    const std::string line = "room 1 " + did + " by client ";
    const size_t at = log.find(line);
    return at == std::string::npos ? std::string() : std::to_string(std::atoi(log.c_str() + at + line.size()));
}

// Both scripts wait for each screen before they click it, so the run lasts as long as the
// players need. In the battle the joiner surrenders through ESCAPE and YES; the creator is told
// and confirms, and reports the end twice, as the news came (2) and as its win (6).
TEST(OnlineRun, TwoPlayersMeetThroughTheMenusAndTheLobbyAndBothConfirmTheBriefingIntoTheGame)
{
    CServerRun server;
    const int serverPort = server.Port();
    ASSERT_GT(serverPort, 0) << server.Finish();
    TTwoPlayers players;
    const std::string scripts = TestSupport::SourceDir() + "/Tests/Fixtures/Input/";
    const std::string options =
        "--headless --log-input --quit-after-frames 2000 --server-port " + std::to_string(serverPort);
    players.Run("velmarra", options + " --input-script '" + scripts + "LobbyCreator.txt'",
                options + " --input-script '" + scripts + "LobbyJoiner.txt'");
    const std::string log = server.Finish();
    const std::string menus = "mode: MODE_SPLASH\nmode: MODE_MAIN_MENU\nmode: MODE_INPUTPLAYERNAME\n"
                              "mode: MODE_MAIN_MENU\nmode: MODE_BATTLESELECTION\n";
    ASSERT_EQ(players.creator.exitCode, 0) << players.creator.err << log;
    ASSERT_EQ(players.joiner.exitCode, 0) << players.joiner.err << log;
    EXPECT_EQ(Joined(TestSupport::LinesStarting(players.creator.out, "mode: ")),
              menus + "mode: MODE_PREGAME_ROOM\nmode: MODE_BATTLEINTRO\nmode: MODE_GAME\nmode: MODE_VICTORY\n")
        << players.creator.out << log;
    EXPECT_EQ(Joined(TestSupport::LinesStarting(players.joiner.out, "mode: ")),
              menus + "mode: MODE_GAME_SELECTION\nmode: MODE_PREGAME_ROOM\nmode: MODE_BATTLEINTRO\nmode: "
                      "MODE_GAME\nmode: MODE_VICTORY\n")
        << players.joiner.out << log;
    EXPECT_NE(log.find("room 1 created by client"), std::string::npos) << log;
    EXPECT_NE(log.find("room 1 joined by client"), std::string::npos) << log;
    EXPECT_NE(log.find("room 1 started"), std::string::npos) << log;

    // The creator's victory screen sounds a win and names the opponent's surrender; the joiner's
    // sounds a defeat and names its own.
    const struct
    {
        const TestSupport::TProgramRun* run;
        const char* result;
        const char* sound;
    } results[] = {{&players.creator, "result: 4 MSGWIN_OPPONENT_SURRENDERED", "sound: CITY_CONQUERED"},
                   {&players.joiner, "result: 4 SURRENDER", "sound: CITY_LOST"}};
    for (const auto& r : results)
    {
        EXPECT_EQ(Joined(TestSupport::LinesStarting(r.run->out, "result: ")), std::string(r.result) + "\n")
            << r.run->out;
        EXPECT_GT(r.run->out.find(r.sound), r.run->out.find("mode: MODE_VICTORY")) << r.run->out;
        EXPECT_NE(r.run->out.find(r.sound), std::string::npos) << r.run->out;
    }
    // Only the winner reported the end: the surrender as it heard of it, then its win.
    const std::string creatorClient = RoomClient(log, "created");
    ASSERT_FALSE(creatorClient.empty()) << log;
    const std::string reported = "room 1 end of battle from client " + creatorClient + ": result ";
    const std::vector<std::string> reports = TestSupport::LinesStarting(log, "room 1 end of battle from client ");
    ASSERT_EQ(reports.size(), 2u) << log;
    EXPECT_EQ(reports[0].rfind(reported + "2, ", 0), 0u) << reports[0];
    EXPECT_EQ(reports[1].rfind(reported + "6, ", 0), 0u) << reports[1];
    EXPECT_EQ(log.find("sync lost"), std::string::npos) << log;
}

TEST(OnlineRun, OnlineOptionsAreCheckedAndAMissingServerIsSaid)
{
    // Nobody listens on port 1: a connect there is refused.
    const struct
    {
        const char* program;
        const char* arguments;
        const char* inErr;
    } cases[] = {
        {"velmarra-devview", "--view battle --battle 01_FirstLight.BAT --record R.DAT",
         "--record records an online game"},
        {"velmarra-devview", "--view shapes --online create", "--online plays a battle view's battle"},
        {"velmarra-devview", "--view battle --replay R.DAT --online join", "--online plays a battle view's battle"},
        {"velmarra", "--online host", "--online needs create or join"},
        {"velmarra", "--server-port 70000", "--server-port needs a port number"},
        {"velmarra-devview", "--view battle --battle 01_FirstLight.BAT --online create --server-port 1",
         "no online game: the game server cannot be reached"},
        {"velmarra", "--online join --server-port 1", "No online game: the game server cannot be reached"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
            c.program, TestSupport::RunDir(), std::string(c.arguments) + " --headless --quit-after-frames 600");
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
    }
}

// A server that takes a connection and never answers: it reads and drops whatever comes, and
// holds the connection until the game closes it.
class CSilentServer
{
public:
    CSilentServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 1) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread(
            [this]
            {
                const int connection = accept(m_listener, nullptr, nullptr);
                if (connection < 0)
                    return;
                char bytes[512];
                while (recv(connection, bytes, sizeof bytes, 0) > 0)
                {
                }
                close(connection);
            });
    }
    ~CSilentServer()
    {
        if (m_listener >= 0)
        {
            shutdown(m_listener, SHUT_RDWR);
            close(m_listener);
        }
        if (m_thread.joinable())
            m_thread.join();
    }
    int Port() const { return m_port; }

private:
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

TEST(OnlineRun, AnOnlineStartWhoseServerNeverAnswersEndsUnsuccessfullyWithinFortySeconds)
{
    CSilentServer server;
    ASSERT_GT(server.Port(), 0);
    // Left to its frames the program would quit successfully after 75 s of its clock.
    const auto begun = std::chrono::steady_clock::now();
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra", TestSupport::RunDir(),
                                         "--online create --headless --log-input --quit-after-frames 1200 "
                                         "--server-port " +
                                             std::to_string(server.Port()));
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    EXPECT_NE(run.exitCode, 0) << run.out;
    EXPECT_NE(run.err.find("No online game: the connection to the game server was lost"), std::string::npos) << run.err;
    EXPECT_EQ(Joined(TestSupport::LinesStarting(run.out, "mode: ")), "mode: MODE_SKIP_MENUS\n") << run.out;
    EXPECT_LT(seconds, 40.0);
}

TEST(OnlineRun, AnOnlineGameOfFewerThanTwoPlayersIsRefusedBeforeAnyConnection)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    ASSERT_TRUE(TestSupport::UseFixtureSetupWith(folder.Path(), "SkipMenusCreate",
                                                 {{".NUM_PLAYERS                2", ".NUM_PLAYERS                1"}}));
    // Port 1 refuses every connect: a program that tried one would say so instead.
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(), "--headless --quit-after-frames 100 --server-port 1");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("No online game: the set-up's NUM_PLAYERS is 1, and an online game needs 2 players or more"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("cannot be reached"), std::string::npos) << run.err;
}
} // namespace

// The shipped developer set-up with each "KEY NO" of `switches` turned to YES and each "KEY YES"
// of `off` turned to NO, as a loose copy in the run folder.
void UseShippedSetupWith(const TestSupport::CTempFolder& folder, const std::vector<std::string>& switches,
                         const std::vector<std::string>& off = {})
{
    std::string setupDev = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    const auto turn = [&](const std::string& key, const char* from, const char* to)
    {
        const size_t at = setupDev.find("." + key + " ");
        ASSERT_NE(at, std::string::npos) << key;
        const size_t value = setupDev.find(from, at);
        ASSERT_NE(value, std::string::npos) << key;
        setupDev.replace(value, std::strlen(from), to);
    };
    for (const std::string& key : switches)
        turn(key, "NO ", "YES");
    for (const std::string& key : off)
        turn(key, "YES", "NO ");
    folder.Write("DATA/SETUP/SetupDev.DTB", setupDev);
}

TEST(OnlineRun, ALostSynchronisationLeavesBothPlayersTheirDetailedLogsAndTheirDesyncReports)
{
    CServerRun server;
    const int serverPort = server.Port();
    ASSERT_GT(serverPort, 0) << server.Finish();
    TTwoPlayers players;
    const std::vector<std::string> logs = {"DETAILED_LOGFILE_DUMP", "UNIT_POSITIONS", "SHOTS",
                                           "LOGS_ONLY_IN_MULTIPLAYER"};
    UseShippedSetupWith(players.creatorFolder, logs);
    // The joiner's world lacks the map's mine fields: the two worlds differ from the first tick.
    UseShippedSetupWith(players.joinerFolder, logs, {"USE_MINEFIELDS"});
    const std::string battle = "--view battle --headless --quit-after-frames 1 --battle 01_FirstLight.BAT "
                               "--game-hours 0.2 --particles off --server-port " +
                               std::to_string(serverPort);
    players.Run("velmarra-devview", battle + " --online create", battle + " --online join");
    const std::string log = server.Finish();
    ASSERT_EQ(players.creator.exitCode, 0) << players.creator.err << log.substr(0, 4000);
    ASSERT_EQ(players.joiner.exitCode, 0) << players.joiner.err << log.substr(0, 4000);
    // Both played to the asked hour: a world the loss of synchronisation ended early would leave
    // the other player without turns.
    for (const TestSupport::TProgramRun* run : {&players.creator, &players.joiner})
        EXPECT_EQ(run->out.find("online game over"), std::string::npos) << run->out;
    const size_t lostAt = log.find("sync lost at turn ");
    ASSERT_NE(lostAt, std::string::npos) << log.substr(0, 4000);
    const long lost = std::atol(log.c_str() + lostAt + std::strlen("sync lost at turn "));
    for (const TestSupport::CTempFolder* folder : {&players.creatorFolder, &players.joinerFolder})
    {
        const std::string output = folder->Path() + "/OUTPUT/";
        const std::string positions = TestSupport::ReadFile(output + "UnitPositions.txt");
        const std::string first = "-----------Tick: " + std::to_string(std::max(0L, lost - 3)) + " -------------\r\n";
        EXPECT_EQ(positions.rfind(first, 0), 0u) << positions.substr(0, 400);
        EXPECT_NE(positions.find("-----------Tick: " + std::to_string(lost) + " -------------\r\n"), std::string::npos);
        EXPECT_NE(positions.find(" Ang:"), std::string::npos) << "the units' places are listed";
        EXPECT_TRUE(std::filesystem::exists(output + "Shots.txt"));
        EXPECT_EQ(TestSupport::ReadFile(output + "detailedlog 0.txt").rfind("###################### GAMETICK: 1 ", 0),
                  0u);
    }

    // A local game with the logs for network games only keeps none of them.
    std::filesystem::remove_all(players.creatorFolder.Path() + "/OUTPUT");
    const TestSupport::TProgramRun local =
        TestSupport::RunInstalledProgram("velmarra-devview", players.creatorFolder.Path(),
                                         "--view battle --headless --quit-after-frames 1 --battle 01_FirstLight.BAT "
                                         "--game-hours 0.05 --particles off");
    ASSERT_EQ(local.exitCode, 0) << local.err << local.out;
    const std::filesystem::path output = players.creatorFolder.Path() + "/OUTPUT";
    if (std::filesystem::exists(output))
        for (const auto& entry : std::filesystem::directory_iterator(output))
            EXPECT_EQ(entry.path().filename().string().rfind("detailedlog", 0), std::string::npos) << entry.path();
}
