/*
 * Turns what a unit's owner answers into the name of the picture an image widget should show.
 * AskUnitPicture requests the data and passes it to the name builders; for photos it also hands
 * over UnitPictureExists, so that a missing picture is replaced by the common one.
 */
#include "Interface/UnitImage.h"

#include "Base/NameTables.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/TexBlockMgr.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"

#include <iterator>
#include <string>

namespace
{
constexpr const char* kKindNames[] = {"STATIC", "ARM", "PHOTO"};
constexpr const char* kUnknownPhoto = "UNK";
} // namespace

int32_t FindImageKind(const char* name)
{
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kKindNames)); ++i)
        if (name && StringsEqual(name, kKindNames[i]))
            return i;
    return -1;
}

TNameKey ArmPictureName(int32_t arm, int32_t side)
{
    // Starting from the invalid name means that an arm outside the table still yields a
    // well-formed picture name.
    std::string code = kInvalidName;
    if (arm >= 0 && arm < kArmCount)
        code = std::string(g_NameTables.arms[arm].code.text);
    TNameKey key;
    FormatNameKey(key, "ARM_%s_%s", code.c_str(), g_SideNames.Name(side));
    return key;
}

TNameKey PhotoPictureName(const char* name, bool (*exists)(const TNameKey& picture))
{
    TNameKey key;
    FormatNameKey(key, "PHOTO_%s", name ? name : kUnknownPhoto);
    // Without an `exists` function no photo can be confirmed, so the result is the unknown photo.
    // That fallback is not itself looked up.
    if (!exists || !exists(key))
        FormatNameKey(key, "PHOTO_%s", kUnknownPhoto);
    return key;
}

bool UnitPictureExists(const TNameKey& picture)
{
    // Without a draw-block manager the answer is false, which turns every photo asked for through
    // AskUnitPicture into PHOTO_UNK.
    CTexBlockMgr* blocks = g_pDrawBlockMgr ? g_pDrawBlockMgr->TexBlocks() : nullptr;
    TTexBlock* block = blocks ? blocks->FindBlock(MakeNameKey(kUnitImageTexBlock)) : nullptr;
    return block && block->FindFirstEntry(picture) != nullptr;
}

bool AskUnitPicture(const CItfElem& image, int32_t kind, TNameKey& picture)
{
    // The ids are looked up once, on the first call, and reused for later ones.
    static const int32_t faction = FindDataId("FACTION"), arm = FindDataId("ARM"), photo = FindDataId("PHOTO");
    TItfMsgData side, armAnswer, photoAnswer;
    if (kind == IMAGEKIND_ARM)
    {
        // Both answers are needed; if either is missing, `picture` is left as the caller passed
        // it.
        if (!image.RequestData(faction, side) || !image.RequestData(arm, armAnswer))
            return false;
        picture = ArmPictureName(armAnswer.data.value.i, side.data.value.i);
        return true;
    }
    if (kind == IMAGEKIND_PHOTO && image.RequestData(photo, photoAnswer))
    {
        picture = PhotoPictureName(photoAnswer.data.value.text, &UnitPictureExists);
        return true;
    }
    return false;
}
