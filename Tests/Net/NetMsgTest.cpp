/*
 * Checks the byte form of the net messages by writing them with WriteNetFrame and reading them
 * back with CNetFrameReader. A frame is a two-byte length, low byte first, that doesn't count
 * itself, then a four-byte id and the payload, so payloads start at offset 6. Sample fills a
 * message for an id, FrameOf turns it into bytes, and ReadBytes hands bytes to a new reader that
 * ReadAll drains. Messages are mostly compared by their frames. The later tests cover the longest
 * frame, split arrival and damaged bytes, after which a reader must go on reporting an error.
 */
#include "Net/NetMsg.h"
#include "Base/ByteBuffer.h"
#include "Net/NetFrame.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Ids below kNetMsgIdCount for which CreateNetMsg must return null. The round-trip test expects a
// message for every other id in that range, so an id that gains a class has to leave this set.
const std::set<uint32_t> kIdsWithoutClass = {16, 29, 36, 37};

// A message of the id with every field set to something other than its default.
std::unique_ptr<TNetMsg> Sample(uint32_t id)
{
    // The id picks the class and the casts below pick the fields, so ids that share a class share
    // a branch. The first cast that fits wins: a derived class that needs its own values has to
    // stand before its base. A message that fits no branch is returned as it was created.
    std::unique_ptr<TNetMsg> msg = CreateNetMsg(id);
    if (!msg)
        return nullptr;
    TGameListEntry entry{"Valmont Ridge", "02_TheCrossroads.bat", "Hohenbruck", "short", 1, 2, 3, 4};
    if (auto* m = dynamic_cast<TNM_NotifPlayerData*>(msg.get()))
        m->userName = "user", m->password = "pw", m->nick = "Nick", m->version = "1.2", m->side = 1,
        m->dataChecksum = 0xCAFEF00D;
    else if (auto* m = dynamic_cast<TNM_CreateGame*>(msg.get()))
        m->name = "Game", m->battle = "01_FirstLight.BAT", m->shortText = "First", m->setting1 = 7, m->setting2 = 8;
    else if (auto* m = dynamic_cast<TNM_RequestGames*>(msg.get()))
        m->filter1 = "a", m->filter2 = "b", m->filter3 = "c", m->value = 9;
    else if (auto* m = dynamic_cast<TNM_GamesList*>(msg.get()))
        m->games = {entry, entry};
    else if (auto* m = dynamic_cast<TNM_JoinedToGame*>(msg.get()))
        m->game = entry;
    else if (auto* m = dynamic_cast<TNM_OneValue*>(msg.get()))
        m->value = 0x01020304;
    else if (auto* m = dynamic_cast<TNM_TwoValues*>(msg.get()))
        m->first = 5, m->second = 0x80000001u;
    else if (auto* m = dynamic_cast<TNM_Chat*>(msg.get()))
        m->playerIndex = 1, m->nick = "Eschwald", m->text = "Hold the bridge at Marlinne";
    else if (auto* m = dynamic_cast<TNM_WrongGameVersionWInfo*>(msg.get()))
        m->info = "1.3";
    else if (auto* m = dynamic_cast<TNM_GameOrders*>(msg.get()))
    {
        TOrderList orders;
        orders.push_back(NewCmdMove(12, 100, 200, 0, 1));
        orders.push_back(NewTimeZoomOrder(TIMEZOOM_INCREASE));
        // The real encoder fills the bundle, starting at order 0, so the sample carries order
        // bytes that are valid and not just any filler.
        EncodeOrderBundle(orders, 0, kMaxBundleBytes, m->bundle);
        m->turn = 77;
        m->ping = 120;
    }
    else if (auto* m = dynamic_cast<TNM_NotifPlayersGameData*>(msg.get()))
        m->players = {{0, "Allied player"}, {1, "Axis player"}};
    else if (auto* m = dynamic_cast<TNM_StartGame*>(msg.get()))
        m->orderDelay = 4, m->settings = {1, 0, 1, 2, 3, 1.5f, 4};
    else if (auto* m = dynamic_cast<TNM_CheckSynq*>(msg.get()))
        m->turn = 3, m->records = {{7, {1, 2, 3}, {4, 5, 6}}};
    else if (auto* m = dynamic_cast<TNM_EndBattleInfo*>(msg.get()))
    {
        m->playerIndex = 1, m->scores[0] = 12.5f, m->scores[1] = -3.0f, m->result = 2, m->flag = 1;
        m->startDate.SetDefault();
        m->reserved = {1, 2, 3, 4, 5};
        m->version = "1.2", m->turnCount = 900, m->gameSeconds = 45;
    }
    else if (auto* m = dynamic_cast<TNM_PassThrough*>(msg.get()))
    {
        // The words run 1, 2, 3 and so on, and the texts t0, t1, t2, so a field read into the
        // wrong place changes the frame when it is written again.
        for (size_t i = 0; i < m->words.size(); ++i)
            m->words[i] = static_cast<uint32_t>(i + 1);
        for (size_t i = 0; i < m->texts.size(); ++i)
            m->texts[i] = "t" + std::to_string(i);
    }
    return msg;
}

// Encodes one message into bytes of its own. A refused write is recorded as a test failure, but
// the function still returns what the buffer holds up to its write position, so callers carry on.
std::vector<uint8_t> FrameOf(const TNetMsg& msg)
{
    CByteBuffer out;
    EXPECT_TRUE(WriteNetFrame(msg, out));
    return std::vector<uint8_t>(out.Data(), out.Data() + out.WritePosition());
}

// Every message read out of the bytes, and whether the stream stayed sound.
struct TReadResult
{
    std::vector<std::unique_ptr<TNetMsg>> messages;
    // Set when the reader reported an error; messages read before it stay in the list.
    bool error = false;
};

// Takes messages until the reader wants more bytes or reports an error. Wanting more is the normal
// end and also covers a half-arrived frame, so no error doesn't mean that every byte was used.
// Called again on the same reader, it returns only the messages completed since.
TReadResult ReadAll(CNetFrameReader& reader)
{
    TReadResult result;
    for (;;)
    {
        std::unique_ptr<TNetMsg> msg;
        const auto r = reader.Next(msg);
        if (r == CNetFrameReader::EResult::NeedMore)
            return result;
        if (r == CNetFrameReader::EResult::Error)
        {
            result.error = true;
            return result;
        }
        result.messages.push_back(std::move(msg));
    }
}

TReadResult ReadBytes(const std::vector<uint8_t>& bytes)
{
    CNetFrameReader reader;
    reader.Append(bytes.data(), bytes.size());
    return ReadAll(reader);
}

TEST(NetMessages, EveryIdRoundTripsThroughItsFrame)
{
    // Goes two ids past the last one, so the refusal of ids out of range is tested as well.
    for (uint32_t id = 0; id < kNetMsgIdCount + 2; ++id)
    {
        SCOPED_TRACE(id);
        std::unique_ptr<TNetMsg> msg = Sample(id);
        if (kIdsWithoutClass.count(id) || id >= kNetMsgIdCount)
        {
            EXPECT_EQ(msg, nullptr);
            continue;
        }
        ASSERT_NE(msg, nullptr);
        EXPECT_EQ(msg->id, id);
        const std::vector<uint8_t> frame = FrameOf(*msg);
        ASSERT_GE(frame.size(), 6u);
        // The length leaves out its own two bytes: a PING of six bytes in all carries 4.
        EXPECT_EQ(frame[0] | (frame[1] << 8), static_cast<int>(frame.size() - 2));
        EXPECT_EQ(frame[2], id);

        TReadResult back = ReadBytes(frame);
        ASSERT_FALSE(back.error);
        ASSERT_EQ(back.messages.size(), 1u);
        EXPECT_EQ(back.messages[0]->id, id);
        // Writing the message again and comparing bytes checks its payload without a comparison
        // for each class.
        EXPECT_EQ(FrameOf(*back.messages[0]), frame);
    }
}

TEST(NetMessages, FrameSizesAreThoseOfTheWire)
{
    // Length 16 is the four id bytes plus twelve payload bytes, all zero for an empty bundle; with
    // the length field itself the frame has 18 bytes.
    EXPECT_EQ(FrameOf(TNM_GameOrders()),
              (std::vector<uint8_t>{16, 0, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(FrameOf(TNetMsg(NETMSG_PING)), (std::vector<uint8_t>{4, 0, 8, 0, 0, 0}));
    // An empty text still costs its two-byte length, hence 4 + 2 = 6 in the length field.
    EXPECT_EQ(FrameOf(TNM_WrongGameVersionWInfo()), (std::vector<uint8_t>{6, 0, 15, 0, 0, 0, 0, 0}));

    TNM_CheckSynq sync;
    sync.records.resize(100);
    // A record is 28 bytes, an id and six coordinates of four bytes each, so 100 of them take
    // 2800. With the header and the eight bytes ahead of the records the frame has 2814.
    EXPECT_EQ(FrameOf(sync).size(), 2u + 4u + 8u + 2800u);

    // The battle report: 31 words and 11 texts, every text empty.
    EXPECT_EQ(FrameOf(*CreateNetMsg(NETMSG_BATTLE_REPORT)).size(), 6u + 31u * 4u + 11u * 2u);
    // One single byte and one word, 11 bytes in all: the byte isn't padded to a word.
    EXPECT_EQ(FrameOf(*CreateNetMsg(NETMSG_USER_CHECKED)).size(), 6u + 1u + 4u);
}

TEST(NetMessages, EndBattleInfoIsSeventeenWordsTheVersionAndTwoWords)
{
    TNM_EndBattleInfo info;
    info.playerIndex = 1;
    info.scores[0] = 1.5f;
    info.scores[1] = -2.0f;
    info.result = 2;
    info.flag = 1;
    info.startDate.SetDefault();
    info.version = "1.0";
    info.turnCount = 0x01020304;
    info.gameSeconds = 61;
    const std::vector<uint8_t> frame = FrameOf(info);
    // 6 + 68 + 2 + 3 + 8 = 87 bytes. The version is a two-byte length and its three characters,
    // with no terminating zero.
    ASSERT_EQ(frame.size(), 6u + 17u * 4u + 2u + 3u + 2u * 4u);
    CByteBuffer in = CByteBuffer::View(frame.data() + 6, static_cast<int32_t>(frame.size() - 6));
    std::vector<uint32_t> words;
    for (int i = 0; i < 17; ++i)
        words.push_back(in.ReadU32());
    // Floats are compared by their bit patterns, since every word is read as an integer. 18000 is
    // the start time in seconds, 5 hours of 3600, and follows the hour 5 in the list below.
    const uint32_t kOneAndHalf = 0x3FC00000u, kMinusTwo = 0xC0000000u, k18000 = 0x468CA000u;
    EXPECT_EQ(words,
              (std::vector<uint32_t>{1, kOneAndHalf, kMinusTwo, 2, 1, 15, 12, 1944, 0, 0, 5, k18000, 0, 0, 0, 0, 0}));
    std::string version;
    ASSERT_TRUE(in.ReadString(version));
    EXPECT_EQ(version, "1.0");
    EXPECT_EQ(in.ReadU32(), 0x01020304u);
    EXPECT_EQ(in.ReadU32(), 61u);
    // Confirms that none of the reads above ran past the end, which the values alone wouldn't
    // show.
    EXPECT_FALSE(in.Failed());

    // A version longer than the server's field is cut on reading; a short message is refused.
    info.version = std::string(20, 'v');
    TReadResult back = ReadBytes(FrameOf(info));
    ASSERT_EQ(back.messages.size(), 1u);
    EXPECT_EQ(static_cast<const TNM_EndBattleInfo&>(*back.messages[0]).version, std::string(11, 'v'));
    TNM_EndBattleInfo shortRead;
    // Twenty bytes hold five of the seventeen leading words, so Read runs out inside the date and
    // has to return false.
    CByteBuffer cut = CByteBuffer::View(frame.data() + 6, 20);
    EXPECT_FALSE(shortRead.Read(cut));
}

TEST(NetFrames, AFullTurnBundleFillsTheLongestFrameExactly)
{
    // 2339 moves of 28 bytes and one 27-byte route-point command are exactly the most order bytes
    // a bundle carries; one more order is left for the next turn.
    TOrderList orders;
    for (uint32_t i = 0; i < 2339; ++i)
        orders.push_back(NewCmdMove(i, 1, 2, 0, 1));
    // The moves take 2339 * 28 = 65492 bytes and leave 27 of the 65519. Another move would be one
    // byte too long, so the shorter command is needed to fill the bundle exactly.
    orders.push_back(NewCmd(7, CMD_EXPLORER_SETROUTEPOINT));
    orders.push_back(NewCmd(8, CMD_STOP));
    TNM_GameOrders msg;
    // The return value is the number of orders taken: 2340 of the 2341 in the list, with the stop
    // command left over.
    ASSERT_EQ(EncodeOrderBundle(orders, 0, kMaxBundleBytes, msg.bundle), 2340u);
    ASSERT_EQ(msg.bundle.bytes.size(), kMaxBundleBytes);

    const std::vector<uint8_t> frame = FrameOf(msg);
    EXPECT_EQ(frame.size(), 2 + kMaxFrameLength);
    // 4 id bytes + 12 bytes of fixed fields + 65519 order bytes = 65535, the largest value a
    // two-byte length can hold.
    EXPECT_EQ(frame[0] | (frame[1] << 8), 0xFFFF);
    TReadResult back = ReadBytes(frame);
    ASSERT_EQ(back.messages.size(), 1u);
    const auto& read = static_cast<const TNM_GameOrders&>(*back.messages[0]);
    TOrderList decoded;
    ASSERT_TRUE(DecodeOrderBundle(read.bundle, decoded));
    EXPECT_EQ(decoded.size(), 2340u);

    // One byte more has no frame.
    msg.bundle.bytes.push_back(0);
    CByteBuffer out;
    EXPECT_FALSE(WriteNetFrame(msg, out));
    // A refused message leaves nothing behind, not even a header, so the buffer can still take
    // other frames.
    EXPECT_EQ(out.WritePosition(), 0);
}

TEST(NetMessages, LongTextsAreCutToTheirField)
{
    TNM_Chat chat;
    chat.nick = std::string(40, 'n');
    chat.text = std::string(600, 't');
    TReadResult back = ReadBytes(FrameOf(chat));
    ASSERT_EQ(back.messages.size(), 1u);
    const auto& read = static_cast<const TNM_Chat&>(*back.messages[0]);
    // The nick and the text have different limits: 40 characters come back as 32, and 600 as 511.
    EXPECT_EQ(read.nick, std::string(32, 'n'));
    EXPECT_EQ(read.text, std::string(511, 't'));
}

TEST(NetFrames, FramesAreTakenWholeHoweverTheBytesArrive)
{
    std::vector<uint8_t> stream;
    for (uint32_t id : {NETMSG_CHAT, NETMSG_GAME_ORDERS, NETMSG_PING})
    {
        const std::vector<uint8_t> frame = FrameOf(*Sample(id));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }

    // Three frames in one read come out in order.
    TReadResult all = ReadBytes(stream);
    ASSERT_FALSE(all.error);
    ASSERT_EQ(all.messages.size(), 3u);
    EXPECT_EQ(all.messages[0]->id, static_cast<uint32_t>(NETMSG_CHAT));
    EXPECT_EQ(all.messages[1]->id, static_cast<uint32_t>(NETMSG_GAME_ORDERS));
    EXPECT_EQ(all.messages[2]->id, static_cast<uint32_t>(NETMSG_PING));

    // One byte at a time: each message appears exactly when its last byte arrives.
    const size_t firstEnd = FrameOf(*Sample(NETMSG_CHAT)).size();
    CNetFrameReader reader;
    size_t seen = 0;
    for (size_t i = 0; i < stream.size(); ++i)
    {
        reader.Append(&stream[i], 1);
        // The reader is drained after every byte, so it has to keep a partial frame, even half a
        // length field, from one call to the next.
        TReadResult step = ReadAll(reader);
        ASSERT_FALSE(step.error);
        if (i + 1 <= firstEnd)
        {
            EXPECT_EQ(step.messages.size(), i + 1 == firstEnd ? 1u : 0u);
        }
        seen += step.messages.size();
    }
    EXPECT_EQ(seen, 3u);
    // No byte is left over once the last frame has been taken.
    EXPECT_EQ(reader.Buffered(), 0u);
}

TEST(NetFrames, DamagedStreamsAreRefusedAndStayRefused)
{
    struct TCase
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> overRead = FrameOf(*Sample(NETMSG_CHAT));
    overRead[0] = static_cast<uint8_t>(overRead[0] - 3); // the payload ends inside the chat text
    // The bytes shrink along with the length, so the frame counts as complete. Only the text's own
    // length still asks for three bytes more than there are.
    overRead.resize(overRead.size() - 3);
    std::vector<uint8_t> tooLong = FrameOf(TNM_SyncLost());
    // Length and bytes grow together here too: the frame is complete, but two bytes remain once
    // the message has read its payload.
    tooLong[0] = static_cast<uint8_t>(tooLong[0] + 2);
    tooLong.push_back(0);
    tooLong.push_back(0);
    std::vector<uint8_t> bigCount = FrameOf(TNM_GamesList());
    bigCount[6] = 0xFF; // count 255 with no entries
    std::vector<uint8_t> bigOrders = FrameOf(*Sample(NETMSG_GAME_ORDERS));
    // The order length starts at offset 6, low byte first, so 0x40 in its second byte makes it at
    // least 16384, far more than this small frame holds.
    bigOrders[7] = 0x40; // an order length beyond the frame
    const TCase cases[] = {
        {"an id without a class", {4, 0, 16, 0, 0, 0}},  {"an id above 41", {4, 0, 42, 0, 0, 0}},
        {"a frame shorter than an id", {2, 0, 8, 0}},    {"a payload that ends early", overRead},
        {"bytes beyond the payload", tooLong},           {"a count beyond the bytes", bigCount},
        {"an order length beyond the frame", bigOrders},
    };
    // Each case gets a new reader, because an error is permanent for the reader that met it.
    for (const TCase& c : cases)
    {
        CNetFrameReader reader;
        reader.Append(c.bytes.data(), c.bytes.size());
        TReadResult result = ReadAll(reader);
        EXPECT_TRUE(result.error) << c.name;
        EXPECT_TRUE(result.messages.empty()) << c.name;
        EXPECT_FALSE(reader.ErrorText().empty()) << c.name;
        // Good frames after the damage are never read: the stream's boundaries are lost.
        const std::vector<uint8_t> good = FrameOf(TNetMsg(NETMSG_PING));
        reader.Append(good.data(), good.size());
        // The same reader is asked again: the complete PING it now holds must not clear the error.
        EXPECT_TRUE(ReadAll(reader).error) << c.name;
    }
}
} // namespace
