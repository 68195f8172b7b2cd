// The battle writer: the text of a battle file for a battle document, exactly as the editor
// saves it. Every line is CR LF, then four spaces per nesting level, then its content (so the
// text starts with CR LF and ends without one); values are ".KEY", two tabs, a space and the
// value. Builds the whole text in memory; writing it to a file is the caller's.
#pragma once

#include <string>

class CBattleDocument;
struct TDate;

// Appends the battle file's text for `document` to `out`: its description (dates and playing
// area as the document holds them), the base cities and place countries of its places, and its
// units depth first, the armies before the reinforcements.
void WriteBattleText(const CBattleDocument& document, std::string& out);

// A date as battle files hold it: "%4d/%02d/%02d - %02d:%02d" (year, month, day, hour, minute).
std::string BattleDateText(const TDate& date);
