#include "Game/GameWorld.h"

#include "Base/Node.h"
#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Logistics/RoadLogicSource.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/SaveStream.h"

bool CGameWorld::CanSave() const
{
    return terrainMap && logicGrid && dominationGrid && roads && strategicBrain && weather && timeEvents && corpses &&
           fortressZones && projectiles && battleGrid && goals && supplies && tempBridges;
}

void CGameWorld::Save(CSaveStream& stream) const
{
    if (!CanSave())
    {
        stream.error = 1;
        return;
    }
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(entities.size()));
    for (const std::unique_ptr<CEnt>& entity : entities)
        stream.WriteNodeRef(entity->Id());
    SaveSelectionBlock(stream);
    roads->SaveState(stream);
    logicGrid->Save(stream);
    projectiles->Save(stream);
    for (const std::unique_ptr<CEnt>& entity : entities)
        entity->Save(stream);
    for (float value : {nextDominationUpdate, nextContactCheck, nextSupplyGeneration, supplyGenerationInterval})
        stream.WriteF32(value);
    goals->Save(stream);
    battleGrid->Save(stream);
    corpses->Save(stream);
    fortressZones->Save(stream);
    weather->Save(stream);
    timeEvents->Save(stream);
    supplies->Save(stream);
    dominationGrid->Save(stream);
    strategicBrain->Save(stream);
    tempBridges->Save(stream);
    stream.WriteU8(isDay);
    stream.WriteU8(wasDay);
    stream.WriteMarker();
}

int32_t CGameWorld::Fail(CSaveStream& stream, const char* what)
{
    stream.error = 1;
    m_error = std::string("The saved game cannot be loaded: ") + what;
    return 1;
}

int32_t CGameWorld::LoadEntityIds(CSaveStream& stream)
{
    if (!g_pNodeRegistry)
        return Fail(stream, "there is no node registry");
    stream.ReadMarker();
    const uint32_t count = stream.ReadCount(4);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t id = stream.ReadU32();
        // Each id must be one of the saved slots and free: a second entity under one id, or an
        // id the registry never handed out, cannot be registered.
        if (stream.Failed() || id >= g_pNodeRegistry->LoadedSize() ||
            g_pNodeRegistry->GetNode(static_cast<int32_t>(id)))
            return Fail(stream, "an entity id cannot be registered");
        auto entity = std::make_unique<CEnt>();
        g_pNodeRegistry->PutBack(*entity, static_cast<int32_t>(id));
        entities.push_back(std::move(entity));
    }
    return stream.Failed() ? Fail(stream, "the entity list is damaged") : 0;
}

int32_t CGameWorld::Load(CSaveStream& stream)
{
    if (!CanSave())
        return Fail(stream, "the battle was not prepared");
    entities.clear();
    if (LoadEntityIds(stream) != 0)
        return 1;
    LoadSelectionBlock(stream);
    if (roads->LoadState(stream) != 0)
        return Fail(stream, "a road node names no entity");
    // The roads take their polylines before the motors that walk them read their places.
    InitLoadedRoads();
    const CRoadLogicSource roadSource(*roads);
    if (logicGrid->Load(stream, terrainMap->Rect(), &roadSource) != 0)
        return Fail(stream, "the logic grid is damaged");
    projectiles->Load(stream);
    for (const std::unique_ptr<CEnt>& entity : entities)
        if (entity->Load(stream) != 0)
            return Fail(stream, "an entity is damaged");
    for (float* value : {&nextDominationUpdate, &nextContactCheck, &nextSupplyGeneration, &supplyGenerationInterval})
        *value = stream.ReadF32();
    if (goals->Load(stream) != 0)
        return Fail(stream, "the goals are damaged");
    if (battleGrid->Load(stream, *terrainMap) != 0)
        return Fail(stream, "the battle grid is damaged or of another size");
    corpses->Load(stream, m_setup.profile.permanentCorpses);
    fortressZones->Load(stream);
    if (weather->Load(stream) != 0)
        return Fail(stream, "the weather is damaged");
    if (timeEvents->Load(stream) != 0)
        return Fail(stream, "the timed events are damaged");
    if (supplies->Load(stream, SupplyContext(), terrainMap->Rect()) != 0)
        return Fail(stream, "the supply grid is damaged");
    if (dominationGrid->Load(stream) != 0)
        return Fail(stream, "the domination grid is damaged");
    if (strategicBrain->Load(stream) != 0)
        return Fail(stream, "the strategic state is damaged");
    if (tempBridges->Load(stream) != 0)
        return Fail(stream, "the temporary bridges are damaged");
    isDay = stream.ReadU8() != 0 ? 1 : 0;
    wasDay = stream.ReadU8() != 0 ? 1 : 0;
    stream.ReadMarker();
    if (stream.Failed())
        return Fail(stream, "the world section is damaged");
    AfterLoad();
    return 0;
}

void CGameWorld::InitLoadedRoads()
{
    // The node sides stay as saved: no domination is handed over.
    roads->InitRoadNetwork(terrainMap.get(), m_setup.precalcs.createRoadsExFile != 0, nullptr, gameTime);
}

void CGameWorld::AfterLoad()
{
    // The roads are initialised again now that their places' entities are read (the cities'
    // edge lists follow them), and the grid files the roads and every entity still in it: one
    // destroyed for good left the grid when it was destroyed and stays out of it (only one kept
    // in the world is still filed).
    InitLoadedRoads();
    const CRoadLogicSource roadSource(*roads);
    logicGrid->FileRoads(roadSource);
    for (const std::unique_ptr<CEnt>& entity : entities)
        if (!(entity->gameEntity && entity->gameEntity->destroyed) || entity->removed)
            logicGrid->UpdateEntity(*entity);
    shownWeather = -1;
    ShowWeatherInForce();
    // The supply grid stays as read; the holders are taken again, the roads restamp through the
    // network from now on, and the road icons are made anew.
    roads->SetSupplyNetwork(supplies.get());
    supplies->Init(true);
    supplies->CreateRoadIcons();
    supplies->UpdateRoadOverlay(true);
}
