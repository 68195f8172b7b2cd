// The map-icon entries of a battalion's REPRESENTATIONS block: its country's flag and the
// surrender flag, its arm's symbol far and near (the map symbol as the second image), the five
// status icons, the contact and supply icons, and for the enemy's eyes the marker of where it
// was discovered and the row of the guns that reach it. DTB text with CRLF line ends.
#pragma once

#include <string>

// The entries for a battalion of an arm (the unit tables' name, "Infantry"), a country ("USA")
// and a side ("ALLIES" or "AXIS"); an arm not in the table gets the infantry's symbol.
std::string BattalionMapIconEntries(const char* arm, const char* country, const char* side);
