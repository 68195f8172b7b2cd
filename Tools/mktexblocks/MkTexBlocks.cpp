// mktexblocks SOURCE_DATA OUT_DATA: writes the generated interface pictures, the map sprites, the particle sprites, the
// mouse cursor pictures with their picture list, and the neutral textures under OUT_DATA, then builds every texture
// block of GRAPHICS/TexBlocks.dtb with the game's own block manager, exactly as a developer's rebuild of all layouts
// does, and writes each block's .TBK layout and .DDS atlas under OUT_DATA (for every language of the blocks that have
// language versions). The game then only reads them from DATA.PACK. The definitions and pictures are read through a
// temporary pack of both folders, as the game reads its data. The forests' tree pictures are written with the rest,
// and so are the in-game panels' and the briefing map's pictures with each of their blocks' picture lists.
#include "Base/PackFile.h"
#include "Base/PackWriter.h"
#include "BriefingPictures.h"
#include "Cursors.h"
#include "Graphics/Device3D.h"
#include "Graphics/TexBlockMgr.h"
#include "MapIcons.h"
#include "NamePlatePictures.h"
#include "PanelPictures.h"
#include "Particles.h"
#include "Sprites.h"
#include "Trees.h"
#include "Widgets.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{
bool WriteWhole(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The picture as a 24-bit BMP, and its alpha as a grey "_Mask.bmp" when it has a mask.
bool WritePicture(const std::filesystem::path& root, const TexBlockGen::TPicture& picture)
{
    const std::filesystem::path path = root / picture.path;
    if (!WriteWhole(path, EncodeBmp24(picture.image)))
        return false;
    if (!picture.withMask)
        return true;
    TDecodedImage mask = picture.image;
    for (uint32_t& p : mask.pixels)
    {
        const uint32_t a = p >> 24;
        p = 0xFF000000u | a << 16 | a << 8 | a;
    }
    std::filesystem::path maskPath = path;
    maskPath.replace_filename(path.stem().string() + "_Mask.bmp");
    return WriteWhole(maskPath, EncodeBmp24(mask));
}

// Builds every block for one language; false with the reason on stderr.
bool BuildBlocks(CDevice3D& device, int32_t language, bool& hasLanguageBlocks)
{
    TTexBlockOptions options;
    options.language = language;
    options.recreateAll = true;
    options.makeTextures = false;
    options.missingPictureFails = true;
    CTexBlockMgr blocks(device, options);
    if (blocks.LoadDTB() || blocks.BuildOrLoadBlocks())
    {
        std::fprintf(stderr, "mktexblocks: %s\n", blocks.LastError().c_str());
        return false;
    }
    hasLanguageBlocks = false;
    for (const auto& block : blocks.Blocks())
        hasLanguageBlocks = hasLanguageBlocks || block->languageVersions;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: mktexblocks SOURCE_DATA OUT_DATA\n");
        return 2;
    }
    const std::filesystem::path source = std::filesystem::absolute(argv[1]);
    const std::filesystem::path out = std::filesystem::absolute(argv[2]).lexically_normal();
    // The block files are written where the game looks for them: DATA/... below the working folder.
    if (out.filename() != "DATA")
    {
        std::fprintf(stderr, "mktexblocks: OUT_DATA must be a folder named DATA\n");
        return 2;
    }
    std::vector<TexBlockGen::TPicture> pictures = TexBlockGen::MakeWidgetPictures();
    for (TexBlockGen::TPicture& p : TexBlockGen::MakeNeutralTextures())
        pictures.push_back(std::move(p));
    for (TexBlockGen::TPicture& p : TexBlockGen::MakeCursorPictures())
        pictures.push_back(std::move(p));
    for (TexBlockGen::TPicture& p : TexBlockGen::MakeSpritePictures())
        pictures.push_back(std::move(p));
    for (TexBlockGen::TPicture& p : TexBlockGen::MakeParticlePictures())
        pictures.push_back(std::move(p));
    for (TexBlockGen::TPicture& p : TexBlockGen::MakeTreePictures())
        pictures.push_back(std::move(p));
    for (TexBlockGen::TPicture& p : TexBlockGen::MakeMapIconPictures())
        pictures.push_back(std::move(p));
    for (TexBlockGen::TPicture& p : TexBlockGen::MakeSpriteUnitIcons())
        pictures.push_back(std::move(p));
    for (const TexBlockGen::TPicture& p : pictures)
        if (!WritePicture(out, p))
        {
            std::fprintf(stderr, "mktexblocks: cannot write %s under %s\n", p.path.c_str(), out.c_str());
            return 1;
        }
    std::vector<TexBlockGen::TPanelBlock> listedBlocks = TexBlockGen::MakePanelBlocks();
    for (TexBlockGen::TPanelBlock& block : TexBlockGen::MakeBriefingBlocks())
        listedBlocks.push_back(std::move(block));
    for (TexBlockGen::TPanelBlock& block : TexBlockGen::MakeMapIconBlocks())
        listedBlocks.push_back(std::move(block));
    listedBlocks.push_back(TexBlockGen::MakeNamePlateBlock());
    for (const TexBlockGen::TPanelBlock& block : listedBlocks)
    {
        const std::string list = TexBlockGen::MakePanelPictureList(block);
        bool written =
            WriteWhole(out / TexBlockGen::PanelPictureListPath(block), std::vector<uint8_t>(list.begin(), list.end()));
        for (const TexBlockGen::TPicture& p : block.pictures)
            written = written && WritePicture(out, p);
        if (!written)
        {
            std::fprintf(stderr, "mktexblocks: cannot write the %s block's pictures under %s\n", block.name.c_str(),
                         out.c_str());
            return 1;
        }
    }
    const std::string cursorList = TexBlockGen::MakeCursorPictureList();
    if (!WriteWhole(out / "GRAPHICS/CURSORS/LTX_CURSORS.DTB",
                    std::vector<uint8_t>(cursorList.begin(), cursorList.end())))
    {
        std::fprintf(stderr, "mktexblocks: cannot write the cursor picture list under %s\n", out.c_str());
        return 1;
    }

    const std::filesystem::path pack = out.parent_path() / "texblocks-build.pack";
    CPackWriter writer;
    std::string error;
    if (!writer.AddFolderTree(source.string(), &error) || !writer.AddFolderTree(out.string(), &error) ||
        !writer.Write(pack.string(), &error))
    {
        std::fprintf(stderr, "mktexblocks: %s\n", error.c_str());
        return 1;
    }
    std::filesystem::current_path(out.parent_path());
    CPackFile reader;
    g_pPackFile = &reader;
    int result = reader.Open(pack.c_str());
    if (result != 0)
        std::fprintf(stderr, "mktexblocks: %s\n", reader.LastError().c_str());
    CDevice3D device({});
    bool hasLanguageBlocks = false;
    for (int32_t language = 0; result == 0 && language < 5; ++language)
    {
        if (!BuildBlocks(device, language, hasLanguageBlocks))
            result = 1;
        else if (!hasLanguageBlocks)
            break;
    }
    reader.Close();
    g_pPackFile = nullptr;
    std::filesystem::remove(pack);
    return result;
}
