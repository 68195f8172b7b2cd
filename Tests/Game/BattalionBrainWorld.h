// The battalion brain suites' stage: the motor suites' flat running world with a node registry,
// battalions with a real battalion game entity of a test arm, fake partners that record what the
// brain asks of them, the shipped string table (so a unit's log reads back as its "UNITMSG_"
// keys), and unit tables set for short timers. Ticks run each entity's own update, one game
// second a tick, with the game entities' own rules left out.
#pragma once

#include "Base/Dtb.h"
#include "Base/Node.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BR_Group.h"
#include "Game/Ent/Brain/BattalionPartners.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/GE_Group.h"
#include "Game/Order.h"
#include "MotorWorld.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace BattalionBrainTest
{
// The unit message keys the brain logs.
inline const std::vector<std::string>& UnitMessageKeys()
{
    // Built on the first call and shared from then on. The fixture turns only these keys into
    // look-ups, so a message whose key is missing here comes back from Messages() as its full
    // stamped text. The spelling must match the string table's, odd as some of it looks.
    static const std::vector<std::string> keys = {"UNITMSG_ALLY_DEAD",
                                                  "UNITMSG_ALREADY_REPAIRED",
                                                  "UNITMSG_ASSAULTING",
                                                  "UNITMSG_ATTACKING",
                                                  "UNITMSG_BOMBING",
                                                  "UNITMSG_BRIDGE_DONE",
                                                  "UNITMSG_BUILDING_BRIDGE",
                                                  "UNITMSG_CANCELLED",
                                                  "UNITMSG_CANT_FLEE",
                                                  "UNITMSG_CANT_GROUP",
                                                  "UNITMSG_CANT_UNGROUP",
                                                  "UNITMSG_COVERING_UNIT",
                                                  "UNITMSG_DEFENDING_POS",
                                                  "UNITMSG_DEST_CHANGED",
                                                  "UNITMSG_FLEEING",
                                                  "UNITMSG_FORTIFIED",
                                                  "UNITMSG_FORTIFYING",
                                                  "UNITMSG_GOING_TO_ASSAULT",
                                                  "UNITMSG_GOING_TO_ATTACK",
                                                  "UNITMSG_GOING_TO_MINE",
                                                  "UNITMSG_GOING_TO_REPAIR",
                                                  "UNITMSG_GOING_TO_SABOTAGE",
                                                  "UNITMSG_GOING_TO_UNMINE",
                                                  "UNITMSG_GROUPED",
                                                  "UNITMSG_HOLD",
                                                  "UNITMSG_HOLDING",
                                                  "UNITMSG_MINES_DISSAPEARED",
                                                  "UNITMSG_MINES_PLANTED",
                                                  "UNITMSG_MINES_REMOVED",
                                                  "UNITMSG_MOVING",
                                                  "UNITMSG_MOVING_FORCED",
                                                  "UNITMSG_ORIENTATION_SET",
                                                  "UNITMSG_OUT_OF_SUPPLIES",
                                                  "UNITMSG_PLANTING_MINE",
                                                  "UNITMSG_REMOVING_MINES",
                                                  "UNITMSG_REPAIRING",
                                                  "UNITMSG_REPAIRS_DONE",
                                                  "UNITMSG_RETURN_TO_DEPLOY",
                                                  "UNITMSG_SABOTAGE_DONE",
                                                  "UNITMSG_SABOTAGING",
                                                  "UNITMSG_STOPPED",
                                                  "UNITMSG_TARGET_DISSAPEARED",
                                                  "UNITMSG_UNGROUPED"};
    return keys;
}

// Partners that record the brain's calls and answer as the test sets.
class CFakePartners final : public IBattalionPartners
{
public:
    bool ReleaseFromGroup(CBR_Battalion&) override { return release; }
    void UnitStopped(CBR_Battalion&) override { ++stops; }
    void UnitBlocked(CBR_Battalion&) override { ++blocks; }
    TVec2 FormationOffset(const CBR_Battalion&) const override { return offset; }
    int32_t MemberIndex(const CBR_Battalion&) const override { return memberIndex; }
    bool AddMember(CEnt&, CBR_Battalion&) override { return joinable; }
    bool RemoveMember(CBR_Battalion&) override { return leavable; }
    // Only a battalion stands for itself. Any other kind, a group included, yields null, so the
    // brain gets no battalion to work with from such a target.
    CEnt* BattalionOf(CEnt& target, const CBR_Battalion&) override
    {
        return target.kind == ENT_BATTALION ? &target : nullptr;
    }
    CEnt* LayMinefield(CBR_Battalion& unit) override
    {
        // A partner set that was never given a world lays nothing and leaves fieldsLaid as it was.
        if (!world)
            return nullptr;
        CEnt& field = world->Add(ENT_MINEFIELD, unit.owner->position.x, unit.owner->position.y);
        // The entry has to exist before the brain asks for the density, since MineDensity() looks
        // it up with at().
        densities[field.Id()] = CBattalionPartners::kFreshDensity;
        ++fieldsLaid;
        return &field;
    }
    // Throws std::out_of_range for a field with no entry. A minefield that a test adds by itself
    // needs a SetMineDensity() call first; one from LayMinefield() already has its entry.
    float MineDensity(const CEnt& field) const override { return densities.at(field.Id()); }
    void SetMineDensity(CEnt& field, float density) override { densities[field.Id()] = density; }
    void ArmSabotage(CEnt& target, float now, float destructTime) override
    {
        // Nothing is destroyed here. The call is only written down, in call order, for the test to
        // check the target, the time and the delay.
        armed.push_back({target.Id(), now, destructTime});
    }
    // The first bridge gets number 7, the second 8, and so on: the count is raised before 6 is
    // added. The numbers are never zero and differ from the bare count, so a test can tell a
    // bridge's number from bridgesBuilt.
    int32_t BuildBridge(const TVec2&, const TVec2&) override { return ++bridgesBuilt + 6; }
    void ReleaseBridge(int32_t bridge) override { released.push_back(bridge); }
    void DropComplete(CEnt*, CBR_Battalion&) override { ++drops; }
    float Decide(CEnt&) override
    {
        // The entity plays no part in the answer: each call is counted and gets the same
        // decisionDelay until a test changes it.
        ++decisions;
        return decisionDelay;
    }

    struct TArmed
    {
        int32_t id;
        float now, destructTime;
    };

    // Not owned. The fixture points it at its own world, which outlives the partners because it is
    // declared before them.
    MotorTest::CMotorWorld* world = nullptr;
    // By default leaving a group for an order is granted, while joining and being removed are
    // refused; a test flips the flag it needs.
    bool release = true, joinable = false, leavable = false;
    TVec2 offset;
    int32_t memberIndex = 0;
    int32_t stops = 0, blocks = 0, fieldsLaid = 0, bridgesBuilt = 0, drops = 0, decisions = 0;
    float decisionDelay = 3000.0f;
    std::map<int32_t, float> densities;
    std::vector<TArmed> armed;
    std::vector<int32_t> released;
};

// googletest builds a new fixture for each test, so the globals swapped in by the constructor and
// put back by the destructor cover exactly one test.
class BattalionWorld : public testing::Test
{
protected:
    static constexpr int32_t kInfantry = 1;
    static constexpr int32_t kArtillery = 0;
    static constexpr float kSpeed = 100.0f; // map units a tick

    // The tables are copied in the initialiser list, before SetTables() overwrites g_dataTables at
    // the end of the body. Copying any later would save the test values and carry them into other
    // suites.
    BattalionWorld() : m_savedTables(std::make_unique<TDataTables>(g_dataTables))
    {
        m_previousSetup = g_pSetup;
        g_pSetup = &w.setup;
        w.setup.profile.localSide = SIDE_ALLIES;
        w.world.gameStep = 1.0f;
        partners.world = &w;
        m_previousStrings = g_pStringTables;
        g_pStringTables = &m_strings;
        // ParseText() returns 0 on success, and only then are the strings read. g_pStringTables
        // already points at m_strings by now, as TranslateString() is given no table of its own.
        CDtbReader reader;
        const std::string text = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/INTERFACE/Strings.DTB");
        if (reader.ParseText(text) == 0)
            m_strings.ReadStringsDtb(reader.Root());
        // The map runs backwards, from English text to key, because the log holds translated text.
        // Keys without a translation are skipped, and where two keys share the same text the later
        // one in the list wins.
        for (const std::string& key : UnitMessageKeys())
            if (const char* english = TranslateString(MakeNameKey(key.c_str()), nullptr))
                m_keyOf[english] = key;
        SetTables();
    }
    ~BattalionWorld() override
    {
        // Entities go first, while the partners, tables and strings their brains use are still in
        // place. Left to member destruction, partners would die before w, and the brains would
        // outlive the partners they were given.
        w.world.entities.clear();
        g_dataTables = *m_savedTables;
        g_pStringTables = m_previousStrings;
        g_pSetup = m_previousSetup;
    }

    // Writes straight into the global tables. Units keep a pointer to their arm's entry, so a
    // value a test changes after creating a unit still reaches it.
    static void SetTables()
    {
        TDataTables& t = g_dataTables;
        for (TWeaponParams& weapon : t.weapons)
            weapon.cadence = 2.0f;
        // Only these two arms are prepared; a unit of another arm would run on whatever its entry
        // held before. Both arms share weapon 0, so changing that weapon affects infantry and
        // artillery alike.
        for (int32_t arm : {kArtillery, kInfantry})
        {
            TArmParams& a = t.arms[arm];
            a.speed = kSpeed;
            for (float& f : a.speedByTerrain)
                f = 1.0f;
            a.param5 = 2.0f;
            a.weaponCount = 1;
            a.weapons[0] = &t.weapons[0];
            a.armoured = false;
        }
        for (auto& costs : t.suppliesCosts)
            costs[0] = costs[1] = 0.0f;
        // Filled by position, so the values depend on the order of the fields in the struct;
        // reordering those fields would silently change their meaning here.
        t.holdFortify = {0.5f, 10.0f, 0.8f, 20.0f, 0.0f};
        // Ticks of one second never come near a billion, so a unit left idle does not start
        // holding unless a test lowers this.
        t.misc.idleTimeToHold = 1.0e9f;
        t.misc.adjacencyRadius = 0.0f;
        // With one game second a tick, a ten second job lasts about ten ticks, well inside the 200
        // that TickUntil() allows by default.
        t.misc.sabotageTime = 10.0f;
        t.misc.sabotageDestructTime = 60.0f;
        t.misc.repairTime = 10.0f;
        t.misc.buildTime = 10.0f;
        t.misc.maxDistToKeepBridge = 2000.0f;
        t.misc.lostEfficiencyFlee = 0.3f;
        // At kSpeed a flight of 3000 units takes about 30 ticks. The refresh distance below is
        // squared: 1.0e12 stands for a million units, far more than a unit covers in that time.
        t.flee.distanceToFlee = 3000.0f;
        t.flee.refreshFleePosDistSq = 1.0e12f;
        t.motor.roadDistToNoForcedMove = 1.0e9f;
        // Enemies stop a walk only when they stand right in its way.
        t.motor.collisionRadiusEnemy = 50.0f;
    }

    // A group entity of the kind (GROUP, DIVISION, REGIMENT) with its own rules and group brain.
    CEnt& GroupEntity(int32_t kind, float x, float y, int32_t side = SIDE_ALLIES)
    {
        CEnt& e = w.Add(kind, x, y, side);
        // Replaces the game entity that came with Add(), so owner and side must be set again on
        // the new one. Both parts are in place before Attach() is called.
        auto rules = std::make_unique<CGE_Group>();
        rules->owner = &e;
        rules->side = side;
        e.gameEntity = std::move(rules);
        e.brain = std::make_unique<CBR_Group>();
        e.brain->Attach(&e, 0);
        return e;
    }

    // A battalion of the arm at (x, y) with 1000 men, 5000 supplies, ranges 200 / 1000 / 500
    // and radius 50, its brain working with the fake partners.
    CEnt& Unit(float x, float y, int32_t arm = kInfantry, int32_t side = SIDE_ALLIES)
    {
        CEnt& e = w.Add(ENT_BATTALION, x, y, side);
        e.updateGameEntity = 0;
        // Takes the place of the game entity made by Add(). Ge() casts to this type without a
        // check, so State(), Messages() and the like suit only entities made here.
        auto unit = std::make_unique<CGE_Battalion>();
        unit->owner = &e;
        unit->side = side;
        unit->armIndex = arm;
        unit->arm = &g_dataTables.arms[arm];
        unit->maxMen = unit->men = 1000;
        unit->supplies = 5000.0f;
        unit->minWeaponRange = 200.0f;
        unit->maxWeaponRange = 1000.0f;
        unit->antiArmourRange = 500.0f;
        unit->radius = 50.0f;
        // The log must exist, since Messages() and ClearMessages() use it without a null check.
        unit->messages = std::make_unique<CMessageHistory>();
        e.gameEntity = std::move(unit);
        e.motor->acceleration = 0.0f;
        e.motor->SyncPosition();
        auto brain = std::make_unique<CBR_Battalion>();
        // The partners are set before Attach(), so the brain has the fakes from the moment it is
        // attached. Attach() goes through e.brain because the local pointer is empty after the
        // move.
        brain->SetPartners(partners);
        e.brain = std::move(brain);
        e.brain->Attach(&e, 0);
        return e;
    }
    // A construction (bridge, bunker) with a plain game entity, integrity 100 of 100.
    CEnt& Place(int32_t kind, float x, float y)
    {
        CEnt& e = w.Add(kind, x, y, SIDE_AXIS);
        // Starts undamaged, so a test about repairs has to lower integrity first. The side is
        // fixed to the Axis, unlike Unit(), which defaults to the Allies.
        e.gameEntity->maxIntegrity = e.gameEntity->integrity = 100.0f;
        return e;
    }
    // An unchecked cast: passing an entity from GroupEntity() or Place() is undefined behaviour,
    // as its brain is not a CBR_Battalion.
    static CBR_Battalion& Brain(CEnt& e) { return static_cast<CBR_Battalion&>(*e.brain); }
    static CGE_Battalion& Ge(CEnt& e) { return static_cast<CGE_Battalion&>(*e.gameEntity); }
    static int32_t State(CEnt& e) { return Brain(e).state.state; }

    // Gives the unit an order of `code` at (x, y) for `target`.
    static void Order(CEnt& e, uint32_t code, float x = 0.0f, float y = 0.0f, uint32_t target = 0, uint8_t append = 0)
    {
        TOD_Command command;
        // Each order takes a fresh number from the global counter, so no two orders sent this way
        // share one. The brain receives the order at once, before the next Tick().
        command.sequence = ++g_orderSequence;
        command.command = code;
        command.entity = static_cast<uint32_t>(e.Id());
        command.position[0] = x;
        command.position[1] = y;
        command.target = target;
        command.append = append;
        command.prepare = 0;
        e.brain->ReceiveOrder(command);
    }
    // Passes the command on as it stands; the caller fills in the sequence and entity, which the
    // other overload does itself.
    static void Order(CEnt& e, const TOD_Command& command) { e.brain->ReceiveOrder(command); }

    // Advances the clock one game second a tick and updates every entity.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            // The clock moves before the updates, so every entity in a tick sees the same new
            // time. Tick(3) from time 10 updates at 11, 12 and 13, in the order the entities are
            // stored.
            w.world.gameTime += w.world.gameStep;
            for (const std::unique_ptr<CEnt>& entity : w.world.entities)
                entity->Update();
        }
    }
    // Ticks until the unit's state is `state` (at most `most` ticks); whether it got there.
    bool TickUntil(CEnt& e, int32_t state, int most = 200)
    {
        // The state is tested before each tick, so a unit already there costs no time. The second
        // test after the loop counts a state reached on the very last tick.
        for (int i = 0; i < most && State(e) != state; ++i)
            Tick();
        return State(e) == state;
    }

    // The unit's log as "UNITMSG_" keys, oldest first (the log keeps the last six).
    std::vector<std::string> Messages(CEnt& e)
    {
        const char* const* texts = Ge(e).messages->GetOrdered();
        std::vector<std::string> keys;
        // GetOrdered() lists the newest entry first, so walking from the last index down to 0
        // gives the oldest first.
        for (int i = CMessageHistory::kEntries - 1; i >= 0; --i)
        {
            const std::string text = texts[i];
            // A text no longer than the stamp carries no message, as with an unused slot, and is
            // left out.
            if (text.size() <= kStampLength)
                continue;
            const auto found = m_keyOf.find(text.substr(kStampLength));
            // Text that matches no known key is returned whole, stamp included, so a failing test
            // shows what was really logged.
            keys.push_back(found == m_keyOf.end() ? text : found->second);
        }
        return keys;
    }
    static void ClearMessages(CEnt& e) { Ge(e).messages->Clear(); }

    // Declared before w, so the global registry pointer is set before the world is built and
    // cleared only after the world is gone.
    struct TRegistry
    {
        TRegistry() { g_pNodeRegistry = &registry; }
        ~TRegistry() { g_pNodeRegistry = nullptr; }
        CNodeRegistry registry;
    } registry;
    MotorTest::CMotorWorld w;
    CFakePartners partners;

private:
    // "MM/DD HH:MM " before each text.
    static constexpr size_t kStampLength = 12;
    std::unique_ptr<TDataTables> m_savedTables;
    CStringTables m_strings;
    CStringTables* m_previousStrings = nullptr;
    CSetup* m_previousSetup = nullptr;
    // Keyed by the text without its stamp, which is why Messages() cuts the stamp off before
    // looking it up.
    std::map<std::string, std::string> m_keyOf;
};
} // namespace BattalionBrainTest
