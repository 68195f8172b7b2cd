// Node ids and node messages: every object that receives messages derives from CNode and gets a
// numeric id from the one CNodeRegistry, in one of two ranges (from 0, and from 1000000 for modes
// and interface objects). Ids are never reused while the registry lives. A TNodeMsg is built on
// the sender's stack and delivered synchronously; a message to an id no node holds is dropped.
// The registry does not own nodes: a node unregisters itself when it is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CEnt;
struct TDataFile;
class IRecordStream;

// Who a message is for inside the receiving object.
enum EMsgScope : int32_t
{
    MSGSC_ALL = 0,
    MSGSC_BRAIN = 1,
    MSGSC_INTERFACE = 2,
    MSGSC_REQUEST_ITFDATA = 3,
    MSGSC_DEFAULT = 4,
};

// The message kinds; values are fixed (recorded in interface bindings and compared by number).
enum EMsgKind : int32_t
{
    MSG_INPUT_EVENT = 0,
    MSG_INPUT_EVENT_SELECTED = 1,
    MSG_SELECTED = 2,
    MSG_UNSELECTED = 3,
    MSG_INTERFACE = 4,
    MSG_INTERFACE_REQUEST_DATA = 5,
    MSG_SHOOT_FINISHED = 6,
    MSG_SEENBYENEMY = 7,
    MSG_SEENBYEXPLORER = 8,
    MSG_IEAR_NOTIFY = 9,
    MSG_ATTACK_IMMEDIATE = 10,
    MSG_MOVE_IMMEDIATE = 11,
    MSG_IEAR_SELECTENEMY = 12,
    MSG_IEAR_UNSELECTENEMY = 13,
    MSG_EXPLORER_RETURNED = 14,
    MSG_ARTILLERY_BOMB = 15,
    MSG_CA_EXTRACHECK = 16,
    MSG_NOTIF_UNITS_HIERARCHY_CHANGED = 17,
    MSG_NEV_RECEIVED_GAME_LIST = 18,
    MSG_NEV_CONNECTED = 19,
    MSG_NEV_GAME_CREATED = 20,
    MSG_NEV_JOINED_TO_GAME = 21,
    MSG_NEV_GAME_STARTED = 22,
    MSG_NEV_NEW_GAME_CREATED = 23,
    MSG_NEV_PLAYERS_CHANGED = 24,
    MSG_NEV_SERVER_NOT_FOUND = 25,
    MSG_NEV_CONNECTION_LOST = 26,
    MSG_NEV_GAME_TERMINATED = 27,
    MSG_NEV_WRONG_VERSION = 28,
    MSG_NEV_CHAT = 29,
    MSG_NEV_PLAYER_REJECTED = 30,
    MSG_NEV_PLAYER_READY = 31,
    MSG_NEV_ALL_PLAYERS_READY = 32,
    MSG_NEV_INIT_DEPLOY_CHANGE = 33,
    MSG_NEV_PLAYER_SURRENDERED = 34,
    MSG_NEV_DBSERVER_OFFLINE = 35,
    MSG_NEV_OPPONENT_DISCONNECTED = 36,
};

inline constexpr int32_t kMsgKindCount = 37;
inline constexpr int32_t kSecondRangeBase = 1000000;

// A block a receiver attaches to a message for the sender; freed after delivery.
struct TNodePayload
{
    virtual ~TNodePayload() = default;
};

struct TNodeMsg
{
    int32_t scope = MSGSC_ALL;
    int32_t kind = MSG_INPUT_EVENT;
    int32_t param = -1;
    int32_t target = -1;
    void* data = nullptr; // owned by the sender
    std::unique_ptr<TNodePayload> payload;
};

class CNode
{
public:
    // Registers the node with the program's registry (when one exists).
    CNode();
    // Unregisters the node when it holds an id.
    virtual ~CNode();
    CNode(const CNode&) = delete;
    CNode& operator=(const CNode&) = delete;

    // The initialisation hook subclasses use as their Init; 0 on success.
    virtual int32_t Init() { return 0; }
    // Receives a message delivered to this node's id; the base ignores it.
    virtual void ReceiveMessage(TNodeMsg* msg) { (void)msg; }
    // 2 for ordinary nodes, 1 for interface widgets.
    virtual int32_t NodeKind() const { return 2; }
    // This node as a world entity, or null for another kind: the lookups by id that run every
    // tick ask this in place of a run-time type search.
    virtual CEnt* AsEntity() { return nullptr; }
    virtual const CEnt* AsEntity() const { return nullptr; }

    int32_t Id() const { return m_id; }
    bool InSecondRange() const { return m_secondRange != 0; }

private:
    friend class CNodeRegistry;
    int32_t m_id = -1;
    uint8_t m_secondRange = 0;
};

class CNodeRegistry
{
public:
    // Gives the node the next id of its range (the second range when the one-shot flag is set).
    void Register(CNode& node);
    // Frees the node's slot and sets its id to -1.
    void Unregister(CNode& node);
    // Makes the next registration land in the second range (modes and interface objects).
    void SetNextInSecondRange() { m_nextInSecondRange = 1; }
    // Drops a one-shot flag that no registration took (a factory that made nothing).
    void ClearNextInSecondRange() { m_nextInSecondRange = 0; }
    // The node holding id, or null (-1, out of range or a freed slot). Inline: the rules look
    // entities up by id many times a tick.
    CNode* GetNode(int32_t id) const
    {
        if (id < 0)
            return nullptr;
        if (id >= kSecondRangeBase)
        {
            const auto index = static_cast<size_t>(id - kSecondRangeBase);
            return index < m_second.size() ? m_second[index] : nullptr;
        }
        return static_cast<size_t>(id) < m_first.size() ? m_first[static_cast<size_t>(id)] : nullptr;
    }
    // The world entity holding id, or null (no node there, or a node of another kind).
    CEnt* GetEntity(int32_t id) const
    {
        CNode* node = GetNode(id);
        return node ? node->AsEntity() : nullptr;
    }
    // Unregisters every node of the first range and empties it; the second range is untouched.
    void Clear();

    // Writes the first range's size between two stream positions (u32 each).
    void Save(TDataFile& file) const;
    // Sizes the first range to the saved count with every slot null and nulls the second
    // range's slots; a short read sets the file's sticky error flag. 0 on success.
    int Load(TDataFile& file);
    // Puts a loaded node back under the id it had when saved (its new id is dropped); false, and
    // nothing changed, when another node holds that slot.
    bool PutBack(CNode& node, int32_t savedId);
    // The saved-game form of Save: the same three u32 through a record stream.
    void Save(IRecordStream& stream) const;
    // Reads what Save wrote: the first range becomes the saved count of empty slots, and the nodes
    // it held (the new battle's managers) move behind them until SettleLoaded. The second range
    // (modes and interface objects, which outlive a load) is left as it is. 0, or 1 (nothing
    // changed) when the stream failed or the count is beyond the first range.
    int Load(IRecordStream& stream);
    // Ends a load: nodes registered behind the saved slots move into the empty saved slots, lowest
    // first, so that the table has its saved size again and new nodes get the ids the saved game
    // would have given them.
    void SettleLoaded();
    // The number of first-range slots the last Load made (ids a saved entity may hold).
    size_t LoadedSize() const { return m_loadedSize; }

    size_t FirstRangeSize() const { return m_first.size(); }
    size_t SecondRangeSize() const { return m_second.size(); }

private:
    std::vector<CNode*> m_first;
    std::vector<CNode*> m_second;
    uint8_t m_nextInSecondRange = 0;
    size_t m_loadedSize = 0;
};

// The program's registry; null until start-up creates it.
extern CNodeRegistry* g_pNodeRegistry;

// Delivers {scope, kind, param, target, data} to the node holding target, then frees any
// payload the receiver attached. Unknown targets: nothing happens.
void SendNodeMessage(int32_t target, int32_t scope, int32_t kind, int32_t param, void* data);
// The same with parameter -1.
void SendNodeMessageParam(int32_t target, int32_t scope, int32_t kind, void* data);
// The same with scope MSGSC_ALL and parameter -1.
void SendNodeMessageData(int32_t target, int32_t kind, void* data);
// The same with no data (network notifications).
void SendNodeMessageId(int32_t target, int32_t kind);
// MSG_NEV_GAME_CREATED with data.
void SendNodeMessage20(int32_t target, void* data);
