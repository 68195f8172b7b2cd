// Cursor files of any text: read or refused, never a shape without pictures or with a pace of 0
// once accepted, and every use of a texture block given back when the cursor lets go. The
// pictures come from a PINKY-only block set built once in a folder of its own.
#include "FuzzTexBlocks.h"
#include "Graphics/Cursor.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CTexBlockMgr* blocks = MakeFuzzTexBlocks("velmarra-fuzz-cursors");
    {
        CCursor cursor;
        if (cursor.LoadFromText(*blocks, std::string_view(reinterpret_cast<const char*>(data), size)) == 0)
            for (int32_t id = 0; id < kCursorCount; ++id)
                if (cursor.Shape(id).frames.empty() || cursor.Shape(id).timeFrame < 1 ||
                    !cursor.Shape(id).FrameAt(static_cast<uint32_t>(size) * 977u))
                    __builtin_trap();
    }
    if (blocks->DefaultBlock()->useCount != 0)
        __builtin_trap();
    return 0;
}
