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
} // namespace
