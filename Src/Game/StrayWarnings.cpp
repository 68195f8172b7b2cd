#include "Game/StrayWarnings.h"

#include "Base/NameKey.h"
#include "Base/StringTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MultiSelection.h"

#include <string>

namespace
{
// The translation of `key`; the key itself when no table holds it.
const char* Translated(const char* key)
{
    const char* text = TranslateString(MakeNameKey(key), nullptr);
    return text ? text : key;
}
} // namespace

void CStrayWarnings::Add(CEnt& unit, float now)
{
    if (m_count == 0 || now - m_since > kGatherSeconds)
    {
        m_count = 0;
        m_since = now;
        m_firstId = unit.Id();
    }
    ++m_count;
    if (m_count == 1)
    {
        if (g_pMultiSelection)
            g_pMultiSelection->ShowMessageText(Translated(kSingleKey));
        if (unit.reprCtr)
            unit.reprCtr->ShowFloatingText(Translated(kSingleKey), kColour);
        return;
    }
    if (CEnt* first = m_firstId >= 0 ? FindEntityById(static_cast<uint32_t>(m_firstId)) : nullptr;
        first && first->reprCtr)
        first->reprCtr->HideFloatingText();
    if (g_pMultiSelection)
        g_pMultiSelection->ShowMessageText(std::to_string(m_count) + " " + Translated(kSeveralKey));
}
