#include "Game/Ent/EntKinds.h"

#include "Base/NameTables.h"

#include <strings.h>

const char* EntKindName(int32_t kind)
{
    return kind >= 0 && kind < kEntKindCount ? g_EntityKindNames.Name(kind) : nullptr;
}

int32_t EntKindFromName(const char* name)
{
    if (!name)
        return -1;
    for (int32_t kind = 0; kind < kEntKindCount; ++kind)
        if (strcasecmp(g_EntityKindNames.Name(kind), name) == 0)
            return kind;
    return -1;
}
