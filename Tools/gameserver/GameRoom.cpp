/*
 * Holds the two seats of a room and builds the list entry, the player list and the start message
 * from its state. The constructor fills seat 0 and Seat fills seat 1; a wish for the other
 * player's side is met by moving the joiner in Seat, but by an exchange in SetSide. Start stores
 * the layout and sets the first turn expected of the players.
 */
#include "GameRoom.h"

namespace
{
// The sides of a battle; a player whose side is neither keeps it as it is.
constexpr uint32_t kSideCount = 2;

uint32_t OtherSide(uint32_t side)
{
    // Gives 2 - 1 - side, so 0 becomes 1 and 1 becomes 0; the range check keeps a larger side from
    // wrapping below zero.
    return side < kSideCount ? kSideCount - 1 - side : side;
}
} // namespace

CGameRoom::CGameRoom(uint32_t id, const TNM_CreateGame& request, TRoomPlayer creator, uint32_t dataChecksum)
    : m_id(id), m_name(request.name), m_battle(request.battle), m_password(request.shortText),
      m_battleChecksum(request.setting2), m_dataChecksum(dataChecksum), m_creatorNick(creator.nick)
{
    m_players[0] = std::move(creator);
}

TGameListEntry CGameRoom::Entry() const
{
    TGameListEntry entry;
    entry.name = m_name;
    entry.battle = m_battle;
    entry.creator = m_creatorNick;
    entry.shortText = m_password;
    entry.a = m_id;
    entry.b = PlayerCount();
    entry.c = kListedPlaces;
    entry.d = m_battleChecksum;
    return entry;
}

TNM_NotifPlayersGameData CGameRoom::PlayersMessage() const
{
    TNM_NotifPlayersGameData msg;
    for (const std::optional<TRoomPlayer>& player : m_players)
        if (player)
            msg.players.push_back({player->side, player->nick});
    return msg;
}

int CGameRoom::IndexOf(uint32_t client) const
{
    for (int i = 0; i < kPlaces; ++i)
        if (m_players[i] && m_players[i]->client == client)
            return i;
    return -1;
}

uint32_t CGameRoom::PlayerCount() const
{
    uint32_t count = 0;
    for (const std::optional<TRoomPlayer>& player : m_players)
        count += player ? 1 : 0;
    return count;
}

void CGameRoom::Seat(TRoomPlayer joiner)
{
    if (m_players[0] && m_players[0]->side == joiner.side)
        joiner.side = OtherSide(joiner.side);
    m_players[1] = std::move(joiner);
}

std::vector<int> CGameRoom::SetSide(int index, uint32_t side)
{
    std::vector<int> changed;
    if (!m_players[index] || m_players[index]->side == side)
        return changed;
    const int other = 1 - index;
    if (m_players[other] && m_players[other]->side == side)
    {
        // Has to come before the old side is overwritten below. With sides 0 and 1, SetSide(0, 1)
        // leaves 1 and 0 and returns {0, 1}.
        m_players[other]->side = m_players[index]->side;
        changed.push_back(other);
    }
    m_players[index]->side = side;
    changed.insert(changed.begin(), index);
    return changed;
}

void CGameRoom::Start(const TNM_StartGame& request)
{
    // From here Started() is true and StartMessage() may be read; before this there is no message
    // to refer to.
    m_start.emplace();
    m_start->orderDelay = request.orderDelay;
    m_start->settings = request.settings;
    // Each player starts at tick 0 with order-delay empty turns of its own queued: the first
    // bundle it sends is for the turn after them.
    m_turns.Start(request.orderDelay + 1);
}
