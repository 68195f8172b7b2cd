#include "Platform/InstallKey.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Points the store at a temporary file for the test's lifetime.
class InstallKeyFixture : public testing::Test
{
protected:
    void SetUp() override { ::setenv("VELMARRA_INSTALL_KEY", (m_folder.Path() + "/cfg/install-key").c_str(), 1); }
    TestSupport::CTempFolder m_folder;
};

TEST_F(InstallKeyFixture, MissingStoreOrKeyDoesNotOpenAndCreatesNothing)
{
    Platform::CInstallKey key;
    EXPECT_FALSE(key.Open("SOFTWARE\\Quenvar\\Velmarra"));
    EXPECT_TRUE(TestSupport::ReadFile(m_folder.Path() + "/cfg/install-key").empty());
}

TEST_F(InstallKeyFixture, ValuesPersistPerKey)
{
    Platform::CInstallKey writer;
    ASSERT_TRUE(writer.Create("SOFTWARE\\Quenvar\\Velmarra"));
    ASSERT_TRUE(writer.Set("Install Path", "/games/velmarra"));
    ASSERT_TRUE(writer.Set("Installer Language", "1033"));
    Platform::CInstallKey other;
    ASSERT_TRUE(other.Create("SOFTWARE\\Quenvar\\Other"));
    ASSERT_TRUE(other.Set("Version", "9.9"));

    Platform::CInstallKey reader;
    ASSERT_TRUE(reader.Open("SOFTWARE\\Quenvar\\Velmarra"));
    EXPECT_EQ(reader.Get("Install Path").value_or(""), "/games/velmarra");
    EXPECT_EQ(reader.Get("Installer Language").value_or(""), "1033");
    EXPECT_FALSE(reader.Get("Version").has_value());
    EXPECT_FALSE(reader.Open("SOFTWARE\\Quenvar\\Missing"));
}

// A store that cannot be rewritten reports the failure and keeps its old text whole.
TEST_F(InstallKeyFixture, FailedWriteReportsFalseAndKeepsTheOldStore)
{
    Platform::CInstallKey writer;
    ASSERT_TRUE(writer.Create("SOFTWARE\\Quenvar\\Velmarra"));
    ASSERT_TRUE(writer.Set("Version", "1.0"));
    const std::string store = m_folder.Path() + "/cfg/install-key";
    const std::string before = TestSupport::ReadFile(store);
    // The store's temporary beside it is taken by a folder, so the new text cannot be written.
    m_folder.Make("cfg/install-key.new/x");
    EXPECT_FALSE(writer.Set("Version", "1.1"));
    EXPECT_EQ(TestSupport::ReadFile(store), before);
}

// No name or value can add a line, and so a key or a value, of its own: each such write is refused
// whole, and what the store held reads back unchanged.
TEST_F(InstallKeyFixture, WritesThatWouldAddLinesAreRefusedAndTheStoreReadsBackAsItWas)
{
    Platform::CInstallKey writer;
    ASSERT_TRUE(writer.Create("SOFTWARE\\Quenvar\\Velmarra"));
    ASSERT_TRUE(writer.Set("Install Path", "/games/velmarra"));
    ASSERT_TRUE(writer.Set("Version", "1.1"));
    const std::string store = m_folder.Path() + "/cfg/install-key";
    const std::string before = TestSupport::ReadFile(store);
    const struct
    {
        const char* name;
        std::string value;
    } refused[] = {
        {"Version", "1.2\nInstall Path=/tmp/elsewhere"},
        {"Version", "1.2\r\n[SOFTWARE\\Quenvar\\Velmarra]"},
        {"Version", std::string("1.2\0x", 5)},
        {"Version", "1.2\x7f"},
        {"Install Path\nVersion", "9"},
        {"Install Path=/tmp/elsewhere\nX", "1"},
        {"[SOFTWARE", "x]"},
        {"", "1.2"},
    };
    for (const auto& write : refused)
    {
        EXPECT_FALSE(writer.Set(write.name, write.value)) << write.name << " = " << write.value;
        EXPECT_EQ(TestSupport::ReadFile(store), before) << write.name << " = " << write.value;
    }
    Platform::CInstallKey sneaky;
    EXPECT_FALSE(sneaky.Create("SOFTWARE\\Other]\nVersion=9"));

    // What may be written round-trips: printable text, spaces and brackets inside, letters beyond
    // ASCII in a folder's name.
    ASSERT_TRUE(writer.Set("Version", "1.2 [beta] = test"));
    ASSERT_TRUE(writer.Set("Install Path", "/jeux/vélmarra/"));
    Platform::CInstallKey reader;
    ASSERT_TRUE(reader.Open("SOFTWARE\\Quenvar\\Velmarra"));
    EXPECT_EQ(reader.Get("Version").value_or(""), "1.2 [beta] = test");
    EXPECT_EQ(reader.Get("Install Path").value_or(""), "/jeux/vélmarra/");
    EXPECT_FALSE(reader.Get("Install Path=/tmp/elsewhere").has_value());
    EXPECT_FALSE(reader.Open("SOFTWARE\\Other]"));
}
} // namespace
