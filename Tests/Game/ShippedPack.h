// The run folder's DATA.PACK made the process's pack for a test's lifetime, for the tests that
// check the shipped data (a fixture that skips them without a data build); the pack the process
// had before comes back when it goes.
#pragma once

#include "Base/PackFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace TestSupport
{
class CShippedPack
{
public:
    CShippedPack() = default;
    ~CShippedPack()
    {
        if (m_opened)
            g_pPackFile = m_previous;
    }
    CShippedPack(const CShippedPack&) = delete;
    CShippedPack& operator=(const CShippedPack&) = delete;

    // Opens the pack and makes it the process's: 0; 1 when there is no data build; 2 when the pack
    // cannot be opened. `why` says what was missing or wrong.
    int Open(std::string& why)
    {
        const std::string pack = RunDir() + "/DATA.PACK";
        if (!std::filesystem::exists(pack))
        {
            why = "no data build in " + RunDir();
            return 1;
        }
        if (m_pack.Open(pack.c_str()) != 0)
        {
            why = m_pack.LastError();
            return 2;
        }
        m_previous = g_pPackFile;
        g_pPackFile = &m_pack;
        m_opened = true;
        return 0;
    }

private:
    CPackFile m_pack;
    CPackFile* m_previous = nullptr;
    bool m_opened = false;
};

// A test over the shipped data: skipped when there is no data build, failed when its pack
// cannot be opened.
class CShippedDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        const int opened = m_pack.Open(why);
        if (opened == 1)
            GTEST_SKIP() << why;
        ASSERT_EQ(opened, 0) << why;
    }

    CShippedPack m_pack;
};
} // namespace TestSupport
