/*
 * Drives CSaveStream against real files in a temporary folder: saves are written, compared byte by
 * byte, read back, damaged by hand and stopped by a file size limit. Opening and closing a save
 * return 0 on success, while trouble met by the reads and writes in between collects in the stream
 * and shows through Failed(). Values carry no type tags, so a reader has to repeat the writer's
 * calls in the same order. The later tests pin down that a new save takes the place of an earlier
 * one at Close, and that a failed one leaves the earlier file as it was.
 */
#include "Game/SaveStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/resource.h>

namespace
{
using TestSupport::CScopedWorkingFolder;
using TestSupport::CTempFolder;

class SaveStreamFixture : public testing::Test
{
protected:
    std::string Bytes(const char* name) { return TestSupport::ReadFile(m_folder.Path() + "/SAVED_GAMES/" + name); }

    CTempFolder m_folder;
    // Must stay below m_folder, because members are built in declaration order and this
    // initializer calls m_folder.Path(). The stream finds SAVED_GAMES through the working folder,
    // whereas Bytes uses the full path.
    CScopedWorkingFolder m_cwd{m_folder.Path()};
};

TEST_F(SaveStreamFixture, HeaderWithoutBattleTextIsMagicZeroLengthAndSide)
{
    CSaveStream out;
    ASSERT_EQ(out.OpenWrite("A.DAT", nullptr, 1), 0);
    EXPECT_EQ(out.folderMade, 1);
    out.Close();
    // The length is passed explicitly because the literal holds NULs: 4 bytes of magic, a u32 text
    // length of 0, no text, then side 1 as a little-endian u32, 12 bytes in all.
    EXPECT_EQ(Bytes("A.DAT"), std::string("GXRV\0\0\0\0\1\0\0\0", 12));

    CSaveStream in;
    ASSERT_EQ(in.OpenRead("A.DAT"), 0);
    EXPECT_FALSE(in.Failed());
    EXPECT_STREQ(in.text, "");
    EXPECT_EQ(in.side, 1);
}

TEST_F(SaveStreamFixture, EveryKindRoundTrips)
{
    const float v2[2] = {1.5f, -2.25f}, v3[3] = {100000.0f, 0.125f, -7.0f};
    const uint8_t block[5] = {1, 2, 3, 4, 5};
    {
        // There is no Close in this block: the stream's destruction at its end has to finish the
        // save, or the OpenRead below would not find it.
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("Game.DAT", "01_FirstLight.BAT", 0), 0);
        out.WriteMarker();
        out.WriteU32(0xDEADBEEF);
        out.WriteU8(200);
        out.WriteF32(3.75f);
        out.WriteVec2(v2);
        out.WriteVec3(v3);
        out.WritePairU32(7, 9);
        out.WriteString("Valmont");
        out.WriteOptString(nullptr);
        out.WriteOptString("Eschwald");
        out.WriteString("ARM_INFANTRY");
        out.WriteBlock(block, 5);
        out.WriteBlock(nullptr, 0);
        out.WriteNodeRef(1000004);
        out.WriteNodeRef(-1);
        out.WriteMarker();
        EXPECT_FALSE(out.Failed());
    }
    CSaveStream in;
    // The name differs in case from the one written and still has to reach the same save.
    ASSERT_EQ(in.OpenRead("game.dat"), 0);
    EXPECT_STREQ(in.text, "01_FirstLight.BAT");
    EXPECT_EQ(in.side, 0);
    // Magic, text length, the 17 characters of the battle name without a terminator, and the side:
    // 29, which is where the first marker stands.
    const uint32_t headerEnd = 4 + 4 + 17 + 4;
    EXPECT_EQ(in.ReadU32(), headerEnd); // the marker holds the offset where it was written
    EXPECT_EQ(in.ReadU32(), 0xDEADBEEFu);
    EXPECT_EQ(in.ReadU8(), 200);
    EXPECT_EQ(in.ReadF32(), 3.75f);
    float r2[2], r3[3];
    in.ReadVec2(r2);
    in.ReadVec3(r3);
    EXPECT_EQ(std::memcmp(r2, v2, sizeof v2), 0);
    EXPECT_EQ(std::memcmp(r3, v3, sizeof v3), 0);
    // A pair has no framing of its own, so two plain u32 reads take it back.
    EXPECT_EQ(in.ReadU32(), 7u);
    EXPECT_EQ(in.ReadU32(), 9u);
    // Text that is present has the same form from WriteString and WriteOptString, so ReadOptString
    // reads both; a null comes back as nullptr, not as an empty string.
    EXPECT_STREQ(in.ReadOptString().get(), "Valmont");
    EXPECT_EQ(in.ReadOptString(), nullptr);
    EXPECT_STREQ(in.ReadOptString().get(), "Eschwald");
    char key[32];
    in.ReadNameKey(key);
    EXPECT_STREQ(key, "ARM_INFANTRY");
    uint8_t got[8] = {};
    EXPECT_EQ(in.ReadBlock(got, sizeof got), 5u);
    EXPECT_EQ(std::memcmp(got, block, 5), 0);
    // kNone tells an absent block apart from a refused one, for which ReadBlock returns 0.
    EXPECT_EQ(in.ReadBlock(got, sizeof got), CSaveStream::kNone);
    EXPECT_EQ(in.ReadU32(), 1000004u);
    EXPECT_EQ(in.ReadU32(), 0xFFFFFFFFu);
    in.ReadMarker();
    EXPECT_FALSE(in.Failed());
    // That this read fails also shows that the calls above consumed the file to its last byte.
    in.ReadU8();
    EXPECT_TRUE(in.Failed()); // past the end
}

TEST_F(SaveStreamFixture, MissingBlockIsAllOnesAndNoBytes)
{
    CSaveStream out;
    ASSERT_EQ(out.OpenWrite("B.DAT", nullptr, 0), 0);
    // With null data the size of 10 leaves no trace: four 0xFF bytes stand where the length would,
    // and nothing follows them.
    out.WriteBlock(nullptr, 10);
    out.Close();
    EXPECT_EQ(Bytes("B.DAT").substr(12), std::string("\xFF\xFF\xFF\xFF", 4));
}

// Writes a save's bytes by hand, then reads them with `read` and expects the stream to fail.
TEST_F(SaveStreamFixture, DamagedStreamsFailCleanly)
{
    const std::string header = std::string("GXRV\0\0\0\0\0\0\0\0", 12);
    // Each case pairs the bytes of a whole file with the read that has to fail. The first three
    // are already wrong in the header, so their read does nothing.
    const struct
    {
        const char* name;
        std::string bytes;
        std::function<void(CSaveStream&)> read;
    } cases[] = {
        {"wrong magic", std::string("XXXX\0\0\0\0\0\0\0\0", 12), [](CSaveStream&) {}},
        {"short header", std::string("GXRV\5\0\0\0ab", 10), [](CSaveStream&) {}},
        {"header text longer than 255",
         "GXRV" + std::string("\x00\x01\x00\x00", 4) + std::string(256, 'a') + std::string(4, '\0'),
         [](CSaveStream&) {}},
        {"truncated u32", header + "ab", [](CSaveStream& s) { s.ReadU32(); }},
        {"string longer than the file", header + std::string("\x10\0\0\0abc", 7),
         [](CSaveStream& s) { EXPECT_EQ(s.ReadOptString(), nullptr); }},
        {"name key longer than 31", header + std::string("\x20\0\0\0", 4) + std::string(32, 'K'),
         [](CSaveStream& s)
         {
             // Room for 31 characters and the terminator. The file announces 0x20 = 32, one too
             // many, and the key must come back empty rather than cut short.
             char key[32];
             s.ReadNameKey(key);
             EXPECT_EQ(key[0], '\0');
         }},
        {"block larger than its buffer", header + std::string("\x09\0\0\0", 4) + std::string(9, 'b'),
         [](CSaveStream& s)
         {
             uint8_t buffer[4] = {};
             EXPECT_EQ(s.ReadBlock(buffer, sizeof buffer), 0u);
         }},
        {"block longer than the file", header + std::string("\x00\x00\x10\x00", 4),
         [](CSaveStream& s)
         {
             // The announced length 0x00100000 is 1048576, exactly this buffer's size, so the
             // buffer is no obstacle and only the bytes absent from the file can stop the read.
             std::vector<uint8_t> buffer(1 << 20);
             EXPECT_EQ(s.ReadBlock(buffer.data(), static_cast<uint32_t>(buffer.size())), 0u);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_folder.Write("SAVED_GAMES/D.DAT", c.bytes);
        CSaveStream in;
        // Opening succeeds even when the header is damaged; that is reported by Failed(), unlike a
        // missing file, which makes OpenRead return nonzero.
        ASSERT_EQ(in.OpenRead("D.DAT"), 0);
        c.read(in);
        EXPECT_TRUE(in.Failed());
        EXPECT_LE(std::strlen(in.text), CSaveStream::kMaxHeaderText);
    }
}

TEST_F(SaveStreamFixture, MissingSaveDoesNotOpen)
{
    CSaveStream in;
    EXPECT_NE(in.OpenRead("NOPE.DAT"), 0);
    // Closing a stream that never opened, and closing it twice, must do no harm.
    in.Close();
    in.Close();
}
// While it lives, no file of this process may grow beyond `bytes`: a write past that fails as
// on a full disk (and its signal is ignored, as the game would have to).
class CFileSizeLimit
{
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        // The default action of SIGXFSZ ends the process; once ignored, the oversized write
        // returns an error instead.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        // Only the soft limit drops. The hard limit stays, so the destructor can raise the soft
        // one again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_signal);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_signal)(int) = nullptr;
};

// The names in SAVED_GAMES/, to see that no temporary file stays behind.
std::vector<std::string> SavedFiles(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/SAVED_GAMES"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(SaveStreamFixture, AFailedSaveKeepsTheEarlierSaveAndSaysSo)
{
    {
        CSaveStream first;
        ASSERT_EQ(first.OpenWrite("QUICKSAVEGAME.DAT", "01_FirstLight.BAT", 1), 0);
        first.WriteString("the earlier game");
        ASSERT_EQ(first.Close(), 0);
    }
    const std::string earlier = Bytes("QUICKSAVEGAME.DAT");

    // A save that fails only when its last bytes are flushed, and one whose writes fail on the way.
    for (size_t size : {200u, 100000u})
    {
        SCOPED_TRACE(size);
        CSaveStream save;
        {
            // The smaller save needs 12 + 4 + 200 = 216 bytes, well over 64. Close has to run
            // inside this scope, because that save meets the limit only when it is flushed.
            CFileSizeLimit limit(64);
            ASSERT_EQ(save.OpenWrite("QUICKSAVEGAME.DAT", nullptr, 0), 0);
            save.WriteBlock(std::string(size, 's').data(), static_cast<uint32_t>(size));
            EXPECT_EQ(save.Close(), 1);
        }
        EXPECT_TRUE(save.Failed());
        EXPECT_EQ(Bytes("QUICKSAVEGAME.DAT"), earlier);
        EXPECT_EQ(SavedFiles(m_folder.Path()), std::vector<std::string>{"QUICKSAVEGAME.DAT"});
        EXPECT_EQ(save.Close(), 1) << "closing again still tells the failure";
    }
}

TEST_F(SaveStreamFixture, ASaveReplacesTheEarlierOneOnlyWhenClosed)
{
    m_folder.Write("SAVED_GAMES/quicksavegame.dat", "an earlier game, named in other case");
    CSaveStream save;
    ASSERT_EQ(save.OpenWrite("QUICKSAVEGAME.DAT", nullptr, 0), 0);
    save.WriteU32(7);
    EXPECT_EQ(Bytes("quicksavegame.dat"), "an earlier game, named in other case");
    EXPECT_EQ(save.Close(), 0);
    EXPECT_FALSE(save.Failed());
    // The same saved game, whatever the case of its name: one file, the new bytes.
    EXPECT_EQ(SavedFiles(m_folder.Path()), std::vector<std::string>{"quicksavegame.dat"});
    EXPECT_EQ(Bytes("quicksavegame.dat"), std::string("GXRV\0\0\0\0\0\0\0\0\7\0\0\0", 16));
}

TEST_F(SaveStreamFixture, ASaveThatCannotStartSaysSoAndKeepsTheEarlierSave)
{
    m_folder.Write("SAVED_GAMES/G.DAT", "earlier");
    // A folder where the temporary file would go: nothing can be opened there.
    std::filesystem::create_directories(m_folder.Path() + "/SAVED_GAMES/G.DAT.TMP");
    CSaveStream save;
    EXPECT_EQ(save.OpenWrite("G.DAT", nullptr, 0), 1);
    // Writing after a failed open has to be harmless, so that a caller can check once at the end.
    save.WriteU32(1);
    EXPECT_TRUE(save.Failed());
    EXPECT_EQ(save.Close(), 1);
    EXPECT_EQ(Bytes("G.DAT"), "earlier");
}
} // namespace
