// Entity panels (`CEntItfCtr`): every entity of a battle owns at most one panel, made by
// CreateEntItfCtr for its kind when the entity is made and deleted with it. The panel is the
// entity's face in the interface: it opens its screen when the entity is selected, shows its
// data and turns buttons and map clicks into game orders handed to the running game; it never
// changes the world itself. Screens are taken from the interface manager's screen list and given
// back by the destructor; without a screen list (tests, tools) a panel simply has no screen.
// Every message naming no entity, or an entity of another kind, is ignored.
#pragma once

#include "Base/Node.h"
#include "Input/KeyNames.h"
#include "Interface/ItfNames.h"

#include <cstdint>
#include <memory>
#include <string>

class CEnt;
class CGraphicItf;
class TOD_Command;
struct TItfMsgData;

// The panel classes' kind codes.
enum EEntItfCtrKind : int32_t
{
    EIC_NONE = 0,
    EIC_UNIT = 1,
    EIC_AIRFIELD = 2,
    EIC_BRIDGE = 3,
    EIC_CITY = 4,
    EIC_MINEFIELD = 5,
    EIC_BUNKER = 6,
    EIC_AIRGROUP = 7,
};

// The colour every cursor change of a panel sets: opaque white.
inline constexpr uint32_t kPanelCursorColour = 0xFFFFFFFFu;

class CEntItfCtr
{
public:
    explicit CEntItfCtr(int32_t kindCode) : m_kindCode(kindCode) {}
    virtual ~CEntItfCtr() = default;
    CEntItfCtr(const CEntItfCtr&) = delete;
    CEntItfCtr& operator=(const CEntItfCtr&) = delete;

    // Stores the owner entity; each class also obtains its screen here.
    virtual void Open(CEnt* ownerEnt);
    // Once a frame while the owner lives; the base does nothing.
    virtual void Refresh() {}
    // A scope-MSGSC_INTERFACE message the owner forwards (msg.kind is the sub-id); true when it
    // was handled.
    virtual bool HandleMessage(TNodeMsg& msg) = 0;
    // The developer drawing of the panel; nothing in any class yet.
    virtual void DebugDraw() {}
    // Ends any pointing mode: the cursor goes back to the default arrow in opaque white.
    virtual void EndPointingMode();
    // Answers a data request of an element of the owner's screens (REQUEST_DATA with a data id):
    // the ids that name the owner from its names and place in the command tree, the others from
    // its game entity's panel texts; an id the owner has no value for stays unanswered.
    virtual void AnswerDataRequest(TItfMsgData& request);

    int32_t KindCode() const { return m_kindCode; }
    CEnt* Owner() const { return m_owner; }
    // The owner's node id, -1 without an owner.
    int32_t OwnerId() const;

    // The entity the panel is linked to (an air group's airfield), -1 for none.
    int32_t linkedId = -1;

protected:
    // The loaded screen of that name with one more reference, else a newly loaded one; null
    // without a screen list or when its file fails.
    static CGraphicItf* ObtainScreen(const char* name);
    // Gives a screen back: when the owner still holds it its owner id becomes -1 and it is
    // hidden, then one reference is dropped; the pointer becomes null.
    void ReleaseScreen(CGraphicItf*& screen) const;
    // Shows the screen for the owner (owner id set through its tree).
    void ShowScreen(CGraphicItf* screen) const;
    // Hides the screen and forgets its owner when the owner holds it.
    void HideScreen(CGraphicItf* screen) const;
    // Sends an interface command (ACTIVATE, DEACTIVATE, DISABLE..) to the named block or element
    // of a screen; nothing without a screen.
    static void SendItemCommand(CGraphicItf* screen, const char* item, int32_t command);
    // Sets the graphics manager's cursor and its colour, when the program draws one.
    static void SetCursor(int32_t cursorId, uint32_t colour = kPanelCursorColour);
    // Sets or clears the running selection's panel-handled flag (a panel took this frame's input).
    static void SetPanelHandled(bool on);

    CEnt* m_owner = nullptr;

private:
    int32_t m_kindCode = EIC_NONE;
    // The last text answer: the asking element copies it before the next request.
    std::string m_answerText;
};

// Hands a panel's order to the running game (dropped without one); the game counts an order of
// the selection's leading unit in the selection's order counter.
void SubmitPanelOrder(std::unique_ptr<TOD_Command> order);
// The same with the order's append byte set first.
void SubmitPanelOrder(std::unique_ptr<TOD_Command> order, uint8_t append);
// The panel of an entity kind (0..20), not yet opened; null for the kinds that have none.
std::unique_ptr<CEntItfCtr> CreateEntItfCtr(int32_t entKind);
// The entity of a node id when it is of one of the unit kinds (DIVISION, REGIMENT, BATTALION),
// else null.
CEnt* UnitOfId(int32_t id);
