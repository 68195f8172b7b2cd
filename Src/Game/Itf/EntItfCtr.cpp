/*
 * Gives the entity panels their common behaviour: the link to the owner, answers to the screens'
 * data requests, the taking and returning of screens, and the hand-over of orders to the game. A
 * data request is tried first against the owner's naming and then, through a table of data ids,
 * against the texts of its game entity. Screens come from the interface manager's list and may be
 * shared, so a panel hides one only while its own owner holds it. CreateEntItfCtr picks the panel
 * class for an entity kind, and Open must follow before the panel can show a screen or answer.
 */
#include "Game/Itf/EntItfCtr.h"

#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_Group.h"
#include "Game/Ent/GE_Minefield.h"
#include "Game/Ent/GE_SupplyHolder.h"
#include "Game/Game.h"
#include "Game/Itf/EIC_Airfield.h"
#include "Game/Itf/EIC_Places.h"
#include "Game/Itf/EIC_Unit.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Itf/PanelNaming.h"
#include "Game/Order.h"
#include "Graphics/Cursor.h"
#include "Graphics/GraphicsMgr.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfManager.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"

#include <cstdlib>
#include <cstring>

void CEntItfCtr::Open(CEnt* ownerEnt)
{
    m_owner = ownerEnt;
}

namespace
{
// The screens' data ids the entities answer, with the item of the entity's panel texts that holds
// the value.
struct TDataItem
{
    const char* dataId;
    int32_t item;
};
// ItemOfDataId searches these rows from top to bottom by exact name, so their order does not
// affect the result as long as the names stay unique. A new data id needs a row here unless
// AnswerPanelNaming answers it.
constexpr TDataItem kDataItems[] = {
    {"NAME", CGameEntity::INFO_NAME},
    {"OFFICER", CGameEntity::INFO_OFFICER},
    {"FACTION", CGameEntity::INFO_SIDE},
    {"COUNTRY", CGameEntity::INFO_COUNTRY},
    {"NUM_UNITS", INFO_NUM_UNITS},
    {"NUM_UNITS_PERC", INFO_NUM_UNITS_PERC},
    {"MAX_UNITS", INFO_MAX_UNITS},
    {"UNITS_PROPORTION_STR", INFO_UNITS_PROPORTION_STR},
    {"ARM", INFO_ARM},
    {"EFECTIVENESS_PERC", INFO_EFECTIVENESS_PERC},
    {"VELOCITY_PERC", INFO_VELOCITY_PERC},
    {"SUPPLYRATE_PERC", INFO_SUPPLYRATE_PERC},
    {"SUPPLIES_PERC", INFO_SUPPLIES_PERC},
    {"SUPPLIES_REMAININGTIME", INFO_SUPPLIES_REMAININGTIME},
    {"WEAPON_1_NAME", INFO_WEAPON_1_NAME},
    {"WEAPON_2_NAME", INFO_WEAPON_2_NAME},
    {"WEAPON_1_RANGE", INFO_WEAPON_1_RANGE},
    {"WEAPON_2_RANGE", INFO_WEAPON_2_RANGE},
    {"WEAPON_1_DAMAGE", INFO_WEAPON_1_DAMAGE},
    {"WEAPON_2_DAMAGE", INFO_WEAPON_2_DAMAGE},
    {"WEAPON_1_AP", INFO_WEAPON_1_AP},
    {"WEAPON_2_AP", INFO_WEAPON_2_AP},
    {"SPEED_STR", INFO_SPEED_STR},
    {"DISPLAY_NAME", INFO_DISPLAY_NAME},
    {"DISPLAY_NAME_DETAIL", INFO_DISPLAY_NAME_DETAIL},
    {"ENTTYPE", CGameEntity::INFO_ENTTYPE},
    {"HEALTH_PERC", CGameEntity::INFO_HEALTH_PERC},
    {"SUPPLIES_DATA", INFO_SUPPLIES_DATA},
    {"SUPPLIED_STR", INFO_SUPPLIED_STR},
    {"CITYNAME", INFO_CITYNAME},
    {"STATE", CGameEntity::INFO_STATE},
    {"DEPLOYMENT", INFO_DEPLOYMENT},
    {"DEPLOY_GRAPH", INFO_DEPLOY_GRAPH},
    {"DEPLOY_DIST", INFO_DEPLOY_DIST},
    {"DEPLOY_TYPE", INFO_DEPLOY_TYPE},
    {"NUM_BATTALIONS", INFO_NUM_BATTALIONS},
    {"CHILDSHAVE_ARTILLERY", INFO_CHILDSHAVE_ARTILLERY},
    {"CHILDSHAVE_TANKS", INFO_CHILDSHAVE_TANKS},
    {"CHILDSHAVE_ENGINEERS", INFO_CHILDSHAVE_ENGINEERS},
    {"DEPLOY_SQUARE", INFO_DEPLOY_SQUARE},
    {"DEPLOY_COLUMN", INFO_DEPLOY_COLUMN},
    {"DEPLOY_DEFENSE", INFO_DEPLOY_DEFENSE},
    {"DEPLOY_VANGUARD", INFO_DEPLOY_VANGUARD},
    {"DEPLOY_OFFENSIVE", INFO_DEPLOY_OFFENSIVE},
    {"DEPLOY_SUPPORT", INFO_DEPLOY_SUPPORT},
    {"DENSITY", INFO_DENSITY},
};

// The panel-text item of a data id, -1 for the ids the entities do not answer.
int32_t ItemOfDataId(int32_t dataId)
{
    const char* name = DataIdName(dataId);
    for (const TDataItem& row : kDataItems)
        if (std::strcmp(row.dataId, name) == 0)
            return row.item;
    return -1;
}
} // namespace

// The answered flag is set only once a value has been stored; each early return before that leaves
// the flag as the caller set it.
void CEntItfCtr::AnswerDataRequest(TItfMsgData& request)
{
    if (request.command != ITFCMD_REQUEST_DATA || !m_owner || !m_owner->gameEntity)
        return;
    const int32_t kind = DataIdKind(request.data.dataId);
    TPanelNaming naming;
    // Naming comes first, so an id it answers never reaches the table, even when the table has a
    // row for it, as it does for NAME.
    if (AnswerPanelNaming(*m_owner, DataIdName(request.data.dataId), naming))
    {
        if (kind == DATAKIND_TEXT)
        {
            // The request carries only a character pointer and naming is a local, so the text is
            // kept in the member. The next text answer overwrites it.
            m_answerText = naming.text;
            request.data.value.text = m_answerText.c_str();
        }
        else
            request.data.value.i = naming.value;
        request.data.answered = 1;
        return;
    }
    TInfoTextRequest info;
    info.item = ItemOfDataId(request.data.dataId);
    // An id without a row gives -1 and stops here, before the game entity is asked.
    if (info.item < 0 || m_owner->gameEntity->GetInfoText(info) == 0)
        return;
    switch (kind)
    {
    case DATAKIND_REAL:
        request.data.value.f = std::strtof(info.text, nullptr);
        break;
    case DATAKIND_INT:
    case DATAKIND_ENUM:
    case DATAKIND_FLAG:
        // Text wins over the number: "42" gives 42, and "75%" gives 75 because strtol stops at the
        // first character that is no digit. Only an empty text falls back to info.value.
        request.data.value.i = info.text[0] ? static_cast<int32_t>(std::strtol(info.text, nullptr, 10)) : info.value;
        break;
    case DATAKIND_TEXT:
        m_answerText = info.text;
        request.data.value.text = m_answerText.c_str();
        break;
    case DATAKIND_DEPLOY_GRAPH:
        // Without a graph the request stays unanswered, so the asking element is not handed a null
        // pointer as a valid answer.
        if (!info.deployGraph)
            return;
        request.data.value.deployGraph = info.deployGraph;
        break;
    default:
        // A data kind not handled above leaves without setting the answered flag.
        return;
    }
    request.data.answered = 1;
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
    // Null at either step means no screen, and the helpers below that take a screen accept null.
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
                // The search ends right after the release, so the loop does not go on over a list
                // that the release may have changed.
                list->ReleaseScreen(screen);
                break;
            }
    // The caller's pointer is cleared through the reference, which makes a second release of the
    // same member do nothing.
    screen = nullptr;
}

void CEntItfCtr::ShowScreen(CGraphicItf* screen) const
{
    if (screen && m_owner)
        screen->ShowWithOwner(m_owner->Id());
}

void CEntItfCtr::HideScreen(CGraphicItf* screen) const
{
    // Another panel may have shown the same shared screen for its own owner since; the id
    // comparison keeps this panel from closing it.
    if (screen && m_owner && screen->OwnerId() == m_owner->Id())
        screen->HideAndDetach();
}

void CEntItfCtr::SendItemCommand(CGraphicItf* screen, const char* item, int32_t command)
{
    if (!screen)
        return;
    // The item name travels inside the message data, while the message itself is addressed to the
    // screen's node.
    TItfMsgData data = MakeItfCommand(command, item);
    SendNodeMessage(screen->Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &data);
}

void CEntItfCtr::SetCursor(int32_t cursorId, uint32_t colour)
{
    CCursor* cursor = g_pGraphicsMgr ? g_pGraphicsMgr->Cursor() : nullptr;
    // A program that draws nothing has no cursor, and the change is then dropped.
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
    // A null order is dropped here, so callers can pass on the result of a builder without testing
    // it.
    if (!order)
        return;
    SubmitOrder(std::move(order));
}

void SubmitPanelOrder(std::unique_ptr<TOD_Command> order, uint8_t append)
{
    // The byte must be set before the move below gives the order away. A null order skips this and
    // is dropped by the other overload.
    if (order)
        order->append = append;
    SubmitPanelOrder(std::move(order));
}

std::unique_ptr<CEntItfCtr> CreateEntItfCtr(int32_t entKind)
{
    // Five kinds share the unit panel, and both bridge kinds share one class. The caller owns the
    // result and must test it for null, because the remaining kinds have no panel.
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
    // The sign is tested before the cast: -1, the usual "none", would otherwise turn into
    // 4294967295 and be looked up as an id.
    CEnt* ent = id >= 0 ? EntityOfId(static_cast<uint32_t>(id)) : nullptr;
    return ent && IsUnitKind(ent->kind) ? ent : nullptr;
}
