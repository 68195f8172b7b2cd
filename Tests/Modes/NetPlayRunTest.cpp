// Two players meet through the menus and the real game server on loopback and play until the
// server falls silent: the creator's 20-character password lets the joiner in; the room shows
// the creator's own ping; the creator's briefing map keeps still once the plan is confirmed; a
// chat line typed in the battle shows on the other player's hidden chat window, and text typed
// after typing closed never becomes a line; the server, stopped without closing a connection,
// ends both battles with the connection-lost window after the ping time-out, and both players
// come back to the main menu.
#include "OnlineRunSupport.h"
#include "ShotCompare.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{
// Waits up to `seconds` for a file to appear; false when it did not.
bool NetPlayFileAppears(const std::string& path, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!std::filesystem::exists(path))
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

std::string NetPlayModes(const std::string& out)
{
    return TestSupport::TextOfLinesStarting(out, "mode: ");
}

// The battle's chat window, 460 x 132 pixels, stands 346 pixels above the foot of the screen,
// 8 from its left; its output lines (18 pixels each) begin 6 pixels below its top, 8 right of its
// left edge. Its dark ground covers the foggy map of the first battle's start, whose river valley
// and woods there have dark patches of their own (about an eighth of the window's lines).
struct TNetPlayChatWindow
{
    explicit TNetPlayChatWindow(const TestSupport::TScreenshot& shot)
        : shot(shot), top(static_cast<int32_t>(shot.height) - 346 - 132)
    {
    }
    // Pixels of the window's last two output lines that are dark.
    int32_t DarkGround() const
    {
        return shot.Count(16, top + 58, 440, 36,
                          [](uint32_t p) {
                              return std::max({p >> 16, (p >> 8) & 0xFFu, p & 0xFFu}) < 0x70u;
                          });
    }
    // Pixels of output lines [first, first + count) that are white text.
    int32_t TextPixels(int32_t first, int32_t count) const
    {
        return shot.Count(16, top + 6 + 18 * first, 440, 18 * count,
                          [](uint32_t p) {
                              return std::min({p >> 16, (p >> 8) & 0xFFu, p & 0xFFu}) > 0xD0u;
                          });
    }

    const TestSupport::TScreenshot& shot;
    int32_t top;
};

TEST(NetPlayRun, APasswordedGameIsJoinedChattedInAndEndedByASilentServerBackToTheMenus)
{
    OnlineRunSupport::CServerRun server(true);
    const int port = server.Port();
    ASSERT_GT(port, 0) << server.Finish();
    TestSupport::CTempFolder creatorFolder, joinerFolder;
    for (const TestSupport::CTempFolder* folder : {&creatorFolder, &joinerFolder})
    {
        TestSupport::LinkRunFolderData(folder->Path());
        std::filesystem::create_directories(folder->Path() + "/OUTPUT");
    }
    // The creator's set-up adds 4 ms to its round trips: on loopback a round trip can take less than
    // half a millisecond and read 0 ms, no different from a ping never answered.
    std::string setup = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    ASSERT_TRUE(TestSupport::ReplaceFirst(setup, ".ADDED_PING_LAG             0", ".ADDED_PING_LAG             4"));
    std::filesystem::create_directories(creatorFolder.Path() + "/DATA/SETUP");
    std::ofstream(creatorFolder.Path() + "/DATA/SETUP/SetupDev.DTB", std::ios::binary) << setup;
    const std::string scripts = TestSupport::SourceDir() + "/Tests/Fixtures/Input/";
    const std::string options = "--headless --log-input --quit-after-frames 4000 --server-port " + std::to_string(port);
    TestSupport::TProgramRun creator, joiner;
    std::thread creatorThread(
        [&]
        {
            creator = TestSupport::RunInstalledProgram("velmarra", creatorFolder.Path(),
                                                       options + " --input-script '" + scripts + "NetPlayCreator.txt'");
        });
    std::thread joinerThread(
        [&]
        {
            joiner = TestSupport::RunInstalledProgram("velmarra", joinerFolder.Path(),
                                                      options + " --input-script '" + scripts + "NetPlayJoiner.txt'");
        });
    // Once the joiner has pictured the chat line, the server falls silent; the creator's victory
    // screen, reached through the connection-lost window, is pictured within the ping time-out,
    // one ping interval and a few frames, and so is the joiner's.
    const bool chatted = NetPlayFileAppears(joinerFolder.Path() + "/OUTPUT/ChatAfter.png", 240);
    server.Signal(SIGSTOP);
    const auto stoppedAt = std::chrono::steady_clock::now();
    const bool lost = chatted && NetPlayFileAppears(creatorFolder.Path() + "/OUTPUT/Lost.png", 60);
    const double lostAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - stoppedAt).count();
    // The server goes on only once the joiner, too, has met the time-out: a server going on
    // before would pass it the creator's leaving.
    const bool joinerLost = lost && NetPlayFileAppears(joinerFolder.Path() + "/OUTPUT/Lost.png", 60);
    server.Signal(SIGCONT);
    creatorThread.join();
    joinerThread.join();
    const std::string log = server.Finish();
    ASSERT_TRUE(chatted) << creator.out << creator.err << joiner.out << joiner.err << log;
    ASSERT_TRUE(lost) << creator.out << creator.err << log;
    ASSERT_TRUE(joinerLost) << joiner.out << joiner.err << log;
    EXPECT_LT(lostAfter, 40.0);
    EXPECT_GT(lostAfter, 25.0) << "the game ended before the time-out: " << creator.out;
    ASSERT_EQ(creator.exitCode, 0) << creator.err << log;
    ASSERT_EQ(joiner.exitCode, 0) << joiner.err << log;

    // Both went from the menus through the room and the briefing into the game, and from its
    // connection-lost window through the victory screen back to the main menu.
    const std::string menus = "mode: MODE_SPLASH\nmode: MODE_MAIN_MENU\nmode: MODE_INPUTPLAYERNAME\n"
                              "mode: MODE_MAIN_MENU\nmode: MODE_BATTLESELECTION\n";
    const std::string battle = "mode: MODE_PREGAME_ROOM\nmode: MODE_BATTLEINTRO\nmode: MODE_GAME\nmode: "
                               "MODE_VICTORY\nmode: MODE_MAIN_MENU\n";
    EXPECT_EQ(NetPlayModes(creator.out), menus + battle) << creator.out;
    EXPECT_EQ(NetPlayModes(joiner.out), menus + "mode: MODE_GAME_SELECTION\n" + battle) << joiner.out;
    for (const TestSupport::TProgramRun* run : {&creator, &joiner})
        EXPECT_EQ(TestSupport::TextOfLinesStarting(run->out, "result: "), "result: 5 MSGWIN_CONNECTION_LOST\n")
            << run->out;
    EXPECT_NE(log.find("room 1 joined by client"), std::string::npos) << log;

    // The room's label of the creator's own ping read a round trip through the server.
    bool ownPing = false;
    for (const std::string& line : TestSupport::LinesStarting(creator.out, "ping: Anna "))
        ownPing = ownPing || std::atoi(line.c_str() + std::string("ping: Anna ").size()) > 0;
    EXPECT_TRUE(ownPing) << creator.out;
    TestSupport::TScreenshot room;
    ASSERT_TRUE(TestSupport::ReadScreenshot(creatorFolder.Path() + "/OUTPUT/Room.png", room));

    // After the confirm, the drag of the creator's own division neither selected it nor moved
    // anything on the briefing's map: only the pointer, now at the drag's end, changed there.
    TestSupport::TScreenshot confirmed, dragged;
    ASSERT_TRUE(TestSupport::ReadScreenshot(creatorFolder.Path() + "/OUTPUT/Confirmed.png", confirmed));
    ASSERT_TRUE(TestSupport::ReadScreenshot(creatorFolder.Path() + "/OUTPUT/ConfirmedDragged.png", dragged));
    EXPECT_EQ(TestSupport::CountChanged(confirmed, dragged, 25, 116, 510, 510) -
                  TestSupport::CountChanged(confirmed, dragged, 136, 350, 40, 40),
              0);

    // The joiner's chat window, hidden at the start of the battle, shows the one line sent: the
    // text typed after typing closed never became a second line.
    TestSupport::TScreenshot before, after;
    ASSERT_TRUE(TestSupport::ReadScreenshot(joinerFolder.Path() + "/OUTPUT/ChatBefore.png", before));
    ASSERT_TRUE(TestSupport::ReadScreenshot(joinerFolder.Path() + "/OUTPUT/ChatAfter.png", after));
    const TNetPlayChatWindow hidden(before), shown(after);
    EXPECT_LT(hidden.DarkGround(), 440 * 36 / 4) << "the window showed before any line";
    EXPECT_GT(shown.DarkGround(), 440 * 36 * 9 / 10) << "the line did not show the window";
    EXPECT_GT(shown.TextPixels(0, 1), 20) << "no first line";
    EXPECT_EQ(shown.TextPixels(1, 4), 0) << "a second line";
}
} // namespace
