// Speed of the data layer, each beside a raw read of the same bytes in the same run:
// parsing DTB text against reading its bytes, and reading every file of an open pack against
// reading the same number of bytes from a plain file.
#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Base/PackFile.h"
#include "Base/PackWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

// A DTB text of about 1 MB shaped like the game's tables: blocks of keywords, lists and texts.
std::string MakeDtbText()
{
    std::string text = "// generated table\r\n[\r\n";
    // The size is tested before each block, so the text ends up to one block past 1 MiB. It
    // depends on nothing but i, so both DTB benchmarks work on identical bytes.
    for (int i = 0; text.size() < (1 << 20); ++i)
    {
        text += "    .UNIT_" + std::to_string(i) + "\r\n    {\r\n";
        text += "        .NAME \"Battalion " + std::to_string(i) + "\"\r\n";
        text += "        .POS ( " + std::to_string(i * 13 % 4000) + ".5 " + std::to_string(i * 7 % 4000) + ".25 )\r\n";
        text += "        .STRENGTH " + std::to_string(100 + i % 900) + "\r\n";
        text += "        .MOTORISED YES /* armour */\r\n    }\r\n";
    }
    return text + "]\r\n";
}

fs::path BenchFolder()
{
    // The folder stays after the run, and a later run overwrites the files in it.
    fs::path p = fs::temp_directory_path() / "velmarra-bench";
    fs::create_directories(p);
    return p;
}

// Opening and closing the file are timed in each pass, the buffer's allocation is not. The caller
// passes the number of bytes to read.
void RawFileRead(benchmark::State& state, const fs::path& path, size_t bytes)
{
    std::vector<char> buffer(bytes);
    for (auto _ : state)
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(got);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_DtbRawRead(benchmark::State& state)
{
    const std::string text = MakeDtbText();
    const fs::path path = BenchFolder() / "table.dtb";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path, std::ios::binary) << text;
    RawFileRead(state, path, text.size());
}
BENCHMARK(BM_DtbRawRead);

void BM_DtbParse(benchmark::State& state)
{
    const std::string text = MakeDtbText();
    const fs::path folder = BenchFolder();
    std::ofstream(folder / "table.dtb", std::ios::binary) << text;
    const fs::path previous = fs::current_path();
    // The working directory belongs to the whole process, so it is changed for the bare file name
    // and put back after the loop.
    fs::current_path(folder);
    for (auto _ : state)
    {
        // A new reader for each pass, so its construction and destruction count in the time.
        CDtbReader reader;
        benchmark::DoNotOptimize(OpenDtbFile(reader, "table.dtb", true, false));
    }
    fs::current_path(previous);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DtbParse);

// A pack of 400 files from 1 KB to 256 KB, about 26 MB.
struct TBenchPack
{
    fs::path folder = BenchFolder();
    size_t bytes = 0;
    TBenchPack()
    {
        CPackWriter writer;
        for (int i = 0; i < 400; ++i)
        {
            // Sizes double over rounds of nine, from 1 KB to 256 KB, 511 KB a round: 44 full
            // rounds and four more files make 22,499 KB.
            std::vector<uint8_t> data(size_t{1024} << (i % 9), static_cast<uint8_t>(i));
            // Counted before the move below, which gives the contents away.
            bytes += data.size();
            writer.AddFile("F" + std::to_string(i % 7) + "/FILE" + std::to_string(i) + ".BIN", std::move(data));
        }
        std::string error;
        writer.Write((folder / "DATA.PACK").string(), &error);
    }
};

void BM_PackRawRead(benchmark::State& state)
{
    // Static, so the pack is written once, before the timed loop, even when the library calls this
    // function again with more iterations.
    static TBenchPack pack;
    RawFileRead(state, pack.folder / "DATA.PACK", pack.bytes);
}
BENCHMARK(BM_PackRawRead);

void BM_PackReadEveryFile(benchmark::State& state)
{
    static TBenchPack pack;
    const fs::path previous = fs::current_path();
    fs::current_path(pack.folder);
    CPackFile reader;
    // Opened once outside the loop, so only the reading of entries is timed.
    reader.Open("DATA.PACK");
    std::vector<uint8_t> buffer(pack.bytes);
    for (auto _ : state)
    {
        for (size_t i = 0; i < reader.Files().size(); ++i)
        {
            TPackFileEntry& entry = reader.File(i);
            reader.AcquireEntry(entry);
            // Each entry lands at the start of the buffer, over the one before it, between its
            // acquire and its release.
            reader.ReadEntry(entry, entry.size, buffer.data());
            reader.ReleaseEntry(entry);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    fs::current_path(previous);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pack.bytes));
}
BENCHMARK(BM_PackReadEveryFile);
} // namespace

// No ratio is printed here; compare the bytes per second that each benchmark sets.
BENCHMARK_MAIN();
