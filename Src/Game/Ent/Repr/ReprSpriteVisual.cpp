/*
 * Ties one sprite in the graphic world to a click area in the input manager and keeps the two in
 * step. Make begins by calling Retire, so a second Make replaces the first sprite, and the
 * destructor ends through the same path.
 */
#include "Game/Ent/Repr/ReprSpriteVisual.h"

#include "Game/Ent/Ent.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/GRWorld.h"
#include "Interface/ItfInputMgr.h"

CReprSpriteVisual::~CReprSpriteVisual()
{
    Retire();
}

int CReprSpriteVisual::Make(const TAspect& aspect, const char* texBlock, const char* image, const CEnt* owner,
                            bool shown, float baseScale, bool fades)
{
    Retire();
    CGRWorld* world = ReprWorld();
    if (!world)
        return 1;
    int result = 0;
    CVI_Sprite2D* visual = world->CreateSprite2D(aspect, texBlock, image, &result);
    if (!visual)
        return 1;
    visual->visible = shown ? 1 : 0;
    visual->baseScale = baseScale;
    visual->scale = baseScale;
    if (!shown && fades)
        visual->fade.value = 0.0f;
    // A visual that came with a nonzero result is still held and shown; it just gets no click
    // area.
    m_visual.Set(visual);
    // The picture picks its entity on the map, as the models do.
    if (result == 0 && owner && g_pItfInputMgr)
    {
        m_area = g_pItfInputMgr->CreateClickAreaOfType(CA_3D_BILLBOARD, CA_OWNER_WORLD, owner);
        if (m_area)
        {
            m_area->AttachToVisual(visual);
            m_area->selectable = 1;
            if (aspect.hasClickAreaLayer)
                m_area->SetClickLayer(aspect.clickAreaLayer);
            m_area->SetEnabled(shown);
        }
    }
    return result;
}

void CReprSpriteVisual::Retire()
{
    if (m_area && g_pItfInputMgr)
        g_pItfInputMgr->DeleteClickArea(m_area);
    // Clearing both handles lets Retire run again, from Make or the destructor, without deleting
    // the area twice.
    m_area = nullptr;
    KillVisual(m_visual.Get());
    m_visual.Set(nullptr);
}

void CReprSpriteVisual::SetClickable(bool shown)
{
    if (m_area)
        m_area->SetEnabled(shown && Visual());
}
