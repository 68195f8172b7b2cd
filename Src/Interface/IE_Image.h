// The image (TYPE "IMAGE"): a picture of a texture block. A click or its hot key sends its
// command to the owner of its block as a button does; ACTIVATE shows it, DISABLE hides it, and
// the fade level greys it. Without SIZE it takes the size of its picture. The ARM and PHOTO kinds
// show the arm or the photo of the owner's unit, asked for at every update.
#pragma once

#include "Interface/ItfElem.h"
#include "Interface/ItfImageQuad.h"

#include <cstdint>

struct TTexEntry;

class CIE_Image : public CItfElem
{
public:
    CIE_Image() = default;
    // Stops listening for its hot key.
    ~CIE_Image() override;

    // A click or the hot key sends the command; ACTIVATE shows, DISABLE hides.
    void ReceiveMessage(TNodeMsg* msg) override;
    // The common keywords, then SUBTYPE or TEXBLOCK and IMAGE, then SIZE, ORDER and KEY.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // The ARM and PHOTO kinds take the picture of the owner's unit.
    void Update() override;
    void Place() override;
    // Shows or hides the picture; listens for the hot key while shown.
    void SetVisible(bool visible) override;
    // Opaque grey with each channel 1 - fade; 0 gives white.
    void SetFade(float fade) override;

    // Shows picture `picture` of texture block `block` (the block's default picture when it is
    // missing); an image that takes its size from its picture is resized to it.
    void SetImage(const TNameKey& block, const TNameKey& picture);

    int32_t Command() const { return m_command; }
    // STATIC, ARM or PHOTO (EItfImageKind).
    int32_t Kind() const { return m_kind; }
    int32_t HotKey() const { return m_hotKey; }
    const TNameKey& TexBlockName() const { return m_texBlock; }
    const TNameKey& PictureName() const { return m_picture; }
    bool SizeFromPicture() const { return m_sizeFromPicture != 0; }
    const CItfImageQuad& Image() const { return m_image; }

private:
    TNameKey m_texBlock;
    TNameKey m_picture;
    TTexEntry* m_entry = nullptr; // the picture shown
    int32_t m_command = 0;
    int32_t m_kind = 0;
    int32_t m_hotKey = 0;
    uint8_t m_sizeFromPicture = 1;
    CItfImageQuad m_image;
};
