/*
 * Keeps loaded textures in a doubly linked list of counted records, so that users of one path
 * share a record. LoadTexture looks the path up first and appends a new record only when none
 * matches; ReleaseTexture undoes one such use and frees the record at the last. The list starts at
 * a head record held by value, so every listed record has a predecessor and linking needs no
 * empty-list case.
 */
#include "Graphics/Texture.h"

#include "Base/DataFile.h"
#include "Graphics/Device3D.h"
#include "Graphics/Image.h"

#include <strings.h>

int CTexture::Create(CDevice3D* device, int32_t newKind, CTexture* link, const char* newPath)
{
    kind = newKind;
    refCount = 1;
    next = nullptr;
    prevLink = link;
    int result = 0;
    if (device)
        switch (kind)
        {
        case TEXKIND_BMP:
            result = device->LoadBmpImage(newPath, &width, &height, &texture);
            break;
        case TEXKIND_FILE:
            result = device->LoadTextureFile(newPath, &texture, nullptr, nullptr);
            // The picture loader is given no size outputs, so width and height are set only when
            // this BMP fallback runs.
            if (result != 0)
                result = device->LoadBmpImage(newPath, &width, &height, &texture);
            break;
        case TEXKIND_DDS:
            result = device->LoadDdsTexture(newPath, &texture);
            if (result == 0 && texture)
            {
                width = texture->Width();
                height = texture->Height();
            }
            break;
        default:
            break;
        }
    // A failed record stays without a path, so a later LoadTexture of the same file misses it and
    // tries again with a new record.
    if (result == 0)
        path = newPath ? std::optional<std::string>(newPath) : std::nullopt;
    return result;
}

void CTexture::ReleaseData()
{
    if (texture)
        texture->Release();
    texture = nullptr;
    path.reset();
    if (ownsImage && image)
    {
        image->Clear();
        delete image;
    }
    // An image that is not owned keeps its pointer, since its owner frees it.
    if (ownsImage)
        image = nullptr;
}

CTextureList::CTextureList(CDevice3D* device) : m_device(device)
{
}

CTextureList::~CTextureList()
{
    DestroyAll();
}

void CTextureList::DestroyAll()
{
    while (m_head.next)
    {
        // With the count forced to 1, the release below reaches zero, unlinks the record and moves
        // m_head.next on, which ends the loop.
        m_head.next->refCount = 1;
        ReleaseTexture(m_head.next);
    }
}

CTexture* CTextureList::LoadTexture(const char* directory, const char* file, int32_t kind)
{
    const std::string path = JoinDataPath(directory ? directory : "", file ? file : "");
    if (CTexture* found = FindTexture(path.c_str()))
    {
        ++found->refCount;
        return found;
    }
    return NewTexture(path.c_str(), kind);
}

CTexture* CTextureList::FindTexture(const char* path) const
{
    for (CTexture* t = m_head.next; t; t = t->next)
    {
        if (!path ? !t->path : (t->path && ::strcasecmp(t->path->c_str(), path) == 0))
            return t;
    }
    return nullptr;
}

CTexture* CTextureList::NewTexture(const char* path, int32_t kind)
{
    CTexture* record = new CTexture;
    // On an empty list m_tail is the head, which becomes the record's prevLink.
    record->Create(m_device, kind, m_tail, path);
    m_tail->next = record;
    m_tail = record;
    return record;
}

void CTextureList::ReleaseTexture(CTexture* record)
{
    // With two holders the first release leaves 1 and returns; the second reaches 0 and goes on to
    // unlink.
    if (!record || --record->refCount > 0)
        return;
    record->prevLink->next = record->next;
    if (record->next)
        record->next->prevLink = record->prevLink;
    // Removing the only record brings the tail back to the head, ready for the next append.
    if (m_tail == record)
        m_tail = record->prevLink;
    record->ReleaseData();
    delete record;
}

int CTextureList::LoadNeutralTextures()
{
    DestroyAll();
    m_head.prevLink = nullptr;
    m_neutralBump = LoadTexture("DATA/GRAPHICS/", "NeutralBump.bmp", TEXKIND_BMP);
    m_neutralColor = LoadTexture("DATA/GRAPHICS/", "NeutralColor.bmp", TEXKIND_BMP);
    m_neutralSpecular = LoadTexture("DATA/GRAPHICS/", "NeutralSpecular.bmp", TEXKIND_BMP);
    return 0;
}

void CTextureList::ReleaseNeutralTextures()
{
    for (CTexture** slot : {&m_neutralBump, &m_neutralColor, &m_neutralSpecular})
    {
        ReleaseTexture(*slot);
        *slot = nullptr;
    }
    m_head.ReleaseData();
}
