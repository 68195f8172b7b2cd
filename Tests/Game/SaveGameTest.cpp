// Saved games of the running game: a battle saved, loaded and saved again is the same file; the
// orders on their way, the order counter, the last tick's counts and the strategic brain's memory
// go on after a load, which a save of the layout before the memory loads without; a damaged
// saved game is refused cleanly (a bad header or battle file, or a save of an earlier version,
// keeps the running battle, a damaged section leaves no half-loaded one); the saved-games list
// formats its rows.
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Game/Ent/Brain/StrategicBrain.h"
#include "Game/Ent/Ent.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Order.h"
#include "IdleLink.h"
#include "RoadBattleFiles.h"
#include "ScopedRegistry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using TestSupport::CIdleLink;

constexpr char kSaved[] = "SAVED_GAMES/A.DAT";

uint32_t U32At(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

void PutU32(std::string& bytes, size_t at, uint32_t v)
{
    std::memcpy(bytes.data() + at, &v, 4);
}

// The offset of the section that ends a saved game (after the game section's closing marker, two
// markers in a row); npos when there is none.
size_t CarryOverSection(const std::string& bytes)
{
    for (size_t at = bytes.size() - 12; at >= 8; --at)
        if (U32At(bytes, at) == at && U32At(bytes, at - 4) == at - 4)
            return at;
    return std::string::npos;
}

// A local session's turn queue as far as a save sees it: the turns it holds, and those a load
// hands back.
class CQueueLink final : public CIdleLink
{
public:
    std::vector<const TTurnOrders*> QueuedTurns() const override
    {
        std::vector<const TTurnOrders*> turns;
        for (const auto& turn : queued)
            turns.push_back(turn.get());
        return turns;
    }
    void RequeueTurns(std::vector<std::unique_ptr<TTurnOrders>>& turns) override { queued = std::move(turns); }

    std::vector<std::unique_ptr<TTurnOrders>> queued;
};

// The wire bytes of an order, to compare orders.
std::vector<uint8_t> CarriedBytes(const TOrder& order)
{
    TOrderList one;
    one.push_back(std::make_unique<TOD_Command>(static_cast<const TOD_Command&>(order)));
    TOrderBundle bundle;
    EncodeOrderBundle(one, 0, 65535, bundle);
    return bundle.bytes;
}

// The offset of the section whose opening marker (a u32 holding its own offset) is followed by
// `after` at the given distances; npos when none is.
size_t FindSection(const std::string& bytes, const std::vector<std::pair<size_t, uint32_t>>& after)
{
    for (size_t at = 0; at + 64 < bytes.size(); ++at)
    {
        if (U32At(bytes, at) != at)
            continue;
        bool all = true;
        for (const auto& [distance, value] : after)
            all = all && at + distance + 4 <= bytes.size() && U32At(bytes, at + distance) == value;
        if (all)
            return at;
    }
    return std::string::npos;
}

// A small battle over a flat map with a road of two places, bare entities, a corpse and a
// fortress zone, ticked a few times: the game and its world in a folder of their own.
class SavedGame : public testing::Test
{
protected:
    void SetUp() override
    {
        InitNameTables();
        ASSERT_TRUE(TestSupport::WriteRoadBattle(setup));
        setup.profile.localSide = 0;
    }

    // Starts the battle, fills it and runs it for a few ticks.
    void StartBattle(CGame& game)
    {
        // The start builds the battle set up here; a load names its battle file in the set-up.
        setup.dev.battleFile[0] = '\0';
        ASSERT_EQ(game.Start(), 0) << game.StartError();
        CGameWorld& world = *game.GameWorld();
        for (int i = 0; i < 3; ++i)
        {
            auto entity = std::make_unique<CEnt>();
            entity->name = "Unit " + std::to_string(i);
            entity->SetPositionOnGround(150000.0f + 1000.0f * static_cast<float>(i), 161000.0f);
            world.entities.push_back(std::move(entity));
        }
        world.corpses->Add(*world.entities.back(), 1.0f);
        world.fortressZones->Add({152000.0f, 162000.0f}, 800.0f, 2.0f);
        ASSERT_FALSE(world.roads->Nodes().empty());
        world.roads->Nodes()[0]->entity = world.entities.front().get();
        float now = 0.0f;
        for (int i = 0; i < 5; ++i)
            game.Tick(now += CGame::kTickSeconds);
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    TestSupport::CScopedRegistry ids;
    CSetup setup;
    CIdleLink link;
};

TEST_F(SavedGame, SavedLoadedAndSavedAgainIsTheSameFile)
{
    std::vector<std::string> names;
    {
        CGame game(setup, link);
        StartBattle(game);
        for (const auto& entity : game.GameWorld()->entities)
            names.push_back(entity->name);
        ASSERT_EQ(game.Save("A.DAT"), 0);
        // Loaded over the running battle, and saved again.
        ASSERT_EQ(game.Load("A.DAT"), 0) << game.LoadError();
        ASSERT_EQ(game.Save("B.DAT"), 0);
    }
    const std::string saved = TestSupport::ReadFile(kSaved);
    ASSERT_GT(saved.size(), 100u);
    EXPECT_EQ(saved.compare(0, 12, std::string("GXRV\x08\0\0\0TEST", 12)), 0);
    EXPECT_TRUE(TestSupport::ReadFile("SAVED_GAMES/B.DAT") == saved) << "over a running battle";

    // Loaded by a game that ran no battle yet.
    CGame fresh(setup, link);
    ASSERT_EQ(fresh.Load("A.DAT"), 0) << fresh.LoadError();
    EXPECT_EQ(fresh.TickCount(), 5u);
    EXPECT_TRUE(fresh.Started());
    std::vector<std::string> loaded;
    for (const auto& entity : fresh.GameWorld()->entities)
    {
        loaded.push_back(entity->name);
        EXPECT_EQ(FindEntityById(static_cast<uint32_t>(entity->Id())), entity.get()) << "under its saved id";
    }
    EXPECT_EQ(loaded, names);
    EXPECT_EQ(fresh.GameWorld()->roads->Nodes()[0]->entity, fresh.GameWorld()->entities.front().get());
    ASSERT_EQ(fresh.Save("C.DAT"), 0);
    EXPECT_TRUE(TestSupport::ReadFile("SAVED_GAMES/C.DAT") == saved) << "by a fresh game";
    // And it goes on ticking.
    fresh.Tick(1.0f);
    EXPECT_EQ(fresh.TickCount(), 6u);
}

// What the game carries from one tick to the next goes on after a load: the orders the session holds
// for the coming ticks (to the session), those given since the last tick (to the next tick), the
// order counter, and the score the last tick counted.
TEST_F(SavedGame, TheOrdersOnTheirWayAndTheCountersGoOnAfterALoad)
{
    CQueueLink queue;
    CGame game(setup, queue);
    StartBattle(game);
    const uint32_t unit = static_cast<uint32_t>(game.GameWorld()->entities.front()->Id());
    auto turn = std::make_unique<TTurnOrders>();
    turn->turn = 6;
    turn->orders.push_back(NewCmdMove(unit, 151000.0f, 162000.0f, 1, 0));
    queue.queued.push_back(std::move(turn));
    game.SubmitOrder(NewCmdOrientate(unit, 1.25f));
    game.SubmitOrder(NewCmdMove(unit, 153000.0f, 160000.0f, 0, 1));
    g_orderSequence = 41;
    const std::vector<uint8_t> onTheWay = CarriedBytes(*queue.queued.front()->orders.front());
    const std::vector<uint8_t> given[] = {CarriedBytes(*game.PendingOrderList()[0]),
                                          CarriedBytes(*game.PendingOrderList()[1])};
    const TGoalsScore score = game.GameWorld()->goals->Score();
    ASSERT_EQ(game.Save("A.DAT"), 0);

    queue.queued.clear();
    g_orderSequence = 0;
    ASSERT_EQ(game.Load("A.DAT"), 0) << game.LoadError();
    EXPECT_EQ(g_orderSequence, 41u) << "new orders are numbered on, never again from 1";
    ASSERT_EQ(queue.queued.size(), 1u);
    EXPECT_EQ(queue.queued.front()->turn, 6u);
    ASSERT_EQ(queue.queued.front()->orders.size(), 1u);
    EXPECT_EQ(CarriedBytes(*queue.queued.front()->orders.front()), onTheWay);
    ASSERT_EQ(game.PendingOrders(), 2u);
    EXPECT_EQ(CarriedBytes(*game.PendingOrderList()[0]), given[0]);
    EXPECT_EQ(CarriedBytes(*game.PendingOrderList()[1]), given[1]);
    const TGoalsScore& loaded = game.GameWorld()->goals->Score();
    for (int32_t side = 0; side < kSideCount; ++side)
    {
        EXPECT_EQ(loaded.sides[side].unitCount, score.sides[side].unitCount) << side;
        EXPECT_EQ(loaded.sides[side].totalScore, score.sides[side].totalScore) << side;
        EXPECT_EQ(loaded.sides[side].cityCount, score.sides[side].cityCount) << side;
    }
    EXPECT_EQ(loaded.citiesTotal, score.citiesTotal);
    EXPECT_EQ(loaded.balance, score.balance);
    // And the next save holds them again, byte for byte.
    ASSERT_EQ(game.Save("B.DAT"), 0);
    EXPECT_TRUE(TestSupport::ReadFile("SAVED_GAMES/B.DAT") == TestSupport::ReadFile(kSaved));
}

// The strategic brain's memory of its deciders and of the bridges goes on after a load; a save of
// the layout before it kept one (layout 2) loads with an empty memory.
TEST_F(SavedGame, TheStrategicMemoryGoesOnAfterALoadAndAnEarlierSaveLoadsWithoutOne)
{
    CGame game(setup, link);
    StartBattle(game);
    std::vector<int32_t> ids;
    for (const std::unique_ptr<CEnt>& entity : game.GameWorld()->entities)
        ids.push_back(entity->Id());
    ASSERT_GE(ids.size(), 3u);
    const int32_t unit = ids[0], place = ids[1], bridge = ids[2];
    {
        CStrategicBrain& brain = *game.GameWorld()->strategicBrain;
        TDecision decision;
        decision.target = place;
        decision.order = CMD_MOVE;
        decision.time = 0.25f;
        decision.at = {150000.0f, 161000.0f};
        decision.targetSide = SIDE_AXIS;
        brain.Decisions().Remember(unit, decision);
        brain.Decisions().Shun(unit, bridge, 7200.25f);
        brain.Bridges().ChargeLaid(bridge, SIDE_AXIS);
        brain.Bridges().Fell(bridge, 0.2f);
    }
    ASSERT_EQ(game.Save("A.DAT"), 0);
    ASSERT_EQ(game.Load("A.DAT"), 0) << game.LoadError();
    const CStrategicBrain& loaded = *game.GameWorld()->strategicBrain;
    ASSERT_NE(loaded.Decisions().Last(unit), nullptr);
    EXPECT_EQ(loaded.Decisions().Last(unit)->target, place);
    EXPECT_EQ(loaded.Decisions().Last(unit)->at.y, 161000.0f);
    EXPECT_TRUE(loaded.Decisions().Shuns(unit, bridge, 7200.0f));
    EXPECT_EQ(loaded.Bridges().Record(bridge).blownBy, SIDE_AXIS);
    EXPECT_EQ(loaded.Bridges().Record(bridge).blownAt, 0.2f);

    // The same game as the earlier layout wrote it: the carried-over part ends without the memory
    // (a decider with one shunned target, a bridge) and the roads' supplied flags (a byte per
    // road) before its closing marker, tag and layout.
    const std::string saved = TestSupport::ReadFile(kSaved);
    ASSERT_EQ(U32At(saved, saved.size() - 4), kCarryOverVersion);
    const size_t memory = (4 + 32 + 8) + (4 + 28) + game.GameWorld()->roads->Edges().size();
    const size_t end = saved.size() - 12;
    std::string earlier = saved.substr(0, end - memory) + saved.substr(end);
    PutU32(earlier, earlier.size() - 4, 2u);
    ASSERT_TRUE(TestSupport::WriteWorkingFile("SAVED_GAMES/E.DAT", earlier));
    ASSERT_EQ(game.Load("E.DAT"), 0) << game.LoadError();
    EXPECT_TRUE(game.GameWorld()->strategicBrain->Decisions().Empty());
    EXPECT_TRUE(game.GameWorld()->strategicBrain->Bridges().Empty());
    // Read as the present layout, its end is damage.
    PutU32(earlier, earlier.size() - 4, kCarryOverVersion);
    ASSERT_TRUE(TestSupport::WriteWorkingFile("SAVED_GAMES/E.DAT", earlier));
    EXPECT_NE(game.Load("E.DAT"), 0);
}

// A save that cannot be written keeps the saved game of that name; a battle not started saves
// nothing.
TEST_F(SavedGame, AFailedSaveKeepsTheEarlierFile)
{
    CGame idle(setup, link);
    EXPECT_NE(idle.Save("QUICKSAVEGAME.DAT"), 0);
    EXPECT_FALSE(std::filesystem::exists("SAVED_GAMES/QUICKSAVEGAME.DAT"));
    CGame game(setup, link);
    StartBattle(game);
    ASSERT_EQ(game.Save("QUICKSAVEGAME.DAT"), 0);
    const std::string first = TestSupport::ReadFile("SAVED_GAMES/QUICKSAVEGAME.DAT");
    game.Tick(1.0f);
    ASSERT_EQ(game.Save("QUICKSAVEGAME.DAT"), 0);
    const std::string second = TestSupport::ReadFile("SAVED_GAMES/QUICKSAVEGAME.DAT");
    EXPECT_NE(second, first) << "the quick save is overwritten each time";
    // A name that is a folder cannot be replaced: the save fails and the file stays.
    std::filesystem::create_directories("SAVED_GAMES/FOLDER.DAT/inside");
    EXPECT_NE(game.Save("FOLDER.DAT"), 0);
    EXPECT_TRUE(TestSupport::ReadFile("SAVED_GAMES/QUICKSAVEGAME.DAT") == second);
}

// The offset of the world section: its marker, the entity count and every entity's id.
size_t WorldSection(const std::string& bytes, const CGameWorld& world)
{
    std::vector<std::pair<size_t, uint32_t>> after{{4, static_cast<uint32_t>(world.entities.size())}};
    size_t distance = 8;
    for (const auto& entity : world.entities)
    {
        after.push_back({distance, static_cast<uint32_t>(entity->Id())});
        distance += 4;
    }
    return FindSection(bytes, after);
}

TEST_F(SavedGame, ADamagedSavedGameIsRefusedCleanly)
{
    CGame game(setup, link);
    StartBattle(game);
    ASSERT_EQ(game.Save("A.DAT"), 0);
    const std::string good = TestSupport::ReadFile(kSaved);
    const CGameWorld& world = *game.GameWorld();
    const size_t at = WorldSection(good, world);
    ASSERT_NE(at, std::string::npos);
    const uint32_t count = U32At(good, at + 4);
    // The roads' node state follows the ids and the selection block (two markers, the lock and
    // 24 references); its first node names the first entity.
    const size_t roads = at + 8 + 4 * count + 108;
    ASSERT_EQ(U32At(good, roads), roads);
    ASSERT_EQ(U32At(good, roads + 4), U32At(good, at + 8));
    const auto columns = static_cast<uint32_t>(world.battleGrid->Columns());
    const size_t grid = FindSection(good, {{24, columns}, {28, static_cast<uint32_t>(world.battleGrid->Rows())}});
    ASSERT_NE(grid, std::string::npos);
    const size_t carry = CarryOverSection(good);
    ASSERT_NE(carry, std::string::npos);

    struct TDamage
    {
        const char* what;
        std::string bytes;
        bool keepsBattle;
    };
    auto with = [&](size_t offset, uint32_t value)
    {
        std::string bytes = good;
        PutU32(bytes, offset, value);
        return bytes;
    };
    const std::vector<TDamage> cases = {
        {"a wrong magic", "XXRV" + good.substr(4), true},
        {"a battle file the folder lacks", good.substr(0, 8) + "GONE.BAT" + good.substr(16), true},
        {"no whole header", good.substr(0, 6), true},
        // Its end is missing, so it reads as the save of an earlier version.
        {"cut in half", good.substr(0, good.size() / 2), true},
        {"made by an earlier version, which ends with the game section", good.substr(0, carry), true},
        {"more turns on their way than a session queues", with(carry + 8, 11u), false},
        {"a bundle of pending orders that does not read back", with(carry + 12, 1u), false},
        {"an entity id twice", with(at + 12, U32At(good, at + 8)), false},
        {"an entity id the registry never handed out", with(at + 8, 999999u), false},
        {"a road node naming no entity", with(roads + 4, 999999u), false},
        {"a battle grid of another size", with(grid + 24, columns + 1), false},
    };
    for (const TDamage& item : cases)
    {
        if (!game.GameWorld())
            StartBattle(game);
        ASSERT_TRUE(TestSupport::WriteWorkingFile("SAVED_GAMES/D.DAT", item.bytes));
        const CGameWorld* before = game.GameWorld();
        const uint32_t tick = game.TickCount();
        EXPECT_NE(game.Load("D.DAT"), 0) << item.what;
        EXPECT_FALSE(game.LoadError().empty()) << item.what;
        if (item.keepsBattle)
        {
            EXPECT_EQ(game.GameWorld(), before) << item.what << ": the running battle stays";
            EXPECT_EQ(game.TickCount(), tick) << item.what;
        }
        else
            EXPECT_EQ(game.GameWorld(), nullptr) << item.what << ": nothing half-loaded is left";
    }
    // The good file still loads after all that.
    ASSERT_EQ(game.Load("A.DAT"), 0) << game.LoadError();
}

TEST(SavedGamesList, ARowPadsItsDateAndTimeWithBlanks)
{
    TSavedGameRow row;
    row.year = 2009;
    row.month = 5;
    row.day = 3;
    row.hour = 9;
    row.minute = 5;
    row.second = 7;
    row.battle = "01_FirstLight";
    row.side = "Allies";
    row.name = "MORNING";
    EXPECT_EQ(FormatSavedGameRow(row), "2009- 5- 3   9: 5: 7  (01_FirstLight Allies)  MORNING");
}

TEST_F(SavedGame, TheListShowsEverySavedGameWithItsFileTime)
{
    CGame game(setup, link);
    StartBattle(game);
    ASSERT_EQ(game.Save("MORNING.1.DAT"), 0);
    ASSERT_TRUE(TestSupport::WriteWorkingFile("SAVED_GAMES/JUNK.DAT", "no saved game"));
    ASSERT_TRUE(TestSupport::WriteWorkingFile("SAVED_GAMES/NOTES.TXT", "not listed"));
    using namespace std::chrono;
    const sys_seconds at = sys_days{year{2009} / 5 / 3} + hours{9} + minutes{5} + seconds{7};
    std::filesystem::last_write_time("SAVED_GAMES/MORNING.1.DAT", file_clock::from_sys(at));
    std::vector<std::string> rows;
    ListSavedGames(rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(std::find(rows.begin(), rows.end(), "2009- 5- 3   9: 5: 7  (TEST Allies)  MORNING") != rows.end())
        << rows[0] << "\n"
        << rows[1];
    const bool junk = rows[0].ends_with("  ( <INVALID>)  JUNK") || rows[1].ends_with("  ( <INVALID>)  JUNK");
    EXPECT_TRUE(junk) << rows[0] << "\n" << rows[1];
}
} // namespace
