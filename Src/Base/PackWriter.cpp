/*
 * Builds a pack from files given as bytes, as disk paths or as a whole folder tree. The Add
 * methods only record files in a tree of folders through Place; disk contents are not read until
 * Write. Write flattens that tree into the folder and file tables the reader expects, then
 * scrambles and appends the contents in the same order as the file table. The result goes to a
 * temporary file that is renamed over the target at the end, so a failure before that leaves an
 * existing pack as it was.
 */
#include "Base/PackWriter.h"

#include "Base/LittleEndian.h"
#include "Base/PackFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>

namespace
{
std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
} // namespace

// Walks to the file's folder, creating missing ones, and returns an emptied slot for the caller to
// fill. Paths are relative to the root, which stands for DATA: "units/tank.txt" is later found as
// "DATA/UNITS/TANK.TXT".
CPackWriter::TFile& CPackWriter::Place(std::string_view path)
{
    TFolder* folder = &m_root;
    size_t slash;
    while ((slash = path.find_first_of("/\\")) != std::string_view::npos)
    {
        std::string name = Upper(path.substr(0, slash));
        path.remove_prefix(slash + 1);
        // Leading and doubled separators add no folder, so "/A//B.TXT" lands in A.
        if (name.empty())
            continue;
        TFolder& next = folder->folders[name];
        next.name = name;
        folder = &next;
    }
    // The key is upper-cased but the stored name keeps its spelling. Adding "a.txt" after "A.TXT"
    // therefore replaces the first file, and the reset drops its old bytes or disk path.
    TFile& file = folder->files[Upper(path)];
    file = TFile{std::string(path), {}, nullptr};
    return file;
}

void CPackWriter::AddFile(std::string_view path, std::vector<uint8_t> bytes)
{
    // The pointer is set even for an empty vector, which is how Write tells an empty file in
    // memory from one on disk.
    Place(path).bytes = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

void CPackWriter::AddDiskFile(std::string_view path, std::string diskPath)
{
    // The disk file must stay in place and keep its size until Write has finished.
    Place(path).diskPath = std::move(diskPath);
}

bool CPackWriter::AddFolderTree(const std::string& root, std::string* error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(root, ec))
    {
        if (error)
            *error = root + " is not a folder";
        return false;
    }
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file())
            files.push_back(it->path());
    // The walk also ends on an error, so it is checked here, before anything has been added to the
    // tree.
    if (ec)
    {
        if (error)
            *error = root + ": " + ec.message();
        return false;
    }
    // Sorting makes the result independent of the order the file system lists files in, including
    // which of two names differing only in case is added last and wins.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files)
        AddDiskFile(fs::relative(p, root).generic_string(), p.string());
    return true;
}

size_t CPackWriter::FileCount() const
{
    size_t count = 0;
    std::deque<const TFolder*> queue{&m_root};
    while (!queue.empty())
    {
        const TFolder* f = queue.front();
        queue.pop_front();
        count += f->files.size();
        for (const auto& [key, sub] : f->folders)
            queue.push_back(&sub);
    }
    return count;
}

bool CPackWriter::Write(const std::string& packPath, std::string* error) const
{
    auto fail = [&](std::string message)
    {
        if (error)
            *error = std::move(message);
        return false;
    };

    // Folders in breadth-first order, so each folder's subfolders form one contiguous run.
    struct TPlaced
    {
        const TFolder* folder;
        uint32_t parent;
        uint32_t firstSubfolder = 0;
        uint32_t firstFile = 0;
    };
    std::vector<TPlaced> folders{{&m_root, PackFormat::kNoParent}};
    // The vector grows during the loop, hence the index. With A and B in the root and C in A the
    // order is root, A, B, C; A's run starts at 3, and B's empty run at 4, the folder count.
    for (size_t i = 0; i < folders.size(); ++i)
    {
        folders[i].firstSubfolder = static_cast<uint32_t>(folders.size());
        for (const auto& [key, sub] : folders[i].folder->folders)
            folders.push_back({&sub, static_cast<uint32_t>(i)});
    }

    std::string names;
    auto addName = [&](const std::string& name)
    {
        uint32_t offset = static_cast<uint32_t>(names.size());
        names.append(name);
        names.push_back('\0');
        return offset;
    };

    std::vector<const TFile*> files;
    std::vector<uint32_t> fileFolders;
    for (size_t i = 0; i < folders.size(); ++i)
    {
        // Files are gathered folder by folder, so each folder's files form one run as well.
        folders[i].firstFile = static_cast<uint32_t>(files.size());
        for (const auto& [key, file] : folders[i].folder->files)
        {
            files.push_back(&file);
            fileFolders.push_back(static_cast<uint32_t>(i));
        }
    }
    if (files.empty())
        return fail("a pack needs at least one file");

    std::string folderTable;
    for (const TPlaced& p : folders)
    {
        AppendU32LE(folderTable, addName(p.folder == &m_root ? std::string("DATA") : p.folder->name));
        AppendU32LE(folderTable, p.firstSubfolder);
        AppendU32LE(folderTable, static_cast<uint32_t>(p.folder->folders.size()));
        AppendU32LE(folderTable, p.firstFile);
        AppendU32LE(folderTable, static_cast<uint32_t>(p.folder->files.size()));
        AppendU32LE(folderTable, p.parent);
    }

    // File sizes come from memory or from the disk; contents are read one at a time when written.
    std::vector<uint64_t> sizes(files.size());
    // Sizes are fixed before any content is written, because the file table with its offsets
    // precedes the data.
    for (size_t i = 0; i < files.size(); ++i)
    {
        if (files[i]->bytes)
            sizes[i] = files[i]->bytes->size();
        else
        {
            std::error_code ec;
            sizes[i] = std::filesystem::file_size(files[i]->diskPath, ec);
            if (ec)
                return fail(files[i]->diskPath + ": " + ec.message());
        }
    }
    std::string fileTable;
    uint64_t offset = 0;
    for (size_t i = 0; i < files.size(); ++i)
    {
        // Offsets and sizes are stored in 32 bits, so the running total may reach 4294967295 but
        // not pass it. Files of 10 and 20 bytes get offsets 0 and 10.
        if (offset + sizes[i] > 0xFFFFFFFFull)
            return fail("the pack's data exceeds 4 GiB");
        AppendU32LE(fileTable, addName(files[i]->name));
        AppendU32LE(fileTable, static_cast<uint32_t>(offset));
        AppendU32LE(fileTable, static_cast<uint32_t>(sizes[i]));
        AppendU32LE(fileTable, fileFolders[i]);
        offset += sizes[i];
    }

    // The header comes last because adding the file names above still changed the size of the name
    // block it records.
    std::string header(PackFormat::kMagic, 4);
    AppendU32LE(header, PackFormat::kVersion);
    AppendU32LE(header, static_cast<uint32_t>(names.size()));
    AppendU32LE(header, static_cast<uint32_t>(folders.size()));
    AppendU32LE(header, static_cast<uint32_t>(files.size()));

    const std::string temporary = packPath + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out)
        return fail("cannot create " + temporary);
    out << header << names << folderTable << fileTable;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < files.size(); ++i)
    {
        // Copied, since Scramble works in place and the tree's own bytes must stay readable for
        // another Write.
        if (files[i]->bytes)
            bytes = *files[i]->bytes;
        else if (!ReadWholeFile(files[i]->diskPath, bytes))
            return fail("cannot read " + files[i]->diskPath);
        // A different length would shift the following entries away from the offsets already
        // written.
        if (bytes.size() != sizes[i])
            return fail(files[i]->diskPath + " changed while the pack was written");
        // The key position restarts at 0 for each entry, matching ReadEntry, which counts from the
        // entry's start.
        PackFormat::Scramble(bytes.data(), bytes.size(), 0);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Closing flushes the last buffered bytes. Stream errors stick, so the one test after it also
    // covers the earlier writes.
    out.close();
    if (!out)
        return fail("cannot write " + temporary);
    std::error_code ec;
    std::filesystem::rename(temporary, packPath, ec);
    if (ec)
        return fail("cannot replace " + packPath + ": " + ec.message());
    return true;
}
