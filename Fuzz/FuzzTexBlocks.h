// Texture blocks for the fuzz targets of readers that take pictures by name: the PINKY block
// and any blocks a target adds, each picture a 2 x 2 magenta BMP, built once (layouts only, no
// textures) in a folder of its own under the temporary folder, which becomes the working folder.
#pragma once

#include "Graphics/Device3D.h"
#include "Graphics/ImageCodecs.h"
#include "Graphics/TexBlockMgr.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

inline void WriteFuzzFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// The blocks of TexBlocks.dtb: PINKY, then the `.BLOCK` entries of `extraBlocks`, whose pictures
// `pictures` names (paths below the folder). Traps when they cannot be built.
inline CTexBlockMgr* MakeFuzzTexBlocks(const char* folderName, const std::vector<std::string>& pictures = {},
                                       const std::string& extraBlocks = "")
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / folderName;
    const std::vector<uint8_t> bmp = EncodeBmp24(TDecodedImage{2, 2, std::vector<uint32_t>(4, 0xFFFF00FFu)});
    const std::string picture(bmp.begin(), bmp.end());
    WriteFuzzFile(folder / "DATA/GRAPHICS/PINKY.BMP", picture);
    for (const std::string& path : pictures)
        WriteFuzzFile(folder / path, picture);
    WriteFuzzFile(folder / "DATA/GRAPHICS/TexBlocks.dtb",
                  "[ .BLOCK { .NAME \"PINKY\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 "
                  ".TEXLIST { .TEX { .FILE \"PINKY.BMP\" .NAME \"PINKY\" } } } " +
                      extraBlocks + " ]");
    std::filesystem::current_path(folder);
    static CDevice3D device{TDevice3DSettings{}};
    TTexBlockOptions options;
    options.makeTextures = false;
    auto* blocks = new CTexBlockMgr(device, options);
    if (blocks->LoadDTB() || blocks->BuildOrLoadBlocks())
        __builtin_trap();
    return blocks;
}
