/*
 * Gives widgets one place to make and delete their visuals, play sounds, draw the developer
 * outline and read answers. The draw-block, debug and sound managers are globals tested at each
 * use, so a missing one turns the call into a null result or no action.
 */
#include "Interface/WidgetVisuals.h"

#include "DevTools/DebugDrawMgr.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Sound/SoundMgr.h"

namespace
{
constexpr uint32_t kDevRectColour = 0xFFFF0000u;
}

CV2D_NoTexQuad* CreateWidgetRect(int32_t layer, uint32_t colour)
{
    if (!g_pDrawBlockMgr)
        return nullptr;
    CV2D_NoTexQuad* rect = g_pDrawBlockMgr->CreateNoTexQuad(layer, nullptr);
    rect->SetColor(colour);
    // The visual starts hidden, so the widget must show it itself once it is ready.
    rect->SetVisible(false);
    return rect;
}

CV2D_Text* CreateWidgetText(int32_t font, int32_t layer, uint32_t colour, bool filtered)
{
    if (!g_pDrawBlockMgr)
        return nullptr;
    CV2D_Text* text = g_pDrawBlockMgr->CreateText(font, layer, nullptr);
    text->SetColor(colour);
    text->SetFiltering(filtered);
    text->SetVisible(false);
    return text;
}

void DeleteWidgetVisual(CVisual2D* visual)
{
    // Creation and deletion both go through the global manager, so a widget must delete its
    // visuals while the manager that made them is still there.
    if (visual && g_pDrawBlockMgr)
        g_pDrawBlockMgr->DeleteVisual(visual);
}

void DrawWidgetDevRect(const TPointI& position, const TPointI& size)
{
    if (!g_pDebugDrawMgr || !g_pDebugDrawMgr->Option(kItfDevMarkOption))
        return;
    // The far corner is position plus size: (10, 20) with size (100, 30) ends at (110, 50).
    const int32_t x1 = position.x + size.x;
    const int32_t y1 = position.y + size.y;
    g_pDebugDrawMgr->AddDebugLine2D(position.x, position.y, x1, position.y, kDevRectColour);
    g_pDebugDrawMgr->AddDebugLine2D(x1, position.y, x1, y1, kDevRectColour);
    g_pDebugDrawMgr->AddDebugLine2D(x1, y1, position.x, y1, kDevRectColour);
    g_pDebugDrawMgr->AddDebugLine2D(position.x, y1, position.x, position.y, kDevRectColour);
}

void PlayWidgetSound(int32_t sound)
{
    if (g_pSoundMgr && sound >= 0)
        g_pSoundMgr->PlayGlobalSound(sound, {});
}

bool RequestWidgetFlag(const CItfElem& elem, int32_t dataId, uint8_t& flag)
{
    TItfMsgData answer;
    // The kind is tested first, so an id of another kind sends no request. On false, `flag` keeps
    // its former value.
    if (DataIdKind(dataId) != DATAKIND_FLAG || !elem.RequestData(dataId, answer))
        return false;
    flag = AnswerFlag(answer) ? 1 : 0;
    return true;
}

double AnswerAsNumber(int32_t kind, const TItfMsgData& answer)
{
    // `kind` must be that of the id that was asked, as it picks the member read. For a flag only
    // the low byte counts: a word of 0x100 reads as 0.
    if (kind == DATAKIND_FLAG)
        return answer.data.value.i & 0xFF;
    if (kind == DATAKIND_REAL)
        return answer.data.value.f;
    return answer.data.value.i;
}

bool AnswerFlag(const TItfMsgData& answer)
{
    return (answer.data.value.i & 0xFF) != 0;
}
