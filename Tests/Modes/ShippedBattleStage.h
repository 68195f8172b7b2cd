// A test stage for the game mode on the shipped data: the interface stage with the name tables,
// the unit data tables and the shipped set-up (its first demo battle, played as the Allies, the
// main menu as the first mode, not paused), published as the program's set-up.
#pragma once

#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "ItfStage.h"

#include <gtest/gtest.h>

class CShippedBattleTest : public CItfStageTest
{
protected:
    void SetUpShippedBattle()
    {
        SetUpStage();
        ASSERT_FALSE(HasFatalFailure());
        InitNameTables();
        ASSERT_EQ(CDataTables::Init(), 0);
        ASSERT_EQ(m_setup.Load(), 0);
        m_setup.profile.localSide = SIDE_ALLIES;
        m_setup.dev.startMode = MODE_MAIN_MENU;
        m_setup.dev.startPaused = 0;
        g_pSetup = &m_setup;
    }
    void TearDownShippedBattle()
    {
        CDataTables::Release();
        g_pSetup = nullptr;
        TearDownStage();
    }

    CSetup m_setup;
};
