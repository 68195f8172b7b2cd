// The saved-game forms of queued commands, routes and dates, written into real saved games and
// read back, byte for byte and when cut short or damaged.
#include "Base/ByteBuffer.h"
#include "Base/Date.h"
#include "Base/LittleEndian.h"
#include "Game/Order.h"
#include "Game/Route.h"
#include "Game/SaveRecordStream.h"
#include "Game/SaveStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using TestSupport::CScopedWorkingFolder;
using TestSupport::CTempFolder;

// The header of a save without battle text, on side 0.
constexpr size_t kHeaderBytes = 12;

// The three lists, both indices and the flag are filled with telling values, so that a field
// dropped or swapped in saving shows up. Each of the two steps between the three nodes has one
// edge and one direction.
TRoute SampleRoute()
{
    TRoute route;
    route.nodes = {7, 8, 9};
    route.edges = {70, 80};
    route.directions = {1, 0};
    route.startIndex = 2;
    route.endIndex = 5;
    route.flag = 1;
    return route;
}

// Takes the command over, gives it its own copy of the route and hands it back, so a route can be
// added inside a single expression.
std::unique_ptr<TOD_Command> WithRoute(std::unique_ptr<TOD_Command> command, const TRoute& route)
{
    command->route = std::make_unique<TRoute>(route);
    return command;
}

// Little-endian bytes as a saved game holds them.
struct TBytes
{
    std::string s;
    // Returns the object itself so that calls chain in the order of the bytes in the file.
    TBytes& U32(uint32_t v)
    {
        AppendU32LE(s, v);
        return *this;
    }
    TBytes& F32(float v)
    {
        uint32_t bits;
        // Copies the bit pattern; reading the float through a uint32_t pointer would be undefined
        // behaviour.
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    TBytes& U8(uint8_t v)
    {
        s.push_back(static_cast<char>(v));
        return *this;
    }
};

// The wire bytes of an order: every field of a command but its route and ids.
std::vector<uint8_t> WireBytes(const TOrder& order)
{
    // Comparing these bytes checks a loaded command's fields in one go; its route has to be
    // compared separately.
    CByteBuffer out;
    order.Write(out);
    return std::vector<uint8_t>(out.Data(), out.Data() + out.WritePosition());
}

class SavedForms : public testing::Test
{
protected:
    // Writes a save of `write`'s records; the file's bytes.
    std::string Save(const std::function<void(CSaveStream&)>& write)
    {
        // EXPECT is used here because a fatal ASSERT can only stand in a function returning void.
        // The file stays in the folder afterwards, so a test may open F.DAT directly.
        CSaveStream out;
        EXPECT_EQ(out.OpenWrite("F.DAT", nullptr, 0), 0);
        write(out);
        EXPECT_EQ(out.Close(), 0);
        return TestSupport::ReadFile(m_folder.Path() + "/SAVED_GAMES/F.DAT");
    }

    // Replaces the save with `bytes` and opens it for reading.
    void Reopen(const std::string& bytes, CSaveStream& in)
    {
        m_folder.Write("SAVED_GAMES/F.DAT", bytes);
        // A failure here leaves only this helper, not the test that called it.
        ASSERT_EQ(in.OpenRead("F.DAT"), 0);
    }

    CTempFolder m_folder;
    CScopedWorkingFolder m_cwd{m_folder.Path()};
};

TEST_F(SavedForms, CommandsOfEveryParameterKindRoundTrip)
{
    std::vector<std::unique_ptr<TOD_Command>> commands;
    commands.push_back(NewCmd(5, CMD_STOP));
    commands.push_back(NewCmdAssault(5, 10, 20, 77));
    commands.push_back(NewCmdMove(5, 1000.5f, -2.25f, 1, 1));
    commands.push_back(WithRoute(NewCmdMoveRepair(5, 10, 20, 1), SampleRoute()));
    // An empty route is not the same as no route: the command holds a TRoute with nothing in it,
    // and loading must give back a non-null pointer.
    commands.push_back(WithRoute(NewCmdMoveFlee(5, 10, 20, 0), TRoute{}));
    // The vector is a temporary that dies at the end of this statement, so its pointer is good
    // only during the call.
    commands.push_back(NewCmdDeployment(5, kDeployKindWithPoints, std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}.data()));
    commands.push_back(NewCmdDeployment(5, 2, nullptr));
    commands.push_back(NewCmdOrientate(5, 1.25f));
    commands.push_back(NewCmd(5, CMD_EXPLORER_SETROUTEPOINT));
    commands.back()->routePoint = 3;
    commands.push_back(NewCmdBuildBridge(5, 1, 2, 3, 4));
    commands.push_back(NewCmdModifyMoveComm(5, 10, 20, 0xA1B2C3D4u));
    commands.push_back(NewCmdSetValue(5, 2, 9));
    for (size_t i = 0; i < commands.size(); ++i)
    {
        // Numbers from 100 upwards differ for each command, and the two flags get opposite values,
        // so records read out of step or flags swapped would not compare equal.
        commands[i]->sequence = static_cast<uint32_t>(100 + i);
        commands[i]->append = 1;
        commands[i]->prepare = 0;
    }
    Save(
        [&](CSaveStream& out)
        {
            for (const auto& c : commands)
                SaveCommand(out, *c);
        });

    CSaveStream in;
    ASSERT_EQ(in.OpenRead("F.DAT"), 0);
    for (const auto& c : commands)
    {
        SCOPED_TRACE(c->command);
        std::unique_ptr<TOD_Command> back = LoadCommand(in);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(WireBytes(*back), WireBytes(*c));
        // Checked before the contents, since the comparison below dereferences both pointers.
        ASSERT_EQ(back->route != nullptr, c->route != nullptr);
        if (c->route)
            EXPECT_EQ(*back->route, *c->route);
    }
    EXPECT_FALSE(in.Failed());
    in.ReadU8();
    EXPECT_TRUE(in.Failed()) << "every byte was read";
}

TEST_F(SavedForms, MultiselectionsAreSavedWithoutTheirIds)
{
    const std::string bytes = Save([](CSaveStream& out) { SaveCommand(out, *NewCmdSetMultisel(5, {1, 2, 3})); });
    // Marker, 22 fixed bytes (sequence, code, entity, x and y at 4 each, then two flag bytes) and
    // marker: the three ids add nothing to the file.
    EXPECT_EQ(bytes.size(), kHeaderBytes + 4 + 22 + 4);
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("F.DAT"), 0);
    std::unique_ptr<TOD_Command> back = LoadCommand(in);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->command, static_cast<uint32_t>(CMD_SET_MULTISEL));
    EXPECT_TRUE(back->ids.empty());
}

TEST_F(SavedForms, CommandBytesFollowTheSavedLayout)
{
    auto move = WithRoute(NewCmdMove(0x0102, 1.0f, 2.0f, 1, 1), TRoute{{7, 8}, {70}, {1}, 2, 5, 1});
    move->sequence = 3;
    move->append = 1;
    move->prepare = 0;
    auto option = NewCmdModifyMoveComm(9, 0, 0, 0x11223344u);
    auto deploy = NewCmdDeployment(9, 2, nullptr);
    const std::string bytes = Save(
        [&](CSaveStream& out)
        {
            SaveCommand(out, *move);
            SaveCommand(out, *option);
            SaveCommand(out, *deploy);
        });

    // Each marker holds its own offset in the file, so the first is 12, right after the header,
    // and any field of the wrong size would shift all later ones.
    TBytes expected;
    // The move: sequence, code, entity (not the wire's order), then its route behind a 1.
    expected.U32(12).U32(3).U32(CMD_MOVE).U32(0x0102).F32(1.0f).F32(2.0f).U8(1).U8(0);
    // The fixed part ends at 12 + 26 = 38; two bytes of move parameters and the byte announcing a
    // route bring the route's opening marker to 41.
    expected.U8(1).U8(1).U8(1);
    // The route takes 4 for its marker, 12 for two nodes, 8 for one edge, 5 for one direction of a
    // single byte, 8 for the indices and 1 for the flag: 41 + 38 = 79, its closing marker.
    expected.U32(41).U32(2).U32(7).U32(8).U32(1).U32(70).U32(1).U8(1).U32(2).U32(5).U8(1).U32(79);
    expected.U32(83);
    // The move option travels as a counted block of its four bytes.
    expected.U32(87).U32(0).U32(CMD_MODIFY_MOVE_COMM).U32(9).F32(0).F32(0).U8(0).U8(1);
    // After the 26 fixed bytes come a count of 4 and the value itself, 8 bytes, so the closing
    // marker stands at 121 and the next command starts at 125.
    expected.U32(4).U32(0x11223344u).U32(87 + 26 + 8);
    // A deployment without points still saves its 32 zero bytes as a counted block.
    expected.U32(125).U32(0).U32(CMD_DEPLOYMENT).U32(9).F32(0).F32(0).U8(0).U8(1);
    expected.U32(2).U32(32).s.append(32, '\0');
    // The 40 are the kind, the block's count and its 32 bytes, which puts this marker at 191.
    expected.U32(125 + 26 + 40);
    ASSERT_EQ(bytes.size(), kHeaderBytes + expected.s.size());
    EXPECT_EQ(bytes.substr(kHeaderBytes), expected.s);
}

TEST_F(SavedForms, RoutesRoundTripAndAnEmptyOneStaysEmpty)
{
    const TRoute full = SampleRoute();
    const std::string bytes = Save(
        [&](CSaveStream& out)
        {
            TRoute{}.Save(out);
            full.Save(out);
        });
    // An empty route: marker, three zero counts, the two indices, the flag, marker.
    EXPECT_EQ(bytes.size(), kHeaderBytes + 29 + 29 + 3 * 4 + 2 * 4 + 2);

    CSaveStream in;
    ASSERT_EQ(in.OpenRead("F.DAT"), 0);
    // Starts out filled, so that Load has to clear the old nodes, edges and directions and not
    // just add to them.
    TRoute empty = SampleRoute();
    ASSERT_EQ(empty.Load(in), 0);
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty, TRoute{});
    TRoute back;
    ASSERT_EQ(back.Load(in), 0);
    EXPECT_EQ(back, full);
}

TEST_F(SavedForms, DatesRoundTripThroughASavedGame)
{
    TDate date;
    date.SetDefault();
    date.AddDays(20);
    // 45296.75 seconds are 12 hours (43200) and 2096.75 seconds more, hence the hour of 12
    // expected below. The fraction is exact in a float.
    date.secondsOfDay = 45296.75f;
    date.Normalize();
    const std::string bytes = Save(
        [&](CSaveStream& out)
        {
            CSaveRecordStream records(out);
            date.Save(records);
        });
    EXPECT_EQ(bytes.size(), kHeaderBytes + 36);

    CSaveStream in;
    ASSERT_EQ(in.OpenRead("F.DAT"), 0);
    CSaveRecordStream records(in);
    TDate back;
    ASSERT_EQ(back.Load(records), 0);
    // Compares the whole object, so the fields derived from the seconds have to match too.
    EXPECT_EQ(std::memcmp(&back, &date, sizeof date), 0);
    EXPECT_EQ(back.day, 4u);
    EXPECT_EQ(back.month, 1u);
    EXPECT_EQ(back.hour, 12u);
}

// Every record cut anywhere loads nothing: no command, and a route or date left as it was.
TEST_F(SavedForms, CutRecordsFailCleanly)
{
    // One kind of record: how to write it, and how to tell that loading a shortened copy failed
    // without side effects.
    struct TForm
    {
        const char* name;
        std::function<void(CSaveStream&)> save;
        // Loads from the stream; true when it reported failure and changed nothing.
        std::function<bool(CSaveStream&)> loadFails;
    };
    const TForm forms[] = {
        {"move with its route",
         [](CSaveStream& out) { SaveCommand(out, *WithRoute(NewCmdMove(5, 1, 2, 0, 1), SampleRoute())); },
         [](CSaveStream& in) { return LoadCommand(in) == nullptr && in.Failed(); }},
        {"deployment", [](CSaveStream& out) { SaveCommand(out, *NewCmdDeployment(5, 2, nullptr)); },
         [](CSaveStream& in) { return LoadCommand(in) == nullptr && in.Failed(); }},
        {"route", [](CSaveStream& out) { SampleRoute().Save(out); },
         [](CSaveStream& in)
         {
             TRoute route;
             // A node put in beforehand shows whether a failed Load has already overwritten part
             // of the route.
             route.nodes = {1};
             return route.Load(in) == 1 && route.nodes == std::vector<uint32_t>{1} && route.edges.empty();
         }},
        {"date",
         [](CSaveStream& out)
         {
             TDate date;
             date.SetDefault();
             CSaveRecordStream records(out);
             date.Save(records);
         },
         [](CSaveStream& in)
         {
             CSaveRecordStream records(in);
             TDate date;
             // Day 9 is set by hand and the year stays 0; either would change if Load stored
             // fields before the whole record had been read.
             date.day = 9;
             return date.Load(records) == 1 && date.day == 9 && date.year == 0;
         }},
    };
    for (const TForm& form : forms)
    {
        const std::string whole = Save(form.save);
        // Starts at the end of the header, so opening still succeeds, and stops one byte short of
        // the whole. The last cuts fall inside the closing marker, which therefore has to be read
        // as well.
        for (size_t n = kHeaderBytes; n < whole.size(); ++n)
        {
            SCOPED_TRACE(std::string(form.name) + " cut to " + std::to_string(n));
            CSaveStream in;
            Reopen(whole.substr(0, n), in);
            EXPECT_TRUE(form.loadFails(in));
        }
    }
}

TEST_F(SavedForms, DamagedRecordsFailCleanly)
{
    const std::string move =
        Save([](CSaveStream& out) { SaveCommand(out, *WithRoute(NewCmdMove(5, 1, 2, 0, 1), SampleRoute())); });
    // Header 12, marker 4, sequence, code, entity and position 20, two flags and two move
    // parameters: offset 40.
    const size_t routeByte = kHeaderBytes + 4 + 20 + 2 + 2;
    // Skips the route byte and the route's own marker, giving offset 45.
    const size_t nodeCount = routeByte + 1 + 4;
    // These two checks hold the offsets to the real layout: the route byte is 1 and the sample has
    // 3 nodes. If the layout changed, the damage below would otherwise land on other fields.
    ASSERT_EQ(move[routeByte], 1);
    ASSERT_EQ(move[nodeCount], 3);

    struct TDamage
    {
        const char* name;
        std::function<void(std::string&)> apply;
    };
    // Setting the count's top byte to 0x40 makes it 0x40000003. Times 4 bytes, that wraps to 12 in
    // 32 bits, the true size of three nodes, so a size computed in 32 bits would not notice it.
    // The command code lies 8 bytes into the record, behind the marker and the sequence.
    const TDamage damages[] = {
        {"a route byte of 2", [&](std::string& b) { b[routeByte] = 2; }},
        {"a node count beyond the file", [&](std::string& b) { b[nodeCount + 3] = 0x40; }},
        {"a count of every bit", [&](std::string& b) { b.replace(nodeCount, 4, "\xFF\xFF\xFF\xFF"); }},
        {"a command code outside the table", [](std::string& b) { b[kHeaderBytes + 8] = 45; }},
    };
    for (const TDamage& d : damages)
    {
        SCOPED_TRACE(d.name);
        // A fresh copy for each case, so that one damage is tested at a time.
        std::string bytes = move;
        d.apply(bytes);
        CSaveStream in;
        Reopen(bytes, in);
        EXPECT_EQ(LoadCommand(in), nullptr);
        EXPECT_TRUE(in.Failed());
    }
}
} // namespace
