/*
 * Builds, runs, saves and tears down one game entity, which is a shell around optional components:
 * motor, game entity, looks, brain, vision and panel. Creation opens the entity's script to learn
 * its kind, makes the components that kind calls for, places the entity, then names and counts it;
 * a unit from the battle file also creates its children by recursion and puts them in the world's
 * list. After that, position and heading changes made through the setters go through Moved, which
 * keeps looks, motor and the world's grid in step. Messages are routed by scope to the brain, the
 * panel or the game entity. Save and Load must mirror each other field by field, and Load restores
 * the links between components only once all of them are read.
 */
#include "Game/Ent/Ent.h"

#include "Base/Checksum.h"
#include "Base/Dtb.h"
#include "Base/NameTables.h"
#include "Base/Random.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Base/TextFormat.h"
#include "Game/CorpseList.h"
#include "Game/Ent/Brain/BR_Group.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/Order.h"
#include "Game/SaveStream.h"
#include "Interface/ItfEvent.h"

#include <cmath>
#include <cstring>

// Shared by all entities: creation raises these counters, so the order in which units are created
// decides their numbers.
TEntCounters g_entCounters;

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
constexpr size_t kMaxMadeName = 127;
// A saved text longer than this is damage.
constexpr uint32_t kMaxSavedText = 1024;
// Stands for no valid country: Country() returns it for an entity without a game entity and for
// any value outside the country table.
constexpr int32_t kUnknownCountry = 8;
constexpr size_t kMaxScriptPath = 255;

// The unit types that lead a regiment's formation: tanks and armour ahead, artillery and
// support behind.
bool LeadsAhead(int32_t type)
{
    return type == 6 || type == 8 || type == 9 || type == 10;
}

bool StaysBehind(int32_t type)
{
    return type == 0 || type == 5 || type == 11;
}

// Which components each kind has, and so which script blocks it needs.
struct TKindParts
{
    // One flag per component; a kind with gameEntity false gets no components at all, because
    // CreateComponents returns before it looks at the rest.
    bool motor, gameEntity, looks, brain, vision;
};

TKindParts PartsOf(int32_t kind)
{
    // A new kind must be listed here, or it falls to the default and is created as an empty shell
    // that still counts as a success.
    switch (kind)
    {
    case ENT_GROUP:
    case ENT_DIVISION:
    case ENT_REGIMENT:
    case ENT_BRIDGE_LIGHT:
    case ENT_BRIDGE_HEAVY:
    case ENT_AIRFIELD:
    case ENT_BUNKER:
    case ENT_MINEFIELD:
    case ENT_SUPPLY_PARCEL:
        return {false, true, true, true, false};
    case ENT_BATTALION:
    case ENT_AIRGROUP:
    case ENT_EXPLORER:
        return {true, true, true, true, true};
    case ENT_CITY:
    case ENT_TOWN:
    case ENT_VILLAGE:
    case ENT_SUPPLY_DEPOT:
        return {false, true, true, false, false};
    default:
        return {false, false, false, false, false};
    }
}

const char* LevelWord(int32_t kind)
{
    return kind == ENT_DIVISION ? "DIV" : kind == ENT_REGIMENT ? "REG" : "BAT";
}

const char* Rank(int32_t kind)
{
    // An empty string, never null, for kinds without a rank: ChooseOfficerName tests its first
    // character.
    return kind == ENT_DIVISION ? "Gen." : kind == ENT_REGIMENT ? "Col." : kind == ENT_BATTALION ? "Maj." : "";
}

std::string Cut(std::string text)
{
    if (text.size() > kMaxMadeName)
        text.resize(kMaxMadeName);
    return text;
}

CEnt* EntityById(int32_t id)
{
    return g_pNodeRegistry ? g_pNodeRegistry->GetEntity(id) : nullptr;
}

void WriteText(CSaveStream& stream, const std::string& text)
{
    // Cut to the size of ReadText's buffer, so a text written here always fits when it is read
    // back.
    const uint32_t length = static_cast<uint32_t>(std::min<size_t>(text.size(), kMaxSavedText));
    stream.WriteBlock(text.empty() ? nullptr : text.data(), length);
}

std::string ReadText(CSaveStream& stream)
{
    char bytes[kMaxSavedText];
    const uint32_t length = stream.ReadBlock(bytes, sizeof(bytes));
    if (length == CSaveStream::kNone)
        return {};
    // A zero inside the bytes ends the text, as it would in the game's own strings.
    return std::string(bytes, strnlen(bytes, length));
}

uint32_t FloatBits(float value)
{
    // Copying the bytes keeps the exact bit pattern, so a heading survives saving and loading
    // without rounding; a pointer cast would break the aliasing rules.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// A component's place in a saved section: u8 present, then its own block when present.
// Takes a component of a saved section: owned, given its owner and loaded; false (and the stream
// failed) when the factory gave none, as the section names a component no such entity has.
template <class TPart>
bool LoadPart(CSaveStream& stream, CEnt* owner, std::unique_ptr<TPart>& slot, std::unique_ptr<TPart> made)
{
    if (!made)
    {
        stream.error = 1;
        return false;
    }
    // The owner is set before Load so that the component can reach its entity while it reads. The
    // slot is filled only afterwards, so during the read the entity's own pointer to this
    // component is still empty.
    made->owner = owner;
    made->Load(stream);
    slot = std::move(made);
    return true;
}

float GroundHeight(float x, float y, uint8_t* inside)
{
    // Without a terrain map the height is 0 and the point counts as outside.
    uint8_t in = 0;
    const float z = g_pTerrainMap ? g_pTerrainMap->GroundHeightAtEx(x, y, in) : 0.0f;
    if (inside)
        *inside = in;
    return z;
}
} // namespace

void ResetUnitNumbering()
{
    // Only the numbering starts again; the creation totals that DumpEntityCounts prints are left
    // alone.
    g_entCounters.unitCounter = 0;
    for (uint32_t& number : g_entCounters.countryOrdinals)
        number = 0;
}

CEnt::~CEnt()
{
    // An entity still filed in the world's grid leaves it: the grid's lists never hold one gone.
    if (cellRange.filed && g_pGameWorld && g_pGameWorld->logicGrid)
        g_pGameWorld->logicGrid->RemoveEntity(*this);
    // The panel goes first, while the components it may show still exist. The explicit resets fix
    // this order independently of how the members are declared.
    itfCtr.reset();
    motor.reset();
    brain.reset();
    vision.reset();
    gameEntity.reset();
    reprCtr.reset();
}

int32_t CEnt::OpenScript(const char* script, CDtbReader& reader)
{
    // The script's name is kept as a name key: at most 31 characters.
    scriptName = std::string(script).substr(0, kNameKeyChars);
    // The path is cut to the 256 bytes the game's path buffer holds.
    std::string file = std::string(script) + ".DTB";
    file.resize(std::min(file.size(), kMaxScriptPath - std::strlen(kScriptFolder)));
    if (OpenDtbFileInDir(kScriptFolder, reader, file, true) != 0)
        return 1;
    int32_t error = 0;
    const TDtbReadCtx ctx{__FILE__, "CEnt::OpenScript", script, &error};
    // The kind has to be known before CreateComponents runs, as it selects both the components and
    // the script blocks that are looked up.
    kind = EntKindFromName(FindDtbString(reader.Root(), "ENT_TYPE", &ctx));
    return error;
}

// Creates a unit from its battle file node, children included. A negative parentId marks the top
// of a tree, and only the top starts the naming. Returns nonzero on failure, in which case the
// caller must discard the entity.
int32_t CEnt::Init(const TDtbNode* unit, int32_t parentId)
{
    int32_t error = 0;
    const TDtbReadCtx ctx{__FILE__, "CEnt::Init", "UNIT", &error};
    const char* script = FindDtbString(unit, "UNIT", &ctx);
    if (!script)
        return 1;
    if (const TDtbNode* id = FindDtbChild(unit, "SCRIPT_ID", &ctx, false))
        scriptId = GetDtbInt(id, &ctx);
    CDtbReader reader;
    if (OpenScript(script, reader) != 0)
        return 1;
    name = FindDtbStringOpt(unit, "NAME", &ctx, "");
    // Both take the same text, and when SHORT is absent both stay empty, which tells Name to make
    // them from the ordinal.
    shortName = ordinalText = FindDtbStringOpt(unit, "SHORT", &ctx, "");
    officer = FindDtbStringOpt(unit, "OFFICER", &ctx, "");
    if (CreateComponents(reader.Root(), SIDE_NEUTRAL, kUnknownCountry, 1) != 0)
        return 1;

    // The counter runs over divisions, regiments and battalions in file order, parents before
    // children. For a division with one regiment, the division raises it to 1 and the regiment to
    // 2, so the first battalion compares its deployment entries with 2. Counting any other kind
    // here would shift the deployments onto the wrong battalions.
    if (kind == ENT_DIVISION || kind == ENT_REGIMENT)
        ++g_entCounters.unitCounter;
    else if (kind == ENT_BATTALION)
    {
        float at[2] = {0.0f, 0.0f};
        // A battalion the player moved in the briefing stands where it was dropped.
        const TDeployChange* deployed = nullptr;
        // The battalion's own country is needed for the match, so this must follow
        // CreateComponents. The first matching entry wins.
        if (g_pSetup)
            for (const TDeployChange& entry : g_pSetup->battle.deployments)
                if (entry.kind == DEPLOY_MOVED && static_cast<int32_t>(entry.value) == Country() &&
                    entry.unitIndex == static_cast<int32_t>(g_entCounters.unitCounter))
                {
                    deployed = &entry;
                    break;
                }
        if (deployed)
        {
            at[0] = static_cast<float>(deployed->x);
            at[1] = static_cast<float>(deployed->y);
        }
        else
            FindDtbFloat2(unit, "POS", &ctx, at);
        if (error)
            return 1;
        // Raised only after the deployment search, which needs the index this battalion had before
        // it was counted.
        ++g_entCounters.unitCounter;
        homePosition = {at[0], at[1], GroundHeight(at[0], at[1], nullptr)};
        // The motor gets its standing point before SetPosition, because that call ends in Moved,
        // which makes the motor synchronise with the position.
        if (motor)
            motor->SetStandPoint(at[0], at[1]);
        SetPosition(homePosition);
        // The file holds degrees and the heading is in radians: 90 becomes about 1.5708.
        if (const TDtbNode* angle = FindDtbChild(unit, "ANGLE", &ctx, false))
            SetAngle(GetDtbFloat(angle, &ctx) * kDegreesToRadians);
        // Comes after both position and angle, so that the home includes the final heading.
        if (brain)
            brain->SetHome(position.x, position.y, heading);
    }

    if (const TDtbNode* childs = FindDtbChild(unit, "CHILDS", &ctx, false))
    {
        // Children belong to the world's list: without a world there is nowhere to keep them.
        if (!g_pGameWorld)
            return 1;
        for (uint32_t i = 0; i < childs->childCount; ++i)
        {
            // The child's own children join the world's list inside its Init, so the list holds
            // battalions before their regiment and regiments before their division.
            auto child = std::make_unique<CEnt>();
            const int32_t failed = child->Init(childs->Child(i), Id());
            if (failed)
            {
                // A child may fail after it was placed: the grid must not keep it.
                if (g_pGameWorld->logicGrid)
                    g_pGameWorld->logicGrid->RemoveEntity(*child);
                return 1;
            }
            childIds.push_back(child->Id());
            g_pGameWorld->entities.push_back(std::move(child));
        }
    }
    // A division takes its regiments and a regiment its battalions as members.
    if (auto* group = brain ? brain->AsGroup() : nullptr)
        group->AdoptChildren(childIds);
    // Possible only now that the children are in the world's list, since ChooseFormation looks
    // them up by id to read their unit types.
    if (kind == ENT_REGIMENT && brain)
    {
        // The battle file's DEPLOYMENT names the formation; without one the battalions choose it.
        int32_t formation = FormationFromName(FindDtbStringOpt(unit, "DEPLOYMENT", &ctx, ""));
        if (formation < 0 || formation == FORMATION_CUSTOM)
            formation = ChooseFormation();
        // Still negative for a regiment with no usable child; the brain then keeps the formation
        // it has.
        if (formation >= 0)
            brain->SetFormation(formation);
    }
    if ((kind == ENT_DIVISION || kind == ENT_REGIMENT) && brain)
        brain->Update();
    // The top unit numbers and names its whole tree, so every child knows its parent's number.
    if (parentId < 0)
        Name(nullptr, 0);
    // A child reaches this point before the top unit has named the tree, so its commands and
    // FinishCreation must not rely on its ordinal or on a generated name.
    if (const TDtbNode* commands = FindDtbChild(unit, "COMMANDS", &ctx, false))
        InitCommands(commands);
    FinishCreation();
    return error;
}

// Creates a single entity from a script at a given place, without children or commands. The angle
// is already in radians, unlike ANGLE in the battle file.
int32_t CEnt::Init(const char* script, float angle, int32_t entSide, int32_t entCountry, float x, float y)
{
    CDtbReader reader;
    if (!script || OpenScript(script, reader) != 0)
        return 1;
    // Heading and position are set directly because the components do not exist yet; the single
    // Moved call further down passes both on once they do.
    heading = angle;
    uint8_t inside = 0;
    position = {x, y, GroundHeight(x, y, &inside)};
    uint8_t inPlay = 1;
    if (g_pSetup && g_pSetup->battle.playingAreaPresent)
        inPlay = PointInRect(g_pSetup->battle.playingArea, {x, y}) ? 1 : 0;
    if (CreateComponents(reader.Root(), entSide, entCountry, inPlay) != 0)
        return 1;
    homePosition = position;
    if (motor)
        motor->SetStandPoint(x, y);
    Moved();
    if (kind == ENT_BATTALION && brain)
        brain->SetHome(position.x, position.y, heading);
    // There is no parent, so a unit takes the next ordinal of its country; an entity that is no
    // unit only gets a placeholder when its name is empty.
    Name(nullptr, 0);
    FinishCreation();
    return 0;
}

// Makes the components of the kind, then initialises them from their script blocks. The objects
// are created first so that each one's initialisation can find the others through the entity. A
// failing part does not stop the rest: the faults are gathered and reported as 1 at the end.
int32_t CEnt::CreateComponents(const TDtbNode* root, int32_t entSide, int32_t entCountry, uint8_t inPlay)
{
    (void)inPlay;
    const TKindParts parts = PartsOf(kind);
    if (!parts.gameEntity)
        return 0;
    int32_t error = 0;
    const TDtbReadCtx ctx{__FILE__, "CEnt::CreateComponents", scriptName.c_str(), &error};
    if (parts.motor)
        motor = CreateMotor(kind == ENT_AIRGROUP ? 1 : 0);
    gameEntity = CGameEntity::Create(kind);
    reprCtr = std::make_unique<CReprCtr>(this);
    if (parts.brain)
        brain = CreateBrain(kind);
    if (parts.vision)
        vision = CreateVision(0);
    // Applied at a different moment for each kind: before the game entity's Init for groups,
    // divisions, regiments and airfields, after it for minefields, and after the vision for
    // explorers. Other kinds ignore the caller's side and country here, so a battalion's must come
    // from its own game entity.
    const auto setFaction = [&]
    {
        gameEntity->SetFaction(entSide);
        gameEntity->country = entCountry;
    };
    if (kind == ENT_GROUP || kind == ENT_DIVISION || kind == ENT_REGIMENT || kind == ENT_AIRFIELD)
        setFaction();

    int32_t failed = 0;
    if (parts.motor)
    {
        const TDtbNode* block = FindDtbChild(root, "MOTOR", &ctx, true);
        if (motor && motor->Attach(this, block, &ctx) != 0)
            failed = 1;
    }
    if (gameEntity->Init(this, FindDtbChild(root, "ENTITY", &ctx, true), &ctx) != 0)
        failed = 1;
    if (kind == ENT_MINEFIELD)
        setFaction();
    const TDtbNode* looks = FindDtbChild(root, "REPRESENTATIONS", &ctx, true);
    if (looks && reprCtr->Build(this, looks) != 0)
    {
        std::fprintf(stderr, "%s: REPRESENTATIONS: %s\n", scriptName.c_str(), reprCtr->Error().c_str());
        failed = 1;
    }
    // The motor plays its walk on the group the representations just made.
    if (motor)
        motor->RefreshReprLink();
    if (parts.brain)
    {
        // The block itself is not used; the lookup is made only for what it reports through the
        // context.
        FindDtbChild(root, "BRAIN", &ctx, true);
        if (brain && !brain->Attach(this, 0))
            failed = 1;
        // The command centre is built from the brain, so it can only follow the brain's creation
        // and attachment.
        if (brain)
            brain->commandCtr = CreateCommandCtr(*brain);
    }
    if (parts.vision)
    {
        const TDtbNode* block = FindDtbChild(root, "VISION", &ctx, true);
        if (vision && vision->Init(this, block, &ctx) != 0)
            failed = 1;
    }
    if (kind == ENT_EXPLORER)
        setFaction();
    CreateItfCtr();
    // The AfterInit calls come last, when every component and the panel are in place.
    if (gameEntity->AfterInit() != 0)
        failed = 1;
    if (motor && motor->AfterInit() != 0)
        failed = 1;
    return error || failed ? 1 : 0;
}

// Reads a flat list of pairs, a command name followed by its argument, and hands each to the brain
// as an order. The first entry that does not fit ends the reading, while the orders already given
// stand.
void CEnt::InitCommands(const TDtbNode* list)
{
    if (!list || !brain)
        return;
    for (uint32_t i = 0; i < list->childCount; ++i)
    {
        const TDtbNode* item = list->Child(i);
        if (item->kind != DTB_VALUE || i + 1 >= list->childCount)
            return;
        // A name that gives none of the three accepted codes falls into the final else below and
        // ends the list.
        const uint32_t code = static_cast<uint32_t>(CommandFromName(item->value));
        const TDtbNode* argument = list->Child(++i);
        TOD_Command command;
        if (code == CMD_MOVE)
        {
            int32_t error = 0;
            const TDtbReadCtx ctx{__FILE__, "CEnt::InitCommands", "MOVE", &error};
            GetDtbFloat2(argument, &ctx, command.position);
            if (error)
                return;
        }
        else if ((code != CMD_INST_HOLD && code != CMD_INST_FORTIFY) || argument->kind != DTB_VALUE)
            return;
        // The number comes from the counter shared by all orders, so it is raised only once the
        // command has proved valid.
        command.sequence = ++g_orderSequence;
        command.command = code;
        command.entity = static_cast<uint32_t>(Id());
        // Queues the order behind the earlier ones, so the list is carried out in its written
        // sequence.
        command.append = 1;
        command.prepare = 1;
        brain->ReceiveOrder(command);
    }
}

void CEnt::ChooseOfficerName()
{
    // Set first so that every early return below leaves a usable name.
    officer = "Unknown officer";
    CDtbReader reader;
    if (OpenDtbFile(reader, kOfficersFile, false, true) != 0)
        return;
    int32_t error = 0;
    const TDtbReadCtx ctx{__FILE__, "CEnt::ChooseOfficerName", kOfficersFile, &error};
    const TDtbNode* root = reader.Root();
    for (uint32_t i = 0; root && i < root->childCount; ++i)
    {
        const TDtbNode* block = root->Child(i);
        if (block->kind != DTB_BLOCK)
            continue;
        const char* country = FindDtbStringOpt(block, "COUNTRY", &ctx, nullptr);
        // Only the first block of the unit's country counts: whatever comes of its list, the
        // method returns without looking further.
        if (!country || CountryFromNameKey(MakeNameKey(country)) != Country())
            continue;
        const TDtbNode* names = FindDtbChild(block, "OFFICERS", &ctx, false);
        // An empty list has no one to pick: the officer stays unknown.
        if (!names || names->kind != DTB_LIST || names->childCount == 0)
            return;
        // Every peer draws the same officer for the same unit.
        SimRandom().Seed(static_cast<uint32_t>(Id()));
        // The cast to unsigned keeps the index in range even for a negative draw. With 5 names, a
        // draw of 17 picks index 2.
        const uint32_t pick = static_cast<uint32_t>(SimRandom().Next()) % names->childCount;
        const char* picked = GetDtbString(names->Child(pick), &ctx);
        if (!picked)
            return;
        const char* rank = Rank(kind);
        officer = Cut(*rank ? std::string(rank) + " " + picked : std::string(" ") + picked);
        return;
    }
}

// Fills in only the texts that are still empty, so those from the battle file win, then names the
// children. The own ordinal must be settled before the recursion, as each child builds its number
// on it.
void CEnt::Name(const CEnt* parent, int32_t index)
{
    if (!IsUnitKind(kind))
    {
        if (name.empty())
            name = "Unknown name";
        return;
    }
    const int32_t country = Country();
    // A child appends its place to its parent's number: the second regiment of division 3 gets 3 *
    // 10 + 1 + 1 = 32, and that regiment's first battalion 321. A division, or a unit without a
    // parent, takes its country's next number instead.
    if (kind != ENT_DIVISION && parent)
        ordinal = parent->ordinal * 10 + index + 1;
    else
        ordinal = static_cast<int32_t>(++g_entCounters.countryOrdinals[country]);
    if (ordinalText.empty())
        ordinalText = OrdinalText(ordinal);
    if (shortName.empty())
        shortName = Cut(ordinalText + " " + LevelWord(kind));
    if (name.empty())
    {
        const char* kindName = TranslateString(MakeNameKey(EntKindName(kind)), nullptr);
        name = Cut(ordinalText + " " + (kindName ? kindName : kInvalidName) + " " +
                   NameKeyText(GetCountryNameKey(country)));
    }
    if (officer.empty())
        ChooseOfficerName();
    // The index is the position in childIds, so a child that cannot be found still uses up its
    // number and the others keep theirs.
    if (kind == ENT_DIVISION || kind == ENT_REGIMENT)
        for (size_t i = 0; i < childIds.size(); ++i)
            if (CEnt* child = EntityById(childIds[i]))
                child->Name(this, static_cast<int32_t>(i));
}

int32_t CEnt::ChooseFormation() const
{
    int32_t formation = -1;
    // The strength of the choice so far: 0 open, 1 support, 2 vanguard for good. Any leading type
    // gives VANGUARD; failing that, any type that stays behind gives SUPPORT; otherwise other
    // types give VANGUARD. Types 3, 0, 6 in that order give VANGUARD, SUPPORT, VANGUARD. The
    // children's order does not change the result, and -1 means no child had a game entity.
    int32_t mark = 0;
    for (int32_t id : childIds)
    {
        const CEnt* child = EntityById(id);
        if (!child || !child->gameEntity)
            continue;
        const int32_t type = child->gameEntity->unitType;
        if (LeadsAhead(type))
        {
            formation = FORMATION_VANGUARD;
            mark = 2;
        }
        else if (StaysBehind(type))
        {
            if (mark == 0)
            {
                formation = FORMATION_SUPPORT;
                mark = 1;
            }
        }
        else if (mark == 0)
            formation = FORMATION_VANGUARD;
    }
    return formation;
}

int32_t CEnt::Country() const
{
    const int32_t country = gameEntity ? gameEntity->country : kUnknownCountry;
    // The result is used as an index into the country ordinals, so a value outside the table must
    // not get through.
    return country >= 0 && country < kCountryCount ? country : kUnknownCountry;
}

void CEnt::FinishCreation()
{
    if (kind >= 0 && kind < kEntKindCount)
        ++g_entCounters.created[kind];
    else
        ++g_entCounters.createdUnknown;
    if (brain)
        brain->RefreshMarkers();
    if (reprCtr)
        CReprCtr::RefreshAll(*reprCtr);
}

void CEnt::ReceiveMessage(TNodeMsg* msg)
{
    if (msg)
        ProcessMessage(*msg);
}

void CEnt::CreateItfCtr()
{
    // The old panel is destroyed before the new one is made; a plain assignment would let both
    // exist for a moment.
    itfCtr.reset();
    itfCtr = CreateEntItfCtr(kind);
    if (itfCtr)
        itfCtr->Open(this);
}

// A component the entity lacks is passed over silently, so senders need not know what a kind is
// made of. The panel takes ordinary messages only while it is enabled.
void CEnt::ProcessMessage(TNodeMsg& msg)
{
    switch (msg.scope)
    {
    case MSGSC_ALL:
        // The brain first, then the panel (which may show what the brain made of it).
        if (brain)
            brain->ReceiveNodeMessage(msg);
        if (itfCtr && panelEnabled)
            itfCtr->HandleMessage(msg);
        break;
    case MSGSC_BRAIN:
        if (brain)
            brain->ReceiveNodeMessage(msg);
        break;
    case MSGSC_INTERFACE:
        if (itfCtr && panelEnabled)
            itfCtr->HandleMessage(msg);
        break;
    case MSGSC_REQUEST_ITFDATA:
        // A screen element's request (it names itself in the parameter) carries the screens'
        // data record, which only the panel reads; the game entity's info request names nobody.
        if (msg.param >= 0)
        {
            // The cast is valid only for an interface message carrying the screens' record, hence
            // the checks on kind and data first.
            if (itfCtr && msg.kind == MSG_INTERFACE && msg.data)
                itfCtr->AnswerDataRequest(*static_cast<TItfMsgData*>(msg.data));
        }
        else if (gameEntity)
            gameEntity->HandleNodeMessage(msg);
        // The brain sees the request whichever branch was taken, and after the panel or game
        // entity has handled it.
        if (brain)
            brain->ReceiveNodeMessage(msg);
        break;
    default:
        break;
    }
}

// One tick: the vision runs first, so the brain decides on what was just seen, and the motor then
// carries out what the brain decided.
void CEnt::Update()
{
    if (gameEntity && gameEntity->destroyed)
        return;
    if (vision)
        vision->Update();
    if (brain)
        brain->Update();
    // Taken after the brain and just before the motor, so the difference between the two positions
    // is what the motor moved in this tick.
    previousPosition = position;
    if (motor)
        motor->Update();
    // The looks are the frame's (CGame::UpdateLooks): a tick changes only what they show.
    if (updateGameEntity && gameEntity)
        gameEntity->Update();
}

void CEnt::RefreshCircles()
{
    // An entity neither selected nor holding a circle has none to show or hide: most entities at
    // most frames.
    if (!selected && !(reprCtr && reprCtr->selected) && !(gameEntity && gameEntity->circleVisual) &&
        !(vision && vision->circleVisual.Get()))
    {
        // A group may still hold a radius visual when nothing is selected, and it must go on to
        // the update below.
        const CBR_Group* group = brain ? brain->AsGroup() : nullptr;
        if (!group || !group->HasRadiusVisual())
            return;
    }
    if (gameEntity)
        gameEntity->RefreshCircle();
    if (vision)
        vision->RefreshCircle();
    if (auto* group = brain ? brain->AsGroup() : nullptr)
        group->UpdateRadiusVisual();
}

// Has to follow every change of position or heading, or the looks, the motor and the grid's cells
// keep the old place. The checks allow calls while components or the world are absent.
void CEnt::Moved()
{
    if (reprCtr)
        reprCtr->PlaceAll();
    if (motor)
        motor->SyncPosition();
    if (g_pGameWorld && g_pGameWorld->logicGrid)
        g_pGameWorld->logicGrid->UpdateEntity(*this);
}

void CEnt::SetPosition(const TVec3& to)
{
    // The height is taken as given; SetPositionOnGround is the one that looks it up.
    position = to;
    Moved();
}

void CEnt::SetPositionOnGround(float x, float y)
{
    position = {x, y, GroundHeight(x, y, nullptr)};
    Moved();
}

void CEnt::SetAngle(float angle)
{
    heading = angle;
    Moved();
}

void CEnt::FaceEntity(const CEnt& other)
{
    FacePoint(other.position.x, other.position.y);
}

void CEnt::FacePoint(float x, float y)
{
    // Radians counter-clockwise from the x axis: a point straight along y gives about 1.5708. The
    // entity's own position gives 0, not the old heading.
    heading = std::atan2(y - position.y, x - position.x);
    Moved();
}

// Takes the entity out of play. With keep set it is only marked as removed and stays in the grid;
// otherwise it leaves the grid, takes its dead look and goes to the corpse list.
void CEnt::RemoveFromWorld(uint8_t keep)
{
    // An entity out of play is no longer the player's to command: it leaves the selection, and
    // the entity its panel is linked to (an air group's airfield) is selected in its place.
    const bool wasSelected = g_pMultiSelection && g_pMultiSelection->Forget(*this);
    if (gameEntity)
        gameEntity->Reset();
    if (vision)
        vision->SwitchOff();
    if (brain)
        brain->OutOfPlay();
    // The selection is known to exist here, since wasSelected is only true when it does. Skipping
    // an entity linked to itself keeps the one just removed from being selected again.
    if (wasSelected && itfCtr && itfCtr->linkedId >= 0)
        if (CEnt* linked = FindEntityById(static_cast<uint32_t>(itfCtr->linkedId)); linked && linked != this)
            g_pMultiSelection->SelectEntity(linked);
    if (keep)
    {
        removed = 1;
        return;
    }
    if (reprCtr)
        reprCtr->SetDead();
    if (!g_pGameWorld)
        return;
    // Leaves the grid before it becomes a corpse, so that searches of the grid no longer find it
    // among the living.
    if (g_pGameWorld->logicGrid)
        g_pGameWorld->logicGrid->RemoveEntity(*this);
    if (g_pGameWorld->corpses)
        g_pGameWorld->corpses->Add(*this, g_pGame ? g_pGame->GameTime() : 0.0f);
    // Its dead look shows at once, before the next frame runs the corpse's looks.
    if (reprCtr)
        reprCtr->UpdateByKind();
    g_pGameWorld->NotifyWatchers();
}

// The order and width of the fields are the format, so any change needs the same change in Load.
// The selection and the home position are not written here; Load clears them.
void CEnt::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(kind));
    stream.WriteString(scriptName.c_str());
    WriteText(stream, name);
    WriteText(stream, officer);
    stream.WriteU32(static_cast<uint32_t>(ordinal));
    WriteText(stream, ordinalText);
    WriteText(stream, shortName);
    const float at[3] = {position.x, position.y, position.z};
    stream.WriteVec3(at);
    stream.WriteU32(FloatBits(heading));
    stream.WritePairU32(FloatBits(pairA[0]), FloatBits(pairA[1]));
    stream.WritePairU32(FloatBits(pairB[0]), FloatBits(pairB[1]));
    stream.WriteU8(updateGameEntity);
    // Kept so that an entity taken out of play stays out after a load, and one that no longer
    // moves keeps the place it had before its last move (the synchronisation sum reads it).
    stream.WriteU8(removed);
    const float before[3] = {previousPosition.x, previousPosition.y, previousPosition.z};
    stream.WriteVec3(before);
    SaveMotorSection(stream, motor.get());
    WriteOptionalPart(stream, gameEntity.get());
    WriteOptionalPart(stream, reprCtr.get());
    WriteOptionalPart(stream, brain.get());
    SaveVisionSection(stream, vision.get());
    // The children by id (entities keep their ids across a load): groups count them as members.
    stream.WriteU32(static_cast<uint32_t>(childIds.size()));
    for (int32_t id : childIds)
        stream.WriteU32(static_cast<uint32_t>(id));
    stream.WriteMarker();
}

// Replaces everything the entity had with the saved section. Returns 1 with the stream failed when
// the section is damaged; the entity may then be half filled and must not be used.
int32_t CEnt::Load(CSaveStream& stream)
{
    itfCtr.reset();
    motor.reset();
    brain.reset();
    vision.reset();
    gameEntity.reset();
    reprCtr.reset();
    childIds.clear();
    removed = 0;
    selected = 0;
    homePosition = previousPosition = {};
    stream.ReadMarker();
    kind = static_cast<int32_t>(stream.ReadU32());
    char key[32];
    stream.ReadNameKey(key);
    scriptName = std::string(key, strnlen(key, sizeof(key)));
    name = ReadText(stream);
    officer = ReadText(stream);
    ordinal = static_cast<int32_t>(stream.ReadU32());
    ordinalText = ReadText(stream);
    shortName = ReadText(stream);
    float at[3];
    stream.ReadVec3(at);
    // Assigned without Moved, as the components it would inform have not been read yet.
    position = {at[0], at[1], at[2]};
    heading = BitsFloat(stream.ReadU32());
    // Two single reads per pair match the pair writes in Save, A before B.
    for (float* pair : {pairA, pairB})
        for (int i = 0; i < 2; ++i)
            pair[i] = BitsFloat(stream.ReadU32());
    updateGameEntity = stream.ReadU8() != 0 ? 1 : 0;
    removed = stream.ReadU8() != 0 ? 1 : 0;
    float before[3];
    stream.ReadVec3(before);
    previousPosition = {before[0], before[1], before[2]};
    // The kind is checked before it reaches the component factories. -1 is let through, as an
    // entity of unknown kind can be saved too.
    if (kind < -1 || kind >= kEntKindCount || stream.Failed())
    {
        stream.error = 1;
        return 1;
    }
    // A component the section holds but the kind cannot have is damage: reading stops there.
    motor = LoadMotorSection(stream, this);
    if (stream.Failed())
        return 1;
    if (stream.ReadU8() && !LoadPart(stream, this, gameEntity, CGameEntity::Create(kind)))
        return 1;
    // The looks can belong to any kind, so they need no factory check; the game entity and the
    // brain do.
    if (stream.ReadU8())
    {
        reprCtr = std::make_unique<CReprCtr>(this);
        reprCtr->Load(stream);
    }
    if (stream.ReadU8() && !LoadPart(stream, this, brain, CreateBrain(kind)))
        return 1;
    vision = LoadVisionSection(stream, this);
    const uint32_t children = stream.ReadCount(sizeof(uint32_t));
    for (uint32_t i = 0; i < children && !stream.Failed(); ++i)
        childIds.push_back(static_cast<int32_t>(stream.ReadU32()));
    stream.ReadMarker();
    if (stream.Failed())
        return 1;
    // These links wait until the whole section has proved sound, because each may reach into other
    // components; the motor's link, for one, needs the looks.
    if (motor)
        motor->RefreshReprLink();
    if (brain)
        brain->AfterLoad();
    if (gameEntity)
        gameEntity->AfterLoad();
    CreateItfCtr();
    return 0;
}

// Adds the entity's state to the sum that peers compare, so only values that are the same on every
// peer may go in, in a fixed order. An entity in a group's slot contributes just its id.
void CEnt::SyncChecksum(TChecksum& acc, bool inGroupSlot) const
{
    AddChecksumWord(acc, static_cast<uint32_t>(Id()));
    if (inGroupSlot)
        return;
    for (float value : {position.x, position.y, position.z, previousPosition.x, previousPosition.y, previousPosition.z,
                        heading, gameEntity ? gameEntity->GetValueA() : 1.0f})
        AddChecksumFloat(acc, value);
    if (brain)
        brain->SyncChecksum(acc);
}

void CEnt::GetDebugText(char* buffer, size_t size) const
{
    if (!buffer || size == 0)
        return;
    const char* kindName = EntKindName(kind);
    const std::string place = FormatPlaceText(position.x, position.y, position.z, heading);
    const int written = std::snprintf(buffer, size, "Type: %s\r\nName: %s\r\nPos:%s\r\n",
                                      kindName ? kindName : kInvalidName, name.c_str(), place.c_str());
    // snprintf returns the length the full text would have had, so it is limited to what fits.
    // With a size of 64 and a text of 80, used is 63 and nothing more is added; with a text of 20,
    // the game entity gets the remaining 44 bytes, starting on the terminating zero.
    const size_t used = written < 0 ? 0 : std::min(static_cast<size_t>(written), size - 1);
    if (gameEntity && used + 1 < size)
        gameEntity->DebugText(buffer + used, static_cast<int32_t>(size - used));
}

// Prints how many entities of each kind FinishCreation has counted. These are creations, not
// survivors: removal does not lower them, and Load does not raise them.
void DumpEntityCounts(FILE* out)
{
    if (!out)
        return;
    std::fprintf(out, "--- Number of ents ---\n");
    for (int32_t kind = 0; kind < kEntKindCount; ++kind)
        std::fprintf(out, "%s: %d\n", EntKindName(kind), static_cast<int>(g_entCounters.created[kind]));
    std::fprintf(out, "%s: %d\n", kInvalidName, static_cast<int>(g_entCounters.createdUnknown));
}
