// The rule of typed save names: what becomes a file of SAVED_GAMES/ and what is refused.
#include "Modes/SaveGameName.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// One row of the table: `what` only labels a failure through SCOPED_TRACE, and `file` is the exact
// name expected back, empty for each refusal.
struct TNameCase
{
    const char* what;
    std::string typed;
    ESaveNameCheck check;
    std::string file;
};

TEST(SaveGameName, TypedNamesBecomeFilesOfTheSavedGamesFolderOrAreRefused)
{
    // With the four characters of ".DAT" this makes 255, the longest file name accepted; the next
    // row adds one character and is refused.
    const std::string longest(251, 'a');
    const TNameCase cases[] = {
        {"a plain name", "Ridge at dawn", SAVENAME_OK, "Ridge at dawn.DAT"},
        {"nothing typed", "", SAVENAME_EMPTY, ""},
        {"251 characters fill the buffer with the ending", longest, SAVENAME_OK, longest + ".DAT"},
        {"252 characters do not fit", longest + "b", SAVENAME_TOO_LONG, ""},
        {"a slash leads into a folder", "sub/game", SAVENAME_FOLDER, ""},
        {"a backslash leads into a folder", "sub\\game", SAVENAME_FOLDER, ""},
        {"a parent step leaves the folder", "..", SAVENAME_FOLDER, ""},
        {"a parent step inside the name", "a..b", SAVENAME_FOLDER, ""},
        {"a single dot is a name", "v1.2", SAVENAME_OK, "v1.2.DAT"},
    };
    for (const TNameCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts non-empty so that a refusal has to clear it: a name left from an earlier call
        // would fail the comparison with "".
        std::string file = "left over";
        EXPECT_EQ(MakeSaveGameName(c.typed.c_str(), file), c.check);
        EXPECT_EQ(file, c.file);
    }
    // A null pointer counts as nothing typed. It is checked apart from the table because a
    // std::string cannot hold null.
    std::string file;
    EXPECT_EQ(MakeSaveGameName(nullptr, file), SAVENAME_EMPTY);
}

TEST(SaveGameName, EveryRefusalTheScreenKeepsOpenForHasAMessageForThePlayer)
{
    EXPECT_STREQ(SaveNameRefusalKey(SAVENAME_TOO_LONG), "MSGWIN_SAVEGAME_NAME_TOO_LONG");
    EXPECT_STREQ(SaveNameRefusalKey(SAVENAME_FOLDER), "MSGWIN_SAVEGAME_NAME_FOLDER");
    // These two results have no message, so a caller must be ready for a null key.
    EXPECT_EQ(SaveNameRefusalKey(SAVENAME_OK), nullptr);
    EXPECT_EQ(SaveNameRefusalKey(SAVENAME_EMPTY), nullptr);
}
} // namespace
