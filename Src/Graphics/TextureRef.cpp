/*
 * Saves a texture reference as its path and kind, and turns it back into a counted use of a record
 * in the graphics manager's shared list. A use gained by loading is given back through
 * ReleaseTextureRef.
 */
#include "Graphics/TextureRef.h"

#include "Base/RecordStream.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Texture.h"

#include <string>

namespace
{
CTextureList* SharedTextures()
{
    return g_pGraphicsMgr ? g_pGraphicsMgr->Textures() : nullptr;
}

bool KnownKind(uint32_t kind)
{
    return kind == TEXKIND_BMP || kind == TEXKIND_FILE || kind == TEXKIND_DDS;
}
} // namespace

void SaveTextureRef(IRecordStream& stream, const CTexture* texture)
{
    if (!texture || !texture->path || texture->path->empty())
    {
        // No kind follows here, matching the loader, which reads none after an empty name.
        stream.WriteU32(0);
        return;
    }
    stream.WriteString(*texture->path);
    stream.WriteU32(static_cast<uint32_t>(texture->kind));
}

bool LoadTextureRef(IRecordStream& stream, CTexture*& texture)
{
    std::string name;
    if (!stream.ReadString(name, kMaxTextureRefName))
        return false;
    uint32_t kind = 0;
    if (!name.empty())
    {
        kind = stream.ReadU32();
        if (stream.Failed())
            return false;
        if (!KnownKind(kind))
        {
            stream.MarkFailed();
            return false;
        }
    }
    // Released only once the whole reference is read, so a failed read leaves the caller's texture
    // untouched.
    ReleaseTextureRef(texture);
    CTextureList* textures = SharedTextures();
    if (!name.empty() && textures)
        texture = textures->LoadTexture("", name.c_str(), static_cast<int32_t>(kind));
    return true;
}

void ReleaseTextureRef(CTexture*& texture)
{
    if (texture)
    {
        if (CTextureList* textures = SharedTextures())
            textures->ReleaseTexture(texture);
    }
    // Cleared even when there is no manager and so no list to count down in.
    texture = nullptr;
}
