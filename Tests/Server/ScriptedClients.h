// Scripted clients for the game server's tests: a link that keeps what the server sent each
// client as messages, and a fixture that talks to the server as players do, with a clock the
// test moves by hand.
#pragma once

#include "GameServer.h"

#include "Base/ByteBuffer.h"
#include "Net/NetFrame.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CScriptedLink final : public CServerLink
{
public:
    void Send(uint32_t client, const uint8_t* bytes, size_t n) override { m_readers[client].Append(bytes, n); }
    void Close(uint32_t client) override { closed.insert(client); }

    // The messages the client received since the last call, in order.
    std::vector<std::unique_ptr<TNetMsg>> Take(uint32_t client)
    {
        std::vector<std::unique_ptr<TNetMsg>> out;
        std::unique_ptr<TNetMsg> msg;
        while (m_readers[client].Next(msg) == CNetFrameReader::EResult::Message)
            out.push_back(std::move(msg));
        EXPECT_EQ(m_readers[client].ErrorText(), "") << "the server sent a damaged frame";
        return out;
    }

    std::set<uint32_t> closed;

private:
    std::map<uint32_t, CNetFrameReader> m_readers;
};

inline constexpr const char* kBattle = "01_FirstLight.BAT";
inline constexpr uint32_t kDataChecksum = 0x5EED;

class CServerTest : public ::testing::Test
{
protected:
    CServerTest() : server(link, "1.1", [this](const std::string& line) { log.push_back(line); }) {}

    // Bytes of one message's frame.
    static std::vector<uint8_t> Frame(const TNetMsg& msg)
    {
        CByteBuffer out;
        EXPECT_TRUE(WriteNetFrame(msg, out));
        return std::vector<uint8_t>(out.Data(), out.Data() + out.WritePosition());
    }
    void Send(uint32_t client, const TNetMsg& msg)
    {
        const std::vector<uint8_t> bytes = Frame(msg);
        server.Receive(client, bytes.data(), bytes.size(), now);
    }
    void SendPlain(uint32_t client, uint32_t id) { Send(client, TNetMsg(id)); }

    // The ids of the messages the client received since the last look.
    std::vector<uint32_t> Ids(uint32_t client)
    {
        std::vector<uint32_t> ids;
        for (const auto& msg : link.Take(client))
            ids.push_back(msg->id);
        return ids;
    }
    // The one message the client received since the last look, of the given class.
    template <class T> std::unique_ptr<T> Only(uint32_t client)
    {
        std::vector<std::unique_ptr<TNetMsg>> got = link.Take(client);
        EXPECT_EQ(got.size(), 1u);
        if (got.size() != 1)
            return nullptr;
        return std::unique_ptr<T>(dynamic_cast<T*>(got[0].release()));
    }

    // A client that connected and sent its player data; it got its welcome.
    uint32_t Login(const std::string& nick, uint32_t side = 0, uint32_t checksum = kDataChecksum)
    {
        const uint32_t id = server.Connect(now);
        TNM_NotifPlayerData data;
        data.userName = nick;
        data.nick = nick;
        data.version = "1.1";
        data.side = side;
        data.dataChecksum = checksum;
        Send(id, data);
        EXPECT_EQ(Ids(id), std::vector<uint32_t>{NETMSG_CONNECTED});
        return id;
    }
    // Creates a room; returns its id, the creator's messages taken.
    uint32_t Create(uint32_t creator, const std::string& battle = kBattle, const std::string& password = "",
                    uint32_t battleChecksum = 77)
    {
        TNM_CreateGame create;
        create.name = "Game of " + std::to_string(creator);
        create.battle = battle;
        create.shortText = password;
        create.setting1 = 1;
        create.setting2 = battleChecksum;
        Send(creator, create);
        std::vector<std::unique_ptr<TNetMsg>> got = link.Take(creator);
        for (const auto& msg : got)
            if (msg->id == NETMSG_GAME_CREATED)
                return static_cast<const TNM_GameCreated&>(*msg).value;
        ADD_FAILURE() << "no room was created";
        return 0;
    }
    void Join(uint32_t joiner, uint32_t room)
    {
        TNM_WantToJoinGame join;
        join.value = room;
        Send(joiner, join);
    }
    // Two players in a started room; every message so far taken.
    void StartGame(uint32_t& creator, uint32_t& joiner, uint32_t& room)
    {
        creator = Login("Anna", 0);
        joiner = Login("Bert", 1);
        room = Create(creator);
        Join(joiner, room);
        TNM_StartGame start;
        start.orderDelay = 4;
        Send(creator, start);
        link.Take(creator);
        link.Take(joiner);
    }
    void Orders(uint32_t client, uint32_t turn, std::vector<uint8_t> bytes = {}, uint16_t count = 0)
    {
        TNM_GameOrders orders;
        orders.turn = turn;
        orders.bundle.count = count;
        orders.bundle.bytes = std::move(bytes);
        Send(client, orders);
    }
    bool Logged(const std::string& line) const
    {
        for (const std::string& l : log)
            if (l == line)
                return true;
        return false;
    }

    CScriptedLink link;
    std::vector<std::string> log;
    CGameServer server;
    double now = 0.0;
};
