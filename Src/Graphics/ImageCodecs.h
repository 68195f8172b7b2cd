// Readers and writers of the picture files the textures come from: BMP (24- and 32-bit
// uncompressed), TGA (true colour and grey, plain or run-length) and DDS (A8R8G8B8, X8R8G8B8,
// DXT1/3/5 with their mip levels). Readers work on bytes in memory and never read past them:
// a picture with a non-positive or oversized side, a truncated body or an unsupported layout is
// refused with a reason. Pictures come out top row first as 32-bit ARGB words.
#pragma once

#include "Platform/RenderTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Largest side any reader accepts.
inline constexpr uint32_t kMaxImageSide = 16384;

// A picture in memory: width x height ARGB words, top row first.
struct TDecodedImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
};

// A DDS file's texture: its format and each mip level's bytes as stored.
struct TDdsImage
{
    Platform::ETextureFormat format = Platform::ETextureFormat::A8R8G8B8;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<std::vector<uint8_t>> levels;
};

// BMP: pixels come out opaque (the file holds no alpha; see TImage::LoadBmp for masks).
bool DecodeBmp(const uint8_t* bytes, size_t size, TDecodedImage& out, std::string* error);
// The bytes of a BMP's headers: enough for DecodeBmpSize.
inline constexpr size_t kBmpHeaderBytes = 54;
// The size of a BMP from its first `available` bytes, refused for every reason DecodeBmp would
// refuse the whole file of `fileSize` bytes.
bool DecodeBmpSize(const uint8_t* bytes, size_t available, uint64_t fileSize, uint32_t& width, uint32_t& height,
                   std::string* error);
// A 24-bit bottom-up BMP; alpha is dropped.
std::vector<uint8_t> EncodeBmp24(const TDecodedImage& image);

bool DecodeTga(const uint8_t* bytes, size_t size, TDecodedImage& out, std::string* error);
// A 32-bit top-down TGA, run-length encoded when asked.
std::vector<uint8_t> EncodeTga32(const TDecodedImage& image, bool runLength);

bool DecodeDds(const uint8_t* bytes, size_t size, TDdsImage& out, std::string* error);
std::vector<uint8_t> EncodeDds(const TDdsImage& image);
// One level of a DDS texture as ARGB words (X8R8G8B8 comes out opaque).
bool DdsLevelToArgb(const TDdsImage& image, int level, std::vector<uint32_t>& argb);

// Any of the three by its first bytes ("BM", "DDS ", else TGA); a DDS gives its level 0.
bool DecodeImageBytes(const uint8_t* bytes, size_t size, TDecodedImage& out, std::string* error);

// Mip levels of a picture: level 0 is the picture, each next level the per-channel mean
// (rounded down) of the 2 x 2 texels under it, columns and rows clamped to the level above.
// `levels` 0 asks for the full chain down to 1 x 1.
std::vector<std::vector<uint32_t>> BuildMipChain(const TDecodedImage& image, int levels);
// The level below a `pw` x `ph` level of ARGB words, as BuildMipChain makes it.
std::vector<uint32_t> NextMipLevel(const uint32_t* above, uint32_t pw, uint32_t ph);

// A DDS file of a picture in a format with `mipLevels` levels (0: the full chain) built as
// BuildMipChain does; DXT levels are compressed from them.
std::vector<uint8_t> EncodeDdsWithMips(const TDecodedImage& image, Platform::ETextureFormat format, int mipLevels);
