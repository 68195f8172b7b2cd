/*
 * Gives every brain its common ground: keeping the owner, passing messages on, saving and loading
 * the command queue, and leaving blocked terrain. A node message is cut down to four words and
 * handed to the virtual ReceiveMessage, so a derived brain sees it without a node header. Save and
 * Load must mirror each other step by step, since the stream has a marker on both sides of the
 * queue. Beside the class stand the factory, which maps an entity kind to a brain class, and the
 * one shared brain log.
 */
#include "Game/Ent/Brain/Brain.h"

#include "Base/Node.h"
#include "Base/Setup.h"
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Brain/BR_Airfield.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BR_Bridge.h"
#include "Game/Ent/Brain/BR_Bunker.h"
#include "Game/Ent/Brain/BR_Explorer.h"
#include "Game/Ent/Brain/BR_Group.h"
#include "Game/Ent/Brain/BR_Minefield.h"
#include "Game/Ent/Brain/BR_SupplyParcel.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/MotorLog.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/SaveStream.h"

namespace
{
constexpr const char* kBrainLogName = "BrainLog.txt";
} // namespace

CBrain::CBrain() = default;

CBrain::~CBrain() = default;

bool CBrain::Attach(CEnt* ownerEnt, int32_t flag)
{
    owner = ownerEnt;
    return flag == 0;
}

void CBrain::ReceiveNodeMessage(TNodeMsg& msg)
{
    // The order of the words is fixed: receivers index the array by position, and it lives only
    // for the duration of the call.
    const int32_t words[4] = {msg.scope, msg.kind, msg.param, msg.target};
    ReceiveMessage(words);
}

bool CBrain::MoveOwnerOffBlockedTerrain()
{
    // Without a game world there is no terrain map, and the owner then stays where it is.
    const CTerrainAttrMap* attr = g_pGameWorld ? g_pGameWorld->terrainAttr.get() : nullptr;
    if (!owner || !owner->gameEntity || !attr)
        return false;
    const auto mask = static_cast<uint8_t>(owner->gameEntity->GetTerrainMask());
    const TVec2 at{owner->position.x, owner->position.y};
    TVec2 free;
    // A cell blocks when it shares a bit with the mask: mask 4 on a cell of 6 gives 4, so the
    // owner must move. The search comes last because it is needed only on a blocked cell, and
    // `free` is used only after it succeeds.
    if (mask == 0 || (attr->grid.GetByteAt(at.x, at.y) & mask) == 0 || !attr->FindNearestFreeCell(at, mask, free))
        return false;
    owner->SetPositionOnGround(free.x, free.y);
    return true;
}

void CBrain::DrawQueuedOrders()
{
    if (commandCtr)
        commandCtr->RebuildVisuals();
}

void CBrain::Save(CSaveStream& stream)
{
    stream.WriteMarker();
    stream.WriteU8(commandCtr ? 1 : 0);
    if (commandCtr)
        commandCtr->Save(stream);
    stream.WriteMarker();
}

void CBrain::Load(CSaveStream& stream)
{
    stream.ReadMarker();
    commandCtr.reset();
    if (stream.ReadPresent())
    {
        // The queue's block has the layout of the kind the saving peer showed: its side (the
        // save's header) picks the reader, this peer's side the kind that is kept.
        std::unique_ptr<CCommandCtr> saved = CreateCommandCtr(*this, stream.side);
        // Load has to finish before the conversion, which takes over the queue by move.
        saved->Load(stream);
        commandCtr = ConvertCommandCtr(std::move(saved), *this, LocalSide());
    }
    stream.ReadMarker();
}

std::unique_ptr<CBrain> CreateBrain(int32_t kind)
{
    // Each brain class sets its own type code; the kinds whose brains are still to come get none.
    if (kind == ENT_BATTALION)
        return std::make_unique<CBR_Battalion>();
    if (kind == ENT_SUPPLY_PARCEL)
        return std::make_unique<CBR_SupplyParcel>();
    if (kind == ENT_AIRFIELD)
        return std::make_unique<CBR_Airfield>();
    if (kind == ENT_AIRGROUP)
        return std::make_unique<CBR_AirGroup>();
    if (kind == ENT_EXPLORER)
        return std::make_unique<CBR_Explorer>();
    if (kind == ENT_BRIDGE_LIGHT || kind == ENT_BRIDGE_HEAVY)
        return std::make_unique<CBR_Bridge>();
    if (kind == ENT_BUNKER)
        return std::make_unique<CBR_Bunker>();
    if (kind == ENT_MINEFIELD)
        return std::make_unique<CBR_Minefield>();
    if (kind == ENT_GROUP || kind == ENT_DIVISION || kind == ENT_REGIMENT)
        return std::make_unique<CBR_Group>();
    // Callers must be ready for null, which any kind not listed above gets.
    return nullptr;
}

CMotorLog& BrainLog()
{
    // Built on the first call and shared by all later callers.
    static CMotorLog log;
    return log;
}

int32_t OpenBrainLog(const CSetup& setup, bool localGame)
{
    CMotorLog& log = BrainLog();
    // Closed before the settings are looked at, so a log left open by an earlier call does not
    // stay open when logging is now off.
    log.Close();
    if (!setup.logs.brainFile || (setup.logs.onlyInMultiplayer && localGame))
        return 0;
    return log.Open(kBrainLogName);
}
