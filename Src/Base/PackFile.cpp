/*
 * Opens a pack, either mapped from disk or held in memory, and serves lookups and reads from it.
 * Open and OpenMemory differ in where m_data points; both then go through ReadDirectory, whose
 * checks let FindPackPath and FindPackFile index the tables without range tests of their own. A
 * caller finds an entry, then reads or seeks with it; the read position lives in the entry itself,
 * so all users of one entry share it. Entry and folder pointers, and the names in them, last until
 * the next Close, which both ways of opening also call first.
 */
#include "Base/PackFile.h"

#include "Base/LittleEndian.h"
#include "Base/PackFormat.h"
#include "Platform/LooseFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

CPackFile* g_pPackFile = nullptr;

namespace
{
// Compares a stored (upper-case) folder name with a path component, upper-casing the latter.
bool FolderNameEquals(const char* stored, std::string_view component)
{
    size_t i = 0;
    for (; i < component.size(); ++i)
    {
        // The terminator is tested before the characters, so a component longer than the stored
        // name stops there: "UNIT" against "units" fails at i = 4.
        if (stored[i] == '\0' || stored[i] != static_cast<char>(std::toupper(static_cast<unsigned char>(component[i]))))
            return false;
    }
    // A stored name that goes on after the component is no match: "UNITS" against "unit" still has
    // its S here.
    return stored[i] == '\0';
}

bool FileNameEquals(const char* stored, std::string_view name)
{
    // The length test comes first because name is a view that need not end in a NUL; once the
    // lengths agree, the comparison stays inside both strings.
    return std::strlen(stored) == name.size() && ::strncasecmp(stored, name.data(), name.size()) == 0;
}
} // namespace

CPackFile::~CPackFile()
{
    Close();
}

int CPackFile::Fail(std::string message)
{
    // Close leaves m_error and m_fileName alone, so the message outlives the pack it describes.
    m_error = m_fileName + ": " + std::move(message);
    Close();
    return 1;
}

int CPackFile::Open(const char* path)
{
    Close();
    m_error.clear();
    m_fileName = path;
    const std::string resolved = Platform::ResolveLoosePath(path);
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    // The pack stays closed and no error text is set, so a caller needs IsOpen() to tell this 0
    // from a successful open.
    if (fd < 0)
        return 0;
    struct stat st;
    // A folder can be opened read-only on POSIX systems, so the file type needs its own test.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return Fail("cannot be read");
    }
    m_size = static_cast<uint64_t>(st.st_size);
    // mmap refuses a length of 0. An empty file therefore skips the mapping and is turned down by
    // the header size check in ReadDirectory.
    if (m_size > 0)
    {
        void* mapping = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapping == MAP_FAILED)
        {
            ::close(fd);
            return Fail("cannot be mapped");
        }
        m_mapping = mapping;
        m_data = static_cast<const uint8_t*>(mapping);
    }
    ::close(fd);
    // The mapping outlives the descriptor just closed. The flag is set before the directory is
    // checked; on a failure Fail clears it again through Close.
    m_open = 1;
    return ReadDirectory();
}

int CPackFile::OpenMemory(std::vector<uint8_t> bytes, const char* name)
{
    Close();
    m_error.clear();
    m_fileName = name;
    m_memory = std::move(bytes);
    // Taken after the move, since it must point into the buffer m_memory now owns.
    m_data = m_memory.data();
    m_size = m_memory.size();
    m_open = 1;
    return ReadDirectory();
}

void CPackFile::Close()
{
    // munmap needs the mapped length, so this comes before m_size is cleared. m_mapping is null
    // for a pack held in memory.
    if (m_mapping)
        ::munmap(m_mapping, m_size);
    m_mapping = nullptr;
    m_memory.clear();
    m_data = nullptr;
    m_size = 0;
    m_names.reset();
    m_nameBytes = 0;
    m_folders.clear();
    m_files.clear();
    m_dataStart = 0;
    m_current = nullptr;
    m_open = 0;
}

const char* CPackFile::NameAt(uint32_t offset) const
{
    // The name must end inside the block: the search for its NUL covers just the bytes from offset
    // up to m_nameBytes.
    if (offset >= m_nameBytes || !std::memchr(m_names.get() + offset, '\0', m_nameBytes - offset))
        return nullptr;
    return m_names.get() + offset;
}

int CPackFile::ReadDirectory()
{
    const uint64_t fileSize = m_size;
    if (fileSize < PackFormat::kHeaderSize)
        return Fail("shorter than its 20-byte header");
    std::memcpy(m_header, m_data, PackFormat::kHeaderSize);
    if (std::memcmp(m_header, PackFormat::kMagic, 4) != 0)
        return Fail("not a pack (magic is not KXRV)");
    const uint32_t version = ReadU32LE(m_header + 4);
    if (version != PackFormat::kVersion)
        return Fail("unsupported version " + std::to_string(version));
    m_nameBytes = ReadU32LE(m_header + 8);
    const uint32_t folderCount = ReadU32LE(m_header + 12);
    const uint32_t fileCount = ReadU32LE(m_header + 16);
    if (folderCount == 0)
        return Fail("has no folders");
    if (fileCount == 0)
        return Fail("has no files");
    // Summed in 64 bits, since large counts would wrap a 32-bit total. With 30 name bytes, 2
    // folders and 3 files it is 20 + 30 + 48 + 48 = 146. Testing it before the allocations below
    // keeps their size in proportion to the file.
    const uint64_t directoryEnd = PackFormat::kHeaderSize + uint64_t{m_nameBytes} +
                                  PackFormat::kFolderRecordSize * uint64_t{folderCount} +
                                  PackFormat::kFileRecordSize * uint64_t{fileCount};
    if (directoryEnd > fileSize)
        return Fail("directory of " + std::to_string(directoryEnd) + " bytes exceeds the file of " +
                    std::to_string(fileSize) + " bytes");

    // The extra NUL lies beyond m_nameBytes, so NameAt does not accept it as the end of an
    // unterminated last name.
    m_names = std::make_unique<char[]>(m_nameBytes + 1);
    std::memcpy(m_names.get(), m_data + PackFormat::kHeaderSize, m_nameBytes);
    m_names[m_nameBytes] = '\0';

    const uint8_t* records = m_data + PackFormat::kHeaderSize + m_nameBytes;
    m_folders.resize(folderCount);
    for (uint32_t i = 0; i < folderCount; ++i)
    {
        const uint8_t* r = records + PackFormat::kFolderRecordSize * i;
        TPackFolder& f = m_folders[i];
        f.name = NameAt(ReadU32LE(r));
        if (!f.name)
            return Fail("folder " + std::to_string(i) + " has a name outside the name block");
        f.firstSubfolder = ReadU32LE(r + 4);
        f.subfolderCount = ReadU32LE(r + 8);
        f.firstFile = ReadU32LE(r + 12);
        f.fileCount = ReadU32LE(r + 16);
        f.parent = ReadU32LE(r + 20);
        f.index = i;
        // An empty run may start at folderCount itself, as CPackWriter writes for the last
        // folders. The 64-bit sum keeps a start of 0xFFFFFFFF with a count of 2 from wrapping to
        // 1.
        if (uint64_t{f.firstSubfolder} + f.subfolderCount > folderCount)
            return Fail("folder " + std::to_string(i) + " has subfolders beyond the folder table");
        if (uint64_t{f.firstFile} + f.fileCount > fileCount)
            return Fail("folder " + std::to_string(i) + " has files beyond the file table");
        if (f.parent != PackFormat::kNoParent && f.parent >= folderCount)
            return Fail("folder " + std::to_string(i) + " has a parent outside the folder table");
    }

    records += PackFormat::kFolderRecordSize * uint64_t{folderCount};
    m_dataStart = directoryEnd;
    const uint64_t dataBytes = fileSize - m_dataStart;
    m_files.resize(fileCount);
    for (uint32_t i = 0; i < fileCount; ++i)
    {
        const uint8_t* r = records + PackFormat::kFileRecordSize * i;
        TPackFileEntry& e = m_files[i];
        e.name = NameAt(ReadU32LE(r));
        if (!e.name)
            return Fail("file " + std::to_string(i) + " has a name outside the name block");
        e.dataOffset = ReadU32LE(r + 4);
        e.size = ReadU32LE(r + 8);
        e.folder = ReadU32LE(r + 12);
        // On failure the name is copied into the message before Fail closes the pack and frees the
        // name block.
        if (uint64_t{e.dataOffset} + e.size > dataBytes)
            return Fail("file " + std::string(e.name) + " lies beyond the end of the pack");
        if (e.folder >= folderCount)
            return Fail("file " + std::string(e.name) + " names a folder outside the folder table");
    }
    return 0;
}

const TPackFolder* CPackFile::FindPackPath(std::string_view path) const
{
    if (!m_open || m_folders.empty() || path.size() < 5)
        return nullptr;
    path.remove_prefix(5);
    const TPackFolder* folder = &m_folders[0];
    size_t slash;
    // Each turn uses up one component, so the walk ends with the path even if the folder table
    // loops back on itself. "DATA/units/tank.txt" matches UNITS, then stops with "tank.txt" left
    // for FindPackFile.
    while ((slash = path.find('/')) != std::string_view::npos)
    {
        std::string_view component = path.substr(0, slash);
        path.remove_prefix(slash + 1);
        const TPackFolder* next = nullptr;
        for (uint32_t i = 0; i < folder->subfolderCount; ++i)
        {
            const TPackFolder& sub = m_folders[folder->firstSubfolder + i];
            if (FolderNameEquals(sub.name, component))
            {
                next = &sub;
                break;
            }
        }
        if (!next)
            return nullptr;
        folder = next;
    }
    return folder;
}

TPackFileEntry* CPackFile::FindPackFile(std::string_view path)
{
    const TPackFolder* folder = FindPackPath(path);
    if (!folder)
        return nullptr;
    size_t last = path.find_last_of("/\\");
    std::string_view name = last == std::string_view::npos ? path : path.substr(last + 1);
    for (uint32_t i = 0; i < folder->fileCount; ++i)
    {
        TPackFileEntry& entry = m_files[folder->firstFile + i];
        if (FileNameEquals(entry.name, name))
            return &entry;
    }
    return nullptr;
}

int CPackFile::ReadEntry(TPackFileEntry& entry, size_t n, void* buffer)
{
    // Taking the smaller of position and size keeps the subtraction from wrapping. With size 100
    // and position 90, 10 bytes pass and 11 are refused; a refused read leaves buffer and position
    // untouched.
    if (!m_data || n > entry.size - std::min(entry.position, entry.size))
        return 1;
    m_current = &entry;
    PackFormat::ScrambleCopy(static_cast<uint8_t*>(buffer), m_data + m_dataStart + entry.dataOffset + entry.position, n,
                             entry.position);
    entry.position += static_cast<uint32_t>(n);
    return 0;
}

int CPackFile::SeekEntry(TPackFileEntry& entry, uint64_t position)
{
    // A position equal to the size is allowed; from there only a read of 0 bytes succeeds.
    if (!m_data || position > entry.size)
        return 1;
    entry.position = static_cast<uint32_t>(position);
    m_current = &entry;
    return 0;
}

void CPackFile::AcquireEntry(TPackFileEntry& entry)
{
    entry.inUse = 1;
    entry.position = 0;
    if (m_current == &entry)
        m_current = nullptr;
}

void CPackFile::ReleaseEntry(TPackFileEntry& entry)
{
    entry.inUse = 0;
    if (m_current == &entry)
        m_current = nullptr;
}
