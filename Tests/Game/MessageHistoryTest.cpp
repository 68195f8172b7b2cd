/*
 * Checks a ring of six stamped messages, first in memory and then through a save file. Adding
 * writes to the next slot and GetOrdered lists the texts newest first, while Entry looks at a slot
 * directly. The file tests save one history, may change its bytes on disk, and load it into
 * another. A load either yields bounded, terminated texts or fails and leaves the target history
 * as it was.
 */
#include "Game/MessageHistory.h"
#include "Game/SaveStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// SetDefault fills the fields that are not given here; the four set afterwards are those printed
// in a message's stamp.
TDate At(uint32_t month, uint32_t day, uint32_t hour, uint32_t minute)
{
    TDate date;
    date.SetDefault();
    date.month = month;
    date.day = day;
    date.hour = hour;
    date.minute = minute;
    return date;
}

TEST(MessageHistory, KeepsTheSixNewestStampedMonthFirst)
{
    CMessageHistory history;
    // Seven messages for six slots: the last one overwrites the first. For i = 7 the stamp is day
    // 22, 05:07, and the time 7000.
    for (uint32_t i = 1; i <= 7; ++i)
        history.Add(("message " + std::to_string(i)).c_str(), At(12, 15 + i, 5, i), 1000 * i);
    const char* const* ordered = history.GetOrdered();
    EXPECT_STREQ(ordered[0], "12/22 05:07 message 7");
    // The stamp "12/22 05:07 " takes 12 characters, so the text starts at 12. The messages run
    // from 7 down to 2.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(std::string(ordered[i]).substr(12), "message " + std::to_string(7 - i));
    EXPECT_EQ(history.LastAddTime(), 7000u);
    // Entry counts slots, not age: the seventh message wrapped round into slot 0.
    EXPECT_EQ(history.Entry(0).day, 22u);

    history.Add(std::string(400, 'x').c_str(), At(1, 2, 3, 4), 0);
    // The limit of 250 covers the stamp too, which leaves 238 of the 400 characters.
    EXPECT_EQ(std::string(history.GetOrdered()[0]), "01/02 03:04 " + std::string(250 - 12, 'x'));
}

class MessageHistoryFile : public testing::Test
{
protected:
    // Saves `history`, lets `damage` change the bytes after the header, and loads them into `into`.
    int RoundTrip(const CMessageHistory& history, CMessageHistory& into,
                  const std::function<void(std::string&)>& damage = {})
    {
        {
            // The inner block destroys the writing stream before the file is read back or opened
            // again.
            CSaveStream out;
            EXPECT_EQ(out.OpenWrite("H.DAT", nullptr, 0), 0);
            history.Save(out);
        }
        if (damage)
        {
            std::string bytes = TestSupport::ReadFile(m_folder.Path() + "/SAVED_GAMES/H.DAT");
            damage(bytes);
            m_folder.Write("SAVED_GAMES/H.DAT", bytes);
        }
        CSaveStream in;
        EXPECT_EQ(in.OpenRead("H.DAT"), 0);
        return into.Load(in);
    }

    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
};

// Offsets in the file: a 12-byte header, then marker, next, time, capacity, then per entry a
// marker, six stamps, the capacity, the block length and 251 bytes, a marker.
constexpr size_t kNextAt = 12 + 4;
// 12 of header, 16 for the four leading words, 4 for the entry's marker, then 28 for six stamps
// and the capacity: byte 60. The text follows at 64.
constexpr size_t kFirstBlockLengthAt = 12 + 16 + 4 + 28;
constexpr size_t kFirstTextAt = kFirstBlockLengthAt + 4;

TEST_F(MessageHistoryFile, SavedHistoryLoadsBackAsItWas)
{
    CMessageHistory history;
    history.Add("Valmont taken", At(12, 16, 6, 30), 42);
    history.Add("Bridge at Eschwald blown", At(12, 17, 7, 0), 43);
    CMessageHistory loaded;
    ASSERT_EQ(RoundTrip(history, loaded), 0);
    // Two messages were added, so the next free slot is 2; the position in the ring has to survive
    // as well as the texts.
    EXPECT_EQ(loaded.Next(), 2u);
    EXPECT_EQ(loaded.LastAddTime(), 43u);
    EXPECT_STREQ(loaded.GetOrdered()[0], "12/17 07:00 Bridge at Eschwald blown");
    EXPECT_STREQ(loaded.GetOrdered()[1], "12/16 06:30 Valmont taken");
    EXPECT_EQ(loaded.Entry(1).hour, 7u);
}

TEST_F(MessageHistoryFile, DamagedHistoriesAreBoundedOrRefused)
{
    CMessageHistory history;
    history.Add("Hohenbruck holds", At(12, 16, 6, 30), 1);

    // A text block without a terminator still loads as a terminated text of at most 250.
    CMessageHistory loaded;
    // Overwrites all 251 bytes, the terminator included, without changing the file's length. The
    // load must end the text itself, at 250 characters.
    ASSERT_EQ(RoundTrip(history, loaded, [](std::string& b) { b.replace(kFirstTextAt, 251, 251, 'z'); }), 0);
    EXPECT_EQ(std::string(loaded.GetOrdered()[0]), std::string(250, 'z'));

    struct TCase
    {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    // Slots run from 0 to 5, so 6 is the first index outside the ring, and 252 is one byte more
    // than an entry's 251.
    const TCase cases[] = {
        {"a slot index past the ring", [](std::string& b) { b[kNextAt] = 6; }},
        {"a block longer than an entry", [](std::string& b) { b[kFirstBlockLengthAt] = static_cast<char>(252); }},
        {"a cut file", [](std::string& b) { b.resize(b.size() - 10); }},
    };
    for (const TCase& c : cases)
    {
        CMessageHistory kept;
        // A message of its own, so that a load which fails halfway and has already changed
        // something shows up below.
        kept.Add("before", At(1, 1, 0, 0), 5);
        EXPECT_NE(RoundTrip(history, kept, c.damage), 0) << c.name;
        EXPECT_STREQ(kept.GetOrdered()[0], "01/01 00:00 before") << c.name;
        EXPECT_EQ(kept.Next(), 1u) << c.name;
    }
}
} // namespace
