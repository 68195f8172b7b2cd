// Speed of the patcher's pack rewrite, each beside a reference in the same run: a pack of 10,000
// files rewritten with a 500-entry patch (half replacing files, half adding them) against a plain
// copy of the pack's bytes to a file; and matching the patch's paths against the pack's files
// through the merge's table of upper-cased paths against a linear search without regard to case
// over every path, entry after entry.
#include "Patcher/PackRewrite.h"
#include "Base/LittleEndian.h"
#include "Base/PackFormat.h"
#include "Base/PackWriter.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <strings.h>

namespace
{
namespace fs = std::filesystem;

// 100 folders of 100 files give the pack its 10,000 files. Folder numbers run from 0 to 99, and
// the patch's `i % kFolders` stays inside that range, so an added file lands in a folder the pack
// already has.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr int kPatchEntries = 500;

std::string FilePath(int folder, int file)
{
    return "FOLDER_" + std::to_string(folder) + "/File_" + std::to_string(file) + ".dtb";
}

// The pack, the archive and the output file, made once.
struct TBenchFiles
{
    fs::path folder;
    std::string pack, archive, output;

    TBenchFiles()
    {
        folder = fs::temp_directory_path() / "velmarra-bench-packrewrite";
        fs::create_directories(folder);
        pack = (folder / "DATA.PACK").string();
        archive = (folder / "Patch").string();
        output = (folder / "DATA.PACK_NEW").string();
        CPackWriter writer;
        // Sizes spread from 1,000 to 3,999 bytes by a fixed formula, so each run packs the same
        // data: folder 2, file 5 gives 74 + 505 = 579, hence 1,579 bytes, each holding 5.
        for (int d = 0; d < kFolders; ++d)
            for (int f = 0; f < kFilesPerFolder; ++f)
                writer.AddFile(FilePath(d, f), std::vector<uint8_t>(1000 + (d * 37 + f * 101) % 3000, uint8_t(f)));
        writer.Write(pack, nullptr);

        // Half of the entries replace files (in another letter case), half add files to folders.
        std::string header("TXRV", 4), directory, data;
        AppendU32LE(header, 1);
        AppendU32LE(header, kPatchEntries);
        AppendU32LE(header, 0);
        // The version text is padded to 64 bytes (3 + 61). With the 4-byte tag and three 4-byte
        // numbers the header is 80 bytes, which the data offsets below count on.
        header += std::string("1.1").append(61, '\0');
        for (int i = 0; i < kPatchEntries; ++i)
        {
            const int d = i % kFolders;
            std::string path = i % 2 ? "DATA/" + FilePath(d, i % kFilesPerFolder)
                                     : "DATA/folder_" + std::to_string(d) + "/New_" + std::to_string(i) + ".dtb";
            if (i % 2)
                for (char& c : path)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // The path field has a fixed width of 256 bytes, zero-filled. With the offset, the
            // size and the four bytes after them, an entry takes 268 bytes.
            path.resize(256, '\0');
            directory += path;
            // Offsets count from the start of the archive, past the header and the whole
            // directory: entry 0's data starts at 80 + 268 * 500 = 134,080, entry 1's at 136,080.
            // A change to the header or entry layout must change this sum too.
            AppendU32LE(directory, static_cast<uint32_t>(80 + 268 * kPatchEntries + data.size()));
            AppendU32LE(directory, 2000);
            // The explicit length keeps the three zero bytes; without it the string would end
            // after the first byte and the entry would be too short.
            directory += std::string("\1\0\0\0", 4);
            data += std::string(2000, char(i));
        }
        std::string bytes = header + directory + data;
        AppendU32LE(bytes, 0);
        FILE* f = std::fopen(archive.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
};

const TBenchFiles& Files()
{
    // Built on the first call. The benchmarks make that call before their timed loops, so making
    // the files is not measured.
    static const TBenchFiles files;
    return files;
}

void BM_PackPlainCopy(benchmark::State& state)
{
    CPackFile pack;
    pack.Open(Files().pack.c_str());
    for (auto _ : state)
    {
        FILE* out = std::fopen(Files().output.c_str(), "wb");
        std::fwrite(pack.StoredBytes(), 1, pack.StoredSize(), out);
        std::fclose(out);
    }
    // The rewrite counts the same number of bytes, the old pack's size, so the two rates compare
    // directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pack.StoredSize()));
}
BENCHMARK(BM_PackPlainCopy)->Unit(benchmark::kMillisecond);

void BM_PackRewrite(benchmark::State& state)
{
    CPackFile pack;
    pack.Open(Files().pack.c_str());
    CPatchArchive archive;
    archive.ReadPatchHeader(Files().archive);
    archive.ReadDirectory();
    for (auto _ : state)
    {
        // Each pass merges from the pack afresh, and the archive's directory, read once above,
        // stays outside the timing. Merging and laying out come before the write, and all three
        // are measured.
        CPackMerge merge(pack);
        merge.Merge(archive.Entries(), 0);
        merge.Lay(archive);
        FILE* out = std::fopen(Files().output.c_str(), "wb");
        // The output arrives in pieces through this callback, so `out` must stay open until
        // `Write` returns.
        merge.Write(archive, [out](const void* data, size_t size) { std::fwrite(data, 1, size, out); }, {});
        std::fclose(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pack.StoredSize()));
}
BENCHMARK(BM_PackRewrite)->Unit(benchmark::kMillisecond);

void BM_PathMatchTable(benchmark::State& state)
{
    CPackFile pack;
    pack.Open(Files().pack.c_str());
    CPatchArchive archive;
    archive.ReadPatchHeader(Files().archive);
    archive.ReadDirectory();
    for (auto _ : state)
    {
        // Only the matching is timed here: nothing is laid out or written.
        CPackMerge merge(pack);
        merge.Merge(archive.Entries(), 0);
        benchmark::DoNotOptimize(merge.FileCount());
    }
}
BENCHMARK(BM_PathMatchTable)->Unit(benchmark::kMillisecond);

// The reference: the work list's full paths searched from the start for each entry without
// regard to case; a path not found is inserted at the end of its folder's run.
void BM_PathMatchLinear(benchmark::State& state)
{
    CPackFile pack;
    pack.Open(Files().pack.c_str());
    CPatchArchive archive;
    archive.ReadPatchHeader(Files().archive);
    archive.ReadDirectory();
    for (auto _ : state)
    {
        // `paths` and `sources` run in parallel, one element a file; a source of -1 keeps the
        // pack's own file, any other value is the index of the patch entry that supplies it. The
        // loop inserts into both, so they are rebuilt on each pass, and that cost is part of the
        // time.
        std::vector<std::string> paths;
        std::vector<int64_t> sources;
        std::vector<std::string> folderPaths(pack.Folders().size());
        for (uint32_t f = 0; f < folderPaths.size(); ++f)
            GetPackFolderPath(pack, folderPaths[f], f);
        for (const TPackFileEntry& file : pack.Files())
        {
            paths.push_back(folderPaths[file.folder] + file.name);
            sources.push_back(-1);
        }
        // Working copies of the folders' runs, since insertions shift them while the opened pack
        // must stay as it is for the next pass.
        std::vector<uint32_t> firstFile, fileCount;
        for (const TPackFolder& folder : pack.Folders())
        {
            firstFile.push_back(folder.firstFile);
            fileCount.push_back(folder.fileCount);
        }
        const auto& entries = archive.Entries();
        for (size_t e = 0; e < entries.size(); ++e)
        {
            bool found = false;
            // A replaced file ends the scan at its match, while an added one is compared with the
            // whole list, 10,000 paths or more, before it counts as new.
            for (size_t i = 0; i < paths.size() && !found; ++i)
                if (::strcasecmp(paths[i].c_str(), entries[e].path.c_str()) == 0)
                {
                    sources[i] = static_cast<int64_t>(e);
                    found = true;
                }
            if (found)
                continue;
            const uint32_t folder = FindPackFolder(pack, entries[e].path);
            // One past the folder's last file: a run starting at 0 with 100 files gives 100, and
            // the new path goes in there, in both lists so that their indices still agree.
            const uint32_t at = firstFile[folder] + fileCount[folder];
            paths.insert(paths.begin() + at, entries[e].path);
            sources.insert(sources.begin() + at, static_cast<int64_t>(e));
            ++fileCount[folder];
            // Runs that start at or after the insertion point move up by one, so one starting at
            // 100 now starts at 101. The folder itself is left out because an empty one has its
            // start equal to `at` and must keep it to include the new file.
            for (size_t f = 0; f < firstFile.size(); ++f)
                if (f != folder && firstFile[f] >= at)
                    ++firstFile[f];
        }
        benchmark::DoNotOptimize(paths.size());
    }
}
BENCHMARK(BM_PathMatchLinear)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithReport(
        argc, argv,
        [](const CRatioReporter& reporter)
        {
            // The ratio is the second benchmark's time over the first's: a copy of 8 ms and a
            // rewrite of 10 ms print 1.25x. It is 0 when either has no time, for instance when a
            // filter left it out, and the line is then not printed.
            if (const double r = TimeRatio(reporter, "BM_PackPlainCopy", "BM_PackRewrite"))
                std::printf("rewrite / plain copy: %.2fx (goal at most 1.5x)\n", r);
            if (const double r = TimeRatio(reporter, "BM_PathMatchTable", "BM_PathMatchLinear"))
                std::printf("path table: %.1fx faster than the linear search (goal 20x)\n", r);
        });
}
