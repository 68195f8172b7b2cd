// The saved-game stream: every part of the game writes its state into a saved game and reads
// it back through it. Typed little-endian writes and reads over a file-layer handle, position
// markers, and the header that opens every saved game ("GXRV", the battle text, the local side).
// Errors are a sticky flag: a failed write or a short, damaged or over-long read sets it, the
// remaining operations still run (reads then yield zeros), and the caller tests it once.
// A save is safe: its bytes go to a temporary file beside the saved game, which takes the saved
// game's place only when every write, the flush and the close succeeded; otherwise the earlier
// saved game stays as it was, the temporary file is deleted and Close reports the failure.
// Writes gather in a buffer of 64 KiB that goes to the file whole, so a save costs one file
// write per buffer, not one per value.
#pragma once

#include "Base/DataFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The layout of the saved games this build writes. 1: the first that ends with the carried-over
// part; 2: a moving unit's motor also keeps how many edges of its road route it has passed; 3: the
// carried-over part also keeps the strategic brain's memory of its deciders and the bridges; 4:
// each road also keeps whether it carries supplies; 5: an air group also keeps the crates and
// parachutists of its drop still in the air.
inline constexpr uint32_t kSaveLayoutVersion = 5;
// The oldest layout that still loads: the fields added since take their defaults.
inline constexpr uint32_t kOldestSaveLayoutVersion = 1;

class CSaveStream
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr size_t kMaxHeaderText = 255;

    CSaveStream() = default;
    // Closes as Close does: a save still open replaces its saved game when nothing failed.
    ~CSaveStream() { Close(); }
    CSaveStream(const CSaveStream&) = delete;
    CSaveStream& operator=(const CSaveStream&) = delete;

    // Starts a save of SAVED_GAMES/<name> (creating the folder once when needed) and writes the
    // header with the set-up's battle text (null for none) and the local side. 0 on success; the
    // saved game itself changes only when Close succeeds.
    int OpenWrite(const char* name, const char* battleText, int32_t localSide);
    // Opens SAVED_GAMES/<name> (the pack first, then the loose file) and reads the header, and
    // the file's last eight bytes into `tail` (zeros for a file too short to hold them); 0 on
    // success. A wrong magic or an over-long text sets the error flag.
    int OpenRead(const char* name);
    // Closes the file; harmless twice. A save replaces its saved game here, when it opened and
    // every write, the flush and the close succeeded; otherwise the earlier saved game is kept.
    // 1 when anything on the stream failed (the error flag stays set until the next open), else 0.
    int Close();

    void WriteU32(uint32_t v);
    void WriteU8(uint8_t v);
    void WriteF32(float v);
    void WriteVec2(const float p[2]);
    void WriteVec3(const float p[3]);
    void WritePairU32(uint32_t a, uint32_t b);
    // u32 length and the characters, no terminator.
    void WriteString(const char* s);
    // As WriteString; u32 0 for a missing text.
    void WriteOptString(const char* s);
    // u32 n and n raw bytes; u32 0xFFFFFFFF for a missing block.
    void WriteBlock(const void* bytes, uint32_t n);
    // A u32 node id, or 0xFFFFFFFF for none.
    void WriteNodeRef(int32_t nodeId);
    // A u32 holding the stream's byte offset; opens and closes sections.
    void WriteMarker();

    uint32_t ReadU32();
    uint8_t ReadU8();
    float ReadF32();
    void ReadVec2(float p[2]);
    void ReadVec3(float p[3]);
    // A terminated copy, or null for a length of 0 (or a damaged length, which sets the error).
    std::unique_ptr<char[]> ReadOptString();
    // u32 length and the characters into a zero-filled 32-byte key; longer than 31 is an error.
    void ReadNameKey(char key[32]);
    // Reads a block into `bytes` of `capacity` bytes; returns its length, or kNone for a missing
    // block. A block longer than the capacity or the file is an error and nothing is read.
    uint32_t ReadBlock(void* bytes, uint32_t capacity);
    // Reads a marker (never compared).
    void ReadMarker() { ReadU32(); }
    // Reads the u32 count of a list whose items take at least itemBytes each; a count the rest
    // of the file cannot hold is an error and gives 0, so no reader sizes a list from damage.
    uint32_t ReadCount(uint32_t itemBytes);
    // Reads the u8 present flag of an optional part: true for 1 on a sound stream; a value other
    // than 0 or 1 is damage and sets the error.
    bool ReadPresent();

    bool Failed() const { return error != 0 || m_file.error != 0; }
    uint64_t Position() const { return m_position; }

    uint8_t folderMade = 0;
    uint8_t error = 0;
    char text[kMaxHeaderText + 1] = {};
    int32_t side = -1;
    // The last two u32 of the file read, so that a reader can tell what wrote it before reading on.
    uint32_t tail[2] = {0, 0};
    // The layout the sections are read in: the current one after either open, until the load
    // that checked the saved game's end names the layout it was written in.
    uint32_t version = kSaveLayoutVersion;

private:
    // Ends a save: the temporary file replaces the saved game, or is deleted when anything failed.
    void FinishSave();
    void Write(const void* bytes, size_t n);
    // Hands the gathered bytes to the file.
    void WritePending();
    bool Read(void* bytes, size_t n);
    // Whether n more bytes can be read from the file; sets the error when not.
    bool Available(uint64_t n);
    // Reads the file's last eight bytes into `tail` and comes back to where the reading stood.
    void ReadTail();

    TDataFile m_file;
    std::string m_target; // the saved game a save replaces
    std::string m_temp;   // the file a save writes
    uint64_t m_position = 0;
    uint64_t m_size = 0;
    bool m_writing = false;
    static constexpr size_t kWriteBufferBytes = 65536;
    std::vector<uint8_t> m_pending; // written bytes not handed to the file yet
};

// Writes an optional part of a saved game: its u8 present flag, then (when present) its own Save.
template <typename TPart> void WriteOptionalPart(CSaveStream& stream, TPart* part)
{
    stream.WriteU8(part ? 1 : 0);
    if (part)
        part->Save(stream);
}
