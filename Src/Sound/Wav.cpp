/*
 * Turns the bytes of a RIFF/WAVE file into a PCM format and its samples, and builds such files
 * from samples. Loading derives the data path from the sound's path, reads the whole file into
 * memory and walks its chunks once. The format chunk has to come before the sample chunk, because
 * the samples are cut to whole frames with that format. No state is kept between calls.
 */
#include "Sound/Wav.h"

#include "Base/DataFile.h"
#include "Base/LittleEndian.h"

#include <cstring>

namespace
{
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

bool ReadFormat(const uint8_t* body, uint32_t size, Platform::TPcmFormat& format)
{
    if (size < 16)
        return false;
    uint16_t tag = ReadU16LE(body);
    // An extensible header names its real format in the first two bytes of its sub-format.
    if (tag == kFormatExtensible && size >= 40)
        tag = ReadU16LE(body + 24);
    format.channels = ReadU16LE(body + 2);
    format.sampleRate = ReadU32LE(body + 4);
    format.bitsPerSample = ReadU16LE(body + 14);
    // With 1 or 2 channels of 8 or 16 bits a frame is 1, 2 or 4 bytes, so ParseWav can divide by
    // the frame size without meeting zero.
    return tag == kFormatPcm && (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.sampleRate >= 1000 &&
           format.sampleRate <= 192000;
}
} // namespace

bool ParseWav(const uint8_t* bytes, size_t size, TWavData& out)
{
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    const uint32_t riffSize = ReadU32LE(bytes + 4);
    if (riffSize < 4 || riffSize > size - 8)
        return false;
    const size_t end = 8 + static_cast<size_t>(riffSize);
    bool haveFormat = false;
    for (size_t pos = 12; pos + 8 <= end;)
    {
        const uint8_t* id = bytes + pos;
        const uint32_t chunkSize = ReadU32LE(bytes + pos + 4);
        const size_t body = pos + 8;
        // The loop condition keeps body at or below end, so the subtraction cannot wrap; body +
        // chunkSize could, where size_t has 32 bits.
        if (chunkSize > end - body)
            return false;
        if (!haveFormat && std::memcmp(id, "fmt", 3) == 0)
        {
            if (!ReadFormat(bytes + body, chunkSize, out.format))
                return false;
            haveFormat = true;
        }
        else if (haveFormat && std::memcmp(id, "data", 4) == 0)
        {
            const size_t frame = out.format.channels * out.format.bitsPerSample / 8u;
            // A cut-off last frame is dropped: 16-bit stereo has 4-byte frames, so 10 bytes of
            // data keep 8.
            const size_t usable = chunkSize - chunkSize % frame;
            if (usable == 0)
                return false;
            out.pcm.assign(bytes + body, bytes + body + usable);
            return true;
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte: size 5 moves on
        // by 8 + 5 + 1 = 14.
        pos = body + chunkSize + (chunkSize & 1u);
    }
    return false;
}

std::vector<uint8_t> MakeWavFile(const Platform::TPcmFormat& format, const uint8_t* pcm, size_t bytes)
{
    // 5 sample bytes get one zero pad byte and make a 50-byte file; the RIFF size is then 42 while
    // the data size stays 5.
    std::vector<uint8_t> file(44 + bytes + (bytes & 1u));
    const uint16_t blockAlign = static_cast<uint16_t>(format.channels * format.bitsPerSample / 8);
    std::memcpy(file.data(), "RIFF", 4);
    WriteU32LE(file.data() + 4, static_cast<uint32_t>(file.size() - 8));
    std::memcpy(file.data() + 8, "WAVEfmt ", 8);
    WriteU32LE(file.data() + 16, 16);
    WriteU16LE(file.data() + 20, kFormatPcm);
    WriteU16LE(file.data() + 22, format.channels);
    WriteU32LE(file.data() + 24, format.sampleRate);
    WriteU32LE(file.data() + 28, format.sampleRate * blockAlign);
    WriteU16LE(file.data() + 32, blockAlign);
    WriteU16LE(file.data() + 34, format.bitsPerSample);
    std::memcpy(file.data() + 36, "data", 4);
    WriteU32LE(file.data() + 40, static_cast<uint32_t>(bytes));
    if (bytes)
        std::memcpy(file.data() + 44, pcm, bytes);
    return file;
}

std::string MakeWavPath(const std::string& path)
{
    std::string upper(path);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (upper.find(".WAV") == std::string::npos)
        upper += ".WAV";
    return upper;
}

bool LoadWav(const std::string& path, TWavData& out)
{
    std::vector<uint8_t> bytes;
    if (!LoadDataFile(MakeWavPath(path).c_str(), bytes))
        return false;
    return ParseWav(bytes.data(), bytes.size(), out);
}
