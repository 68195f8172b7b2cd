/*
 * Gives each node an id at construction and delivers messages by that id. The registry keeps two
 * tables of non-owning pointers, with second-range ids starting at kSecondRangeBase; removed nodes
 * leave empty slots, so other ids stay valid. Restoring from a record stream takes three steps in
 * order: Load makes room for the saved ids, PutBack returns nodes to them, and SettleLoaded moves
 * the remaining nodes into free slots.
 */
#include "Base/Node.h"

#include "Base/DataFile.h"
#include "Base/RecordStream.h"

CNodeRegistry* g_pNodeRegistry = nullptr;

CNode::CNode()
{
    if (g_pNodeRegistry)
        g_pNodeRegistry->Register(*this);
}

CNode::~CNode()
{
    // An id of -1 means not registered, as after Clear, so there is no slot to give up.
    if (m_id != -1 && g_pNodeRegistry)
        g_pNodeRegistry->Unregister(*this);
}

void CNodeRegistry::Register(CNode& node)
{
    if (m_nextInSecondRange)
    {
        node.m_id = kSecondRangeBase + static_cast<int32_t>(m_second.size());
        node.m_secondRange = 1;
        m_second.push_back(&node);
    }
    else
    {
        node.m_id = static_cast<int32_t>(m_first.size());
        node.m_secondRange = 0;
        m_first.push_back(&node);
    }
    // The choice of the second range holds for one registration only and must be made again for
    // the next.
    m_nextInSecondRange = 0;
}

void CNodeRegistry::Unregister(CNode& node)
{
    std::vector<CNode*>& table = node.m_secondRange ? m_second : m_first;
    const int64_t index = node.m_secondRange ? int64_t{node.m_id} - kSecondRangeBase : node.m_id;
    // A load can empty or refill slots while a node still holds its old id, so the slot is cleared
    // only if it points at this node.
    if (index >= 0 && static_cast<size_t>(index) < table.size() && table[index] == &node)
        table[index] = nullptr;
    node.m_id = -1;
}

void CNodeRegistry::Clear()
{
    for (CNode* node : m_first)
        if (node)
            node->m_id = -1;
    m_first.clear();
}

void CNodeRegistry::Save(TDataFile& file) const
{
    // Only the table size is restored; Load reads both file positions merely to step over them.
    WriteDataU32(file, static_cast<uint32_t>(TellDataFile(file)));
    WriteDataU32(file, static_cast<uint32_t>(m_first.size()));
    WriteDataU32(file, static_cast<uint32_t>(TellDataFile(file)));
}

int CNodeRegistry::Load(TDataFile& file)
{
    uint32_t position = 0, count = 0;
    ReadDataU32(file, position);
    ReadDataU32(file, count);
    ReadDataU32(file, position);
    // First-range ids stay below the second range's base; a larger count is a damaged file.
    if (count >= static_cast<uint32_t>(kSecondRangeBase))
        file.error = 1;
    if (file.error)
        return 1;
    m_first.assign(count, nullptr);
    for (CNode*& slot : m_second)
        slot = nullptr;
    return 0;
}

bool CNodeRegistry::PutBack(CNode& node, int32_t savedId)
{
    if (savedId < 0)
        return false;
    const bool second = savedId >= kSecondRangeBase;
    std::vector<CNode*>& table = second ? m_second : m_first;
    const size_t index = static_cast<size_t>(second ? savedId - kSecondRangeBase : savedId);
    // A slot held by another node is refused before anything changes, so the node keeps its
    // present id.
    if (index < table.size() && table[index] && table[index] != &node)
        return false;
    // Must come before the new id is set, since Unregister finds the old slot through it.
    if (node.m_id != -1)
        Unregister(node);
    if (index >= table.size())
        table.resize(index + 1, nullptr);
    table[index] = &node;
    node.m_id = savedId;
    node.m_secondRange = second ? 1 : 0;
    return true;
}

void CNodeRegistry::Save(IRecordStream& stream) const
{
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(m_first.size()));
    stream.WriteMarker();
}

int CNodeRegistry::Load(IRecordStream& stream)
{
    stream.ReadMarker();
    const uint32_t count = stream.ReadU32();
    stream.ReadMarker();
    if (count >= static_cast<uint32_t>(kSecondRangeBase))
        stream.MarkFailed();
    if (stream.Failed())
        return 1;
    // Nodes alive during the load move behind the saved ids: with a count of 10, three live nodes
    // get ids 10, 11 and 12.
    std::vector<CNode*> live;
    for (CNode* node : m_first)
        if (node)
            live.push_back(node);
    m_first.assign(count, nullptr);
    m_loadedSize = count;
    for (CNode* node : live)
    {
        node->m_id = static_cast<int32_t>(m_first.size());
        m_first.push_back(node);
    }
    return 0;
}

void CNodeRegistry::SettleLoaded()
{
    // Continuing that example with slots 4 and 7 still empty, node 10 becomes 4, node 11 becomes 7
    // and node 12 stays. Ids may change here, so any copy taken earlier goes stale.
    size_t free = 0;
    for (size_t index = m_loadedSize; index < m_first.size(); ++index)
    {
        CNode* node = m_first[index];
        if (!node)
            continue;
        while (free < m_loadedSize && m_first[free])
            ++free;
        if (free == m_loadedSize)
            break;
        m_first[free] = node;
        m_first[index] = nullptr;
        node->m_id = static_cast<int32_t>(free);
    }
    // Only trailing empty slots can go; removing inner ones would shift the ids behind them.
    while (m_first.size() > m_loadedSize && !m_first.back())
        m_first.pop_back();
}

void SendNodeMessage(int32_t target, int32_t scope, int32_t kind, int32_t param, void* data)
{
    // A message to an unknown id, or sent without a registry, is dropped silently.
    CNode* node = g_pNodeRegistry ? g_pNodeRegistry->GetNode(target) : nullptr;
    if (!node)
        return;
    // The message lives on the stack, so a receiver must not keep its address after returning.
    TNodeMsg msg;
    msg.scope = scope;
    msg.kind = kind;
    msg.param = param;
    msg.target = target;
    msg.data = data;
    node->ReceiveMessage(&msg);
}

void SendNodeMessageParam(int32_t target, int32_t scope, int32_t kind, void* data)
{
    // Passes -1 as param, as the shorthands below do.
    SendNodeMessage(target, scope, kind, -1, data);
}

void SendNodeMessageData(int32_t target, int32_t kind, void* data)
{
    SendNodeMessage(target, MSGSC_ALL, kind, -1, data);
}

void SendNodeMessageId(int32_t target, int32_t kind)
{
    SendNodeMessage(target, MSGSC_ALL, kind, -1, nullptr);
}

void SendNodeMessage20(int32_t target, void* data)
{
    SendNodeMessage(target, MSGSC_ALL, MSG_NEV_GAME_CREATED, -1, data);
}
