/*
 * Checks that loose files are found, written and listed whatever the case of the path asked for.
 * Each test works in a temporary folder made the working folder, because the paths it asks for are
 * relative.
 */
#include "Platform/LooseFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using TestSupport::CScopedWorkingFolder;
using TestSupport::CTempFolder;

TEST(LooseFiles, PathsResolveWithoutRegardToCase)
{
    CTempFolder folder;
    // Declared after the folder, so it is destroyed first and its scope ends before the temporary
    // folder's does.
    CScopedWorkingFolder cwd(folder.Path());
    folder.Write("Data/Sound/GlobalSounds.DTB", "x");
    // Backslashes count as separators and a leading "./" is kept. When the file is missing the
    // path comes back exactly as asked, even though Data/Sound exists in another case.
    const struct
    {
        const char* asked;
        const char* resolved;
    } cases[] = {
        {"DATA/SOUND/globalsounds.dtb", "Data/Sound/GlobalSounds.DTB"},
        {"data\\sound\\GLOBALSOUNDS.DTB", "Data/Sound/GlobalSounds.DTB"},
        {"./DATA/Sound/GlobalSounds.DTB", "./Data/Sound/GlobalSounds.DTB"},
        {"DATA/SOUND/Missing.DTB", "DATA/SOUND/Missing.DTB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::ResolveLoosePath(c.asked), c.resolved) << c.asked;
    EXPECT_TRUE(Platform::LooseFileExists("data/sound/globalsounds.dtb"));
    // A folder does not count as a file.
    EXPECT_FALSE(Platform::LooseFileExists("data/sound"));
}

TEST(LooseFiles, WritingReusesFoldersAndFilesOfAnotherCase)
{
    CTempFolder folder;
    CScopedWorkingFolder cwd(folder.Path());
    folder.Write("Output/Log.txt", "old");
    // Opens the existing Output/Log.txt, and "wb" empties it, so "old" is gone.
    FILE* f = Platform::OpenLooseFile("OUTPUT/LOG.TXT", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(TestSupport::ReadFile(folder.Path() + "/Output/Log.txt"), "new");
    f = Platform::OpenLooseFile("OUTPUT/Fresh.txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(Platform::LooseFileExists("Output/Fresh.txt"));
    EXPECT_TRUE(Platform::MakeFolders("SAVED_GAMES/Deep/Er"));
    // Folders that already exist in another case still count as success.
    EXPECT_TRUE(Platform::MakeFolders("saved_games/deep"));
}

TEST(LooseFiles, WildcardsMatchWithoutRegardToCase)
{
    // A star may match nothing, so "*.BAT" takes ".BAT"; "A*B*C" fails on "AxxBxxD" because the
    // name must end in C.
    const struct
    {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.BAT", "01_FirstLight.bat", true},       {"*.BAT", "notes.txt", false}, {"*", "anything", true},
        {"0*_*.bat", "02_TheCrossroads.BAT", true}, {"*.BAT", ".BAT", true},       {"A*B*C", "AxxBxxD", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::MatchesWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;

    CTempFolder folder;
    CScopedWorkingFolder cwd(folder.Path());
    folder.Write("World/a.bat", "");
    folder.Write("World/B.BAT", "");
    folder.Write("World/c.txt", "");
    auto entries = Platform::ListLooseFolder("WORLD/*.bat");
    std::vector<std::string> names;
    for (auto& e : entries)
        names.push_back(e.name);
    // Sorted so the check does not depend on listing order; capital B sorts before small a.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"B.BAT", "a.bat"}));
    EXPECT_TRUE(Platform::ListLooseFolder("NOWHERE/*").empty());
}
} // namespace
