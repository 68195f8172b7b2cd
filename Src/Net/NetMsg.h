// Network messages: everything the game program and the game server exchange is one of these,
// made by CreateNetMsg from its id (0..41) and written to or read from a CByteBuffer. Messages are
// heap objects owned by whoever holds them. Reading is bounded: Read returns false when the bytes
// are short or a count claims more than the bytes hold, and texts longer than their field are cut.
#pragma once

#include "Base/Date.h"
#include "Game/Order.h"
#include "Game/TurnLink.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CByteBuffer;

enum ENetMsgId : uint32_t
{
    NETMSG_NOTIF_PLAYER_DATA = 0,
    NETMSG_CREATE_GAME = 1,
    NETMSG_GAME_CREATED = 2,
    NETMSG_REQUEST_GAMES = 3,
    NETMSG_GAMES_LIST = 4,
    NETMSG_WANT_TO_JOIN_GAME = 5,
    NETMSG_JOINED_TO_GAME = 6,
    NETMSG_SKIP_MENUS = 7,
    NETMSG_PING = 8,
    NETMSG_PING_ANSWER = 9,
    NETMSG_CHAT = 10,
    NETMSG_CONNECTED = 11,
    NETMSG_PLAYER_REJECTED = 12,
    NETMSG_DBSERVER_OFFLINE = 13,
    NETMSG_WRONG_VERSION = 14,
    NETMSG_WRONG_VERSION_INFO = 15,
    NETMSG_GAME_ORDERS = 17,
    NETMSG_NOTIF_PLAYERS_GAME_DATA = 18,
    NETMSG_SET_PLAYER_GAME_DATA = 19,
    NETMSG_START_GAME = 20,
    NETMSG_CHECK_SYNQ = 21,
    NETMSG_WRONG_VERSION_PLAIN = 22,
    NETMSG_CHECK_SYNQ_SIMPLE = 23,
    NETMSG_GAME_STARTED = 24,
    NETMSG_GAME_TERMINATED = 25,
    NETMSG_SYNC_LOST = 26,
    NETMSG_PLAYER_LAGGING = 27,
    NETMSG_NOTIFY_PING = 28,
    NETMSG_PLAYER_READY = 30,
    NETMSG_ALL_PLAYERS_READY = 31,
    NETMSG_INIT_DEPLOY_CHANGE = 32,
    NETMSG_OPPONENT_SURRENDERED = 33,
    NETMSG_OPPONENT_DISCONNECTED = 34,
    NETMSG_END_BATTLE_INFO = 35,
    NETMSG_CHECK_USER = 38,
    NETMSG_USER_CHECKED = 39,
    NETMSG_UNUSED_40 = 40,
    NETMSG_BATTLE_REPORT = 41,
};
inline constexpr uint32_t kNetMsgIdCount = 42;

class TNetMsg
{
public:
    explicit TNetMsg(uint32_t msgId) : id(msgId) {}
    virtual ~TNetMsg() = default;

    // Appends the payload; the base has none.
    virtual void Write(CByteBuffer& out) const { (void)out; }
    // Reads the payload at the read position; false when the bytes are short or inconsistent.
    virtual bool Read(CByteBuffer& in);

    uint32_t id;
};

// The message object of an id, or null for an id without a class (16, 29, 36, 37, above 41).
std::unique_ptr<TNetMsg> CreateNetMsg(uint32_t id);

// The longest nick, which is also the longest player name a session keeps.
inline constexpr size_t kMaxNickChars = 32;
// The longest game password: the create request, the server's list and both players' password
// boxes all hold this many characters, so a password typed whole on both sides joins.
inline constexpr size_t kMaxGamePasswordChars = 24;

// Reads a u16-length text and keeps at most maxChars of it; false when the bytes are short.
bool ReadNetString(CByteBuffer& in, std::string& out, size_t maxChars);

class TNM_NotifPlayerData final : public TNetMsg
{
public:
    TNM_NotifPlayerData() : TNetMsg(NETMSG_NOTIF_PLAYER_DATA) {}
    void Write(CByteBuffer& out) const override;
    bool Read(CByteBuffer& in) override;

    std::string userName, password, nick, version;
    uint32_t side = 0;
    uint32_t dataChecksum = 0;
};

class TNM_CreateGame final : public TNetMsg
{
public:
    TNM_CreateGame() : TNetMsg(NETMSG_CREATE_GAME) {}
    void Write(CByteBuffer& out) const override;
    bool Read(CByteBuffer& in) override;

    std::string name, battle, shortText;
    uint32_t setting1 = 0, setting2 = 0;
};

class TNM_RequestGames final : public TNetMsg
{
public:
    TNM_RequestGames() : TNetMsg(NETMSG_REQUEST_GAMES) {}
    void Write(CByteBuffer& out) const override;
    bool Read(CByteBuffer& in) override;

    std::string filter1, filter2, filter3;
    uint32_t value = 0;
};

// One game of the server's list: the client keeps a as a room value, b as the player count and
// c as a further room value.
struct TGameListEntry
{
    std::string name, battle, creator, shortText;
    uint32_t a = 0, b = 0, c = 0, d = 0;

    void Write(CByteBuffer& out) const;
    bool Read(CByteBuffer& in);
};

class TNM_GamesList final : public TNetMsg
{
public:
    TNM_GamesList() : TNetMsg(NETMSG_GAMES_LIST) {}
    void Write(CByteBuffer& out) const override;
    bool Read(CByteBuffer& in) override;

    std::vector<TGameListEntry> games;
};

class TNM_JoinedToGame final : public TNetMsg
{
public:
    TNM_JoinedToGame() : TNetMsg(NETMSG_JOINED_TO_GAME) {}
    void Write(CByteBuffer& out) const override { game.Write(out); }
    bool Read(CByteBuffer& in) override { return game.Read(in); }

    TGameListEntry game;
};

// Messages whose payload is one u32.
class TNM_OneValue : public TNetMsg
{
public:
    using TNetMsg::TNetMsg;
    void Write(CByteBuffer& out) const override;
    bool Read(CByteBuffer& in) override;

    uint32_t value = 0;
};
class TNM_GameCreated final : public TNM_OneValue
{
public:
    TNM_GameCreated() : TNM_OneValue(NETMSG_GAME_CREATED) {}
};
class TNM_WantToJoinGame final : public TNM_OneValue
{
public:
    TNM_WantToJoinGame() : TNM_OneValue(NETMSG_WANT_TO_JOIN_GAME) {}
};
class TNM_SyncLost final : public TNM_OneValue
{
public:
    TNM_SyncLost() : TNM_OneValue(NETMSG_SYNC_LOST) {}
};
class TNM_PlayerReady final : public TNM_OneValue
{
public:
    explicit TNM_PlayerReady(uint32_t msgId) : TNM_OneValue(msgId) {}
};
class TNM_OpponentSurrendered final : public TNM_OneValue
{
public:
    TNM_OpponentSurrendered() : TNM_OneValue(NETMSG_OPPONENT_SURRENDERED) {}
};
class TNM_OpponentDisconnected final : public TNM_OneValue
{
public:
    TNM_OpponentDisconnected() : TNM_OneValue(NETMSG_OPPONENT_DISCONNECTED) {}
};

// Messages whose payload is two u32.
class TNM_TwoValues : public TNetMsg
{
public:
    using TNetMsg::TNetMsg;
    void Write(CByteBuffer& out) const override;
    bool Read(CByteBuffer& in) override;

    uint32_t first = 0;
    uint32_t second = 0;
};
// first: player index, second: side.
class TNM_SetPlayerGameData final : public TNM_TwoValues
{
public:
    TNM_SetPlayerGameData() : TNM_TwoValues(NETMSG_SET_PLAYER_GAME_DATA) {}
};
// first: turn, second: checksum.
class TNM_CheckSynqSimple final : public TNM_TwoValues
{
public:
    TNM_CheckSynqSimple() : TNM_TwoValues(NETMSG_CHECK_SYNQ_SIMPLE) {}
};
// first: player index, second: lag state 0, 1 or 2.
class TNM_PlayerLagging final : public TNM_TwoValues
{
public:
    TNM_PlayerLagging() : TNM_TwoValues(NETMSG_PLAYER_LAGGING) {}
};
// first: player index, second: ping in milliseconds.
class TNM_NotifyPing final : public TNM_TwoValues
{
public:
    TNM_NotifyPing() : TNM_TwoValues(NETMSG_NOTIFY_PING) {}
};

class TNM_Chat final : public TNetMsg
{
public:
    TNM_Chat() : TNetMsg(NETMSG_CHAT) {}
    void Write(CByteBuffer& out) const override;
    bool Read(CByteBuffer& in) override;

    uint32_t playerIndex = 0;
    std::string nick, text;
};

class TNM_WrongGameVersionWInfo final : public TNetMsg
{
public:
    TNM_WrongGameVersionWInfo() : TNetMsg(NETMSG_WRONG_VERSION_INFO) {}
    void Write(CByteBuffer& out) const override;
    bool Read(CByteBuffer& in) override;

    std::string info;
};

// One turn's orders: u16 length, u16 count, u32 turn, u32 ping, then the bundle's bytes. The
// session reads its orders once, when it arrives, and keeps them for their tick.
class TNM_GameOrders final : public TNetMsg
{
public:
    // The bytes before the orders.
    static constexpr size_t kHeaderBytes = 12;

    TNM_GameOrders() : TNetMsg(NETMSG_GAME_ORDERS) {}
    void Write(CByteBuffer& out) const override;
    bool Read(CByteBuffer& in) override;

    TOrderBundle bundle;
    uint32_t turn = 0;
    // A player's bundle: its last reported ping (ms), 0 in local games. The server's merged
    // bundle: the senders of its orders (Net/TurnSenders.h).
    uint32_t ping = 0;
};

struct TPlayerSlot
{
    uint32_t slot = 0;
    std::string name;
};

class TNM_NotifPlayersGameData final : public TNetMsg
{
public:
    TNM_NotifPlayersGameData() : TNetMsg(NETMSG_NOTIF_PLAYERS_GAME_DATA) {}
    void Write(CByteBuffer& out) const override;
    bool Read(CByteBuffer& in) override;

    std::vector<TPlayerSlot> players;
};

// The seven battle settings both players share, copied one to one from and into the set-up.
struct TBattleSettings
{
    uint8_t option1 = 0, option2 = 0, option3 = 0;
    uint32_t setting4 = 0, setting5 = 0;
    float setting6 = 0.0f;
    uint32_t setting7 = 0;

    bool operator==(const TBattleSettings&) const = default;
};

// The start of a game: the order delay and the battle settings (ids 20 and 24).
class TNM_StartGame : public TNetMsg
{
public:
    TNM_StartGame() : TNetMsg(NETMSG_START_GAME) {}
    void Write(CByteBuffer& out) const override;
    bool Read(CByteBuffer& in) override;

    uint32_t orderDelay = 0;
    TBattleSettings settings;

protected:
    explicit TNM_StartGame(uint32_t msgId) : TNetMsg(msgId) {}
};
class TNM_GameStarted final : public TNM_StartGame
{
public:
    TNM_GameStarted() : TNM_StartGame(NETMSG_GAME_STARTED) {}
};

class TNM_CheckSynq final : public TNetMsg
{
public:
    TNM_CheckSynq() : TNetMsg(NETMSG_CHECK_SYNQ) {}
    void Write(CByteBuffer& out) const override;
    bool Read(CByteBuffer& in) override;

    uint32_t turn = 0;
    std::vector<TSyncRecord> records;
};

// The end of a network battle, reported to the server (id 35): the player, both sides' scores,
// the result code (0 the opponent disconnected, 2 the opponent surrendered), a flag of the
// set-up, the battle's start date, the program's version text, the session's turn count and the
// game time in whole seconds. The date is sent as its seven values (day, month, year, second,
// minute, hour, then the seconds of the day as a float); five reserved words follow it, sent as 0.
class TNM_EndBattleInfo final : public TNetMsg
{
public:
    static constexpr size_t kReservedWords = 5;
    // The longest version text the receiving field holds.
    static constexpr size_t kVersionChars = 11;

    TNM_EndBattleInfo() : TNetMsg(NETMSG_END_BATTLE_INFO) {}
    void Write(CByteBuffer& out) const override;
    bool Read(CByteBuffer& in) override;

    uint32_t playerIndex = 0;
    float scores[2] = {0.0f, 0.0f}; // Allies, Axis
    uint32_t result = 0;
    uint32_t flag = 0;
    TDate startDate;
    std::array<uint32_t, kReservedWords> reserved{};
    std::string version;
    uint32_t turnCount = 0;
    uint32_t gameSeconds = 0;
};

// Messages the client only passes through: a fixed sequence of 32-bit words, bytes and texts.
// The layout is a text of space-separated fields: "w" a 32-bit word and "b" a byte, each with an
// optional repeat count before it ("17w"), and "s" with the longest text in characters ("s11").
class TNM_PassThrough : public TNetMsg
{
public:
    TNM_PassThrough(uint32_t msgId, const char* layout);
    void Write(CByteBuffer& out) const override;
    bool Read(CByteBuffer& in) override;

    const char* layout;
    std::vector<uint32_t> words; // every 'w' and 'b', in order
    std::vector<std::string> texts;
};
