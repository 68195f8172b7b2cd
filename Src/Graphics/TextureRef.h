// A texture reference inside a saved record: the path of a shared texture of the graphics
// manager's list and the kind it was loaded with, or nothing. Reading a reference takes a
// counted hold on the texture (the one already loaded under that path, else a new load), and
// refuses a damaged reference without touching the holder's texture.
#pragma once

#include <cstdint>

class CTexture;
class IRecordStream;

// The longest texture name a reference may carry (a 260-byte name with its terminator).
inline constexpr uint32_t kMaxTextureRefName = 259;

// Writes u32 0 without a texture (or for one whose load failed and kept no path), else the
// texture's path (u32 length, then the characters) and its u32 kind.
void SaveTextureRef(IRecordStream& stream, const CTexture* texture);
// Reads what SaveTextureRef wrote and makes `texture` hold it: the old one released, the new one
// found or loaded through the graphics manager (null without one). A name over 259 characters,
// an unknown kind or a short stream sets the stream's error and leaves `texture` as it was;
// false then.
bool LoadTextureRef(IRecordStream& stream, CTexture*& texture);
// Lets go of a texture of the graphics manager's list and nulls the holder.
void ReleaseTextureRef(CTexture*& texture);
