/*
 * Builds a patch file in two passes. WritePatchFile first finds and measures the source of every
 * manifest entry, so that BuildPatchDirectory can fix all offsets before any data is written; then
 * it writes the optional program, the directory, the contents and the trailer from front to back.
 * The sizes noted in the first pass bind the second, and a source whose length has changed since
 * fails the whole run. The output object owns the temporary file and removes it on every return
 * that comes before a successful Commit. Faults come back as false with the text in `error`.
 */
#include "PatchFileWriter.h"

#include "Base/LittleEndian.h"
#include "Base/PackFormat.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace
{
using namespace PatchArchiveLayout;
namespace fs = std::filesystem;

// Sums are made in 64 bits and held against this limit before they are narrowed to the format's
// u32 fields.
constexpr uint64_t kMaxU32 = 0xFFFFFFFFu;

struct TFileCloser
{
    // unique_ptr calls this only for a non-null pointer, so a failed fopen needs no special case.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

// Writes the patch file under a temporary name beside its target; the file is removed unless
// Commit renamed it over the target.
class CPatchFileOutput
{
public:
    // The suffix goes on the full path, which keeps both names in one folder; a rename cannot
    // cross file systems.
    explicit CPatchFileOutput(const std::string& target) : m_target(target), m_temporary(target + ".part") {}
    ~CPatchFileOutput()
    {
        // Closed before the removal, since some systems refuse to delete an open file.
        m_file.reset();
        if (!m_committed)
        {
            // A destructor has nobody to report to and must not throw, hence the error_code
            // overload with its result dropped.
            std::error_code ignored;
            fs::remove(m_temporary, ignored);
        }
    }

    bool Open(std::string& error)
    {
        m_file.reset(std::fopen(m_temporary.c_str(), "wb"));
        if (!m_file)
            error = "cannot create " + m_temporary;
        return m_file != nullptr;
    }

    bool Write(const void* bytes, size_t n, std::string& error)
    {
        // An empty source file leads here with n == 0, where the vector's data() may be null; it
        // counts as written without calling fwrite.
        if (n == 0 || std::fwrite(bytes, 1, n, m_file.get()) == n)
            return true;
        error = "cannot write " + m_temporary + " (disc full?)";
        return false;
    }

    // Appends a whole file's bytes in pieces.
    bool Append(const std::string& path, std::string& error)
    {
        TFile source(std::fopen(path.c_str(), "rb"));
        if (!source)
        {
            error = "cannot read " + path;
            return false;
        }
        // One piece is 1 MiB, so memory use does not grow with the program's size.
        std::vector<uint8_t> piece(1 << 20);
        size_t n = 0;
        while ((n = std::fread(piece.data(), 1, piece.size(), source.get())) > 0)
            if (!Write(piece.data(), n, error))
                return false;
        // fread returns 0 both at the end and on a fault. Without this check a program read only
        // in part would pass as a full copy.
        if (std::ferror(source.get()))
        {
            error = "cannot read " + path;
            return false;
        }
        return true;
    }

    // Closes the file, gives it `permissions` and renames it over the target.
    bool Commit(fs::perms permissions, std::string& error)
    {
        // Buffered bytes may reach the disc only in fclose, so its result decides whether the file
        // is whole. release() gives up ownership first, which keeps the destructor from closing
        // the file a second time. Open must have succeeded before.
        const bool closed = std::fclose(m_file.release()) == 0;
        std::error_code fault;
        if (closed)
            fs::permissions(m_temporary, permissions, fault);
        // Comes after the permissions, so the target never appears under its final name without
        // them.
        if (closed && !fault)
            fs::rename(m_temporary, m_target, fault);
        if (!closed || fault)
        {
            error = "cannot finish " + m_target + (fault ? ": " + fault.message() : "");
            return false;
        }
        m_committed = true;
        return true;
    }

private:
    std::string m_target;
    std::string m_temporary;
    TFile m_file;
    bool m_committed = false;
};

// The whole file, or false when it cannot be read or its size is not `expected`.
bool ReadWhole(const std::string& path, uint64_t expected, std::vector<uint8_t>& out, std::string& error)
{
    TFile file(std::fopen(path.c_str(), "rb"));
    out.resize(expected);
    // Fails on a shorter and on a longer file: with 10 bytes expected, 9 make fread fall short,
    // and with 11 fgetc still finds a byte instead of EOF. Either would contradict the size
    // already written in the directory.
    const bool read =
        file && std::fread(out.data(), 1, out.size(), file.get()) == out.size() && std::fgetc(file.get()) == EOF;
    if (!read)
        error = "cannot read " + path + " whole (changed while the patch was written?)";
    return read;
}
} // namespace

bool BuildPatchDirectory(std::string_view version, const std::vector<TPatchEntryInfo>& entries,
                         std::vector<uint8_t>& out, std::string& error)
{
    // A text as long as its field is refused too, so at least one zero byte always ends it: 63
    // characters fit the version, 255 a path.
    if (version.size() >= kVersionField)
    {
        error = "the version text is longer than " + std::to_string(kVersionField - 1) + " characters";
        return false;
    }
    // Starts where the first file's data will lie; with two entries that is 80 + 2 * 268 = 616.
    uint64_t offset = kHeaderSize + kEntrySize * static_cast<uint64_t>(entries.size());
    uint32_t looseCount = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const TPatchEntryInfo& entry = entries[i];
        // The count equals the index only while every earlier entry was loose. In the order loose,
        // pack, loose the third has index 2 but count 1, and is refused.
        if (entry.loose && looseCount != i)
        {
            error = "the loose file " + entry.path + " comes after a pack file";
            return false;
        }
        if (entry.path.size() >= kPathField)
        {
            error = "the path " + entry.path + " is longer than " + std::to_string(kPathField - 1) + " characters";
            return false;
        }
        looseCount += entry.loose ? 1 : 0;
        offset += entry.size;
    }
    // Every data offset, and the end of the last file's data, is counted from the header in u32.
    if (offset > kMaxU32)
    {
        error = "the archive passes 4 GiB; its offsets would not fit";
        return false;
    }

    // The zero fill ends the texts and sets the bytes that no field covers, such as the last three
    // of each record (256 + 4 + 4 + 1 = 265 of 268).
    out.assign(kHeaderSize + kEntrySize * entries.size(), 0);
    uint8_t* header = out.data();
    std::memcpy(header, kMagic, 4);
    WriteU32LE(header + 4, kVersion);
    WriteU32LE(header + 8, static_cast<uint32_t>(entries.size()));
    WriteU32LE(header + 12, looseCount);
    std::memcpy(header + 16, version.data(), version.size());

    // Runs through the same sum as the check above, so the casts below lose nothing. Two files of
    // 100 and 50 bytes get the offsets 616 and 716.
    uint64_t dataOffset = out.size();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        uint8_t* record = out.data() + kHeaderSize + kEntrySize * i;
        std::memcpy(record, entries[i].path.data(), entries[i].path.size());
        WriteU32LE(record + kPathField, static_cast<uint32_t>(dataOffset));
        WriteU32LE(record + kPathField + 4, static_cast<uint32_t>(entries[i].size));
        record[kPathField + 8] = entries[i].loose ? kKindLoose : kKindPack;
        dataOffset += entries[i].size;
    }
    return true;
}

std::string FindPatchSource(std::string_view path, const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders)
    {
        const fs::path candidate = fs::path(folder) / fs::path(path);
        std::error_code fault;
        // With the error_code overload a missing candidate just yields false, and the search goes
        // on to the next folder.
        if (fs::is_regular_file(candidate, fault))
            return candidate.string();
    }
    return {};
}

bool WritePatchFile(const TPatchManifest& manifest, const std::vector<std::string>& sourceFolders,
                    const std::string& program, const std::string& outPath, std::string& error)
{
    // Grows in step with `entries`: index i means the same manifest entry in both, which the
    // writing loop relies on.
    std::vector<std::string> sources;
    std::vector<TPatchEntryInfo> entries;
    for (const TPatchManifestEntry& entry : manifest.entries)
    {
        sources.push_back(FindPatchSource(entry.path, sourceFolders));
        std::error_code fault;
        const uint64_t size = sources.back().empty() ? 0 : fs::file_size(sources.back(), fault);
        if (sources.back().empty() || fault)
        {
            error = "no source for " + entry.path + " in";
            for (const std::string& folder : sourceFolders)
                error += " " + folder;
            return false;
        }
        entries.push_back({entry.path, entry.loose, size});
    }
    std::vector<uint8_t> directory;
    if (!BuildPatchDirectory(manifest.version, entries, directory, error))
        return false;

    uint64_t headerOffset = 0;
    fs::perms permissions =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    if (!program.empty())
    {
        std::error_code fault;
        headerOffset = fs::file_size(program, fault);
        if (fault)
        {
            error = "cannot read the program " + program;
            return false;
        }
        // Only the header's place has to fit here. Data offsets count from the header, so program
        // and archive together may pass 4 GiB.
        if (headerOffset > kMaxU32)
        {
            error = "the program " + program + " passes 4 GiB; the trailer could not name the header";
            return false;
        }
        // Keeps the program's own permissions and adds the owner's, so that the patch program can
        // be run even if the source file lacked the execute bit.
        permissions = fs::status(program, fault).permissions() | fs::perms::owner_read | fs::perms::owner_write |
                      fs::perms::owner_exec;
    }

    CPatchFileOutput output(outPath);
    // The archive follows the program directly, which is why the program's size serves as the
    // header's offset.
    if (!output.Open(error) || (!program.empty() && !output.Append(program, error)) ||
        !output.Write(directory.data(), directory.size(), error))
        return false;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (!ReadWhole(sources[i], entries[i].size, bytes, error))
            return false;
        // Works in place on the buffer, so the stored length remains the one the directory names.
        if (!entries[i].loose)
            PackFormat::Scramble(bytes.data(), bytes.size(), 0);
        if (!output.Write(bytes.data(), bytes.size(), error))
            return false;
    }
    // With a program of 5000 bytes the trailer holds 5000, and for an archive alone 0. It must
    // stay the last thing written, as the header is found through the file's final four bytes.
    uint8_t trailer[4];
    WriteU32LE(trailer, static_cast<uint32_t>(headerOffset));
    return output.Write(trailer, sizeof trailer, error) && output.Commit(permissions, error);
}
