// Fuzzes the DTB tokeniser, parser and getters on arbitrary text, and the readers of parsed
// blocks that take any node (the projectile's scripted effect).
#include "Base/Dtb.h"
#include "Graphics/Effects/ScriptFX.h"

#include <cstddef>
#include <cstdint>

namespace
{
void Walk(const TDtbNode* node, const TDtbReadCtx* ctx, int depth)
{
    if (!node || depth > 200)
        return;
    GetDtbString(node, ctx);
    GetDtbInt(node, ctx);
    GetDtbFloat(node, ctx);
    float v[3];
    GetDtbVec3(node, ctx, v);
    uint32_t color;
    GetDtbColor(node, ctx, &color);
    GetDtbListItemString(0, node, ctx);
    FindDtbChild(node, "A", ctx, true);
    TScriptFX script;
    script.Load(node);
    for (uint32_t i = 0; i < node->childCount; ++i)
        Walk(node->Child(i), ctx, depth + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDtbReader reader;
    if (reader.ParseText(std::string_view(reinterpret_cast<const char*>(data), size)) == 0)
    {
        int32_t error = 0;
        TDtbReadCtx ctx{"fuzz", "fuzz", "", &error, 1, 0};
        Walk(reader.Root(), &ctx, 0);
    }
    return 0;
}
