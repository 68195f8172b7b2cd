// The entity tests' stage: a working folder of their own holding one fixture script per entity
// kind ("K_<KIND>", every block the kind needs), a small Officers.DTB, a node registry, a set-up
// with the Allies as the local side, string tables naming the kinds, and a world with a logic
// grid and a corpse list. Recording fakes stand for the components whose classes come later:
// each writes what was called into one shared log, so tests can check order.
#pragma once

#include "Base/Dtb.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/CorpseList.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Game/Order.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace EntTest
{
using TLog = std::vector<std::string>;

class CRecordingBrain final : public CBrain
{
public:
    explicit CRecordingBrain(TLog& log) : m_log(log) {}
    void Update() override { m_log.push_back("brain"); }
    void ReceiveMessage(const int32_t* message) override
    {
        m_log.push_back("brain message " + std::to_string(message[0]));
    }
    void ReceiveOrder(const TOD_Command& command) override { orders.push_back(command); }
    void OutOfPlay() override { m_log.push_back("brain out"); }

    std::vector<TOD_Command> orders;

private:
    TLog& m_log;
};

class CRecordingMotor final : public CMotor
{
public:
    explicit CRecordingMotor(TLog& log) : m_log(log) {}
    void Update() override { m_log.push_back("motor"); }
    void SyncPosition() override { m_log.push_back("motor sync"); }

private:
    TLog& m_log;
};

class CRecordingGameEntity final : public CGameEntity
{
public:
    explicit CRecordingGameEntity(TLog& log, CEnt* owner) : CGameEntity(owner), m_log(log) {}
    void Update() override { m_log.push_back("game entity"); }
    void HandleEvent(const int32_t* message) override
    {
        m_log.push_back("game entity event " + std::to_string(message[1]));
    }

private:
    TLog& m_log;
};

// The Ent tests' stage (see the file's head).
class EntFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitNameTables();
        g_pNodeRegistry = &m_registry;
        m_previousSetup = g_pSetup;
        g_pSetup = &m_setup;
        m_setup.profile.localSide = SIDE_ALLIES;
        m_previousStrings = g_pStringTables;
        g_pStringTables = &m_strings;
        m_strings.ParseTranslatedStrings("DIVISION;Division\r\nREGIMENT;Regiment\r\nBATTALION;Battalion\r\n");
        for (int32_t kind = 0; kind < kEntKindCount; ++kind)
            WriteScript(std::string("K_") + EntKindName(kind), EntKindName(kind), "");
        m_folder.Write("DATA/WORLD/Officers.DTB", "[\r\n"
                                                  "    .NATION { .COUNTRY \"GER\" .OFFICERS ( ) }\r\n"
                                                  "    .NATION { .COUNTRY \"USA\" .OFFICERS ( \"A One\" "
                                                  "\"B Two\" \"C Three\" ) }\r\n"
                                                  "]\r\n");
        m_world = std::make_unique<CGameWorld>(m_setup);
        m_world->logicGrid = std::make_unique<CLogicGrid>();
        m_world->logicGrid->Init(TRectF{0.0f, 0.0f, 100000.0f, 100000.0f});
        m_world->corpses = std::make_unique<CCorpseList>();
        ResetUnitNumbering();
    }
    void TearDown() override
    {
        m_world.reset();
        g_pStringTables = m_previousStrings;
        g_pSetup = m_previousSetup;
        g_pNodeRegistry = nullptr;
    }

    // A script of a kind with every block, the ENTITY block's keys given (empty: none). A battalion
    // without an ARM key is infantry, as a battalion needs an arm.
    void WriteScript(const std::string& script, const char* kind, const std::string& keys, bool withVision = true) const
    {
        const bool armless = std::string(kind) == "BATTALION" && keys.find(".ARM") == std::string::npos;
        const std::string entityKeys = armless ? keys + " .ARM \"Infantry\"" : keys;
        m_folder.Write("DATA/SCRIPTS/ENTS/" + script + ".DTB",
                       std::string("[\r\n    .ENT_TYPE \"") + kind + "\"\r\n    .MOTOR { }\r\n    .ENTITY { " +
                           entityKeys + " }\r\n    .REPRESENTATIONS { }\r\n    .BRAIN { }\r\n" +
                           (withVision ? "    .VISION { }\r\n" : "") + "]\r\n");
    }

    // A placed entity of a fixture script at (x, y), Allied and of the U.S.A.; null on failure.
    CEnt* Place(const std::string& script, float x = 1000.0f, float y = 2000.0f, int32_t side = SIDE_ALLIES)
    {
        auto entity = std::make_unique<CEnt>();
        if (entity->Init(script.c_str(), 0.0f, side, 7, x, y) != 0)
            return nullptr;
        m_world->entities.push_back(std::move(entity));
        return m_world->entities.back().get();
    }

    // A battle-file unit tree from DTB text holding one UNIT block; null on failure.
    CEnt* Unit(const std::string& block)
    {
        CDtbReader reader;
        if (reader.ParseText("[ .ARMY " + block + " ]") != 0)
            return nullptr;
        auto entity = std::make_unique<CEnt>();
        m_lastResult = entity->Init(FindDtbChild(reader.Root(), "ARMY", nullptr, false), -1);
        m_world->entities.push_back(std::move(entity));
        return m_lastResult == 0 ? m_world->entities.back().get() : nullptr;
    }

    CEnt* ById(int32_t id) const { return dynamic_cast<CEnt*>(m_registry.GetNode(id)); }

    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    CNodeRegistry m_registry;
    CSetup m_setup;
    CSetup* m_previousSetup = nullptr;
    CStringTables m_strings;
    CStringTables* m_previousStrings = nullptr;
    std::unique_ptr<CGameWorld> m_world;
    int32_t m_lastResult = 0;
    TLog m_log;
};
} // namespace EntTest
