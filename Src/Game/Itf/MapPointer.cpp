/*
 * Answers where the cursor is and what ground or road lies under a pixel, from the input manager,
 * the graphics manager and the running world. A replacement set through UseMapPointer takes over
 * until null is passed.
 */
#include "Game/Itf/MapPointer.h"

#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Graphics/GraphicsMgr.h"
#include "Interface/ItfInputMgr.h"

namespace
{
class CProgramMapPointer final : public IMapPointer
{
public:
    TPointI Cursor() const override
    {
        // The input manager's cursor is the one its events were dispatched at.
        if (g_pItfInputMgr)
            return g_pItfInputMgr->Cursor();
        // Without either manager the cursor is a default point.
        const CCursor* cursor = g_pGraphicsMgr ? g_pGraphicsMgr->Cursor() : nullptr;
        return cursor ? TPointI{cursor->X(), cursor->Y()} : TPointI{};
    }
    bool Ground(const TPointI& pixel, TVec3& out) const override
    {
        return g_pGraphicsMgr &&
               g_pGraphicsMgr->ScreenToGround(static_cast<float>(pixel.x), static_cast<float>(pixel.y), out);
    }
    bool RoadAt(const TPointI& pixel, TRoadPos& out) const override
    {
        return g_pGameWorld && g_pGameWorld->logicGrid &&
               g_pGameWorld->logicGrid->PickRoadAtScreen(pixel.x, pixel.y, out);
    }
};

const CProgramMapPointer g_programPointer;
// Not owned: a replacement must outlive its use here, or be withdrawn with null first.
const IMapPointer* g_pointer = nullptr;
} // namespace

const IMapPointer& MapPointer()
{
    return g_pointer ? *g_pointer : g_programPointer;
}

void UseMapPointer(const IMapPointer* pointer)
{
    g_pointer = pointer;
}
