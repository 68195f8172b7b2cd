// The one open DATA.PACK: its directory of folders and files held in memory, and scrambled
// reads of its entries. The pack file is mapped read-only, so a read is one pass that copies and
// unscrambles, and interleaving entries costs nothing. Every offset, count and index of the
// directory is checked against the file when it is read: a damaged pack is refused with a
// message in LastError(), and lookups and reads never leave the tables or the entry's bytes.
// Single-threaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TPackFolder
{
    const char* name = nullptr; // into the name block
    uint32_t firstSubfolder = 0;
    uint32_t subfolderCount = 0;
    uint32_t firstFile = 0;
    uint32_t fileCount = 0;
    uint32_t parent = 0; // PackFormat::kNoParent for the root
    uint32_t index = 0;
};

struct TPackFileEntry
{
    const char* name = nullptr; // into the name block
    uint32_t dataOffset = 0;    // from the start of the data area
    uint32_t size = 0;
    uint32_t position = 0; // read position within the entry
    uint8_t inUse = 0;
    uint32_t folder = 0;
};

class CPackFile
{
public:
    CPackFile() = default;
    ~CPackFile();
    CPackFile(const CPackFile&) = delete;
    CPackFile& operator=(const CPackFile&) = delete;

    // Opens the pack at `path` and reads its directory. A missing file is no failure (0, and
    // the pack stays closed); a damaged one is (1, with LastError()).
    int Open(const char* path = "DATA.PACK");
    // Reads a pack held in memory (tests and fuzzing); the bytes are kept by the object.
    int OpenMemory(std::vector<uint8_t> bytes, const char* name);
    void Close();
    bool IsOpen() const { return m_open != 0; }
    const std::string& LastError() const { return m_error; }

    // The folder that holds the final component of `path`, whose first five characters (the
    // "DATA/" prefix) are skipped unread; null when a folder on the way is absent.
    const TPackFolder* FindPackPath(std::string_view path) const;
    // The entry for `path`, or null; marks nothing.
    TPackFileEntry* FindPackFile(std::string_view path);

    // Reads `n` bytes at the entry's position and unscrambles them; 1 when the read would pass
    // the entry's end or the file comes short.
    int ReadEntry(TPackFileEntry& entry, size_t n, void* buffer);
    // Sets the entry's position (at most its size) and makes it current.
    int SeekEntry(TPackFileEntry& entry, uint64_t position);
    // Marks an entry in use at position 0.
    void AcquireEntry(TPackFileEntry& entry);
    // Marks an entry free and forgets it as the current one.
    void ReleaseEntry(TPackFileEntry& entry);

    const std::vector<TPackFolder>& Folders() const { return m_folders; }
    const std::vector<TPackFileEntry>& Files() const { return m_files; }
    TPackFileEntry& File(size_t index) { return m_files[index]; }
    uint64_t DataStart() const { return m_dataStart; }
    // The whole pack as stored (entries scrambled), for copying entries without decoding them;
    // null while closed. Its length is StoredSize().
    const uint8_t* StoredBytes() const { return m_data; }
    uint64_t StoredSize() const { return m_size; }

private:
    int ReadDirectory();
    int Fail(std::string message);
    // The NUL-terminated name at an offset of the name block; null when it lies outside.
    const char* NameAt(uint32_t offset) const;

    const uint8_t* m_data = nullptr; // the whole pack: mapped, or m_memory
    uint64_t m_size = 0;
    void* m_mapping = nullptr;
    std::vector<uint8_t> m_memory;
    uint8_t m_header[20] = {};
    std::unique_ptr<char[]> m_names;
    uint32_t m_nameBytes = 0;
    std::vector<TPackFolder> m_folders;
    std::vector<TPackFileEntry> m_files;
    uint64_t m_dataStart = 0;
    TPackFileEntry* m_current = nullptr;
    std::string m_fileName = "DATA.PACK";
    uint8_t m_open = 0;
    std::string m_error;
};

// The pack of the running program; null until start-up creates it.
extern CPackFile* g_pPackFile;
