#include "Game/Itf/PanelNaming.h"

#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_Group.h"
#include "Game/GameWorld.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// What a panel line shows for a unit that has nothing to name there.
constexpr const char* kNoneText = "---";
constexpr const char* kUnknownPortrait = "UNK";

bool IsCommandKind(int32_t kind)
{
    return kind == ENT_DIVISION || kind == ENT_REGIMENT;
}

bool Lists(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool HasMember(const CEnt& group, const CEnt& unit)
{
    const auto* rules = dynamic_cast<const CGE_Group*>(group.gameEntity.get());
    if (!rules)
        return false;
    const std::vector<CEnt*> members = rules->Members();
    return std::find(members.begin(), members.end(), &unit) != members.end();
}

// The live units a group stands for: its brain's members and the units listed under it, each once.
std::vector<const CEnt*> GroupUnits(const CEnt& group)
{
    std::vector<const CEnt*> units;
    if (const auto* rules = dynamic_cast<const CGE_Group*>(group.gameEntity.get()))
        for (const CEnt* member : rules->Members())
            units.push_back(member);
    for (int32_t id : group.childIds)
    {
        const CEnt* child = FindEntityById(static_cast<uint32_t>(id));
        if (child && IsUnitKind(child->kind) && std::find(units.begin(), units.end(), child) == units.end())
            units.push_back(child);
    }
    units.erase(
        std::remove_if(units.begin(), units.end(), [](const CEnt* unit) { return unit->dead || unit->removed; }),
        units.end());
    return units;
}

// A slot's name: the unit's short name ("2/1"), which fits before the slot's strength bar.
std::string SlotName(const CEnt& unit)
{
    return unit.shortName.empty() ? unit.ordinalText : unit.shortName;
}

// The group line of the multiselection panel: a unit group's own number ("Group 3"), else the
// unit that leads the group, else the unit's command.
std::string GroupLine(const CEnt& owner)
{
    if (owner.kind == ENT_GROUP)
    {
        if (!owner.ordinalText.empty())
            return owner.ordinalText;
        const std::vector<const CEnt*> units = GroupUnits(owner);
        return units.empty() ? kNoneText : units.front()->name;
    }
    const CEnt* command = CommandingUnit(owner);
    return command ? command->name : kNoneText;
}
} // namespace

std::string PortraitName(const CEnt& unit)
{
    const char* rank = unit.kind == ENT_DIVISION    ? "GEN"
                       : unit.kind == ENT_REGIMENT  ? "COL"
                       : unit.kind == ENT_BATTALION ? "MAJ"
                                                    : nullptr;
    if (!rank || !unit.gameEntity)
        return kUnknownPortrait;
    return NameKeyText(GetCountryNameKey(unit.gameEntity->country)) + "_" + rank;
}

const CEnt* CommandingUnit(const CEnt& unit)
{
    if (!g_pGameWorld)
        return nullptr;
    // The brains' members first: a unit handed to another commander is listed there, while the
    // battle file's tree keeps its first parent.
    for (const std::unique_ptr<CEnt>& other : g_pGameWorld->entities)
        if (IsCommandKind(other->kind) && other.get() != &unit && HasMember(*other, unit))
            return other.get();
    for (const std::unique_ptr<CEnt>& other : g_pGameWorld->entities)
        if (IsCommandKind(other->kind) && Lists(other->childIds, unit.Id()))
            return other.get();
    return nullptr;
}

bool AnswerPanelNaming(const CEnt& owner, const char* dataId, TPanelNaming& out)
{
    const std::string id = dataId ? dataId : "";
    if (id == "NAME_NUM")
        out.text = SlotName(owner);
    else if (id == "NAME_GROUP_MULTISEL")
        out.text = owner.name;
    else if (id == "GROUP_NAME")
        out.text = GroupLine(owner);
    else if (id == "COMMAND")
    {
        const CEnt* command = CommandingUnit(owner);
        out.text = command ? (command->shortName.empty() ? command->name : command->shortName) : kNoneText;
    }
    else if (id == "PHOTO")
        out.text = PortraitName(owner);
    else if (id == "SELECTED_UNITS")
        out.value = owner.kind == ENT_GROUP ? static_cast<int32_t>(GroupUnits(owner).size()) : 1;
    else if (id == "DEPLOYMENT" && owner.kind != ENT_REGIMENT)
        out.text.clear();
    else
        return false;
    return true;
}
