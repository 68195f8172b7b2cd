// The kinds of the image widget (SUBTYPE): a fixed picture, or a picture of the unit its owner
// shows: its arm (ARM, the picture "ARM_<arm>_<side>") or its photo (PHOTO, "PHOTO_<name>", or
// "PHOTO_UNK" when the texture block holds no such picture). Unit pictures come from the texture
// block "PANEL_UNIT". The owner is asked for the values each time; nothing is kept here.
#pragma once

#include "Base/NameKey.h"

#include <cstdint>

class CItfElem;

enum EItfImageKind : int32_t
{
    IMAGEKIND_STATIC = 0,
    IMAGEKIND_ARM = 1,
    IMAGEKIND_PHOTO = 2,
};

inline constexpr const char* kUnitImageTexBlock = "PANEL_UNIT";

// The kind of a SUBTYPE name (any case); -1 when it names none.
int32_t FindImageKind(const char* name);
// The picture of an arm (its index in the arm table) for a side: "ARM_<code>_<side>", with
// "<INVALID>" for an arm or side outside its table.
TNameKey ArmPictureName(int32_t arm, int32_t side);
// The photo picture of a name: "PHOTO_<name>" when `exists` says the block holds it, else
// "PHOTO_UNK".
TNameKey PhotoPictureName(const char* name, bool (*exists)(const TNameKey& picture));
// Whether the unit pictures' texture block holds a picture of that name.
bool UnitPictureExists(const TNameKey& picture);
// Asks the owner of `image` for what an ARM or PHOTO image shows; false when the owner did not
// answer (the image keeps its picture).
bool AskUnitPicture(const CItfElem& image, int32_t kind, TNameKey& picture);
