// Shared textures: a CTexture is one loaded texture file, kept once in the texture list however
// many users hold it. Records are found by their full path without regard to case and counted:
// every LoadTexture is matched by one ReleaseTexture, and the record is destroyed (its texture
// released) when the last holder lets go. A file that cannot be read never stops the program:
// the loaders show the PINKY placeholder, and a record whose load still failed stays listed
// without texture and without path. The list also holds the three neutral textures that
// shaders use where a model has no picture of its own. Main thread only.
#pragma once

#include "Platform/RenderDevice.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CDevice3D;
struct TImage;

// How a texture file is turned into a texture.
enum ETextureKind : int32_t
{
    TEXKIND_BMP = 0,  // a BMP with its mask, padded to powers of two; PINKY.BMP when unreadable
    TEXKIND_FILE = 1, // any picture file (BMP, TGA, DDS); PINKY when unreadable
    TEXKIND_DDS = 2,  // a DDS in its own format and levels
};

class CTexture
{
public:
    CTexture* next = nullptr;
    CTexture* prevLink = nullptr; // the record (or the list's head) whose next points here
    int32_t refCount = 0;
    Platform::CRenderTexture* texture = nullptr;
    std::optional<std::string> path; // none when loading failed
    int32_t kind = 0;
    uint32_t width = 0, height = 0; // the picture's size as loaded (before padding)
    TImage* image = nullptr;        // an image kept with the texture
    uint8_t ownsImage = 0;          // releasing the record frees the image

    // Loads `path` with the loader of `kind` into this record (count 1, linked after
    // `prevLink`); the path is kept only on success. Returns the loader's result, 0 on success.
    int Create(CDevice3D* device, int32_t kind, CTexture* prevLink, const char* path);
    // Releases the texture, forgets the path and frees an owned image.
    void ReleaseData();
};

class CTextureList
{
public:
    // The loaders run on `device`; without one, records of every kind load nothing.
    explicit CTextureList(CDevice3D* device);
    ~CTextureList();
    CTextureList(const CTextureList&) = delete;
    CTextureList& operator=(const CTextureList&) = delete;

    // The record of directory + file (cut at 255 characters), its count raised by one, or a
    // new record loaded with `kind`.
    CTexture* LoadTexture(const char* directory, const char* file, int32_t kind);
    // The first record whose path equals `path` ignoring case (a null path matches a record
    // without path); null when none does.
    CTexture* FindTexture(const char* path) const;
    // A new record loaded from `path`, appended at the tail whatever the load gave.
    CTexture* NewTexture(const char* path, int32_t kind);
    // Lowers the count; at zero the record is unlinked, released and freed.
    void ReleaseTexture(CTexture* record);

    // Empties the list (freeing what it held) and loads NeutralBump.bmp, NeutralColor.bmp and NeutralSpecular.bmp of
    // DATA/GRAPHICS/ as BMP textures. Returns 0.
    int LoadNeutralTextures();
    // Releases the three neutral textures and the head record's data.
    void ReleaseNeutralTextures();

    CTexture* First() const { return m_head.next; }
    // The last record, or the head record when the list is empty.
    const CTexture* Tail() const { return m_tail; }
    const CTexture* Head() const { return &m_head; }
    CTexture* NeutralBump() const { return m_neutralBump; }
    CTexture* NeutralColor() const { return m_neutralColor; }
    CTexture* NeutralSpecular() const { return m_neutralSpecular; }

private:
    // Frees every record whatever its count (records their holders never released).
    void DestroyAll();

    CDevice3D* m_device;
    CTexture m_head;
    CTexture* m_tail = &m_head;
    CTexture* m_neutralBump = nullptr;
    CTexture* m_neutralColor = nullptr;
    CTexture* m_neutralSpecular = nullptr;
};
