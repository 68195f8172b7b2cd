// The map's mine-field and bunker files: their exact record layout both ways, the damage that
// refuses a whole file (a count beyond the bytes, a short record, a side outside the table, a
// position that is no number), the playing-area filter, and the world's population reading them
// (a missing file stops it naming the file; the switch that turns mine fields off; the records
// handed on to the entity maker in file order with the script, side and country they take; an
// object whose entity script is missing or damaged stops it naming the object and the script).
#include "Game/MapObjectsFile.h"

#include "Base/LittleEndian.h"
#include "Base/Setup.h"
#include "BattleFiles.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "TerrainFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// One record for each side 0, 1 and 2. Only the first lies inside the 5000 by 5000 playing area
// used further down: the second has x -5 and the third x 400000. Moving a position therefore
// changes the counts expected by the world tests.
const std::vector<TMineFieldRecord> kMines = {
    {{1000.0f, 2000.0f, 30.0f}, 0, 0.5f},
    {{-5.0f, 7.5f, 0.0f}, 1, 1.0f},
    {{400000.0f, 0.0f, 12.0f}, 2, 0.0f},
};
// Both bunkers lie inside that same playing area and take different sides, so a test can tell the
// two apart by side as well as by position.
const std::vector<TBunkerRecord> kBunkers = {
    {{3000.0f, 4000.0f, 50.0f}, 1},
    {{12.5f, 99.0f, 0.0f}, 0},
};

// Reads raw words out of the encoded bytes before decoding them. A round trip alone would still
// pass if the encoder and the decoder moved a field together; the fixed offsets catch that.
TEST(MapObjectsFile, RecordsRoundTripInTheirExactLayout)
{
    const std::vector<uint8_t> mines = EncodeMineFields(kMines);
    ASSERT_EQ(mines.size(), 4 + 3 * kMineFieldRecordBytes);
    EXPECT_EQ(ReadU32LE(&mines[0]), 3u);
    // 4 bytes of count, 20 for the first record and 4 for the second record's x give byte 28,
    // where the second record's y of 7.5 stands.
    EXPECT_EQ(ReadF32LE(&mines[4 + 20 + 4]), 7.5f) << "second record's y at +4";
    EXPECT_EQ(ReadU32LE(&mines[4 + 20 + 12]), 1u) << "side at +12";
    // No record is skipped here: byte 20 is the first record's density, the last word of its 20
    // bytes.
    EXPECT_EQ(ReadF32LE(&mines[4 + 16]), 0.5f) << "density at +16";
    std::vector<TMineFieldRecord> mineBack;
    std::string error;
    ASSERT_TRUE(DecodeMineFields(mines, kMineFieldsPath, mineBack, error)) << error;
    ASSERT_EQ(mineBack.size(), kMines.size());
    for (size_t i = 0; i < kMines.size(); ++i)
    {
        EXPECT_EQ(mineBack[i].position.x, kMines[i].position.x);
        EXPECT_EQ(mineBack[i].position.z, kMines[i].position.z);
        EXPECT_EQ(mineBack[i].side, kMines[i].side);
        EXPECT_EQ(mineBack[i].density, kMines[i].density);
    }

    const std::vector<uint8_t> bunkers = EncodeBunkers(kBunkers);
    ASSERT_EQ(bunkers.size(), 4 + 2 * kBunkerRecordBytes);
    std::vector<TBunkerRecord> bunkerBack;
    ASSERT_TRUE(DecodeBunkers(bunkers, kBunkersPath, bunkerBack, error)) << error;
    ASSERT_EQ(bunkerBack.size(), 2u);
    EXPECT_EQ(bunkerBack[1].position.y, 99.0f);
    EXPECT_EQ(bunkerBack[0].side, 1u);

    // `bunkerBack` still holds the two records decoded above, so finding it empty afterwards shows
    // that decoding replaces the list and does not append to it.
    EXPECT_TRUE(DecodeBunkers({}, kBunkersPath, bunkerBack, error)) << "an empty file holds none";
    EXPECT_TRUE(bunkerBack.empty());
}

TEST(MapObjectsFile, DamageRefusesTheWholeFileNamingIt)
{
    // 64 good bytes: the count and three records of 20. The damaged cases below, apart from the
    // two-byte one, are made from a copy of these with a single fault, so a refusal can come from
    // that fault alone.
    const std::vector<uint8_t> good = EncodeMineFields(kMines);
    auto with = [&good](size_t at, uint32_t word)
    {
        std::vector<uint8_t> bytes = good;
        WriteU32LE(&bytes[at], word);
        return bytes;
    };
    auto nan = [&good](size_t at)
    {
        std::vector<uint8_t> bytes = good;
        WriteF32LE(&bytes[at], std::numeric_limits<float>::quiet_NaN());
        return bytes;
    };
    // `says` is the part of the message that tells one refusal from another; records are numbered
    // from 0. With the last byte gone, 59 bytes follow the count, which is 2 whole records and 19
    // bytes over. Byte 4 + 20 + 12 is the side of record 1, where 3 is one past the last side.
    // Byte 4 + 40 is the x of record 2, and byte 4 + 16 the density of record 0.
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"CountShort", {3, 0}, "count is short"},
        {"CountBeyondTheFile", with(0, 4), "counts 4 records but holds 3"},
        {"HugeCount", with(0, 0xFFFFFFFFu), "holds 3"},
        {"LastRecordShort", std::vector<uint8_t>(good.begin(), good.end() - 1), "holds 2 whole"},
        {"SideOutsideTheTable", with(4 + 20 + 12, 3), "record 1 has side 3"},
        {"PositionNoNumber", nan(4 + 40), "record 2 has a position"},
        {"DensityNoNumber", nan(4 + 16), "record 0 has a density"},
    };
    for (const auto& c : cases)
    {
        // Starts filled, so that an empty list afterwards proves the decoder cleared it, not
        // merely that it added nothing.
        std::vector<TMineFieldRecord> out = kMines;
        std::string error;
        EXPECT_FALSE(DecodeMineFields(c.bytes, kMineFieldsPath, out, error)) << c.name;
        EXPECT_TRUE(out.empty()) << c.name << ": nothing is made from missing bytes";
        // rfind with position 0 can match only at the start, so this demands that the message
        // begins with the path.
        EXPECT_EQ(error.rfind(kMineFieldsPath, 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
    std::vector<uint8_t> bunkers = EncodeBunkers(kBunkers);
    // One byte less leaves the count at 2 but the second record short: the bunker decoder has to
    // refuse it as the mine-field one does.
    bunkers.pop_back();
    std::vector<TBunkerRecord> out;
    std::string error;
    EXPECT_FALSE(DecodeBunkers(bunkers, kBunkersPath, out, error));
    EXPECT_NE(error.find("Bunkers.DAT"), std::string::npos) << error;
}

TEST(MapObjectsFile, PlayingAreaKeepsItsHalfOpenRectangleAndTheRecordsAfterASkippedOne)
{
    // The lower edges belong to the area and the upper ones do not: x 0 is inside and x 1000
    // outside, y 0 is inside and y 2000 outside. Two areas sharing an edge would thus never both
    // keep a record on it.
    const TRectF area{0.0f, 0.0f, 1000.0f, 2000.0f};
    const std::vector<TMineFieldRecord> records = {
        {{1000.0f, 10.0f, 0.0f}, 0, 0.1f},  // on the right edge: outside
        {{0.0f, 0.0f, 0.0f}, 1, 0.2f},      // the lower corner: inside
        {{500.0f, 2000.0f, 0.0f}, 0, 0.3f}, // on the top edge: outside
        {{999.0f, 1999.0f, 0.0f}, 2, 0.4f},
    };
    // The first and third records are dropped, so the second and fourth must move up in their
    // order. Each density is used once and identifies its record.
    const std::vector<TMineFieldRecord> kept = RecordsInPlayingArea(records, &area);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].density, 0.2f);
    EXPECT_EQ(kept[1].density, 0.4f);
    EXPECT_EQ(kept[1].side, 2u);
    EXPECT_EQ(RecordsInPlayingArea(records, nullptr).size(), 4u) << "no area keeps every record";
}

// Runs a whole world inside a temporary working folder. A test writes the battle files and changes
// `setup` first, then calls Populated(), because the world is constructed from `setup` there.
class MapObjectsWorld : public testing::Test
{
protected:
    // The entity scripts the map's objects are made from.
    MapObjectsWorld()
    {
        // The least a script needs here: its kind and three empty blocks. They are written once
        // per test, so a test that damages one has to put it back before its next round.
        for (const auto& [script, kind] : {std::pair{"MineField", "MINEFIELD"}, std::pair{"Bunker", "BUNKER"}})
            folder.Write(std::string("DATA/SCRIPTS/ENTS/") + script + ".DTB",
                         std::string("[\r\n    .ENT_TYPE \"") + kind +
                             "\"\r\n    .ENTITY { }\r\n    .REPRESENTATIONS { }\r\n    .BRAIN { }\r\n]\r\n");
    }
    ~MapObjectsWorld() override { world.reset(); }
    int32_t Count(int32_t kind) const
    {
        return static_cast<int32_t>(std::count_if(world->entities.begin(), world->entities.end(),
                                                  [kind](const auto& e) { return e->kind == kind; }));
    }

    // A started world, its population's result in `populated`.
    CGameWorld& Populated()
    {
        // The checks here are EXPECT, since gtest's ASSERT macros cannot be used in a function
        // that returns a value. Populate's result is only stored: some tests want 0 and others
        // want 1.
        EXPECT_TRUE(TestSupport::WriteFlatTerrain(0.0f));
        world = std::make_unique<CGameWorld>(setup);
        EXPECT_EQ(world->Init(), 0) << world->Error();
        TDate date;
        date.SetDefault();
        populated = world->Populate(date);
        return *world;
    }
    static bool WriteFile(const char* path, const std::vector<uint8_t>& bytes)
    {
        return TestSupport::WriteWorkingFile(path, std::string(bytes.begin(), bytes.end()));
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    CSetup setup;
    std::unique_ptr<CGameWorld> world;
    // Neither 0 nor 1, so a test that never populated cannot pass by accident.
    int32_t populated = -1;
};

TEST_F(MapObjectsWorld, PopulationReadsBothFilesInsideThePlayingAreaAndHandsThemOn)
{
    ASSERT_TRUE(TestSupport::WriteBattleWorldFiles(setup));
    ASSERT_TRUE(WriteFile(kMineFieldsPath, EncodeMineFields(kMines)));
    ASSERT_TRUE(WriteFile(kBunkersPath, EncodeBunkers(kBunkers)));
    setup.battle.playingAreaPresent = 1;
    setup.battle.playingArea = {0.0f, 0.0f, 5000.0f, 5000.0f};
    CGameWorld& w = Populated();
    ASSERT_EQ(populated, 0) << w.Error();
    ASSERT_EQ(w.mineFields.size(), 1u) << "the records at x -5 and 400000 lie outside";
    EXPECT_EQ(Count(ENT_MINEFIELD), 1);
    EXPECT_EQ(Count(ENT_BUNKER), 2);
    EXPECT_EQ(w.mineFields[0].position.y, 2000.0f);
    ASSERT_EQ(w.bunkers.size(), 2u);

    // Walks the objects a second time with a maker that only records what it is handed; the
    // entities counted above came from Populate.
    std::vector<TMapObjectEntity> made;
    EXPECT_EQ(w.CreateMapObjects(
                  [&made](const TMapObjectEntity& e)
                  {
                      made.push_back(e);
                      return 0;
                  }),
              0);
    // One mine field and two bunkers, the mine fields first and each kind in file order.
    ASSERT_EQ(made.size(), 3u);
    EXPECT_STREQ(made[0].script, "MineField");
    EXPECT_EQ(made[0].side, 0);
    EXPECT_EQ(made[0].country, 8);
    EXPECT_EQ(made[0].density, 0.5f);
    EXPECT_STREQ(made[1].script, "Bunker");
    EXPECT_EQ(made[1].side, SIDE_NEUTRAL) << "a bunker is made neutral and then takes its side";
    EXPECT_EQ(made[1].recordSide, 1u);
    EXPECT_EQ(made[2].position.x, 12.5f);

    int32_t calls = 0;
    // The maker fails on the second of three objects with 7. That code must come back unchanged,
    // and the third object must not be offered.
    EXPECT_EQ(w.CreateMapObjects([&calls](const TMapObjectEntity&) { return ++calls == 2 ? 7 : 0; }), 7);
    EXPECT_EQ(calls, 2) << "the first failure stops the walk";
}

TEST_F(MapObjectsWorld, AMissingOrDamagedFileFailsThePopulationNamingIt)
{
    // The last two rows have a count but too few bytes behind it: 9 records with none following,
    // and 1 bunker with only 3 bytes of its record.
    const struct
    {
        const char* name;
        const char* path;
        std::vector<uint8_t> bytes; // empty: the file is removed
    } cases[] = {
        {"MissingMineFields", kMineFieldsPath, {}},
        {"MissingBunkers", kBunkersPath, {}},
        {"MineFieldsCountBeyondTheFile", kMineFieldsPath, {9, 0, 0, 0}},
        {"BunkerShortRecord", kBunkersPath, {1, 0, 0, 0, 1, 2, 3}},
    };
    for (const auto& c : cases)
    {
        // Every round writes the full set of files again, which undoes the removal or damage of
        // the round before.
        ASSERT_TRUE(TestSupport::WriteBattleWorldFiles(setup));
        if (c.bytes.empty())
            std::remove(c.path);
        else
            ASSERT_TRUE(WriteFile(c.path, c.bytes));
        CGameWorld& w = Populated();
        EXPECT_EQ(populated, 1) << c.name;
        // Cuts the first 11 characters off the path, so the match rests on what follows them.
        EXPECT_NE(w.Error().find(std::string(c.path).substr(11)), std::string::npos) << c.name << ": " << w.Error();
        // Assigning a new world in Populated() would construct it before destroying the old one;
        // the reset keeps two worlds from existing at once.
        world.reset();
    }
}

TEST_F(MapObjectsWorld, AMapObjectWhoseEntityScriptIsMissingOrDamagedStopsThePopulationNamingIt)
{
    // The third row's script can be read but has no .ENT_TYPE, and it has to fail with the same
    // message as a missing one.
    const struct
    {
        const char* name;
        const char* script;
        const char* text; // null: the script is removed
        const char* object;
    } cases[] = {
        {"a missing mine field script", "MineField", nullptr, "the map's MineField at (1000, 2000) has no entity"},
        {"a missing bunker script", "Bunker", nullptr, "the map's Bunker at (3000, 4000) has no entity"},
        {"a bunker script of no kind", "Bunker", "[ .ENTITY { } ]", "the map's Bunker at (3000, 4000) has no entity"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(TestSupport::WriteBattleWorldFiles(setup));
        // A single record in each file makes the object that fails certain, and so the position in
        // its message.
        ASSERT_TRUE(WriteFile(kMineFieldsPath, EncodeMineFields({kMines[0]})));
        ASSERT_TRUE(WriteFile(kBunkersPath, EncodeBunkers({kBunkers[0]})));
        const std::string path = std::string("DATA/SCRIPTS/ENTS/") + c.script + ".DTB";
        // Kept so that the end of the round can restore the script; WriteBattleWorldFiles is not
        // relied on for it.
        const std::string kept = TestSupport::ReadFile(path);
        if (c.text)
            folder.Write(path, c.text);
        else
            std::remove(path.c_str());
        CGameWorld& w = Populated();
        EXPECT_EQ(populated, 1);
        EXPECT_NE(w.Error().find(c.object), std::string::npos) << w.Error();
        EXPECT_NE(w.Error().find(path + " is missing or damaged"), std::string::npos) << w.Error();
        world.reset();
        folder.Write(path, kept);
    }
}

TEST_F(MapObjectsWorld, MineFieldsSwitchedOffAreNotRead)
{
    ASSERT_TRUE(TestSupport::WriteBattleWorldFiles(setup));
    // With the file gone, a population that still tried to read it would fail as in the
    // missing-file test. Success shows that the switch is tested before the file is opened.
    std::remove(kMineFieldsPath);
    setup.dev.useMinefields = 0;
    CGameWorld& w = Populated();
    EXPECT_EQ(populated, 0) << w.Error();
    EXPECT_TRUE(w.mineFields.empty());
}
} // namespace
