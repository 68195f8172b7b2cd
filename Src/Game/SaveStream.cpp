/*
 * Typed writes reduce to Write and typed reads to Read, so buffering and the byte position are
 * kept there. A save goes to a temporary file, which Close, through FinishSave, puts in place of
 * the saved game. Reads are checked against the file size that OpenRead takes first. Either open
 * closes what was open before and clears the error flag, so the caller must test a save's outcome
 * before opening again.
 */
#include "Game/SaveStream.h"

#include "Base/LittleEndian.h"
#include "Platform/LooseFiles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace
{
constexpr char kMagic[4] = {'G', 'X', 'R', 'V'};
const char kFolder[] = "SAVED_GAMES/";
// Ends the name of the file a save writes before it replaces the saved game; saved games are
// listed by their ".DAT" ending, so a temporary file left by a crash is never listed.
const char kTempSuffix[] = ".TMP";
} // namespace

int CSaveStream::OpenWrite(const char* name, const char* battleText, int32_t localSide)
{
    Close();
    error = 0;
    folderMade = 0;
    version = kSaveLayoutVersion;
    m_position = 0;
    // Set before the open, so that after a failed open Close still runs FinishSave, where the
    // error flag prevents the replacement.
    m_writing = true;
    m_target = JoinDataPath(kFolder, name ? name : "");
    m_temp = m_target + kTempSuffix;
    m_pending.clear();
    m_pending.reserve(kWriteBufferBytes);
    // The file layer creates a missing SAVED_GAMES/ folder on the way.
    folderMade = std::filesystem::is_directory(Platform::ResolveLoosePath("SAVED_GAMES")) ? 0 : 1;
    if (OpenDataFileForWrite(m_temp.c_str(), m_file) != 0)
    {
        error = 1;
        return 1;
    }
    Write(kMagic, 4);
    WriteOptString(battleText && *battleText ? battleText : nullptr);
    WriteU32(static_cast<uint32_t>(localSide));
    // Success does not mean that the header reached the file: without a battle text it is 12 bytes
    // (magic, length 0, side), which still wait in m_pending.
    return error;
}

int CSaveStream::OpenRead(const char* name)
{
    Close();
    error = 0;
    version = kSaveLayoutVersion;
    m_position = 0;
    m_writing = false;
    text[0] = '\0';
    side = -1;
    const std::string path = JoinDataPath(kFolder, name ? name : "");
    // Set at each open, because Close puts it back to 0.
    m_file.looseFallback = 1;
    int result = OpenDataFile(path.c_str(), m_file);
    // A failed open leaves the error flag clear, but m_size is still 0 from Close, so reading a
    // value afterwards fails.
    if (result != 0)
        return result;
    m_size = GetDataFileSize(m_file);
    char magic[4] = {};
    Read(magic, 4);
    if (std::memcmp(magic, kMagic, 4) != 0)
        error = 1;
    const uint32_t length = ReadU32();
    if (length > kMaxHeaderText || !Available(length))
        error = 1;
    else
    {
        Read(text, length);
        text[length] = '\0';
    }
    side = static_cast<int32_t>(ReadU32());
    ReadTail();
    return 0;
}

void CSaveStream::ReadTail()
{
    tail[0] = tail[1] = 0;
    constexpr uint64_t kTailBytes = 8;
    // The tail must lie beyond the header: after a 12-byte header a file of 19 bytes gives zeros,
    // one of 20 gives its last eight.
    if (m_size < m_position + kTailBytes || Failed())
        return;
    uint8_t bytes[kTailBytes] = {};
    const uint64_t at = m_position;
    // These calls bypass Read, so m_position does not move; the last seek brings the file back to
    // it.
    if (SeekDataFile(m_file, m_size - kTailBytes) != 0 || ReadDataFile(m_file, kTailBytes, bytes) != 0 ||
        SeekDataFile(m_file, at) != 0)
    {
        error = 1;
        return;
    }
    tail[0] = ReadU32LE(bytes);
    tail[1] = ReadU32LE(bytes + 4);
}

int CSaveStream::Close()
{
    if (m_writing)
        FinishSave();
    // Taken over before the handle is reset below, or a file-layer error would be missing from the
    // result.
    if (m_file.error)
        error = 1;
    CloseDataFile(m_file);
    m_file.error = 0;
    m_file.usePack = 1;
    m_file.looseFallback = 0;
    m_size = 0;
    return error ? 1 : 0;
}

void CSaveStream::FinishSave()
{
    WritePending();
    m_writing = false;
    // Every byte must be on the disk before the saved game is replaced: a write that failed only
    // when the buffer was flushed, or a failed close, fails the save too.
    if (m_file.error || !Platform::FlushLooseFile(m_file.loose))
        error = 1;
    if (m_file.loose && std::fclose(m_file.loose) != 0)
        error = 1;
    // Cleared so that CloseDataFile in Close does not meet the closed file again.
    m_file.loose = nullptr;
    // Replacing waits until the file is closed; if it fails, the error set here also deletes the
    // temporary file below.
    if (!error && !Platform::ReplaceLooseFile(m_temp, m_target))
        error = 1;
    if (error)
        Platform::RemoveLooseFile(m_temp);
}

void CSaveStream::Write(const void* bytes, size_t n)
{
    if (!m_writing)
    {
        error = 1;
        return;
    }
    // Gathered bytes go out before anything that would overfill the buffer, which keeps the file
    // in order: with 65530 bytes pending, a write of 10 first empties the buffer and is then
    // gathered. A write of 65536 bytes or more skips the buffer, and by then nothing is pending.
    if (m_pending.size() + n > kWriteBufferBytes)
        WritePending();
    if (n >= kWriteBufferBytes)
    {
        if (WriteDataFile(m_file, n, bytes) != 0)
            error = 1;
    }
    else
        m_pending.insert(m_pending.end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + n);
    m_position += n;
}

void CSaveStream::WritePending()
{
    if (!m_pending.empty() && WriteDataFile(m_file, m_pending.size(), m_pending.data()) != 0)
        error = 1;
    m_pending.clear();
}

bool CSaveStream::Available(uint64_t n)
{
    if (m_writing || m_position + n > m_size)
    {
        error = 1;
        return false;
    }
    return true;
}

bool CSaveStream::Read(void* bytes, size_t n)
{
    if (!Available(n) || ReadDataFile(m_file, n, bytes) != 0)
    {
        error = 1;
        // The caller gets zeros, not leftovers, and m_position stays where it was.
        std::memset(bytes, 0, n);
        return false;
    }
    m_position += n;
    return true;
}

void CSaveStream::WriteU32(uint32_t v)
{
    uint8_t b[4];
    WriteU32LE(b, v);
    Write(b, 4);
}

void CSaveStream::WriteU8(uint8_t v)
{
    Write(&v, 1);
}

void CSaveStream::WriteF32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    WriteU32(bits);
}

void CSaveStream::WriteVec2(const float p[2])
{
    WriteF32(p[0]);
    WriteF32(p[1]);
}

void CSaveStream::WriteVec3(const float p[3])
{
    WriteF32(p[0]);
    WriteF32(p[1]);
    WriteF32(p[2]);
}

void CSaveStream::WritePairU32(uint32_t a, uint32_t b)
{
    WriteU32(a);
    WriteU32(b);
}

void CSaveStream::WriteString(const char* s)
{
    const size_t length = s ? std::strlen(s) : 0;
    WriteU32(static_cast<uint32_t>(length));
    if (length > 0)
        Write(s, length);
}

void CSaveStream::WriteOptString(const char* s)
{
    WriteString(s);
}

void CSaveStream::WriteBlock(const void* bytes, uint32_t n)
{
    if (!bytes)
    {
        // Tells a missing block from an empty one, which is written as length 0.
        WriteU32(kNone);
        return;
    }
    WriteU32(n);
    Write(bytes, n);
}

void CSaveStream::WriteNodeRef(int32_t nodeId)
{
    WriteU32(nodeId < 0 ? kNone : static_cast<uint32_t>(nodeId));
}

void CSaveStream::WriteMarker()
{
    // The offset is the one before the marker itself: at byte 12 it writes 12 and leaves the
    // stream at 16.
    WriteU32(static_cast<uint32_t>(m_position));
}

uint32_t CSaveStream::ReadU32()
{
    uint8_t b[4];
    return Read(b, 4) ? ReadU32LE(b) : 0;
}

uint8_t CSaveStream::ReadU8()
{
    uint8_t v = 0;
    Read(&v, 1);
    return v;
}

float CSaveStream::ReadF32()
{
    uint32_t bits = ReadU32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

void CSaveStream::ReadVec2(float p[2])
{
    p[0] = ReadF32();
    p[1] = ReadF32();
}

void CSaveStream::ReadVec3(float p[3])
{
    p[0] = ReadF32();
    p[1] = ReadF32();
    p[2] = ReadF32();
}

std::unique_ptr<char[]> CSaveStream::ReadOptString()
{
    const int32_t length = static_cast<int32_t>(ReadU32());
    if (length <= 0 || !Available(static_cast<uint64_t>(length)))
        return nullptr;
    auto s = std::make_unique<char[]>(static_cast<size_t>(length) + 1);
    Read(s.get(), static_cast<size_t>(length));
    s[length] = '\0';
    return s;
}

void CSaveStream::ReadNameKey(char key[32])
{
    std::memset(key, 0, 32);
    const uint32_t length = ReadU32();
    if (length > 31 || !Available(length))
    {
        error = 1;
        return;
    }
    Read(key, length);
}

uint32_t CSaveStream::ReadCount(uint32_t itemBytes)
{
    const uint32_t count = ReadU32();
    // Widened before multiplying: 0x40000000 items of 8 bytes make 0x200000000 bytes, where 32
    // bits would wrap to 0 and let the count pass.
    if (!Available(static_cast<uint64_t>(count) * itemBytes))
        return 0;
    return count;
}

bool CSaveStream::ReadPresent()
{
    const uint8_t present = ReadU8();
    if (present > 1)
        error = 1;
    // After an earlier failure the part counts as absent, so a damaged stream starts no further
    // optional part.
    return present == 1 && !Failed();
}

uint32_t CSaveStream::ReadBlock(void* bytes, uint32_t capacity)
{
    const uint32_t length = ReadU32();
    if (length == kNone)
        return kNone;
    if (static_cast<int32_t>(length) < 1)
        return 0;
    if (length > capacity || !Available(length))
    {
        error = 1;
        return 0;
    }
    Read(bytes, length);
    return length;
}
