// Aspect files of any text: tokenised from memory, parsed and read by the aspect manager as the
// game reads a file, never a crash, a hang or a read past the text. Whatever the outcome, no two
// aspects share a name, every name key ends in a zero, the result and the error text agree, an
// aspect pointing into its file keeps that file's tree, and every animation read whole has its
// frame limits in order.
#include "Base/Dtb.h"
#include "Graphics/World/Aspect.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace
{
bool Terminated(const TNameKey& key)
{
    return key.text[kNameKeyChars] == '\0';
}

bool FramesInOrder(const TAnimAspect& anim)
{
    return anim.frameStart >= 0 && anim.frameLoopStart >= anim.frameStart &&
           (anim.frameFinal == -1 || (anim.frameFinal >= anim.frameStart && anim.frameLoopStart <= anim.frameFinal));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto tree = std::make_unique<CDtbReader>();
    if (tree->ParseText(std::string_view(reinterpret_cast<const char*>(data), size)) != 0)
        return 0;
    CAspectMgr manager;
    const int result = manager.AddFileAspects(std::move(tree));
    if ((result == 0) != manager.LastError().empty())
        __builtin_trap();
    std::set<std::string> names;
    bool custom = false;
    for (size_t i = 0; i < manager.Aspects().size(); ++i)
    {
        const TAspect& aspect = *manager.Aspects()[i];
        const bool last = i + 1 == manager.Aspects().size();
        if (!Terminated(aspect.name) || !Terminated(aspect.model) || !Terminated(aspect.texBlock))
            __builtin_trap();
        if (!aspect.name.IsEmpty() && !names.insert(aspect.name.text).second)
            __builtin_trap();
        custom = custom || aspect.customDtb;
        for (size_t a = 0; a < aspect.animations.size(); ++a)
            if ((result == 0 || !last || a + 1 < aspect.animations.size()) && !FramesInOrder(aspect.animations[a]))
                __builtin_trap();
    }
    if (custom != (manager.KeptTrees() == 1))
        __builtin_trap();
    manager.Release();
    return 0;
}
