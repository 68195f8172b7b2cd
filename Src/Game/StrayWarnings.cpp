#include "Game/StrayWarnings.h"

#include "Base/NameKey.h"
#include "Base/StringTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MultiSelection.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"

#include <string>

namespace
{
// The translation of `key`; the key itself when no table holds it.
const char* Translated(const char* key)
{
    const char* text = TranslateString(MakeNameKey(key), nullptr);
    return text ? text : key;
}

// Whether the unit stands in the window's picture.
bool InView(const CEnt& unit)
{
    int32_t x = 0, y = 0;
    if (!g_pGraphicsMgr || !g_pGraphicsMgr->WorldToScreen(unit.position, x, y))
        return false;
    const int32_t width = g_pGraphicsMgr->Device().BackBufferWidth();
    const int32_t height = g_pGraphicsMgr->Device().BackBufferHeight();
    return x >= 0 && y >= 0 && x < width && y < height;
}
} // namespace

void CStrayWarnings::Add(CEnt& unit, float now)
{
    if (m_count == 0 || now - m_since > kGatherSeconds)
    {
        m_count = 0;
        m_since = now;
        m_holderId = -1;
    }
    ++m_count;
    // The words move to the latest stray unless the one they stand over is in view.
    const int32_t previous = m_holderId;
    CEnt* before = previous >= 0 ? FindEntityById(static_cast<uint32_t>(previous)) : nullptr;
    CEnt& holder = before && InView(*before) && !InView(unit) ? *before : unit;
    m_holderId = holder.Id();
    if (m_count == 1)
    {
        if (g_pMultiSelection)
            g_pMultiSelection->ShowMessageText(Translated(kSingleKey));
        if (unit.reprCtr)
            unit.reprCtr->ShowFloatingText(Translated(kSingleKey), kColour);
        return;
    }
    const std::string counted = std::to_string(m_count) + " " + Translated(kSeveralKey);
    if (before && before != &holder && before->reprCtr)
        before->reprCtr->HideFloatingText();
    if (holder.reprCtr)
        holder.reprCtr->ShowFloatingText(counted.c_str(), kColour);
    if (g_pMultiSelection)
        g_pMultiSelection->ShowMessageText(counted);
}
