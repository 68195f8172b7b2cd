/*
 * Runs complete patch attempts on throwaway installations and checks what is left in the game
 * folder and the install key. A test prepares an installation and a patch, calls RunPatcher with
 * the program's path, a recording user interface and sometimes a hook that makes one step fail,
 * then compares outcome, shown texts and file snapshots. The key is found through
 * VELMARRA_INSTALL_KEY, which belongs to the whole process and is set by each CInstallation that
 * is constructed, so the newest one is in force until a test points the variable back. Further
 * tests cover the text helpers, the option parser and the real program started as a process.
 */
#include "Patcher/PatcherProgram.h"
#include "PatchFixtures.h"
#include "Patcher/PatchError.h"
#include "Patcher/PatcherDialogs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace PatchFixtures;

namespace
{
// The dialogs as a test sees them: a set answer, and every progress step and box kept.
class CRecordingUi final : public IPatcherUi
{
public:
    // By default the question is answered with "patch"; passing false plays a user who quits.
    explicit CRecordingUi(bool patch = true) : m_patch(patch) {}
    bool AskToPatch(const std::string& installed, const std::string& patch) override
    {
        // Joined into one string that a test can compare whole, such as "1.0 -> 1.1". It stays
        // empty if the question is never asked, which the tests of refused version texts rely on.
        asked = installed + " -> " + patch;
        return m_patch;
    }
    void OpenProgress(const std::string& text) override { title = text; }
    void SetProgress(uint32_t percent) override { progress.push_back(percent); }
    void CloseProgress() override {}
    void ShowBox(bool stop, const std::string& caption, const std::string& text) override
    {
        // One string per box: a box with a single space as its caption becomes "info| |" followed
        // by its text.
        boxes.push_back((stop ? "stop|" : "info|") + caption + "|" + text);
    }

    std::string asked, title;
    std::vector<uint32_t> progress;
    std::vector<std::string> boxes;

private:
    bool m_patch;
};

std::string StandardPatch()
{
    // The damage helpers below address these entries by index: 0 is the program, 1 the strings
    // file, 2 the ferry file. The strings path differs only in case from a file the standard pack
    // already has and must replace it, while the ferry file is new in a folder that exists.
    return MakeArchive(
        "1.1", {{"velmarra", "new program"}},
        {{"DATA/interface/translatedstrings.csv", "new strings"}, {"DATA/WORLD/15_TheFerry.bat", "ferry"}});
}

class PatcherProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        // The constructor of m_install has already made the folder and a key at version 1.0. The
        // patch is written beside the game folder, not into it, so snapshots of the folder do not
        // contain it.
        m_install.WriteStandardGame();
        m_install.WritePatch(StandardPatch());
    }

    // Runs the program's steps; the refusal's text, or "" with the outcome in `outcome`.
    std::string Run(CRecordingUi& ui, EPatcherOutcome* outcome = nullptr, const TWriteFaultHook& fault = {})
    {
        try
        {
            const EPatcherOutcome result = RunPatcher(m_install.PatcherPath(), ui, fault);
            // Written only after a normal return; on a refusal the caller's value stays, which is
            // why the tests initialise theirs.
            if (outcome)
                *outcome = result;
            return "";
        }
        catch (const CPatchError& error)
        {
            return error.what();
        }
    }

    // The files of a patched installation.
    std::map<std::string, std::string> PatchedFiles()
    {
        // Constructing this second installation points the environment variable at its own key,
        // which its RunPatcher call needs. The variable is set back to m_install's key before
        // returning; otherwise later runs on m_install would read the wrong key.
        CInstallation reference;
        reference.WriteStandardGame();
        reference.WritePatch(StandardPatch());
        CRecordingUi ui;
        EXPECT_EQ(RunPatcher(reference.PatcherPath(), ui), EPatcherOutcome::Patched);
        ::setenv("VELMARRA_INSTALL_KEY", m_install.KeyPath().c_str(), 1);
        // Snapshot paths are relative to the game folder, so this result can be compared with an
        // installation in another temporary folder.
        return reference.Files();
    }

    static bool HasTemporary(const std::map<std::string, std::string>& files)
    {
        // Looks for the ending that the patcher gives to files it has not yet renamed into place.
        // The length test comes first so that the subtraction cannot wrap on short paths.
        for (const auto& [path, bytes] : files)
            if (path.size() > 4 && path.compare(path.size() - 4, 4, "_NEW") == 0)
                return true;
        return false;
    }

    // Googletest builds a new fixture object for each test, so no test sees the installation
    // another one patched.
    CInstallation m_install;
};
} // namespace

TEST_F(PatcherProgram, PatchesTheInstallationAndRecordsTheVersion)
{
    CRecordingUi ui;
    EPatcherOutcome outcome{};
    ASSERT_EQ(Run(ui, &outcome), "");
    EXPECT_EQ(outcome, EPatcherOutcome::Patched);
    EXPECT_EQ(ui.asked, "1.0 -> 1.1");
    EXPECT_EQ(ui.title, "Patching Velmarra from version: 1.0 to version: 1.1 ...");
    EXPECT_EQ(ui.progress.back(), 100u);
    EXPECT_EQ(ui.boxes, std::vector<std::string>{"info| |Velmarra successfully patched"});
    EXPECT_EQ(m_install.KeyVersion(), "1.1");
    EXPECT_EQ(TestSupport::ReadFile(m_install.Folder() + "/velmarra"), "new program");
    // The pack is opened anew from disk, so the check covers what was really written.
    CPackFile pack;
    ASSERT_EQ(pack.Open(m_install.PackPath().c_str()), 0);
    // Asked for under the spelling of the old pack, although the patch names the file in lower
    // case.
    EXPECT_EQ(ReadPackEntry(pack, "DATA/INTERFACE/TranslatedStrings.CSV"), "new strings");
    EXPECT_EQ(ReadPackEntry(pack, "DATA/WORLD/15_TheFerry.bat"), "ferry");
}

TEST_F(PatcherProgram, QuitTouchesNothing)
{
    const auto before = m_install.Files();
    // The key file lies beside the game folder, so Files() does not cover it and its bytes are
    // compared separately.
    const std::string key = TestSupport::ReadFile(m_install.KeyPath());
    CRecordingUi ui(false);
    EPatcherOutcome outcome{};
    ASSERT_EQ(Run(ui, &outcome), "");
    EXPECT_EQ(outcome, EPatcherOutcome::Quit);
    // No progress and no box means that nothing was started after the answer.
    EXPECT_TRUE(ui.progress.empty());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(m_install.Files(), before);
    EXPECT_EQ(TestSupport::ReadFile(m_install.KeyPath()), key);
}

// A version text the question would show raw (empty, a line break, an escape sequence) stops the
// patcher before any question, progress title or box shows it.
TEST_F(PatcherProgram, ABadVersionTextIsRefusedBeforeAnythingShowsIt)
{
    for (const char* version : {"", "1.2\nInstall Path=/tmp/elsewhere", "1.2\x1b[2J\x1b[31mOWNED"})
    {
        std::string bytes = StandardPatch();
        std::string field = version;
        field.resize(64, '\0');
        // The field begins at 13 + 16 = 29 in the file. Exactly 64 bytes are replaced, so the
        // directory and the trailer stay where they are.
        bytes.replace(std::string("program image").size() + 16, 64, field);
        m_install.WritePatch(bytes);
        CRecordingUi ui;
        // Run returns "" for a run that went through, so this also fails if the patcher accepts
        // the text.
        EXPECT_EQ(Run(ui), PatchTexts::kCorrupted) << version;
        EXPECT_EQ(ui.asked, "") << version;
        EXPECT_EQ(ui.title, "") << version;
        EXPECT_TRUE(ui.boxes.empty()) << version;
    }
}

TEST_F(PatcherProgram, EqualVersionsInAnyCaseAreAlreadyInstalled)
{
    // The pairs differ at most in case: an installed "1.1b" and a patch "1.1B" count as the same
    // version.
    for (const auto& [installed, patch] :
         std::vector<std::pair<std::string, std::string>>{{"1.1", "1.1"}, {"1.1b", "1.1B"}, {"Beta", "bETA"}})
    {
        // The key is written first with the version under test, because the fixture starts at 1.0,
        // which would match none of these patches.
        m_install.SetKey(m_install.Folder(), installed);
        m_install.WritePatch(MakeArchive(patch, {{"velmarra", "new program"}}, {}));
        const auto before = m_install.Files();
        CRecordingUi ui;
        EPatcherOutcome outcome{};
        ASSERT_EQ(Run(ui, &outcome), "") << installed;
        EXPECT_EQ(outcome, EPatcherOutcome::AlreadyInstalled) << installed;
        EXPECT_EQ(ui.boxes,
                  std::vector<std::string>{"stop|Patch already installed|The patch and game versions match."});
        EXPECT_EQ(m_install.Files(), before) << installed;
        // The key keeps its own spelling: after the "1.1b" case it still reads "1.1b", not the
        // patch's "1.1B".
        EXPECT_EQ(m_install.KeyVersion(), installed);
    }
}

TEST_F(PatcherProgram, InstallPathGetsASlashOnlyWhenItEndsInNeither)
{
    struct TCase
    {
        std::string key, folder;
    };
    // A backslash at the end counts as a separator too, so the third path is left as it is instead
    // of ending in "\\/".
    for (const TCase& c : std::vector<TCase>{{"/games/velmarra", "/games/velmarra/"},
                                             {"/games/velmarra/", "/games/velmarra/"},
                                             {"/games/velmarra\\", "/games/velmarra\\"}})
    {
        m_install.SetKey(c.key, "1.0");
        // ReadInstallation takes the folder from the key that SetKey has just rewritten, so each
        // round sees its own path.
        EXPECT_EQ(ReadInstallation().folder, c.folder) << c.key;
    }
    // Without its slash the key still patches the installation.
    m_install.SetKey(m_install.Folder(), "1.0");
    CRecordingUi ui;
    EXPECT_EQ(Run(ui), "");
    EXPECT_EQ(TestSupport::ReadFile(m_install.Folder() + "/velmarra"), "new program");
}

TEST_F(PatcherProgram, FindsThePatchInItsOwnFileOrBesideTheTestName)
{
    struct TCase
    {
        std::string program, patch;
        bool testMode;
    };
    // Only the last part of the path decides, compared as a whole and without regard to case.
    // "Patcher" and "PATCHER" switch to PatchFileInTest in the same folder; "Patcher2" does not,
    // even inside a folder named Patcher, and then the program's own file is the patch.
    for (const TCase& c : std::vector<TCase>{{"/opt/run/VelmarraPatch_1.1", "/opt/run/VelmarraPatch_1.1", false},
                                             {"/opt/run/Patcher", "/opt/run/PatchFileInTest", true},
                                             {"/opt/run/PATCHER", "/opt/run/PatchFileInTest", true},
                                             {"/opt/Patcher/Patcher2", "/opt/Patcher/Patcher2", false}})
    {
        const TPatchFileLocation location = FindPatchFile(c.program);
        EXPECT_EQ(location.path, c.patch) << c.program;
        EXPECT_EQ(location.testMode, c.testMode) << c.program;
    }
}

// Each refusal leaves the installation and the key as they were.
struct TRefusal
{
    const char* what;
    // Runs after the standard game and patch are written and before the snapshot is taken, so what
    // it breaks counts as the starting state.
    std::function<void(CInstallation&)> prepare;
    // May hold "<folder>" or "<patch>", because the temporary paths are not known when the table
    // is built; the test fills them in.
    std::string text;
};

class PatcherRefusal : public testing::TestWithParam<TRefusal>
{
};

TEST_P(PatcherRefusal, StopsWithItsTextAndTouchesNothing)
{
    // A separate installation for each case, as this suite does not build on the PatcherProgram
    // fixture.
    CInstallation install;
    install.WriteStandardGame();
    install.WritePatch(StandardPatch());
    GetParam().prepare(install);
    const auto before = install.Files();
    const std::string key = TestSupport::ReadFile(install.KeyPath());
    CRecordingUi ui;
    std::string text;
    try
    {
        // The outcome is dropped: a run that is not refused leaves `text` empty and fails the
        // comparison below.
        RunPatcher(install.PatcherPath(), ui);
    }
    catch (const CPatchError& error)
    {
        text = error.what();
    }
    std::string expected = GetParam().text;
    // 8 and 7 are the lengths of the two placeholders. Folder() has no slash at its end, so the
    // table's texts bring their own.
    if (const size_t at = expected.find("<folder>"); at != std::string::npos)
        expected.replace(at, 8, install.Folder());
    if (const size_t at = expected.find("<patch>"); at != std::string::npos)
        expected.replace(at, 7, install.PatchPath());
    EXPECT_EQ(text, expected) << GetParam().what;
    EXPECT_EQ(install.Files(), before) << GetParam().what;
    EXPECT_EQ(TestSupport::ReadFile(install.KeyPath()), key) << GetParam().what;
}

namespace
{
// MakeArchive's default image, 13 bytes long, is what StandardPatch uses; the header starts right
// behind it.
const size_t kImageSize = std::string("program image").size();

std::function<void(CInstallation&)> DamagedPatch(std::function<void(std::string&)> damage)
{
    // `damage` is held by value because the table only stores this function, and the test calls it
    // later.
    return [damage](CInstallation& install)
    {
        std::string bytes = StandardPatch();
        damage(bytes);
        install.WritePatch(bytes);
    };
}

std::function<void(CInstallation&)> PatchWithPath(size_t entry, const std::string& path)
{
    return DamagedPatch(
        [entry, path](std::string& bytes)
        {
            // The resize pads a short path with zeros to the full 256 bytes, so nothing of the old
            // path is left behind the new one.
            std::string field = path;
            field.resize(256, '\0');
            bytes.replace(EntryField(kImageSize, entry, 0), 256, field);
        });
}

std::function<void(CInstallation&)> PatchWithVersion(const std::string& version)
{
    return DamagedPatch(
        [version](std::string& bytes)
        {
            std::string field = version;
            field.resize(64, '\0');
            // Unlike a path, the version belongs to the header, so its place does not depend on an
            // entry index.
            bytes.replace(kImageSize + 16, 64, field);
        });
}

void WriteRawPack(CInstallation& install, const std::string& bytes)
{
    // Opening with "wb" empties the existing DATA.PACK first, so none of the standard pack remains
    // behind shorter bytes.
    std::FILE* f = std::fopen(install.PackPath().c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A patch whose two files of 2.25 GB each (one sparse range of the file, read twice) would put
// the second's data offset past 32 bits.
void WriteHugePatch(CInstallation& install)
{
    // Both files start out empty, so MakeArchive gives both the same data offset, 80 + 2 * 268 =
    // 616. That is what later lets them share one range of the file.
    std::string head = MakeArchive("1.1", {}, {{"DATA/WORLD/A.BIN", ""}, {"DATA/WORLD/B.BIN", ""}});
    // Takes off the trailer, which has to be the last four bytes and is written again behind the
    // enlarged data.
    head.resize(head.size() - 4);
    // 0x90000000 is 2.25 GB in units of 2^30 bytes. One such file stays below 2^32, two add up to
    // 0x120000000 and do not.
    const uint32_t huge = 0x90000000u;
    PutU32(head, EntryField(kImageSize, 0, 260), huge);
    PutU32(head, EntryField(kImageSize, 1, 260), huge);
    const std::string path = install.PatchPath();
    install.WritePatch(head);
    // Opened without O_TRUNC, so the header and directory just written are kept.
    const int fd = ::open(path.c_str(), O_WRONLY);
    const off_t end = static_cast<off_t>(head.size()) + huge;
    // Growing a file this way fills it with zeros; on file systems with sparse files it takes up
    // hardly any disk space. Both entries now end exactly at `end`, so the archive itself passes
    // as well formed and the refusal has to come from the size of the new pack.
    ASSERT_EQ(::ftruncate(fd, end), 0);
    uint8_t trailer[4];
    WriteU32LE(trailer, static_cast<uint32_t>(kImageSize));
    // Writing at `end` makes the file four bytes longer, with the header's offset as its trailer.
    ASSERT_EQ(::pwrite(fd, trailer, 4, end), 4);
    ::close(fd);
}
} // namespace

// StandardPatch has 3 entries, 1 of them loose, which makes a loose count of 4 too high; 50
// entries would need 80 + 13400 bytes in a file of 928. The install path case has a slash and 259
// letters, 260 characters together. Raw packs holding zero bytes are built with an explicit
// length, since a plain literal would stop at the first zero; in the cut pack "\50" is octal for
// 40 bytes of names, and the file ends after 12 of the header's 20 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatcherRefusal,
    testing::Values(
        TRefusal{"magic", DamagedPatch([](std::string& b) { b[kImageSize] = 'Q'; }), PatchTexts::kCorrupted},
        TRefusal{"version text carrying a key line of its own",
                 DamagedPatch(
                     [](std::string& b)
                     {
                         std::string field = "1.2\nInstall Path=/tmp/elsewhere";
                         field.resize(64, '\0');
                         b.replace(kImageSize + 16, 64, field);
                     }),
                 PatchTexts::kCorrupted},
        TRefusal{"empty version text", PatchWithVersion(""), PatchTexts::kCorrupted},
        TRefusal{"version text with an escape sequence", PatchWithVersion("1.2\x1b[2J\x1b[31mOWNED\x1b[0m"),
                 PatchTexts::kCorrupted},
        TRefusal{"archive version 2", DamagedPatch([](std::string& b) { PutU32(b, kImageSize + 4, 2); }),
                 "Incorrect patcher version"},
        TRefusal{"loose count above the entry count",
                 DamagedPatch([](std::string& b) { PutU32(b, kImageSize + 12, 4); }), PatchTexts::kCorrupted},
        TRefusal{"header past the end",
                 DamagedPatch([](std::string& b) { PutU32(b, b.size() - 4, static_cast<uint32_t>(b.size())); }),
                 PatchTexts::kCorrupted},
        TRefusal{"entries past the end", DamagedPatch([](std::string& b) { PutU32(b, kImageSize + 8, 50); }),
                 PatchTexts::kCorrupted},
        TRefusal{"data outside the archive",
                 DamagedPatch([](std::string& b) { PutU32(b, EntryField(kImageSize, 2, 260), 5000); }),
                 PatchTexts::kCorrupted},
        TRefusal{"loose path to the parent", PatchWithPath(0, "../velmarra"), PatchTexts::kCorrupted},
        TRefusal{"absolute loose path", PatchWithPath(0, "/tmp/velmarra"), PatchTexts::kCorrupted},
        TRefusal{"loose path naming the pack", PatchWithPath(0, "DATA.PACK"), PatchTexts::kCorrupted},
        TRefusal{"loose path with a line break", PatchWithPath(0, "evil\nname"), PatchTexts::kCorrupted},
        TRefusal{"loose path with an escape byte", PatchWithPath(0, "evil\x1b[31m"), PatchTexts::kCorrupted},
        TRefusal{"pack path beyond ASCII", PatchWithPath(1, "DATA/WORLD/\xc3\xa9.bat"), PatchTexts::kCorrupted},
        TRefusal{"pack path outside DATA/", PatchWithPath(1, "INTERFACE/x.csv"), PatchTexts::kCorrupted},
        TRefusal{"pack path naming a folder", PatchWithPath(1, "DATA/INTERFACE/"), PatchTexts::kCorrupted},
        TRefusal{"missing patch file", [](CInstallation& i) { std::filesystem::remove(i.PatchPath()); },
                 "Could not open the patch file: '<patch>'"},
        TRefusal{"no install key", [](CInstallation& i) { std::filesystem::remove(i.KeyPath()); },
                 "Velmarra seems to be not installed"},
        TRefusal{"install path of 260 characters",
                 [](CInstallation& i) { i.SetKey("/" + std::string(259, 'v'), "1.0"); },
                 "Velmarra seems to be not installed"},
        TRefusal{"no version in the key",
                 [](CInstallation& i)
                 {
                     // SetKey writes both values, so a key without a version has to be built by
                     // hand, starting from no key file at all.
                     std::filesystem::remove(i.KeyPath());
                     Platform::CInstallKey key;
                     key.Create("SOFTWARE\\Quenvar\\Velmarra");
                     key.Set("Install Path", i.Folder());
                 },
                 "Velmarra seems to be not installed"},
        TRefusal{"no DATA.PACK", [](CInstallation& i) { std::filesystem::remove(i.PackPath()); },
                 "ERR: Could not open the packfile: '<folder>/DATA.PACK'"},
        TRefusal{"pack with another id",
                 [](CInstallation& i) { WriteRawPack(i, std::string("ZXRV") + std::string(40, '\0')); },
                 "ERR: Packfile. Wrong ID, probably is not a packfile."},
        TRefusal{"pack of version 2",
                 [](CInstallation& i) { WriteRawPack(i, std::string("KXRV\2\0\0\0", 8) + std::string(40, '\0')); },
                 "ERR: Packfile. Incorrect version (2). Should be: 1"},
        TRefusal{"pack with its tables cut",
                 [](CInstallation& i) { WriteRawPack(i, std::string("KXRV\1\0\0\0\50\0\0\0", 12)); },
                 "Could not find DATA.PACK file"},
        TRefusal{"pack whose folders are their own parents",
                 [](CInstallation& i)
                 {
                     // Folder 1 (A) names folder 2 (B) as its parent and B names A. The file f
                     // lies in A, so walking up from it goes 1, 2, 1, 2 and never reaches DATA;
                     // the reader has to notice this instead of looping.
                     WriteRawPack(i, MakeRawPack({{"DATA", 1, 2, 0, 0}, {"A", 0, 0, 0, 1, 2}, {"B", 0, 0, 1, 0, 1}},
                                                 {{"f", "bytes", 1}}));
                 },
                 "Could not find DATA.PACK file"},
        TRefusal{"new file in a folder the pack lacks", PatchWithPath(2, "DATA/MAPS/x.bat"),
                 "ERROR, no se ha encontrado el directorio: MAPS en el directorio: DATA/"},
        TRefusal{"data offsets past 32 bits", WriteHugePatch,
                 "The patched DATA.PACK would pass 4 GB: its data offsets do not fit"}),
    [](const testing::TestParamInfo<TRefusal>& info) { return "Case" + std::to_string(info.index); });

TEST_F(PatcherProgram, AFailureAtEachWriteAndRenameLeavesWholeFilesAndASecondRunCompletes)
{
    // Both references are taken before any fault is injected: the files of a finished patch and
    // those of an untouched game.
    const auto patched = PatchedFiles();
    const auto original = m_install.Files();

    // The steps of a clean run, in order.
    std::vector<std::pair<EWriteStep, std::string>> steps;
    {
        // A clean run of its own lists the steps, so the loop below covers each of them without a
        // fixed count in the test.
        CInstallation counting;
        counting.WriteStandardGame();
        counting.WritePatch(StandardPatch());
        CRecordingUi ui;
        RunPatcher(counting.PatcherPath(), ui,
                   [&steps](EWriteStep step, const std::string& path)
                   {
                       // Returning false lets the step go ahead; true would make it fail.
                       steps.push_back({step, path});
                       return false;
                   });
        ::setenv("VELMARRA_INSTALL_KEY", m_install.KeyPath().c_str(), 1);
    }
    // Up to the first rename only temporaries are written, so this index separates failures that
    // must change nothing from later ones.
    size_t firstRename = 0;
    while (firstRename < steps.size() && steps[firstRename].first != EWriteStep::Rename)
        ++firstRename;
    ASSERT_LT(firstRename, steps.size());
    // The version is recorded last. If it were recorded earlier, a failure after it would leave a
    // half patched game that the next run takes for already patched.
    ASSERT_EQ(steps.back().first, EWriteStep::RecordVersion);
    // The pack is renamed first, then the program.
    EXPECT_NE(steps[firstRename].second.find("DATA.PACK"), std::string::npos);
    // The index is in range: the last step is RecordVersion, so at least one step follows any
    // rename.
    EXPECT_NE(steps[firstRename + 1].second.find("velmarra"), std::string::npos);

    // Each round uses a new installation and fails at one later step than the round before, the
    // last round at recording the version.
    for (size_t failAt = 0; failAt < steps.size(); ++failAt)
    {
        CInstallation install;
        install.WriteStandardGame();
        install.WritePatch(StandardPatch());
        size_t step = 0;
        CRecordingUi ui;
        // The counter goes up with each call, so the hook returns true exactly once: with failAt 2
        // the first two steps pass and the third fails.
        EXPECT_THROW(RunPatcher(install.PatcherPath(), ui,
                                [&step, failAt](EWriteStep, const std::string&) { return step++ == failAt; }),
                     CPatchError)
            << "step " << failAt;
        const auto after = install.Files();
        // The temporaries must be gone even when the failing step is a rename or the recording of
        // the version.
        EXPECT_FALSE(HasTemporary(after)) << "step " << failAt;
        EXPECT_EQ(install.KeyVersion(), "1.0") << "step " << failAt;
        // From the first rename on, the pack may already be the new one, so the comparison with
        // the original is made only before it.
        if (failAt < firstRename)
            EXPECT_EQ(after, original) << "step " << failAt;

        // The key still says 1.0, so the second run does not stop at "already installed". It may
        // meet a pack that already holds the new files and must still end with the same bytes as a
        // clean run.
        CRecordingUi again;
        EXPECT_EQ(RunPatcher(install.PatcherPath(), again), EPatcherOutcome::Patched) << "step " << failAt;
        EXPECT_EQ(install.Files(), patched) << "step " << failAt;
        EXPECT_EQ(install.KeyVersion(), "1.1") << "step " << failAt;
        ::setenv("VELMARRA_INSTALL_KEY", m_install.KeyPath().c_str(), 1);
    }
}

TEST_F(PatcherProgram, StaleTemporariesOfACrashAreReplacedAndRemoved)
{
    // Names and places are those of the patcher's own temporaries, with contents as an interrupted
    // write would leave them.
    m_install.WriteFile("DATA.PACK_NEW", "half a pack");
    m_install.WriteFile("velmarra_NEW", "half a program");
    CRecordingUi ui;
    ASSERT_EQ(Run(ui), "");
    EXPECT_FALSE(HasTemporary(m_install.Files()));
    // The new program, not the half written one, must end up in place.
    EXPECT_EQ(TestSupport::ReadFile(m_install.Folder() + "/velmarra"), "new program");
}

TEST(PatcherText, FormattingAndAppendingStayInsideTheirBuffers)
{
    char small[8];
    // "version-12" has 10 characters. As with snprintf, the return value is the full length, while
    // the 8 byte buffer keeps 7 characters and the terminating zero.
    EXPECT_EQ(PatchFormat::SprintfSafe(small, sizeof small, "%s-%d", "version", 12), 10);
    EXPECT_STREQ(small, "version");
    char path[8] = "/a/b";
    // The last argument is the size of the whole buffer, not the room left in it.
    PatchFormat::StrAppendSafe(path, "/", sizeof path);
    EXPECT_STREQ(path, "/a/b/");
    PatchFormat::StrAppendSafe(path, "cdefgh", sizeof path);
    // "/a/b/" takes 5 of the 8 bytes and the terminating zero one, which leaves room for "cd" out
    // of "cdefgh".
    EXPECT_STREQ(path, "/a/b/cd");
    // A text of 2000 characters is cut, not refused.
    EXPECT_EQ(FormatPatchText("%s", std::string(2000, 'x').c_str()).size(), 507u);
}

TEST(PatcherOptions, ParsesHeadlessAndTheAnswer)
{
    struct TCase
    {
        std::vector<std::string> args;
        bool ok, headless;
        EPatcherAnswer answer;
    };
    // The refused lists are an --answer without a value, an unknown answer and a bare path.
    // --answer also works without --headless, and a missing answer means Ask.
    for (const TCase& c : std::vector<TCase>{{{}, true, false, EPatcherAnswer::Ask},
                                             {{"--headless"}, true, true, EPatcherAnswer::Ask},
                                             {{"--headless", "--answer", "patch"}, true, true, EPatcherAnswer::Patch},
                                             {{"--answer", "quit"}, true, false, EPatcherAnswer::Quit},
                                             {{"--answer"}, false, false, EPatcherAnswer::Ask},
                                             {{"--answer", "maybe"}, false, false, EPatcherAnswer::Ask},
                                             {{"/path/from/a/command/line"}, false, false, EPatcherAnswer::Ask}})
    {
        TPatcherOptions options;
        std::string error;
        EXPECT_EQ(ParsePatcherOptions(c.args, options, error), c.ok);
        // The parsed values are compared only for accepted lists; after a refusal nothing is
        // expected of them.
        if (c.ok)
        {
            EXPECT_EQ(options.headless, c.headless);
            EXPECT_EQ(options.answer, c.answer);
        }
    }
}

TEST(PatcherFatalError, ShowsItsTextAndExitsWithThree)
{
    // EXPECT_EXIT runs the call in a child process, because FatalError ends the process it is
    // called in. The last argument is matched against what the child writes to stderr.
    EXPECT_EXIT(FatalError("Could not open the patch file: '%s'", "x"), testing::ExitedWithCode(3),
                "Could not open the patch file: 'x'");
}

// The program itself, run in test mode as "Patcher" with "PatchFileInTest" beside it.
class PatcherProgramRun : public PatcherProgram
{
protected:
    TestSupport::TProgramRun RunProgram(const std::string& arguments)
    {
        // The copy must be called "Patcher", since that name makes the program look for
        // PatchFileInTest beside it. Overwriting is allowed because a test may call this more than
        // once.
        std::filesystem::copy_file(VELMARRA_PATCHER_PROGRAM, m_install.PatcherPath(),
                                   std::filesystem::copy_options::overwrite_existing);
        // Both logs lie beside the program and outside the game folder, so they do not turn up in
        // Files().
        const std::string out = m_install.PatcherPath() + ".out", err = m_install.PatcherPath() + ".err";
        // The offscreen driver lets SDL start without a display. The child inherits
        // VELMARRA_INSTALL_KEY and so works on m_install's key.
        const std::string command = "SDL_VIDEODRIVER=offscreen '" + m_install.PatcherPath() + "' " + arguments + " >'" +
                                    out + "' 2>'" + err + "'";
        const int status = std::system(command.c_str());
        TestSupport::TProgramRun run;
        // std::system returns a wait status, not the exit code itself; -1 stands for a process
        // that did not end by a normal exit.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = TestSupport::ReadFile(out);
        run.err = TestSupport::ReadFile(err);
        return run;
    }
};

TEST_F(PatcherProgramRun, HeadlessPatchSucceedsOnceAndThenReportsTheMatch)
{
    // The progress text goes to stdout and the closing box to stderr, so the two are searched
    // separately.
    auto run = RunProgram("--headless --answer patch");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Velmarra successfully patched"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("Patching Velmarra from version: 1.0 to version: 1.1 ..."), std::string::npos);
    EXPECT_NE(run.out.find("Progress: 100%"), std::string::npos) << run.out;
    EXPECT_EQ(m_install.KeyVersion(), "1.1");

    // Taken after the first run, so the second run is measured against the patched state.
    const auto patched = m_install.Files();
    run = RunProgram("--headless --answer patch");
    // Finding the patch already installed is not a failure: the exit code is 0 as after a
    // successful patch.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("The patch and game versions match."), std::string::npos) << run.err;
    EXPECT_EQ(m_install.Files(), patched);
}

TEST_F(PatcherProgramRun, HeadlessWithoutAnAnswerQuitsAndFailuresExitWithThree)
{
    const auto before = m_install.Files();
    // With no answer given, headless mode has nobody to ask and quits, which also counts as a
    // normal end.
    auto run = RunProgram("--headless");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("Quit"), std::string::npos) << run.err;
    EXPECT_EQ(m_install.Files(), before);

    std::filesystem::remove(m_install.KeyPath());
    run = RunProgram("--headless --answer patch");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("Velmarra seems to be not installed"), std::string::npos) << run.err;

    // "later" is neither of the accepted answers. The snapshot from the start still applies,
    // because the key removed above was never inside the game folder.
    run = RunProgram("--answer later");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(m_install.Files(), before);
}
