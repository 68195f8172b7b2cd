// Texture blocks: every 2D picture of the game (interface, cursors, symbols, sprites) lives in
// an atlas, a block, found by two name keys (the block's and the picture's). CTexBlockMgr reads
// the block definitions of DATA/GRAPHICS/TexBlocks.dtb and their picture lists, then for each
// block reads its .TBK layout or, when that is missing, damaged or a rebuild is asked for, packs
// the pictures itself, composes the atlas and encodes it as DDS (and can save both files).
// GetTexture never returns null: a missing picture is the single picture of the block "PINKY".
// A block read from a layout loads its texture at first use and releases it when its last user
// lets go; built and dynamic blocks stay resident. Errors in the definitions and pictures that
// do not fit their atlas fail loading with a message naming the file, line or picture.
// The manager owns its blocks, their entries and textures. Main thread only.
#pragma once

#include "Base/NameKey.h"
#include "Platform/RenderDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDevice3D;
struct TDtbNode;
struct TImage;
struct TTexBlock;

// True when both texts are equal ignoring case; a null `b` matches an empty `a`; a null `a`
// matches nothing else.
bool StringsEqual(const char* a, const char* b);

// One picture of a block.
struct TTexEntry
{
    TNameKey name;
    TNameKey file;
    int32_t hotspotX = 0, hotspotY = 0;
    TTexBlock* block = nullptr;
    uint8_t hasHotspot = 0;
    uint8_t languageVersions = 0;
    int32_t language = -1; // 0 to 4 for the language versions of a picture
    float u0 = 0, v0 = 0, du = 0, dv = 0;
    uint32_t width = 0, height = 0;
    std::unique_ptr<TImage> image; // the entry's own pixels (dynamic blocks, read-backs)

    TTexEntry();
    ~TTexEntry();
    TTexEntry(TTexEntry&&) noexcept;
    TTexEntry& operator=(TTexEntry&&) noexcept;

    // Reads the block's texture and keeps this picture's pixels as the entry's own image.
    int ReadBack(CDevice3D& device);
    // The block's pixel at (x, y) across the picture (0..1 each), wrapped; the block's image is
    // read back from its texture when it has none. 0 when there is no texture to read.
    uint32_t SamplePixel(CDevice3D& device, float x, float y);
};

// One atlas.
struct TTexBlock
{
    TNameKey name;
    const char* texDir = nullptr;   // folder of the TEXDIR alias (not owned); null for an unknown alias
    std::string texSubDir;          // empty: none
    const char* blockDir = nullptr; // folder of the BLOCKDIR alias (not owned)
    std::string fileBase;           // NAME, with the language suffix when LANGUAGE_VERS
    int32_t width = 0, height = 0;  // (0, 0): chosen when built, or taken from the texture
    int32_t format = -1;            // index in TextureFormatTable; -1 when unknown
    int32_t gutter = 0;
    std::vector<TTexEntry> entries;
    int32_t useCount = 0;
    uint8_t resident = 0;
    uint8_t dynamic = 0;
    uint8_t mipmaps = 0;
    uint8_t languageVersions = 0;
    float releaseTime = 0.0f;
    Platform::CRenderTexture* texture = nullptr;
    std::unique_ptr<TImage> image; // read-back copy for hit tests

    TTexBlock();
    ~TTexBlock();

    // The first entry named `key` that has no language or the given one; null when none.
    TTexEntry* FindEntry(const TNameKey& key, int32_t language);
    // The first entry named `key` whatever its language (sprites); null when none.
    TTexEntry* FindFirstEntry(const TNameKey& key);
    // blockDir + fileBase + ext, each piece cut at 255 characters.
    std::string FilePath(const char* extension) const;
    // Reads the block's .DDS and makes its texture; a missing file leaves it without one.
    int LoadTexture(CDevice3D& device);
    // Makes an image of the block's size holding the first entry's image at (0, 0) and creates
    // or rewrites the block's texture from it.
    int UploadImage(CDevice3D& device);
    // Reads the texture back into the block's image when it has none.
    void EnsureImage(CDevice3D& device);
    // Releases the texture and image (and the device's hold of a dynamic block's texture).
    void Release(CDevice3D* device);
};

// What loading takes from the set-up.
struct TTexBlockOptions
{
    int32_t language = 0;
    bool saveMissing = false; // built layouts and atlases are written to the block folder
    bool recreateAll = false; // every block is built, whatever layouts exist
    bool makeTextures = true; // built blocks get their texture at once (off in data tools)
    // A picture a block names that the data lacks fails the build (the data tools' rule, so no
    // stand-in reaches a player); otherwise PINKY stands in and a line on standard error says so.
    bool missingPictureFails = false;
};

class CTexBlockMgr
{
public:
    // `device` decodes pictures and makes textures; tools that only build block files pass one
    // that was never opened, with makeTextures off.
    CTexBlockMgr(CDevice3D& device, const TTexBlockOptions& options);
    ~CTexBlockMgr();
    CTexBlockMgr(const CTexBlockMgr&) = delete;
    CTexBlockMgr& operator=(const CTexBlockMgr&) = delete;

    // Reads DATA/GRAPHICS/TexBlocks.dtb and the picture lists; 0, or 1 with LastError().
    int LoadDTB();
    // Reads or builds every block's layout; 0, or 1 with LastError() when a block cannot be
    // built (a picture larger than its atlas, an unknown format, files that cannot be saved).
    int BuildOrLoadBlocks();
    // The first block named `key`, or null.
    TTexBlock* FindBlock(const TNameKey& key) const;
    // The picture (PINKY when missing), its block's texture loaded at first use and counted.
    TTexEntry* GetTexture(const TNameKey& block, const TNameKey& picture);
    // The same picture without loading or counting (layout only).
    TTexEntry* FindTextureOrDefault(const TNameKey& block, const TNameKey& picture) const;
    // Counts one more use of a block, loading its texture at the first use.
    void AddUse(TTexBlock& block);
    // Ends one use of a block; the last use of a non-resident block releases its texture and
    // records the release time.
    void DropUse(TTexBlock& block);
    // Ends one use of the entry's block; the last use of a non-resident block releases its
    // texture and records the release time.
    void ReleaseTexture(TTexEntry* entry);
    // A resident block of one picture of width x height the program draws itself, named `name`
    // or "DYNAMIC_<frame>"; its texture is rebuilt by its owner after a device reset.
    TTexEntry* CreateDynamicBlock(const char* name, uint32_t width, uint32_t height);
    // Destroys every block.
    void Clear();

    uint8_t loaded = 0;
    const std::vector<std::unique_ptr<TTexBlock>>& Blocks() const { return m_blocks; }
    TTexBlock* DefaultBlock() const { return m_default; }
    const std::string& LastError() const { return m_error; }
    const TTexBlockOptions& Options() const { return m_options; }

private:
    int ReadBlock(const TDtbNode* node);
    int ReadPictureList(TTexBlock& block, const TDtbNode* list, const char* listFile);
    // Loads the pictures, packs and composes the atlas; the layout and DDS bytes come out.
    int BuildBlock(TTexBlock& block, std::vector<uint8_t>& tbk, std::vector<uint8_t>& dds);
    int LoadSourcePicture(const TTexBlock& block, const TTexEntry& entry, TImage& picture);
    int SaveBlockFiles(const TTexBlock& block, const std::vector<uint8_t>& tbk, const std::vector<uint8_t>& dds);
    int Fail(std::string message);

    CDevice3D& m_device;
    TTexBlockOptions m_options;
    std::vector<std::unique_ptr<TTexBlock>> m_blocks;
    TTexBlock* m_default = nullptr;
    std::string m_error;
};
