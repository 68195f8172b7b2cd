// Cursor files of any text: read or refused, never a shape without pictures or with a pace of 0
// once accepted, and every use of a texture block given back when the cursor lets go. The
// pictures come from a PINKY-only block set built once in a folder of its own.
#include "Graphics/Cursor.h"
#include "Graphics/Device3D.h"
#include "Graphics/ImageCodecs.h"
#include "Graphics/TexBlockMgr.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace
{
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

CTexBlockMgr* MakeBlocks()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velmarra-fuzz-cursors";
    const std::vector<uint8_t> pinky = EncodeBmp24(TDecodedImage{2, 2, std::vector<uint32_t>(4, 0xFFFF00FFu)});
    WriteFile(folder / "DATA/GRAPHICS/PINKY.BMP", std::string(pinky.begin(), pinky.end()));
    WriteFile(folder / "DATA/GRAPHICS/TexBlocks.dtb",
              "[ .BLOCK { .NAME \"PINKY\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 "
              ".TEXLIST { .TEX { .FILE \"PINKY.BMP\" .NAME \"PINKY\" } } } ]");
    std::filesystem::current_path(folder);
    static CDevice3D device{TDevice3DSettings{}};
    TTexBlockOptions options;
    options.makeTextures = false;
    auto* blocks = new CTexBlockMgr(device, options);
    if (blocks->LoadDTB() || blocks->BuildOrLoadBlocks())
        __builtin_trap();
    return blocks;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CTexBlockMgr* blocks = MakeBlocks();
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
