// The demo patch applied by the real programs to a scratch copy of the build's run folder,
// installed by the install step as a player's is: the base game is started once (its battle
// selection pictured), which keeps the key at its version "1.1"; the patch program, run headless
// and told to patch, says so and ends with 0; the key then reads "1.2"; the game program is the
// patch's, every pack file the patch brings reads back as it brought it (the string table under
// its old name), every other file of the pack and of the folder is byte-equal to the one before,
// and no temporary file is left. The patched game starts, keeps "1.2" and lists the new battle
// under Single battle; the new battle plays an hour in the developer viewer, and a second run of
// the patch says the versions match and changes nothing.
#include "ArchiveView.h"
#include "Base/PackFile.h"
#include "Base/PackFormat.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
using namespace PatchBuildTest;
namespace fs = std::filesystem;

// A file's size and a hash of its bytes, enough to see whether it changed.
struct TFileStamp
{
    uint64_t size = 0;
    uint64_t hash = 0;
    bool operator==(const TFileStamp&) const = default;
};

TFileStamp Stamp(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    TFileStamp stamp;
    stamp.hash = 1469598103934665603ull;
    char piece[1 << 16];
    while (file.read(piece, sizeof piece) || file.gcount() > 0)
    {
        for (std::streamsize i = 0; i < file.gcount(); ++i)
            stamp.hash = (stamp.hash ^ static_cast<uint8_t>(piece[i])) * 1099511628211ull;
        stamp.size += static_cast<uint64_t>(file.gcount());
    }
    return stamp;
}

// Every file below a folder by its relative path.
std::map<std::string, TFileStamp> Snapshot(const std::string& folder)
{
    std::map<std::string, TFileStamp> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = Stamp(entry.path());
    return files;
}

// Runs a command line in `folder` with the install key `keyFile`, on the offscreen video driver
// and the silent sound driver.
TestSupport::TProgramRun RunIn(const std::string& folder, const std::string& keyFile, const std::string& command)
{
    TestSupport::CTempFolder scratch;
    const std::string outPath = scratch.Path() + "/stdout.txt";
    const std::string errPath = scratch.Path() + "/stderr.txt";
    const std::string line = "cd '" + folder +
                             "' && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LP_NUM_THREADS=0 "
                             "VELMARRA_INSTALL_KEY='" +
                             keyFile + "' " + command + " >'" + outPath + "' 2>'" + errPath + "'";
    const int status = std::system(line.c_str());
    TestSupport::TProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = TestSupport::ReadFile(outPath);
    run.err = TestSupport::ReadFile(errPath);
    return run;
}

// A value of the install key file ("Name=Value" lines); empty when absent.
std::string KeyValue(const std::string& keyFile, const std::string& name)
{
    std::istringstream lines(TestSupport::ReadFile(keyFile));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + "=", 0) == 0)
            return line.substr(name.size() + 1);
    return {};
}

// The full path of a pack file, "DATA/" and its folders' names from the root down.
std::string PackPath(const CPackFile& pack, const TPackFileEntry& entry)
{
    std::string path = entry.name;
    for (uint32_t folder = entry.folder; folder != 0 && folder < pack.Folders().size();
         folder = pack.Folders()[folder].parent)
        path = std::string(pack.Folders()[folder].name) + "/" + path;
    return "DATA/" + path;
}

std::vector<uint8_t> ReadEntry(CPackFile& pack, TPackFileEntry& entry)
{
    std::vector<uint8_t> bytes(entry.size);
    pack.AcquireEntry(entry);
    EXPECT_EQ(pack.ReadEntry(entry, bytes.size(), bytes.data()), 0) << entry.name;
    pack.ReleaseEntry(entry);
    return bytes;
}

// Pixels of the rectangle (x, y, w, h) that differ between two pictures of the same size.
int32_t RowPixelsChanged(const TestSupport::TScreenshot& a, const TestSupport::TScreenshot& b, int32_t x, int32_t y,
                         int32_t w, int32_t h)
{
    int32_t changed = 0;
    for (int32_t row = y; row < y + h; ++row)
        for (int32_t column = x; column < x + w; ++column)
            changed += a.Rgb(column, row) != b.Rgb(column, row) ? 1 : 0;
    return changed;
}

std::string Output(const TestSupport::TProgramRun& run)
{
    return "exit " + std::to_string(run.exitCode) + "\nstdout:\n" + run.out + "\nstderr:\n" + run.err;
}

class DemoPatchRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        patchPath = fs::weakly_canonical(TestSupport::RunDir() + "/../VelmarraPatch_1.2").string();
        ASSERT_TRUE(fs::exists(patchPath)) << "the build makes the demo patch beside the run folder";
        patchFile = ReadBytes(patchPath);
        ASSERT_TRUE(ReadArchiveView(patchFile, archive));
        install = scratch.Path() + "/Velmarra";
        keyFile = scratch.Path() + "/install-key";
        fs::copy(TestSupport::RunDir(), install, fs::copy_options::recursive);
    }

    // Starts the installation's game once on the battle list's script and reads back its picture
    // of the battle selection, sorted by name, descending.
    void ShowBattles(TestSupport::TScreenshot& shot)
    {
        fs::create_directories(install + "/OUTPUT");
        fs::remove(install + "/OUTPUT/Patch_Battles.png");
        const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/PatchBattleList.txt";
        const TestSupport::TProgramRun game = RunIn(
            install, keyFile,
            "./velmarra --headless --quit-after-frames 285 --window-size 1280x720 --input-script '" + script + "'");
        ASSERT_EQ(game.exitCode, 0) << Output(game);
        ASSERT_TRUE(TestSupport::ReadScreenshot(install + "/OUTPUT/Patch_Battles.png", shot)) << Output(game);
        fs::remove(install + "/OUTPUT/Patch_Battles.png");
    }

    TestSupport::TProgramRun Patch()
    {
        return RunIn(scratch.Path(), keyFile, "'" + patchPath + "' --headless --answer patch");
    }

    // Checks the pack after the patch: every file of the patch as the patch brought it, under
    // the old name when the pack had one; every other file as it was.
    void ExpectPackPatched()
    {
        CPackFile before, after;
        ASSERT_EQ(before.Open((TestSupport::RunDir() + "/DATA.PACK").c_str()), 0) << before.LastError();
        ASSERT_EQ(after.Open((install + "/DATA.PACK").c_str()), 0) << after.LastError();
        std::map<std::string, std::vector<uint8_t>> brought; // by upper-case path
        for (size_t i = archive.looseCount; i < archive.entries.size(); ++i)
        {
            std::vector<uint8_t> bytes = archive.Data(patchFile, archive.entries[i]);
            PackFormat::Scramble(bytes.data(), bytes.size(), 0);
            std::string key = archive.entries[i].path;
            for (char& c : key)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            brought[key] = bytes;
        }
        size_t added = brought.size();
        for (size_t i = 0; i < before.Files().size(); ++i)
        {
            const std::string path = PackPath(before, before.File(i));
            SCOPED_TRACE(path);
            TPackFileEntry* entry = after.FindPackFile(path);
            ASSERT_NE(entry, nullptr) << "a file of the pack went missing";
            EXPECT_STREQ(entry->name, before.File(i).name) << "a replaced file keeps its name";
            std::string key = path;
            for (char& c : key)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const auto patched = brought.find(key);
            if (patched != brought.end())
            {
                --added;
                EXPECT_EQ(ReadEntry(after, *entry), patched->second) << "patched as the patch brought it";
            }
            else
                EXPECT_EQ(ReadEntry(after, *entry), ReadEntry(before, before.File(i))) << "changed by the patch";
        }
        EXPECT_EQ(after.Files().size(), before.Files().size() + added);
        for (size_t i = archive.looseCount; i < archive.entries.size(); ++i)
        {
            TPackFileEntry* entry = after.FindPackFile(archive.entries[i].path);
            ASSERT_NE(entry, nullptr) << archive.entries[i].path;
        }
    }

    TestSupport::CTempFolder scratch;
    std::string patchPath;
    std::vector<uint8_t> patchFile;
    TArchiveView archive;
    std::string install;
    std::string keyFile;
};

TEST_F(DemoPatchRun, RaisesAStartedInstallationToOneDotTwoWhoseGameListsTheNewBattleAndASecondRunChangesNothing)
{
    const TestSupport::TProgramRun installed =
        RunIn(scratch.Path(), keyFile, "'" + TestSupport::RunDir() + "/../Tools/installkey' '" + install + "'");
    ASSERT_EQ(installed.exitCode, 0) << Output(installed);
    ASSERT_EQ(KeyValue(keyFile, "Version"), "1.1");
    ASSERT_EQ(KeyValue(keyFile, "Install Path"), install);

    // The player starts the base game once and looks at the battles it offers.
    TestSupport::TScreenshot baseBattles;
    ASSERT_NO_FATAL_FAILURE(ShowBattles(baseBattles));
    EXPECT_EQ(KeyValue(keyFile, "Version"), "1.1") << "the base game records its own version";
    const std::map<std::string, TFileStamp> before = Snapshot(install);

    const TestSupport::TProgramRun patched = Patch();
    ASSERT_EQ(patched.exitCode, 0) << Output(patched);
    EXPECT_NE((patched.out + patched.err).find("Velmarra successfully patched"), std::string::npos) << Output(patched);
    EXPECT_EQ(KeyValue(keyFile, "Version"), "1.2");

    // The loose files are the patch's, still programs; the pack is merged; nothing else changed
    // and nothing was left beside them.
    for (size_t i = 0; i < archive.looseCount; ++i)
    {
        const TArchiveEntry& entry = archive.entries[i];
        EXPECT_EQ(ReadBytes(install + "/" + entry.path), archive.Data(patchFile, entry)) << entry.path;
    }
    EXPECT_NE(fs::status(install + "/velmarra").permissions() & fs::perms::owner_exec, fs::perms::none);
    ASSERT_NO_FATAL_FAILURE(ExpectPackPatched());
    std::set<std::string> patchedFiles{"DATA.PACK"};
    for (size_t i = 0; i < archive.looseCount; ++i)
        patchedFiles.insert(archive.entries[i].path);
    const std::map<std::string, TFileStamp> after = Snapshot(install);
    for (const auto& [path, stamp] : after)
    {
        const bool patchedFile = patchedFiles.count(path) != 0;
        EXPECT_TRUE(before.count(path)) << path << " was left by the patch";
        if (!patchedFile && before.count(path))
            EXPECT_TRUE(before.at(path) == stamp) << path << " changed";
    }
    EXPECT_EQ(after.size(), before.size());

    // The patched game starts, keeps the patch's version, and its battle selection sorted by
    // name, descending, shows the new battle, "15_TheFerry", in the first row where the base game
    // showed its last battle; the rows below and the page around stay as they were.
    TestSupport::TScreenshot patchedBattles;
    ASSERT_NO_FATAL_FAILURE(ShowBattles(patchedBattles));
    EXPECT_EQ(KeyValue(keyFile, "Version"), "1.2") << "the patched game records the patch's version";
    EXPECT_GT(RowPixelsChanged(baseBattles, patchedBattles, 66, 134, 290, 22), 100)
        << "the first row still names the base game's last battle";
    EXPECT_GT(RowPixelsChanged(baseBattles, patchedBattles, 66, 156, 290, 22), 100)
        << "the base game's last battle moves down a row";
    EXPECT_LT(RowPixelsChanged(baseBattles, patchedBattles, 0, 0, 1280, 100), 50) << "the page above the list changed";

    // The new battle plays in the developer viewer.
    const TestSupport::TProgramRun battle = RunIn(
        install, keyFile,
        "./velmarra-devview --view battle --headless --quit-after-frames 1 --battle 15_TheFerry.bat --game-hours 1");
    EXPECT_EQ(battle.exitCode, 0) << Output(battle);
    EXPECT_EQ(TestSupport::LinesStarting(battle.out, "hour ").size(), 1u) << Output(battle);

    // A second run finds the versions equal and leaves the installation as it is.
    const std::map<std::string, TFileStamp> played = Snapshot(install);
    const TestSupport::TProgramRun again = Patch();
    EXPECT_EQ(again.exitCode, 0) << Output(again);
    EXPECT_NE((again.out + again.err).find("The patch and game versions match."), std::string::npos) << Output(again);
    EXPECT_TRUE(Snapshot(install) == played) << "the second run changed the installation";
    EXPECT_EQ(KeyValue(keyFile, "Version"), "1.2");
}
} // namespace
