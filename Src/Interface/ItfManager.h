// The interface manager: one object from start-up to shutdown (g_pItfManager) that owns the list
// of loaded interface screens and, during a battle, the in-game controllers. Each frame it updates
// the shown screens and then the controllers that joined its update list; it draws the ones of
// its render list in the 3D scene, and hands the pointer events no click area took to the nodes
// of its drag and input receiver lists (by node id: a receiver deleted meanwhile is skipped).
// Controllers are nodes owned by the manager; a controller leaves every list when it is deleted.
#pragma once

#include "Base/Node.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class CItfScreenList;

// Ids of the in-game controllers, in the order the battle makes them.
enum EItfCtrId : int32_t
{
    ITFCTR_CAMERA = 0,
    ITFCTR_MINIMAP = 1,
    ITFCTR_HEADER = 2,
    ITFCTR_GLOBAL_KEYS = 3,
    ITFCTR_SCALE_GAUGE = 4,
    ITFCTR_COMPASS = 5,
    ITFCTR_SCREEN_MARKERS = 6,
    ITFCTR_INGAME_CHAT = 7,
};
inline constexpr int32_t kItfCtrCount = 8;
// What CreateControllers returns when the controller of an id could not be made.
inline constexpr int32_t kItfCtrNotMade = -1;

// Base of the in-game controllers: a node with its controller id. Init opens its screen and sets
// it up (0 on success); Update and Render run while the controller is in the manager's update
// and render lists. The destructor takes it out of every list of the manager.
class CItfCtr : public CNode
{
public:
    explicit CItfCtr(int32_t ctrId) : m_ctrId(ctrId) {}
    ~CItfCtr() override;

    // Per frame, while in the update list.
    virtual void Update() {}
    // In the game mode's 3D scene, while in the render list.
    virtual void Render() {}

    int32_t CtrId() const { return m_ctrId; }

private:
    int32_t m_ctrId;
};

class CItfManager final : public IItfPointerReceivers
{
public:
    using TCtrFactory = std::function<std::unique_ptr<CItfCtr>(int32_t id)>;

    // Empty lists and no screen list yet; `factory` makes the controller of an id (the program
    // gives the game's HUD controllers); without one no controller is made.
    explicit CItfManager(TCtrFactory factory = {});
    ~CItfManager() override;
    CItfManager(const CItfManager&) = delete;
    CItfManager& operator=(const CItfManager&) = delete;

    // Makes the screen list (start-up, right after the manager).
    void CreateScreenList();
    CItfScreenList* ScreenList() const { return m_screens.get(); }

    // At battle start: makes, initialises and keeps the controllers 0..7 in order; the first
    // failure (an Init result, or kItfCtrNotMade for a controller that could not be made) stops
    // the walk and is returned; 0 when all succeeded.
    int32_t CreateControllers();
    // At battle end: deletes every controller.
    void DestroyControllers();
    // The controller of an id, or null.
    CItfCtr* FindController(int32_t id) const;
    // The camera controller once the controllers exist (the first one kept), or null.
    CItfCtr* FirstController() const { return m_first; }

    // Per frame after the interface input: the shown screens, then the update list in its order.
    void Update();
    // In the game mode's 3D scene: the render list in its order.
    void Render();

    // A controller joins or leaves the per-frame update or render.
    void AddToUpdateList(CItfCtr& ctr);
    void AddToRenderList(CItfCtr& ctr);
    // Nodes that take the drags and the pointer events no click area took.
    void AddDragReceiver(int32_t nodeId);
    void AddInputReceiver(int32_t nodeId);
    // Drops a node from both receiver lists.
    void RemoveReceiver(int32_t nodeId);
    // Takes a controller out of the update, render and receiver lists (its destructor does).
    void Unlink(CItfCtr& ctr);

    // Each drag receiver (resp. input receiver) gets the event with no click area.
    void SendDragToScreens(const TItfEvent& event) override;
    void SendInputToScreens(const TItfEvent& event) override;

    // The centre of the first visible element named `name` on the shown screens, the screen shown
    // last first (the one on top); false when no shown screen has one.
    bool FindShownElemCentre(std::string_view name, int32_t& x, int32_t& y) const;

    const std::vector<CItfCtr*>& UpdateList() const { return m_updateList; }
    const std::vector<CItfCtr*>& RenderList() const { return m_renderList; }
    size_t ControllerCount() const { return m_controllers.size(); }

private:
    TCtrFactory m_factory;
    std::vector<std::unique_ptr<CItfCtr>> m_controllers;
    std::vector<CItfCtr*> m_updateList;
    std::vector<CItfCtr*> m_renderList;
    std::vector<int32_t> m_dragReceivers;
    std::vector<int32_t> m_inputReceivers;
    std::unique_ptr<CItfScreenList> m_screens;
    CItfCtr* m_first = nullptr;
};

// The program's interface manager; null until start-up creates it.
extern CItfManager* g_pItfManager;
