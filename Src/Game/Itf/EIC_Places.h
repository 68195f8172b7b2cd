// The panels of the fixed places: bridges, bunkers, settlements (cities, towns
// and villages) and minefields. Each shows its own screen while its entity is
// selected; a click of the first button on the place selects it, unless an
// order of the selection's leader is still on its way (the selection's order
// counter above 0), so a click right after an order never drops the units the
// order was meant for. A place that is a group entity selects itself with its
// children. They make no orders and take no map input.
#pragma once

#include "Game/Itf/EntItfCtr.h"

#include <cstdint>

class CGraphicItf;

class CEIC_Place : public CEntItfCtr
{
public:
    // Gives the screen back (hidden first when the owner still holds it).
    ~CEIC_Place() override;

    // Stores the owner and takes the place's screen.
    void Open(CEnt* ownerEnt) override;
    // Sub-ids 0 panel input (the selecting click), 1 map input (never consumed),
    // 2 selected (the screen shown), 3 deselected (hidden when the owner holds
    // it), 4 panel command (nothing).
    bool HandleMessage(TNodeMsg& msg) override;

    CGraphicItf* Screen() const { return m_screen; }

protected:
    CEIC_Place(int32_t kindCode, const char* screenName) : CEntItfCtr(kindCode), m_screenName(screenName) {}

private:
    // A first-button click on the place: select it while no counted order is
    // pending.
    void SelectOnClick() const;

    const char* m_screenName;
    CGraphicItf* m_screen = nullptr;
};

class CEIC_Bridge final : public CEIC_Place
{
public:
    CEIC_Bridge() : CEIC_Place(EIC_BRIDGE, "PANEL_BRIDGE") {}
};

class CEIC_Bunker final : public CEIC_Place
{
public:
    CEIC_Bunker() : CEIC_Place(EIC_BUNKER, "PANEL_BUNKER") {}
};

class CEIC_City final : public CEIC_Place
{
public:
    CEIC_City() : CEIC_Place(EIC_CITY, "PANEL_CITY") {}
};

class CEIC_Minefield final : public CEIC_Place
{
public:
    CEIC_Minefield() : CEIC_Place(EIC_MINEFIELD, "PANEL_MINEFIELD") {}
};
