/*
 * Maps effect type names to codes, and updates and deletes the effects that a list owns.
 */
#include "Graphics/Model/FX.h"

#include "Base/NameKey.h"

#include <iterator>

std::function<CFX*(const TFXAspect& entry, TModelHost& owner)> g_startFX;

namespace
{
// The position is the code ParseFXType returns, so the order must match EAnimFXType.
constexpr const char* kFXTypeNames[] = {"BONEPARTICLE", "PARTICLE", "SOUND", "TEXTURE", "AMBIENT_SOUND"};
} // namespace

int32_t ParseFXType(const char* name)
{
    if (!name || !*name)
        return -1;
    const TNameKey key = MakeNameKey(name);
    for (size_t i = 0; i < std::size(kFXTypeNames); ++i)
        if (key == MakeNameKey(kFXTypeNames[i]))
            return static_cast<int32_t>(i);
    return -1;
}

void UpdateFXList(TFXList& list)
{
    for (auto it = list.items.begin(); it != list.items.end();)
    {
        CFX* fx = *it;
        if (!fx->finished)
        {
            fx->Update();
            ++it;
            continue;
        }
        // Erasing yields the next element, so the walk goes on after the effect is deleted.
        it = list.items.erase(it);
        delete fx;
    }
}

void DeleteFXList(TFXList& list)
{
    for (CFX* fx : list.items)
        delete fx;
    list.items.clear();
}
