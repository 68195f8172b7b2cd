/*
 * Writes the fields of network messages and reads them back in the same order. CreateNetMsg picks
 * the object for an id, and its virtual Read then fills it from the payload. Nothing on the wire
 * names a field, so a Write and its Read must change together. Reads of fixed fields run straight
 * through and test the buffer's failure state at the end, while reads with a record count or byte
 * length check that number against the bytes left before they allocate. Some messages are driven
 * by a layout text instead of hand-written fields.
 */
#include "Net/NetMsg.h"

#include "Base/ByteBuffer.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The longest texts the receiving fields hold.
constexpr size_t kUserNameChars = 8;
constexpr size_t kPasswordChars = 8;
constexpr size_t kVersionChars = 9;
constexpr size_t kGameNameChars = 63;
constexpr size_t kBattleTextChars = 255;
constexpr size_t kFilter3Chars = 31;
constexpr size_t kChatTextChars = 511;
constexpr size_t kVersionInfoChars = 11;
constexpr size_t kPlayerNameChars = 35;

// Smallest wire sizes of repeated records, to refuse counts the bytes cannot hold.
constexpr int32_t kGameListEntryMinBytes = 4 * 2 + 4 * 4;
// A u32 slot and the u16 length of an empty name.
constexpr int32_t kPlayerSlotMinBytes = 4 + 2;
// The id takes 4 bytes and the floats of both position arrays the other 24. It must follow any
// change to the fields TNM_CheckSynq writes.
constexpr int32_t kSyncRecordBytes = 28;

// Walks a pass-through layout: calls word(isByte) per word or byte and text(maxChars) per text.
template <class FWord, class FText> void ForEachField(const char* layout, FWord word, FText text)
{
    // For "b w" this calls word(true), then word(false); for "5w" it calls word(false) five times.
    // The constructor, Write and Read of TNM_PassThrough all walk the layout through here, which
    // keeps their field order identical.
    const char* p = layout;
    while (*p)
    {
        if (*p == ' ')
        {
            ++p;
            continue;
        }
        char* end = nullptr;
        if (*p == 's')
        {
            text(static_cast<size_t>(std::strtoul(p + 1, &end, 10)));
            p = end;
            continue;
        }
        // A field without a number counts once. A number must be followed directly by its letter,
        // because the code below takes the next character as the field's type and steps over it.
        unsigned long repeat = 1;
        if (*p >= '0' && *p <= '9')
        {
            repeat = std::strtoul(p, &end, 10);
            p = end;
        }
        for (unsigned long i = 0; i < repeat; ++i)
            word(*p == 'b');
        ++p;
    }
}

// Fields of pass-through messages.
constexpr const char* kInitDeployChangeLayout = "5w";
constexpr const char* kCheckUserLayout = "s8 s8 s21 w";
constexpr const char* kUserCheckedLayout = "b w";
// Comes to 31 words (16 + 2 + 13) and 11 texts.
constexpr const char* kBattleReportLayout = "16w s11 2w s255 s63 s19 s19 s8 s8 s32 s32 13w s31 s31";
} // namespace

bool TNetMsg::Read(CByteBuffer& in)
{
    // Consumes nothing, so a message without a payload succeeds on an empty frame, and the frame
    // reader then refuses any bytes that are left.
    return !in.Failed();
}

bool ReadNetString(CByteBuffer& in, std::string& out, size_t maxChars)
{
    if (!in.ReadString(out))
        return false;
    // The whole text has already been taken from the buffer, so cutting it here does not shift the
    // fields that follow. With a limit of 8, a text of 12 bytes keeps its first 8 and still counts
    // as read.
    if (out.size() > maxChars)
        out.resize(maxChars);
    return true;
}

void TNM_NotifPlayerData::Write(CByteBuffer& out) const
{
    out.WriteString(userName);
    out.WriteString(password);
    out.WriteString(nick);
    out.WriteString(version);
    out.WriteU32(side);
    out.WriteU32(dataChecksum);
}

bool TNM_NotifPlayerData::Read(CByteBuffer& in)
{
    // The results of the single text reads are dropped; the Failed() test at the end decides for
    // the whole message. After a false return the fields may be partly filled, so the object
    // should not be used.
    ReadNetString(in, userName, kUserNameChars);
    ReadNetString(in, password, kPasswordChars);
    ReadNetString(in, nick, kMaxNickChars);
    ReadNetString(in, version, kVersionChars);
    side = in.ReadU32();
    dataChecksum = in.ReadU32();
    return !in.Failed();
}

void TNM_CreateGame::Write(CByteBuffer& out) const
{
    out.WriteString(name);
    out.WriteString(battle);
    out.WriteString(shortText);
    out.WriteU32(setting1);
    out.WriteU32(setting2);
}

bool TNM_CreateGame::Read(CByteBuffer& in)
{
    ReadNetString(in, name, kGameNameChars);
    ReadNetString(in, battle, kBattleTextChars);
    ReadNetString(in, shortText, kMaxGamePasswordChars);
    setting1 = in.ReadU32();
    setting2 = in.ReadU32();
    return !in.Failed();
}

void TNM_RequestGames::Write(CByteBuffer& out) const
{
    out.WriteString(filter1);
    out.WriteString(filter2);
    out.WriteString(filter3);
    out.WriteU32(value);
}

bool TNM_RequestGames::Read(CByteBuffer& in)
{
    ReadNetString(in, filter1, kGameNameChars);
    ReadNetString(in, filter2, kBattleTextChars);
    ReadNetString(in, filter3, kFilter3Chars);
    value = in.ReadU32();
    return !in.Failed();
}

void TGameListEntry::Write(CByteBuffer& out) const
{
    out.WriteString(name);
    out.WriteString(battle);
    out.WriteString(creator);
    out.WriteString(shortText);
    out.WriteU32(a);
    out.WriteU32(b);
    out.WriteU32(c);
    out.WriteU32(d);
}

bool TGameListEntry::Read(CByteBuffer& in)
{
    ReadNetString(in, name, kGameNameChars);
    ReadNetString(in, battle, kBattleTextChars);
    ReadNetString(in, creator, kMaxNickChars);
    ReadNetString(in, shortText, kMaxGamePasswordChars);
    a = in.ReadU32();
    b = in.ReadU32();
    c = in.ReadU32();
    d = in.ReadU32();
    return !in.Failed();
}

void TNM_GamesList::Write(CByteBuffer& out) const
{
    out.WriteU32(static_cast<uint32_t>(games.size()));
    for (const TGameListEntry& game : games)
        game.Write(out);
}

bool TNM_GamesList::Read(CByteBuffer& in)
{
    games.clear();
    const uint32_t count = in.ReadU32();
    // Checked before the resize, so a false count cannot cause a huge allocation. An entry needs
    // at least 24 bytes (four empty texts and four u32), so 100 bytes left allow a count of 4 and
    // refuse 5.
    if (in.Failed() || count > static_cast<uint32_t>(in.BytesLeft() / kGameListEntryMinBytes))
        return false;
    games.resize(count);
    for (TGameListEntry& game : games)
        if (!game.Read(in))
            return false;
    return true;
}

// The derived classes differ by id alone, so a change to this payload changes the wire form of
// them all, from TNM_GameCreated to TNM_OpponentDisconnected.
void TNM_OneValue::Write(CByteBuffer& out) const
{
    out.WriteU32(value);
}

bool TNM_OneValue::Read(CByteBuffer& in)
{
    value = in.ReadU32();
    return !in.Failed();
}

// Shared in the same way by the derived two-value messages; what first and second mean depends on
// the class.
void TNM_TwoValues::Write(CByteBuffer& out) const
{
    out.WriteU32(first);
    out.WriteU32(second);
}

bool TNM_TwoValues::Read(CByteBuffer& in)
{
    first = in.ReadU32();
    second = in.ReadU32();
    return !in.Failed();
}

void TNM_Chat::Write(CByteBuffer& out) const
{
    out.WriteU32(playerIndex);
    out.WriteString(nick);
    out.WriteString(text);
}

bool TNM_Chat::Read(CByteBuffer& in)
{
    playerIndex = in.ReadU32();
    ReadNetString(in, nick, kMaxNickChars);
    ReadNetString(in, text, kChatTextChars);
    return !in.Failed();
}

void TNM_WrongGameVersionWInfo::Write(CByteBuffer& out) const
{
    out.WriteString(info);
}

bool TNM_WrongGameVersionWInfo::Read(CByteBuffer& in)
{
    // The text is the entire payload, so its own result serves as the message's.
    return ReadNetString(in, info, kVersionInfoChars);
}

void TNM_GameOrders::Write(CByteBuffer& out) const
{
    // The fields before the order bytes take 2 + 2 + 4 + 4 = 12 bytes, which must stay equal to
    // kHeaderBytes: the largest bundle that fits in a frame is worked out from it.
    out.WriteU16(bundle.Length());
    out.WriteU16(bundle.count);
    out.WriteU32(turn);
    out.WriteU32(ping);
    out.WriteBytes(bundle.bytes.data(), bundle.Length());
}

bool TNM_GameOrders::Read(CByteBuffer& in)
{
    const uint16_t length = in.ReadU16();
    bundle.count = in.ReadU16();
    turn = in.ReadU32();
    ping = in.ReadU32();
    // The length comes from the sender, so it is compared with what the frame still holds before
    // the bundle is resized. The order count is stored as received and not compared with the bytes
    // here.
    if (in.Failed() || length > in.BytesLeft())
        return false;
    bundle.bytes.resize(length);
    return in.ReadBytes(bundle.bytes.data(), length);
}

void TNM_NotifPlayersGameData::Write(CByteBuffer& out) const
{
    out.WriteU32(static_cast<uint32_t>(players.size()));
    for (const TPlayerSlot& player : players)
    {
        out.WriteU32(player.slot);
        out.WriteString(player.name);
    }
}

bool TNM_NotifPlayersGameData::Read(CByteBuffer& in)
{
    players.clear();
    const uint32_t count = in.ReadU32();
    // With 20 bytes left, 20 / 6 allows at most 3 players, whatever the count claims.
    if (in.Failed() || count > static_cast<uint32_t>(in.BytesLeft() / kPlayerSlotMinBytes))
        return false;
    players.resize(count);
    for (TPlayerSlot& player : players)
    {
        player.slot = in.ReadU32();
        if (!ReadNetString(in, player.name, kPlayerNameChars))
            return false;
    }
    return true;
}

void TNM_StartGame::Write(CByteBuffer& out) const
{
    // TNM_GameStarted inherits this layout, so both messages change together. The three options
    // travel as single bytes, between the u32 delay and the four-byte settings.
    out.WriteU32(orderDelay);
    out.WriteU8(settings.option1);
    out.WriteU8(settings.option2);
    out.WriteU8(settings.option3);
    out.WriteU32(settings.setting4);
    out.WriteU32(settings.setting5);
    out.WriteFloat(settings.setting6);
    out.WriteU32(settings.setting7);
}

bool TNM_StartGame::Read(CByteBuffer& in)
{
    orderDelay = in.ReadU32();
    settings.option1 = in.ReadU8();
    settings.option2 = in.ReadU8();
    settings.option3 = in.ReadU8();
    settings.setting4 = in.ReadU32();
    settings.setting5 = in.ReadU32();
    settings.setting6 = in.ReadFloat();
    settings.setting7 = in.ReadU32();
    return !in.Failed();
}

void TNM_CheckSynq::Write(CByteBuffer& out) const
{
    // The record count goes out ahead of the turn, although the turn is declared first in the
    // class.
    out.WriteU32(static_cast<uint32_t>(records.size()));
    out.WriteU32(turn);
    for (const TSyncRecord& r : records)
    {
        out.WriteU32(r.id);
        for (float v : r.previous)
            out.WriteFloat(v);
        for (float v : r.position)
            out.WriteFloat(v);
    }
}

bool TNM_CheckSynq::Read(CByteBuffer& in)
{
    records.clear();
    const uint32_t count = in.ReadU32();
    // The turn is read before the count is checked, so that BytesLeft covers the records alone.
    // With 60 bytes left, 60 / 28 allows 2 records.
    turn = in.ReadU32();
    if (in.Failed() || count > static_cast<uint32_t>(in.BytesLeft() / kSyncRecordBytes))
        return false;
    records.resize(count);
    for (TSyncRecord& r : records)
    {
        r.id = in.ReadU32();
        for (float& v : r.previous)
            v = in.ReadFloat();
        for (float& v : r.position)
            v = in.ReadFloat();
    }
    return !in.Failed();
}

void TNM_EndBattleInfo::Write(CByteBuffer& out) const
{
    out.WriteU32(playerIndex);
    out.WriteFloat(scores[0]);
    out.WriteFloat(scores[1]);
    out.WriteU32(result);
    out.WriteU32(flag);
    // Seconds come before minutes and hours on the wire; the list in Read has to keep this same
    // order.
    for (uint32_t v :
         {startDate.day, startDate.month, startDate.year, startDate.second, startDate.minute, startDate.hour})
        out.WriteU32(v);
    out.WriteFloat(startDate.secondsOfDay);
    for (uint32_t v : reserved)
        out.WriteU32(v);
    out.WriteString(version);
    out.WriteU32(turnCount);
    out.WriteU32(gameSeconds);
}

bool TNM_EndBattleInfo::Read(CByteBuffer& in)
{
    playerIndex = in.ReadU32();
    scores[0] = in.ReadFloat();
    scores[1] = in.ReadFloat();
    result = in.ReadU32();
    flag = in.ReadU32();
    // The list holds pointers so that the loop stores into startDate itself; a list of values
    // would only change copies.
    for (uint32_t* v :
         {&startDate.day, &startDate.month, &startDate.year, &startDate.second, &startDate.minute, &startDate.hour})
        *v = in.ReadU32();
    startDate.secondsOfDay = in.ReadFloat();
    for (uint32_t& v : reserved)
        v = in.ReadU32();
    // Inside this class kVersionChars means the class's own constant, 11, and not the 9 defined at
    // the top for the player's login. A version of 10 characters is therefore kept whole here but
    // loses its last one there.
    ReadNetString(in, version, kVersionChars);
    turnCount = in.ReadU32();
    gameSeconds = in.ReadU32();
    return !in.Failed();
}

TNM_PassThrough::TNM_PassThrough(uint32_t msgId, const char* fields) : TNetMsg(msgId), layout(fields)
{
    // A first walk counts the fields so that both vectors get their full size, which Read relies
    // on when it indexes them. The layout pointer is stored and not copied, so its text must
    // outlive the message.
    size_t wordCount = 0, textCount = 0;
    ForEachField(
        layout, [&](bool) { ++wordCount; }, [&](size_t) { ++textCount; });
    words.resize(wordCount);
    texts.resize(textCount);
}

void TNM_PassThrough::Write(CByteBuffer& out) const
{
    size_t w = 0, t = 0;
    ForEachField(
        layout,
        [&](bool isByte)
        {
            // Both vectors are public and may have been shortened since construction; a missing
            // word goes out as 0 and a missing text as empty, so the receiver still finds all its
            // fields.
            const uint32_t v = w < words.size() ? words[w] : 0;
            ++w;
            if (isByte)
                out.WriteU8(static_cast<uint8_t>(v));
            else
                out.WriteU32(v);
        },
        [&](size_t)
        {
            out.WriteString(t < texts.size() ? texts[t] : std::string());
            ++t;
        });
}

bool TNM_PassThrough::Read(CByteBuffer& in)
{
    size_t w = 0, t = 0;
    // Bytes and words share one vector, a byte widened to 32 bits, so an index counts both kinds:
    // in "b w" the byte is words[0] and the word is words[1]. The vectors must still have their
    // constructed size, as the indexes are not checked.
    ForEachField(
        layout, [&](bool isByte) { words[w++] = isByte ? in.ReadU8() : in.ReadU32(); },
        [&](size_t maxChars) { ReadNetString(in, texts[t++], maxChars); });
    return !in.Failed();
}

std::unique_ptr<TNetMsg> CreateNetMsg(uint32_t id)
{
    switch (id)
    {
    case NETMSG_NOTIF_PLAYER_DATA:
        return std::make_unique<TNM_NotifPlayerData>();
    case NETMSG_CREATE_GAME:
        return std::make_unique<TNM_CreateGame>();
    case NETMSG_GAME_CREATED:
        return std::make_unique<TNM_GameCreated>();
    case NETMSG_REQUEST_GAMES:
        return std::make_unique<TNM_RequestGames>();
    case NETMSG_GAMES_LIST:
        return std::make_unique<TNM_GamesList>();
    case NETMSG_WANT_TO_JOIN_GAME:
        return std::make_unique<TNM_WantToJoinGame>();
    case NETMSG_JOINED_TO_GAME:
        return std::make_unique<TNM_JoinedToGame>();
    case NETMSG_SKIP_MENUS:
    case NETMSG_PING:
    case NETMSG_PING_ANSWER:
    case NETMSG_CONNECTED:
    case NETMSG_PLAYER_REJECTED:
    case NETMSG_DBSERVER_OFFLINE:
    case NETMSG_WRONG_VERSION:
    case NETMSG_WRONG_VERSION_PLAIN:
    case NETMSG_GAME_TERMINATED:
    case NETMSG_UNUSED_40:
        // These ids carry no payload, so the base class with the id filled in is enough.
        return std::make_unique<TNetMsg>(id);
    case NETMSG_CHAT:
        return std::make_unique<TNM_Chat>();
    case NETMSG_WRONG_VERSION_INFO:
        return std::make_unique<TNM_WrongGameVersionWInfo>();
    case NETMSG_GAME_ORDERS:
        return std::make_unique<TNM_GameOrders>();
    case NETMSG_NOTIF_PLAYERS_GAME_DATA:
        return std::make_unique<TNM_NotifPlayersGameData>();
    case NETMSG_SET_PLAYER_GAME_DATA:
        return std::make_unique<TNM_SetPlayerGameData>();
    case NETMSG_START_GAME:
        return std::make_unique<TNM_StartGame>();
    case NETMSG_CHECK_SYNQ:
        return std::make_unique<TNM_CheckSynq>();
    case NETMSG_CHECK_SYNQ_SIMPLE:
        return std::make_unique<TNM_CheckSynqSimple>();
    case NETMSG_GAME_STARTED:
        return std::make_unique<TNM_GameStarted>();
    case NETMSG_SYNC_LOST:
        return std::make_unique<TNM_SyncLost>();
    case NETMSG_PLAYER_LAGGING:
        return std::make_unique<TNM_PlayerLagging>();
    case NETMSG_NOTIFY_PING:
        return std::make_unique<TNM_NotifyPing>();
    case NETMSG_PLAYER_READY:
    case NETMSG_ALL_PLAYERS_READY:
        // Two ids share this class, so the id is passed on to keep them apart.
        return std::make_unique<TNM_PlayerReady>(id);
    case NETMSG_INIT_DEPLOY_CHANGE:
        return std::make_unique<TNM_PassThrough>(id, kInitDeployChangeLayout);
    case NETMSG_OPPONENT_SURRENDERED:
        return std::make_unique<TNM_OpponentSurrendered>();
    case NETMSG_OPPONENT_DISCONNECTED:
        return std::make_unique<TNM_OpponentDisconnected>();
    case NETMSG_END_BATTLE_INFO:
        return std::make_unique<TNM_EndBattleInfo>();
    case NETMSG_CHECK_USER:
        return std::make_unique<TNM_PassThrough>(id, kCheckUserLayout);
    case NETMSG_USER_CHECKED:
        return std::make_unique<TNM_PassThrough>(id, kUserCheckedLayout);
    case NETMSG_BATTLE_REPORT:
        return std::make_unique<TNM_PassThrough>(id, kBattleReportLayout);
    default:
        // The frame reader turns this null into a stream error, so a new message id needs a case
        // here before it can be received.
        return nullptr;
    }
}
