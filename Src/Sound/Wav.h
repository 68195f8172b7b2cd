// Reader and writer of PCM WAV files: a RIFF/WAVE file with a "fmt " chunk (PCM, 1 or 2 channels, 8 or 16 bits)
// followed somewhere by a "data" chunk. Every size is checked against the bytes present before it
// is used, so damaged or hostile input fails cleanly and never reads outside the file.
#pragma once

#include "Platform/SoundOutput.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TWavData
{
    Platform::TPcmFormat format;
    std::vector<uint8_t> pcm; // whole sample frames only
};

// Decodes a WAV file held in memory; false (and `out` unspecified) when it is not a playable PCM WAV.
bool ParseWav(const uint8_t* bytes, size_t size, TWavData& out);

// The bytes of a canonical PCM WAV file (RIFF header, 16-byte "fmt " chunk, "data" chunk) holding `pcm`.
std::vector<uint8_t> MakeWavFile(const Platform::TPcmFormat& format, const uint8_t* pcm, size_t bytes);

// The data-file path of a sound: upper-cased, with ".WAV" appended when it does not hold it.
std::string MakeWavPath(const std::string& path);

// Reads MakeWavPath(path) through the file layer (pack or loose) and decodes it.
bool LoadWav(const std::string& path, TWavData& out);
