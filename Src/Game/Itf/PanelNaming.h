// How the entity panels name a unit: the values their screens ask for that tell which unit a panel
// or a unit slot shows rather than measure it. A slot's numbered name, the multiselection panel's
// title, group line and unit count, the unit the owner stands under, the commander's portrait and
// an empty formation line for the units that keep no formation of their own (so that a screen
// shared by every unit never shows the previous unit's). What a unit measures (men, strength,
// supplies, speed) comes from its game entity's panel texts, not from here. Game thread only.
#pragma once

#include <cstdint>
#include <string>

class CEnt;

// One answer: `text` for the text data ids, `value` for the integer ones.
struct TPanelNaming
{
    std::string text;
    int32_t value = 0;
};

// Answers the naming data ids (NAME_NUM, NAME_GROUP_MULTISEL, GROUP_NAME, COMMAND, PHOTO,
// SELECTED_UNITS, and DEPLOYMENT for every unit but a regiment); false for every other id.
bool AnswerPanelNaming(const CEnt& owner, const char* dataId, TPanelNaming& out);
// The commander's portrait name "<country>_<rank>" (GEN a division's, COL a regiment's, MAJ a
// battalion's); "UNK" for the other kinds, whose commanders have no portrait.
std::string PortraitName(const CEnt& unit);
// The division or regiment under whose command the unit stands (a battle-file parent or a group
// brain's member list); null for none. Selection groups are no command.
const CEnt* CommandingUnit(const CEnt& unit);
