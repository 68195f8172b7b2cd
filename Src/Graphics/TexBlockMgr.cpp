/*
 * Reads the texture block definitions, gives each picture its place in an atlas and lends the
 * pictures out by use count. LoadDTB comes first and fills the blocks and entries;
 * BuildOrLoadBlocks then takes each layout from its .TBK file or packs a new atlas from the source
 * pictures. After that GetTexture and ReleaseTexture load and free textures as the counts rise
 * from and fall to zero. Blocks made at run time join the same list but are skipped by the build.
 * Failures return 1 and leave their first message in m_error.
 */
#include "Graphics/TexBlockMgr.h"

#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Base/FrameClock.h"
#include "Base/StringTables.h"
#include "Graphics/AtlasPacker.h"
#include "Graphics/Device3D.h"
#include "Graphics/Image.h"
#include "Graphics/ImageCodecs.h"
#include "Graphics/TexBlockLayout.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
constexpr const char* kDefinitionsPath = "DATA/GRAPHICS/TexBlocks.dtb";
constexpr const char* kDefaultBlockName = "PINKY";

// Reads the keys of one DTB block, turning the reader's sticky flag into a message that names
// the file, the line and the key of the first error.
class CKeyReader
{
public:
    // The error string is the manager's own, shared by the readers of one load, so Failed also
    // reports an error that another reader recorded.
    CKeyReader(const TDtbNode* block, const char* file, std::string& error)
        : m_block(block), m_file(file ? file : kDefinitionsPath), m_error(error)
    {
    }

    bool Failed() const { return !m_error.empty(); }

    // The child named `key`; a missing required key is an error.
    const TDtbNode* Find(const char* key, bool required)
    {
        const TDtbNode* node = FindDtbChild(m_block, key, nullptr, false);
        if (!node && required)
            Error(m_block, key, "is missing");
        return node;
    }

    // The text of `key`; null (and an error when required or present) when it is no value.
    const char* Text(const char* key, bool required)
    {
        const TDtbNode* node = Find(key, required);
        if (!node)
            return nullptr;
        const char* text = GetDtbString(node, nullptr);
        if (!text)
            Error(node, key, "must be a value");
        return text;
    }

    // A text that must not be empty.
    const char* NonEmptyText(const char* key, bool required)
    {
        const char* text = Text(key, required);
        if (text && !*text)
        {
            Error(Find(key, false), key, "must not be empty");
            return nullptr;
        }
        return text;
    }

    // The folder of a directory alias; null for an alias that is not known.
    const char* Alias(const char* key, bool required)
    {
        const char* text = Text(key, required);
        return text ? FindDirAlias(text) : nullptr;
    }

    // Text serves as the check: an absent key leaves `out` at its default, and a key that is no
    // value records an error and leaves it too.
    void Int(const char* key, int32_t& out)
    {
        if (Text(key, false))
            out = GetDtbInt(Find(key, false), nullptr);
    }

    void Bool(const char* key, uint8_t& out)
    {
        if (Text(key, false))
            out = GetDtbBool(Find(key, false), nullptr) ? 1 : 0;
    }

    // Two integers; false when absent.
    bool Int2(const char* key, int32_t out[2])
    {
        const TDtbNode* node = Find(key, false);
        if (!node)
            return false;
        if (CheckDtbListSize(node, 2, nullptr) != 0)
        {
            Error(node, key, "must be a list of two integers");
            return false;
        }
        GetDtbInt2(node, nullptr, out);
        return true;
    }

    // Only the first error is kept, so callers may read several keys in a row and test Failed
    // once. A node without a line (-1) gives a message without a line number.
    void Error(const TDtbNode* node, const char* key, const char* what)
    {
        if (!m_error.empty())
            return;
        const int32_t line = node ? node->line : -1;
        m_error = std::string(m_file) + (line >= 0 ? " line " + std::to_string(line) : std::string()) + ": " + key +
                  " " + what;
    }

private:
    const TDtbNode* m_block;
    const char* m_file;
    std::string& m_error;
};

// Asks with both values of the last flag; a hit with either is enough.
bool PictureExists(const std::string& path)
{
    return DataFileExists("", path, true) || DataFileExists("", path, false);
}

bool HasBmpExtension(const char* file)
{
    const char* dot = std::strrchr(file, '.');
    return dot && ::strcasecmp(dot, ".BMP") == 0;
}
} // namespace

// Case is ignored and the arguments are not interchangeable: a null `a` equals nothing, not even
// null, while a null `b` equals an empty `a`.
bool StringsEqual(const char* a, const char* b)
{
    if (!a)
        return false;
    if (!b)
        return *a == '\0';
    return ::strcasecmp(a, b) == 0;
}

// --- entries and blocks ---

TTexEntry::TTexEntry() = default;
// Defaulted here, where TImage is a complete type, because destroying or moving an entry handles
// the image it owns. That image also makes entries movable but not copyable, so copies are filled
// in field by field.
TTexEntry::~TTexEntry() = default;
TTexEntry::TTexEntry(TTexEntry&&) noexcept = default;
TTexEntry& TTexEntry::operator=(TTexEntry&&) noexcept = default;

// Copies the whole texture back from the device, then cuts this picture out of it. The old image
// is replaced only once the read has succeeded.
int TTexEntry::ReadBack(CDevice3D& device)
{
    TImage whole;
    if (!block || whole.FromTexture(device, block->texture))
        return 1;
    image = std::make_unique<TImage>();
    image->Allocate(width, height, 0);
    // Truncation lands on the exact texel because BuildBlock adds a hundredth of a texel to each
    // origin: 66.01 / 256 times 256 becomes 66, where a plain 66 / 256 might round down to 65.
    const auto left = static_cast<int32_t>(static_cast<float>(whole.width) * u0);
    const auto top = static_cast<int32_t>(static_cast<float>(whole.height) * v0);
    // Negative offsets shift the block up and left so that the picture's corner falls on 0, 0; the
    // target's size cuts off the rest.
    TImage::Blit(whole, *image, -left, -top);
    return 0;
}

// x and y are fractions of the picture, not texels: with u0 0.25 and du 0.5, x = 0.5 samples the
// block at 0.5. The read-back is kept on the block, so later samples reuse it; without one the
// result is 0. The entry must belong to a block.
uint32_t TTexEntry::SamplePixel(CDevice3D& device, float x, float y)
{
    block->EnsureImage(device);
    return block->image ? block->image->SampleWrapped(u0 + x * du, v0 + y * dv) : 0;
}

TTexBlock::TTexBlock() = default;
TTexBlock::~TTexBlock() = default;

// An entry of language -1 suits every language. The first match in entry order wins.
TTexEntry* TTexBlock::FindEntry(const TNameKey& key, int32_t language)
{
    for (TTexEntry& e : entries)
        if (NameKeyEquals(e.name, key) && (e.language == -1 || e.language == language))
            return &e;
    return nullptr;
}

TTexEntry* TTexBlock::FindFirstEntry(const TNameKey& key)
{
    for (TTexEntry& e : entries)
        if (NameKeyEquals(e.name, key))
            return &e;
    return nullptr;
}

// The base is cut before the extension is added, so a long name cannot push the extension off.
std::string TTexBlock::FilePath(const char* extension) const
{
    return JoinDataPath(blockDir ? blockDir : "", fileBase.substr(0, kMaxDataPath) + extension);
}

int TTexBlock::LoadTexture(CDevice3D& device)
{
    std::vector<uint8_t> bytes;
    if (!LoadDataFile(FilePath(".DDS").c_str(), bytes))
        return 1;
    if (device.CreateTextureFromMemory(bytes.data(), bytes.size(), &texture))
        return 1;
    // Only a block of automatic size takes its size from the file; a size set by the definitions
    // or by packing stays.
    if (width == 0 && height == 0)
    {
        width = static_cast<int32_t>(texture->Width());
        height = static_cast<int32_t>(texture->Height());
    }
    return 0;
}

int TTexBlock::UploadImage(CDevice3D& device)
{
    // A first picture that covers the block is sent as it stands; any other is laid on a cleared
    // block first.
    const TImage* first = !entries.empty() ? entries[0].image.get() : nullptr;
    TImage whole;
    if (!first || first->width != static_cast<uint32_t>(width) || first->height != static_cast<uint32_t>(height))
    {
        // `whole` is declared outside this branch because `first` points at it until the upload
        // below is done.
        whole.Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0);
        if (first)
            TImage::Blit(*first, whole, 0, 0);
        first = &whole;
    }
    // A read-back made before this upload no longer shows the texture.
    image.reset();
    // An existing texture is written in place, which keeps the pointer that others may hold; only
    // a block without one gets a new texture.
    if (texture)
        return device.WriteImageToTexture(texture, *first);
    return device.CreateDynamicTextureFromImage(*first, &texture);
}

void TTexBlock::EnsureImage(CDevice3D& device)
{
    if (image || !texture)
        return;
    image = std::make_unique<TImage>();
    // A failed read drops the empty image again, so a null image keeps meaning that there is none
    // and the next call tries once more.
    if (image->FromTexture(device, texture))
        image.reset();
}

void TTexBlock::Release(CDevice3D* device)
{
    texDir = blockDir = nullptr;
    entries.clear();
    texSubDir.clear();
    fileBase.clear();
    // The device was given the address of this texture pointer, so the registration is withdrawn
    // before the texture is released and the block goes away. With a null device this step is
    // skipped.
    if (dynamic && device)
        device->UnregisterDefaultPoolResource(0, &texture);
    if (texture)
        texture->Release();
    texture = nullptr;
    image.reset();
}

// --- the manager ---

CTexBlockMgr::CTexBlockMgr(CDevice3D& device, const TTexBlockOptions& options) : m_device(device), m_options(options)
{
}

CTexBlockMgr::~CTexBlockMgr()
{
    Clear();
}

// Keeps the earliest message, which is the cause, and returns 1 so that callers can fail and
// return in one statement.
int CTexBlockMgr::Fail(std::string message)
{
    if (m_error.empty())
        m_error = std::move(message);
    return 1;
}

int CTexBlockMgr::LoadDTB()
{
    m_error.clear();
    CDtbReader reader;
    if (OpenDtbFile(reader, kDefinitionsPath, false, false) != 0)
    {
        // The message is copied out before the reader that holds it is closed.
        const std::string why = reader.SyntaxError();
        CloseDtbFile(reader);
        return Fail(std::string(kDefinitionsPath) + (why.empty() ? " cannot be read" : ": " + why));
    }
    const TDtbNode* root = reader.Root();
    int result = 0;
    for (uint32_t i = 0; result == 0 && i < root->childCount; ++i)
        result = ReadBlock(root->Child(i));
    CloseDtbFile(reader);
    if (result != 0)
        return 1;
    m_default = nullptr;
    for (const auto& block : m_blocks)
        if (StringsEqual(block->name.text, kDefaultBlockName))
            m_default = block.get();
    // Lookups fall back on the first entry of this block, hence the demand for exactly one. A
    // picture with LANGUAGE_VERS set would count as five entries and be refused.
    if (!m_default || m_default->entries.size() != 1)
        return Fail(std::string(kDefinitionsPath) + ": the block PINKY with exactly one picture is missing");
    return 0;
}

int CTexBlockMgr::ReadBlock(const TDtbNode* node)
{
    CKeyReader keys(node, kDefinitionsPath, m_error);
    if (node->kind != DTB_BLOCK)
    {
        keys.Error(node, node->name ? node->name : "entry", "must be a block { }");
        return 1;
    }
    // The block joins the list before its keys are read, so a failed load leaves it there half
    // filled, and the list goes on owning it.
    m_blocks.push_back(std::make_unique<TTexBlock>());
    TTexBlock& block = *m_blocks.back();
    const char* name = keys.Text("NAME", true);
    block.texDir = keys.Alias("TEXDIR", true);
    if (keys.Find("TEXSUBDIR", false))
        if (const char* sub = keys.NonEmptyText("TEXSUBDIR", false))
            block.texSubDir = sub;
    block.blockDir = keys.Alias("BLOCKDIR", true);
    const char* format = keys.Text("FORMAT", true);
    int32_t size[2] = {0, 0};
    keys.Int2("SIZE", size);
    keys.Int("GUTTER", block.gutter);
    keys.Bool("MIPMAPS", block.mipmaps);
    keys.Bool("LANGUAGE_VERS", block.languageVersions);
    if (keys.Failed())
        return 1;
    MakeNameKey(block.name, name);
    block.format = FindTextureFormatByName(format);
    block.width = size[0];
    block.height = size[1];
    // A missing SIZE leaves 0 0, which means automatic: BuildBlock chooses the size, or
    // LoadTexture takes it from the file. One zero side alone, as in 0 256, is refused.
    const bool automatic = size[0] == 0 && size[1] == 0;
    if (!automatic && (size[0] < 1 || size[1] < 1 || size[0] > static_cast<int32_t>(kMaxImageSide) ||
                       size[1] > static_cast<int32_t>(kMaxImageSide)))
    {
        keys.Error(keys.Find("SIZE", false), "SIZE", "must be two sides of 1 to 16384 texels, or 0 0");
        return 1;
    }
    if (block.gutter < 0 || block.gutter > 64)
    {
        keys.Error(keys.Find("GUTTER", false), "GUTTER", "must be 0 to 64 texels");
        return 1;
    }
    block.fileBase = name;
    // Only the file name gets the language suffix; the block's key stays the same, so lookups do
    // not depend on the language.
    const char* suffix = LanguageSuffix(m_options.language);
    if (block.languageVersions && suffix)
        block.fileBase = (block.fileBase + suffix).substr(0, kMaxDataPath);

    // Pictures listed in place win; only without a TEXLIST is the separate LTX_ file opened, and
    // only then is DIR_TEXLIST required.
    if (const TDtbNode* list = keys.Find("TEXLIST", false))
        return ReadPictureList(block, list, kDefinitionsPath);
    const char* listDir = keys.Alias("DIR_TEXLIST", true);
    if (keys.Failed())
        return 1;
    char listPath[512];
    std::snprintf(listPath, sizeof listPath, "%sLTX_%s.DTB", listDir ? listDir : "", name);
    CDtbReader listReader;
    if (OpenDtbFile(listReader, listPath, false, false) != 0)
    {
        const std::string why = listReader.SyntaxError();
        CloseDtbFile(listReader);
        return Fail(std::string(listPath) + (why.empty() ? " cannot be read" : ": " + why));
    }
    // The nodes belong to listReader, so the list is read to its end before the reader closes.
    const int result = ReadPictureList(block, listReader.Root(), listPath);
    CloseDtbFile(listReader);
    return result;
}

// Fills the block's entries in list order. The records of a .TBK file are matched to entries by
// position alone, so reordering or inserting pictures makes an existing layout file out of step
// with the list.
int CTexBlockMgr::ReadPictureList(TTexBlock& block, const TDtbNode* list, const char* listFile)
{
    CKeyReader listKeys(list, listFile, m_error);
    if (list->kind == DTB_VALUE)
    {
        listKeys.Error(list, "TEXLIST", "must be a block of pictures");
        return 1;
    }
    // Counting the language lines first lets the entries be sized once: ten pictures, two of them
    // with language versions, need 10 + 4 * 2 = 18. The loop below holds references into the
    // vector, which a later resize would leave dangling.
    size_t languageLines = 0;
    for (uint32_t i = 0; i < list->childCount; ++i)
    {
        const TDtbNode* line = list->Child(i);
        if (line->kind != DTB_BLOCK)
        {
            listKeys.Error(line, line->name ? line->name : "picture", "must be a block { }");
            return 1;
        }
        const TDtbNode* vers = FindDtbChild(line, "LANGUAGE_VERS", nullptr, false);
        if (vers && GetDtbBool(vers, nullptr))
            ++languageLines;
    }
    block.entries.resize(list->childCount + 4 * languageLines);
    size_t next = 0;
    for (uint32_t i = 0; i < list->childCount; ++i)
    {
        CKeyReader keys(list->Child(i), listFile, m_error);
        TTexEntry& entry = block.entries[next];
        entry.block = &block;
        const char* file = keys.NonEmptyText("FILE", true);
        const char* name = keys.NonEmptyText("NAME", true);
        keys.Bool("LANGUAGE_VERS", entry.languageVersions);
        int32_t hotspot[2] = {0, 0};
        if (keys.Int2("HOTSPOT", hotspot))
        {
            entry.hotspotX = hotspot[0];
            entry.hotspotY = hotspot[1];
            entry.hasHotspot = 1;
        }
        if (keys.Failed())
            return 1;
        MakeNameKey(entry.file, file);
        MakeNameKey(entry.name, name);
        // Read after HOTSPOT, so it overrides it, and before the language copies are made, so they
        // inherit the result.
        if (const TDtbNode* as = keys.Find("HOTSPOT_AS", false))
        {
            const char* other = GetDtbString(as, nullptr);
            // Every picture stored before this one may be named, language versions included.
            const TTexEntry* source = nullptr;
            for (size_t k = 0; k < next && !source; ++k)
                if (StringsEqual(block.entries[k].name.text, other))
                    source = &block.entries[k];
            if (!source)
            {
                keys.Error(as, "HOTSPOT_AS", "names no picture listed before it");
                return 1;
            }
            entry.hotspotX = source->hotspotX;
            entry.hotspotY = source->hotspotY;
            entry.hasHotspot = 1;
        }
        ++next;
        if (entry.languageVersions)
        {
            // The listed entry itself becomes language 0 and the four that follow it become 1 to
            // 4, all with the same name and file. FindEntry tells them apart by language.
            entry.language = 0;
            for (int32_t language = 1; language < 5; ++language, ++next)
            {
                TTexEntry& copy = block.entries[next];
                copy.name = entry.name;
                copy.file = entry.file;
                copy.block = &block;
                copy.hotspotX = entry.hotspotX;
                copy.hotspotY = entry.hotspotY;
                copy.hasHotspot = entry.hasHotspot;
                copy.languageVersions = entry.languageVersions;
                copy.language = language;
            }
        }
    }
    return 0;
}

// Gives every block that is not dynamic its layout. An empty `tbk` is the signal to build, whether
// the file is absent, refused or to be recreated. A layout read from disk loads no texture here;
// AddUse does that on first use.
int CTexBlockMgr::BuildOrLoadBlocks()
{
    for (const auto& owned : m_blocks)
    {
        TTexBlock& block = *owned;
        if (block.dynamic)
            continue;
        const std::string tbkPath = block.FilePath(".TBK");
        std::vector<uint8_t> tbk, dds;
        std::vector<TTbkRecord> records;
        bool built = false;
        if (!m_options.recreateAll && LoadDataFile(tbkPath.c_str(), tbk))
        {
            std::string why;
            if (!DecodeTbk(tbk.data(), tbk.size(), block.entries.size(), records, &why))
            {
                // A damaged layout cannot place any picture: the block is built as if it had none.
                std::fprintf(stderr, "%s refused (%s): the block is built from its pictures\n", tbkPath.c_str(),
                             why.c_str());
                tbk.clear();
            }
        }
        else
            tbk.clear();
        if (tbk.empty())
        {
            if (BuildBlock(block, tbk, dds))
                return 1;
            if ((m_options.saveMissing || m_options.recreateAll) && SaveBlockFiles(block, tbk, dds))
                return 1;
            // A fresh layout goes through the same decoder as one from disk, so both reach the
            // entries by the same path.
            DecodeTbk(tbk.data(), tbk.size(), block.entries.size(), records, nullptr);
            built = true;
        }
        for (size_t i = 0; i < records.size(); ++i)
        {
            TTexEntry& e = block.entries[i];
            e.u0 = records[i].u0;
            e.v0 = records[i].v0;
            e.du = records[i].du;
            e.dv = records[i].dv;
            e.width = records[i].width;
            e.height = records[i].height;
        }
        if (built && m_options.makeTextures)
        {
            if (m_device.CreateTextureFromMemory(dds.data(), dds.size(), &block.texture))
                return Fail("the atlas of texture block " + std::string(block.name.text) + " cannot be made");
            // The texture came from memory and there may be no .DDS file to reload it from, so a
            // resident block keeps it when its use count falls to zero.
            block.resident = 1;
        }
    }
    return 0;
}

// Starts from the plain path and replaces it with the first language version that exists: the
// entry's own language is tried first, then the current language if the block has versions. If
// neither exists, the plain path stands.
int CTexBlockMgr::LoadSourcePicture(const TTexBlock& block, const TTexEntry& entry, TImage& picture)
{
    std::string folder = block.texDir ? block.texDir : "";
    if (!block.texSubDir.empty())
        folder = JoinDataPath(folder, block.texSubDir + "/");
    const std::string file = entry.file.text;
    std::string path = JoinDataPath(folder, file);
    const int32_t languages[2] = {entry.language, block.languageVersions ? m_options.language : -1};
    for (int32_t language : languages)
    {
        const char* suffix = LanguageSuffix(language);
        if (!suffix)
            continue;
        const std::string candidate = JoinDataPath(folder, std::string(suffix) + "/" + file);
        if (PictureExists(candidate))
        {
            path = candidate;
            break;
        }
    }
    // A .BMP is tried with its own loader first, and a picture with a width is accepted even if
    // the loader reported failure. Anything else goes on to the device's decoder.
    if (HasBmpExtension(file.c_str()) && (picture.LoadBmp(path.c_str()) == 0 || picture.width > 0))
        return 0;
    if (!PictureExists(path))
    {
        // A missing picture either stops the build or is only reported, in which case the decoder
        // below is still called with the missing path.
        if (m_options.missingPictureFails)
            return Fail("texture block " + std::string(block.name.text) + ": picture " + path + " is missing");
        std::fprintf(stderr, "Texture block %s: picture %s is missing; PINKY stands in\n", block.name.text,
                     path.c_str());
    }
    if (m_device.DecodeImageFile(picture, path.c_str()))
        return Fail("texture block " + std::string(block.name.text) + ": neither " + path +
                    " nor the placeholder DATA/GRAPHICS/PINKY.BMP can be read");
    return 0;
}

// Loads the pictures, packs them, and returns the layout and the atlas as file bytes; it writes
// nothing to disk and makes no texture.
int CTexBlockMgr::BuildBlock(TTexBlock& block, std::vector<uint8_t>& tbk, std::vector<uint8_t>& dds)
{
    const std::string blockName = block.name.text;
    // Checked before any work because the format later indexes TextureFormatTable. The definitions
    // are accepted without this check, so a block whose layout loads from disk does not reach it.
    if (block.format < 0)
        return Fail("texture block " + blockName + " has an unknown FORMAT");
    std::vector<TImage> images(block.entries.size());
    std::vector<TAtlasPicture> pictures(block.entries.size());
    for (size_t i = 0; i < block.entries.size(); ++i)
    {
        if (LoadSourcePicture(block, block.entries[i], images[i]))
            return 1;
        block.entries[i].width = images[i].width;
        block.entries[i].height = images[i].height;
        pictures[i] = {images[i].width, images[i].height};
    }
    const std::vector<uint32_t> order = AtlasPackingOrder(pictures);
    // The chosen size is stored in the block itself, and the packing and the texture coordinates
    // below both use it.
    if (block.width == 0 && block.height == 0)
        ChooseAtlasSize(pictures, order, block.gutter, block.width, block.height);
    std::vector<TAtlasPlace> places;
    uint32_t failed = 0;
    if (!PackAtlas(pictures, order, block.width, block.height, block.gutter, true, places, &failed))
    {
        const TTexEntry& e = block.entries[failed];
        return Fail("texture block " + blockName + ": picture " + e.name.text + " (" + std::to_string(e.width) + " x " +
                    std::to_string(e.height) + ") does not fit its " + std::to_string(block.width) + " x " +
                    std::to_string(block.height) + " atlas");
    }
    const float w = static_cast<float>(block.width), h = static_cast<float>(block.height);
    const int32_t g = block.gutter;
    std::vector<TTbkRecord> records(block.entries.size());
    std::vector<const TImage*> sources(images.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        // A place includes the gutter, so the picture starts g texels inside it. With x 64, gutter
        // 2 and width 256, u0 is 66.01 / 256, about 0.2579; a picture 32 wide has du 0.125.
        records[i].u0 = static_cast<float>(places[i].x + g) / w + 0.01f / w;
        records[i].v0 = static_cast<float>(places[i].y + g) / h + 0.01f / h;
        records[i].du = static_cast<float>(pictures[i].width) / w;
        records[i].dv = static_cast<float>(pictures[i].height) / h;
        records[i].width = pictures[i].width;
        records[i].height = pictures[i].height;
        // These pointers lead into `images`, which must not be resized before ComposeAtlas has
        // run.
        sources[i] = &images[i];
    }
    TImage atlas;
    atlas.Allocate(static_cast<uint32_t>(block.width), static_cast<uint32_t>(block.height), 0);
    ComposeAtlas(sources, places, g, atlas);
    const TDecodedImage picture{atlas.width, atlas.height, std::move(atlas.pixels)};
    dds = EncodeDdsWithMips(picture, TextureFormatTable[block.format].format, block.mipmaps ? 0 : 1);
    tbk = EncodeTbk(records);
    return 0;
}

// Writes the layout, then the atlas, and stops at the first that fails. FilePath names them, so
// they are the same files that BuildOrLoadBlocks and LoadTexture read.
int CTexBlockMgr::SaveBlockFiles(const TTexBlock& block, const std::vector<uint8_t>& tbk,
                                 const std::vector<uint8_t>& dds)
{
    for (const auto& [extension, bytes] : {std::pair{".TBK", &tbk}, std::pair{".DDS", &dds}})
    {
        const std::string path = block.FilePath(extension);
        TDataFile file;
        if (OpenDataFileForWrite(path.c_str(), file) || WriteDataFile(file, bytes->size(), bytes->data()))
            return Fail("texture block " + std::string(block.name.text) + ": " + path + " cannot be written");
    }
    return 0;
}

TTexBlock* CTexBlockMgr::FindBlock(const TNameKey& key) const
{
    for (const auto& block : m_blocks)
        if (NameKeyEquals(block->name, key))
            return block.get();
    return nullptr;
}

// An unknown block and an unknown picture both end at the default picture; null is left for when
// there is no default either. No use is added, so the texture may not be loaded.
TTexEntry* CTexBlockMgr::FindTextureOrDefault(const TNameKey& blockKey, const TNameKey& picture) const
{
    TTexBlock* block = FindBlock(blockKey);
    TTexEntry* entry = block ? block->FindEntry(picture, m_options.language) : nullptr;
    if (!entry && m_default && !m_default->entries.empty())
        entry = &m_default->entries[0];
    return entry;
}

TTexEntry* CTexBlockMgr::GetTexture(const TNameKey& blockKey, const TNameKey& picture)
{
    TTexEntry* entry = FindTextureOrDefault(blockKey, picture);
    if (!entry)
        return nullptr;
    // The use goes to the block of the entry found, which may be the default one and not the block
    // asked for. Callers must therefore hand back this very entry to ReleaseTexture.
    AddUse(*entry->block);
    return entry;
}

// Only the step from zero loads the texture. The count rises even if that load fails, so each call
// still needs its DropUse, and the load is not retried until the count has been back at zero.
void CTexBlockMgr::AddUse(TTexBlock& block)
{
    if (block.useCount == 0 && !block.resident && !block.texture)
        block.LoadTexture(m_device);
    ++block.useCount;
}

void CTexBlockMgr::ReleaseTexture(TTexEntry* entry)
{
    if (entry && entry->block)
        DropUse(*entry->block);
}

// Each call must match an earlier AddUse. From two uses the count falls to one and the texture
// stays; from one it falls to zero and the texture is released, unless the block is resident.
void CTexBlockMgr::DropUse(TTexBlock& block)
{
    if (--block.useCount > 0 || block.resident)
        return;
    if (block.texture)
        block.texture->Release();
    block.texture = nullptr;
    block.releaseTime = g_frameClock.totalSeconds;
}

// Makes a block with a single picture that can be redrawn at run time. The block starts with one
// use, which belongs to the caller.
TTexEntry* CTexBlockMgr::CreateDynamicBlock(const char* name, uint32_t width, uint32_t height)
{
    auto block = std::make_unique<TTexBlock>();
    const std::string blockName = name ? name : "DYNAMIC_" + std::to_string(g_frameClock.frameNumber);
    MakeNameKey(block->name, blockName.c_str());
    block->fileBase = blockName;
    block->format = 0;
    // The sides are rounded up to powers of two and the picture fills only part of them: 100 x 60
    // gives a 128 x 64 block with du 0.78125 and dv 0.9375.
    block->width = static_cast<int32_t>(NextPowerOfTwo(width));
    block->height = static_cast<int32_t>(NextPowerOfTwo(height));
    block->dynamic = 1;
    block->useCount = 1;
    block->entries.resize(1);
    TTexEntry& entry = block->entries[0];
    entry.block = block.get();
    entry.width = width;
    entry.height = height;
    entry.du = static_cast<float>(width) / static_cast<float>(block->width);
    entry.dv = static_cast<float>(height) / static_cast<float>(block->height);
    entry.image = std::make_unique<TImage>();
    entry.image->Allocate(width, height, 0);
    block->UploadImage(m_device);
    // The device keeps the address of the pointer inside the block. The block lives on the heap,
    // so moving its owner into the list below leaves that address, and entry.block, valid.
    m_device.RegisterDefaultPoolResource(0, &block->texture);
    m_blocks.push_back(std::move(block));
    return &m_blocks.back()->entries[0];
}

// Releases the blocks while the device can still be told of it, so the device must outlive the
// manager. Entries handed out earlier are invalid afterwards, and the default pointer is reset
// because its block is gone.
void CTexBlockMgr::Clear()
{
    for (const auto& block : m_blocks)
        block->Release(&m_device);
    m_blocks.clear();
    m_default = nullptr;
}
