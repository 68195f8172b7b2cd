#include "Game/Itf/EntItfCtr.h"

#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/Game.h"
#include "Game/Itf/EIC_Airfield.h"
#include "Game/Itf/EIC_Places.h"
#include "Game/Itf/EIC_Unit.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Order.h"
#include "Graphics/Cursor.h"
#include "Graphics/GraphicsMgr.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfManager.h"
#include "Interface/ItfScreen.h"

void CEntItfCtr::Open(CEnt* ownerEnt)
{
    m_owner = ownerEnt;
}

void CEntItfCtr::EndPointingMode()
{
    SetCursor(CURSOR_SELECT);
}

int32_t CEntItfCtr::OwnerId() const
{
    return m_owner ? m_owner->Id() : -1;
}

CGraphicItf* CEntItfCtr::ObtainScreen(const char* name)
{
    CItfScreenList* list = g_pItfManager ? g_pItfManager->ScreenList() : nullptr;
    return list ? list->AcquireScreen(name) : nullptr;
}

void CEntItfCtr::ReleaseScreen(CGraphicItf*& screen) const
{
    if (!screen)
        return;
    HideScreen(screen);
    // The screen list may have gone first (the program's end): its screens went with it.
    CItfScreenList* list = g_pItfManager ? g_pItfManager->ScreenList() : nullptr;
    if (list)
        for (size_t i = 0; i < list->LoadedCount(); ++i)
            if (list->Loaded(i) == screen)
            {
                list->ReleaseScreen(screen);
                break;
            }
    screen = nullptr;
}

void CEntItfCtr::ShowScreen(CGraphicItf* screen) const
{
    if (screen && m_owner)
        screen->ShowWithOwner(m_owner->Id());
}

void CEntItfCtr::HideScreen(CGraphicItf* screen) const
{
    if (screen && m_owner && screen->OwnerId() == m_owner->Id())
        screen->HideAndDetach();
}

void CEntItfCtr::SendItemCommand(CGraphicItf* screen, const char* item, int32_t command)
{
    if (!screen)
        return;
    TItfMsgData data = MakeItfCommand(command, item);
    SendNodeMessage(screen->Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &data);
}

void CEntItfCtr::SetCursor(int32_t cursorId, uint32_t colour)
{
    CCursor* cursor = g_pGraphicsMgr ? g_pGraphicsMgr->Cursor() : nullptr;
    if (!cursor)
        return;
    cursor->current = cursorId;
    cursor->colour = colour;
}

void CEntItfCtr::SetPanelHandled(bool on)
{
    if (g_pMultiSelection)
        g_pMultiSelection->SetPanelHandled(on);
}

void SubmitPanelOrder(std::unique_ptr<TOD_Command> order)
{
    if (!order)
        return;
    SubmitOrder(std::move(order));
}

void SubmitPanelOrder(std::unique_ptr<TOD_Command> order, uint8_t append)
{
    if (order)
        order->append = append;
    SubmitPanelOrder(std::move(order));
}

std::unique_ptr<CEntItfCtr> CreateEntItfCtr(int32_t entKind)
{
    switch (entKind)
    {
    case ENT_GROUP:
    case ENT_DIVISION:
    case ENT_REGIMENT:
    case ENT_BATTALION:
    case ENT_EXPLORER:
        return std::make_unique<CEIC_Unit>();
    case ENT_AIRFIELD:
        return std::make_unique<CEIC_Airfield>();
    case ENT_AIRGROUP:
        return std::make_unique<CEIC_Airgroup>();
    case ENT_BRIDGE_LIGHT:
    case ENT_BRIDGE_HEAVY:
        return std::make_unique<CEIC_Bridge>();
    case ENT_BUNKER:
        return std::make_unique<CEIC_Bunker>();
    // Towns and villages are settlements like cities: the city panel shows any of the three.
    case ENT_CITY:
    case ENT_TOWN:
    case ENT_VILLAGE:
        return std::make_unique<CEIC_City>();
    case ENT_MINEFIELD:
        return std::make_unique<CEIC_Minefield>();
    default:
        return nullptr;
    }
}

CEnt* UnitOfId(int32_t id)
{
    CEnt* ent = id >= 0 ? EntityOfId(static_cast<uint32_t>(id)) : nullptr;
    return ent && IsUnitKind(ent->kind) ? ent : nullptr;
}
