#include "Patcher/PatchArchive.h"

#include "Base/LittleEndian.h"
#include "Base/TextHelpers.h"
#include "Patcher/PatchError.h"

#include <cstring>
#include <strings.h>
#include <unordered_set>

namespace
{
bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Whether every "/"-separated part is a plain name: printable ASCII only, not empty, ".", "..",
// and no "\". A control byte or line break would reach the installation's file names.
bool HasPlainParts(std::string_view path)
{
    if (path.empty() || path.find('\\') != std::string_view::npos || !IsPrintableAscii(path))
        return false;
    size_t start = 0;
    while (true)
    {
        const size_t slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

// The NUL-terminated text of a fixed field; false when the field holds no NUL.
bool TerminatedText(const uint8_t* field, size_t size, std::string& out)
{
    const void* nul = std::memchr(field, '\0', size);
    if (!nul)
        return false;
    out.assign(reinterpret_cast<const char*>(field), static_cast<const uint8_t*>(nul) - field);
    return true;
}

[[noreturn]] void Corrupted()
{
    throw CPatchError(PatchTexts::kCorrupted);
}
} // namespace

bool IsSafeLoosePath(std::string_view path)
{
    return HasPlainParts(path) && !EqualNoCase(path, "DATA.PACK") && !EqualNoCase(path, "DATA.PACK_NEW");
}

bool IsSafePackPath(std::string_view path)
{
    return path.size() > 5 && EqualNoCase(path.substr(0, 5), "DATA/") && HasPlainParts(path.substr(5));
}

void CPatchArchive::ReadPatchHeader(const std::string& path)
{
    m_entries.clear();
    if (!m_file.Map(path))
        throw CPatchError(FormatPatchText(PatchTexts::kCannotOpenPatch, path.c_str()));
    ReadHeader();
}

void CPatchArchive::ReadPatchHeaderFromMemory(std::vector<uint8_t> bytes)
{
    m_entries.clear();
    m_file.Adopt(std::move(bytes));
    ReadHeader();
}

void CPatchArchive::ReadHeader()
{
    using namespace PatchArchiveFormat;
    m_header = TPatchHeader{};
    const uint64_t size = m_file.Size();
    if (size < kTrailerSize + kHeaderSize)
        Corrupted();
    const uint8_t* data = m_file.Data();
    const uint64_t h = ReadU32LE(data + size - kTrailerSize);
    if (h + kHeaderSize > size - kTrailerSize)
        Corrupted();
    const uint8_t* header = data + h;
    std::memcpy(m_header.magic, header, 4);
    m_header.archiveVersion = ReadU32LE(header + 4);
    m_header.entryCount = ReadU32LE(header + 8);
    m_header.looseCount = ReadU32LE(header + 12);
    // The version text is shown in the patcher's question and ends up as a value of the
    // line-based install key: it must be there, end inside its field, and hold printable ASCII
    // only (a line break would write keys of its own), before anything shows it.
    std::string version;
    if (!TerminatedText(header + 16, kVersionTextSize, version) || version.empty() || !IsPrintableAscii(version))
        Corrupted();
    m_header.version = std::move(version);
    m_header.offset = h;
}

void CPatchArchive::ReadDirectory()
{
    using namespace PatchArchiveFormat;
    m_entries.clear();
    if (!m_file.Data())
        Corrupted();
    if (std::memcmp(m_header.magic, kMagic, 4) != 0)
        Corrupted();
    if (m_header.archiveVersion != kVersion)
        throw CPatchError(PatchTexts::kWrongArchiveVersion);

    const uint8_t* header = m_file.Data() + m_header.offset;
    const uint64_t archiveBytes = m_file.Size() - kTrailerSize - m_header.offset;
    const uint64_t count = m_header.entryCount;
    if (m_header.looseCount > count)
        Corrupted();
    const uint64_t directoryEnd = kHeaderSize + kEntrySize * count;
    if (directoryEnd > archiveBytes)
        Corrupted();

    std::vector<TPatchEntry> entries(count);
    std::unordered_set<std::string> loosePaths;
    for (uint64_t i = 0; i < count; ++i)
    {
        const uint8_t* record = header + kHeaderSize + kEntrySize * i;
        TPatchEntry& entry = entries[i];
        if (!TerminatedText(record, kPathSize, entry.path))
            Corrupted();
        entry.dataOffset = ReadU32LE(record + 256);
        entry.size = ReadU32LE(record + 260);
        entry.kind = record[264];
        const bool loose = i < m_header.looseCount;
        if (entry.kind != (loose ? PATCH_ENTRY_LOOSE : PATCH_ENTRY_PACK))
            Corrupted();
        if (entry.dataOffset < directoryEnd || uint64_t{entry.dataOffset} + entry.size > archiveBytes)
            Corrupted();
        if (loose ? !IsSafeLoosePath(entry.path) : !IsSafePackPath(entry.path))
            Corrupted();
        if (loose && !loosePaths.insert(AsciiUpper(entry.path)).second)
            Corrupted();
    }
    // A loose file's temporary stands beside it under its name + "_NEW": no other loose file may
    // bear that name.
    for (const std::string& path : loosePaths)
        if (loosePaths.count(path + "_NEW"))
            Corrupted();
    m_entries = std::move(entries);
}
