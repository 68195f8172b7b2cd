// The settlement and depot tests' stage: a world without a battle holding a logic grid, goals,
// timed events (their message history is the game's log), fortress zones and a small road
// network of three settlements in a row (the Allied base city Arnhoven at node 0, Bellmark at
// node 1, Caldry at node 2, joined by edges 0-1 and 1-2), supply parameters of round sizes,
// string tables with the places' texts, a sound list whose two conquest sounds differ in length,
// and a working folder of its own for saved games.
#pragma once

#include "../Sound/SoundFixture.h"
#include "Base/Dtb.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_City.h"
#include "Game/Ent/GE_SupplyDepot.h"
#include "Game/Ent/GE_SupplyParcel.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Game/SaveStream.h"
#include "Sound/SoundMgr.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace PlacesTest
{
constexpr float kCityCapacity = 1000.0f;
constexpr float kTownCapacity = 500.0f;
constexpr float kVillageCapacity = 200.0f;
constexpr float kDepotCapacity = 300.0f;
constexpr float kConqueredPercent = 40.0f;

class PlacesFixture : public testing::Test
{
protected:
    PlacesFixture()
    {
        InitNameTables();
        g_pNodeRegistry = &registry;
        g_pSetup = &setup;
        setup.profile.localSide = SIDE_ALLIES;
        setup.battle.timeStart = "1944/12/15 - 05:00";
        g_pStringTables = &strings;
        strings.ParseTranslatedStrings("SUPPLY_DEPOT;Supply depot\r\nHAS_BEEN_CONQUERED;has been conquered\r\n"
                                       "PRODUCING;Producing\r\nPRODUCTION_HALTED;Production halted\r\n"
                                       "SUPPLIED;Supplied\r\nSUPPLIES_HALTED;Supplies halted\r\n"
                                       "NOT_SUPPLIED;Not supplied\r\n");
        TSupplyParams& supply = g_dataTables.supply;
        supply.capacityCity = static_cast<int32_t>(kCityCapacity);
        supply.capacityTown = static_cast<int32_t>(kTownCapacity);
        supply.capacityVillage = static_cast<int32_t>(kVillageCapacity);
        supply.capacitySupplyDepot = static_cast<int32_t>(kDepotCapacity);
        g_dataTables.misc.cityConqueredSuppliesPerc = kConqueredPercent;
        g_dataTables.misc.scoreCity = 30.0f;
        g_dataTables.misc.scoreTown = 20.0f;
        g_dataTables.misc.scoreVillage = 10.0f;

        world = std::make_unique<CGameWorld>(setup);
        world->logicGrid = std::make_unique<CLogicGrid>();
        world->logicGrid->Init(TRectF{0.0f, 0.0f, 100000.0f, 100000.0f});
        world->goals = std::make_unique<CGoalsMgr>(setup);
        world->timeEvents = std::make_unique<CTimeEventMgr>();
        world->fortressZones = std::make_unique<CFortressList>(world->logicGrid.get());
        world->date.SetDefault();
        world->roads = std::make_unique<CRoadNetwork>();
        std::vector<TRoadsFileNode> nodes(3);
        const char* kinds[] = {"CITY", "TOWN", "VILLAGE"};
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            nodes[i].position = {10000.0f * static_cast<float>(i + 1), 10000.0f, 0.0f};
            nodes[i].kind = kinds[i];
        }
        EXPECT_EQ(LoadRoadsFromBytes(*world->roads, EncodeRoadsFile(1, nodes, {{0, 1}, {1, 2}}), nullptr), 0);
        world->roads->BuildConnections();
    }
    ~PlacesFixture() override
    {
        g_pSoundMgr = nullptr;
        world.reset();
        CDataTables::Release();
        g_pStringTables = nullptr;
        g_pSetup = nullptr;
        g_pNodeRegistry = nullptr;
    }

    TRoadNode& Node(size_t index) const { return *world->roads->Nodes()[index]; }

    // An entity of `kind` at (x, y) whose game entity the factory made and Init read from an
    // ENTITY block of `keys`.
    CEnt& MakeEntity(int32_t kind, float x, float y, const std::string& keys = "")
    {
        CEnt& entity = *world->entities.emplace_back(std::make_unique<CEnt>());
        entity.kind = kind;
        entity.position = {x, y, 0.0f};
        entity.gameEntity = CGameEntity::Create(kind);
        CDtbReader reader;
        EXPECT_EQ(reader.ParseText("[ " + keys + " ]"), 0);
        int32_t error = 0;
        TDtbReadCtx ctx;
        ctx.error = &error;
        EXPECT_EQ(entity.gameEntity->Init(&entity, reader.Root(), &ctx), 0);
        return entity;
    }
    // A settlement of `kind` standing on road node `node`, held by `side`.
    CGE_City& MakeCity(int32_t kind, size_t node, int32_t side, const char* name, const std::string& keys = "")
    {
        TRoadNode& at = Node(node);
        CEnt& entity = MakeEntity(kind, at.position.x, at.position.y, keys);
        entity.name = name;
        auto* city = dynamic_cast<CGE_City*>(entity.gameEntity.get());
        EXPECT_NE(city, nullptr);
        city->SetFaction(side);
        city->roadNode = &at;
        at.entity = &entity;
        at.side = side;
        return *city;
    }
    CGE_SupplyDepot& MakeDepot(float x, float y, const std::string& keys = "")
    {
        auto* depot = dynamic_cast<CGE_SupplyDepot*>(MakeEntity(ENT_SUPPLY_DEPOT, x, y, keys).gameEntity.get());
        EXPECT_NE(depot, nullptr);
        return *depot;
    }
    // A battalion of `side` at (x, y), filed in the logic grid.
    void AddBattalion(int32_t side, float x, float y)
    {
        CEnt& entity = *world->entities.emplace_back(std::make_unique<CEnt>());
        entity.kind = ENT_BATTALION;
        entity.position = {x, y, 0.0f};
        entity.gameEntity = std::make_unique<CGE_Battalion>();
        entity.gameEntity->owner = &entity;
        entity.gameEntity->side = side;
        world->logicGrid->UpdateEntity(entity);
    }
    // Every road node, edge and connection held by `side` from now on.
    void HoldRoads(int32_t side, float now)
    {
        for (const auto& node : world->roads->Nodes())
            node->side = side;
        for (const auto& edge : world->roads->Edges())
            edge->side = side;
        world->gameTime = now;
    }
    // The global sounds, CITY_CONQUERED twice as long as CITY_LOST, on a recording output.
    void StartSounds()
    {
        folder.Write("DATA/SOUND/GlobalSounds.DTB",
                     "[\r\n" + SoundEntry("CITY_CONQUERED", "WON.WAV", " .AUTOLOAD YES\r\n") +
                         SoundEntry("CITY_LOST", "LOST.WAV", " .AUTOLOAD YES\r\n") + "]\r\n");
        folder.Write("DATA/SOUND/FX/WON.WAV", AsText(ToneWav(0.10f)));
        folder.Write("DATA/SOUND/FX/LOST.WAV", AsText(ToneWav(0.05f)));
        ASSERT_EQ(sounds.Init({}, std::make_unique<CFakeSoundOutput>(soundOut)), 0);
        g_pSoundMgr = &sounds;
        conqueredBytes = soundOut->buffers.at(1);
    }
    // The sounds started so far: "won" or "lost" for each live voice, in voice order.
    std::vector<std::string> SoundsPlayed() const
    {
        std::vector<std::string> out;
        for (const auto& [id, voice] : soundOut->voices)
            out.push_back(soundOut->buffers.at(voice.buffer) == conqueredBytes ? "won" : "lost");
        return out;
    }
    // The newest line of the game's message history, "" without one.
    std::string NewestMessage() const { return world->timeEvents->History().GetOrdered()[0]; }

    static std::string Info(const CGameEntity& entity, int32_t item)
    {
        TInfoTextRequest request;
        request.item = item;
        EXPECT_EQ(entity.GetInfoText(request), 1) << item;
        return request.text;
    }

    // Saving and loading one game entity's block.
    void Save(CGameEntity& entity)
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("P.DAT", nullptr, 0), 0);
        entity.Save(out);
        ASSERT_EQ(out.Close(), 0);
    }
    static std::vector<uint8_t> Bytes() { return ToBytes(TestSupport::ReadFile("SAVED_GAMES/P.DAT")); }
    static void WriteBytes(const std::vector<uint8_t>& bytes)
    {
        FILE* f = std::fopen("SAVED_GAMES/P.DAT", "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Loads the saved game into `entity`; whether the stream failed.
    static bool LoadInto(CGameEntity& entity)
    {
        CSaveStream in;
        EXPECT_EQ(in.OpenRead("P.DAT"), 0);
        entity.Load(in);
        return in.Failed();
    }
    // Where a kind's own block starts: after the header and a plain game entity's base block.
    size_t BlockStart()
    {
        CGameEntity plain;
        Save(plain);
        return Bytes().size();
    }
    static std::vector<uint8_t> ToBytes(const std::string& text) { return {text.begin(), text.end()}; }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    CNodeRegistry registry;
    CSetup setup;
    CStringTables strings;
    std::unique_ptr<CGameWorld> world;
    std::shared_ptr<TFakeSoundState> soundOut = std::make_shared<TFakeSoundState>();
    CSoundMgr sounds;
    size_t conqueredBytes = 0;
};
} // namespace PlacesTest
