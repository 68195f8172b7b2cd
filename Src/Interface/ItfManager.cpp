/*
 * Runs the battle controllers from creation to deletion and fans frame steps and unclaimed pointer
 * events out to lists. The owning vector holds each controller's lifetime, while the update and
 * render lists hold bare pointers and the receiver lists hold node ids. Unlink ties them together:
 * it clears a controller from all four lists before its memory goes. The screen list is made
 * separately, and the code that uses it copes with its absence.
 */
#include "Interface/ItfManager.h"

#include "Interface/ItfElem.h"
#include "Interface/ItfScreen.h"

#include <algorithm>
#include <string>

CItfManager* g_pItfManager = nullptr;

namespace
{
// Removes every equal entry, so a controller or node id that was added twice is gone after one
// call.
template <typename T> void Erase(std::vector<T>& list, const T& item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Sends the event to every node of a copy of `receivers` (a receiver may leave the list).
void SendToReceivers(std::vector<int32_t> receivers, const TItfEvent& event)
{
    // One data object on this stack frame serves all receivers, so its pointer is good only during
    // the send.
    TItfInputData data;
    data.event = &event;
    for (int32_t id : receivers)
        SendNodeMessage(id, MSGSC_INTERFACE, MSG_INPUT_EVENT, -1, &data);
}
} // namespace

CItfCtr::~CItfCtr()
{
    if (g_pItfManager)
        g_pItfManager->Unlink(*this);
}

CItfManager::CItfManager(TCtrFactory factory) : m_factory(std::move(factory))
{
}

CItfManager::~CItfManager()
{
    // The screen list goes last, so it still exists while controllers are destroyed. The clear
    // catches those the walk over ids 0..7 leaves, such as a second one with the same id.
    DestroyControllers();
    m_controllers.clear();
    m_screens.reset();
}

void CItfManager::CreateScreenList()
{
    m_screens = std::make_unique<CItfScreenList>();
}

int32_t CItfManager::CreateControllers()
{
    for (int32_t id = 0; id < kItfCtrCount; ++id)
    {
        std::unique_ptr<CItfCtr> ctr = m_factory ? m_factory(id) : nullptr;
        if (!ctr)
            return kItfCtrNotMade;
        // Kept whatever its Init says, so that DestroyControllers deletes it with the others.
        CItfCtr& kept = *m_controllers.emplace_back(std::move(ctr));
        const int32_t result = kept.Init();
        // Set once id 1 is made, so FirstController is still null during Init of ids 0 and 1. It
        // is set before the result check, even if this Init fails.
        if (id == ITFCTR_MINIMAP)
            m_first = m_controllers.front().get();
        if (result != 0)
            return result;
    }
    return 0;
}

void CItfManager::DestroyControllers()
{
    for (int32_t id = 0; id < kItfCtrCount; ++id)
    {
        auto found = std::find_if(m_controllers.begin(), m_controllers.end(),
                                  [id](const std::unique_ptr<CItfCtr>& ctr) { return ctr->CtrId() == id; });
        if (found == m_controllers.end())
            continue;
        // Out of the owning list and every other list before it is deleted.
        std::unique_ptr<CItfCtr> doomed = std::move(*found);
        m_controllers.erase(found);
        // Done while the id is still readable; the destructor's own Unlink then finds nothing left
        // to remove.
        Unlink(*doomed);
        doomed.reset();
    }
    m_first = nullptr;
}

CItfCtr* CItfManager::FindController(int32_t id) const
{
    for (const std::unique_ptr<CItfCtr>& ctr : m_controllers)
        if (ctr->CtrId() == id)
            return ctr.get();
    return nullptr;
}

void CItfManager::Update()
{
    if (m_screens)
        m_screens->UpdateShown();
    // By index: a controller may leave the list while it updates.
    for (size_t i = 0; i < m_updateList.size(); ++i)
        m_updateList[i]->Update();
}

void CItfManager::Render()
{
    for (size_t i = 0; i < m_renderList.size(); ++i)
        m_renderList[i]->Render();
}

// No duplicate check: a controller added twice is updated twice a frame.
void CItfManager::AddToUpdateList(CItfCtr& ctr)
{
    m_updateList.push_back(&ctr);
}

void CItfManager::AddToRenderList(CItfCtr& ctr)
{
    m_renderList.push_back(&ctr);
}

void CItfManager::AddDragReceiver(int32_t nodeId)
{
    m_dragReceivers.push_back(nodeId);
}

void CItfManager::AddInputReceiver(int32_t nodeId)
{
    m_inputReceivers.push_back(nodeId);
}

void CItfManager::RemoveReceiver(int32_t nodeId)
{
    Erase(m_dragReceivers, nodeId);
    Erase(m_inputReceivers, nodeId);
}

void CItfManager::Unlink(CItfCtr& ctr)
{
    Erase(m_updateList, &ctr);
    Erase(m_renderList, &ctr);
    RemoveReceiver(ctr.Id());
    if (m_first == &ctr)
        m_first = nullptr;
}

void CItfManager::SendDragToScreens(const TItfEvent& event)
{
    SendToReceivers(m_dragReceivers, event);
}

void CItfManager::SendInputToScreens(const TItfEvent& event)
{
    SendToReceivers(m_inputReceivers, event);
}

bool CItfManager::FindShownElemCentre(std::string_view name, int32_t& x, int32_t& y) const
{
    // The name must leave room for a terminator in the key's text.
    if (!m_screens || name.size() >= sizeof(TNameKey::text))
        return false;
    const TNameKey key = MakeNameKey(std::string(name).c_str());
    const std::vector<CGraphicItf*>& shown = m_screens->Shown();
    for (auto screen = shown.rbegin(); screen != shown.rend(); ++screen)
    {
        CItfBlock* main = (*screen)->MainBlock();
        CItfElem* elem = main ? main->FindElem(key) : nullptr;
        // A hidden match does not end the search; a lower screen may still have a visible one.
        if (!elem || !elem->IsVisible())
            continue;
        const TPointI size = elem->GetSize();
        // Integer halves: x 100 with width 51 gives 125. Both outputs stay untouched when false is
        // returned.
        x = elem->Position().x + size.x / 2;
        y = elem->Position().y + size.y / 2;
        return true;
    }
    return false;
}
