// Strict reading of the battle world's DTB files (weather, timed events, the strategic tables):
// a file opened through the file layer or text in memory standing for it, and every fault told
// as "<file> line <n>: <what>" so that the player and the developer see which entry is wrong.
// Nothing here keeps state; the texts returned are the caller's.
#pragma once

#include <string>
#include <string_view>

class CDtbReader;
struct TDate;
struct TDtbNode;

// Reads and parses the file at `path` (from the pack while one is open; `looseFallback` lets a
// loose file stand in for one the pack lacks) or, when `text` is given, that text under the
// file's name. 0, or the reader's code with `error` naming the file and why.
int LoadWorldDtb(CDtbReader& reader, const char* path, const std::string_view* text, bool looseFallback,
                 std::string& error);
// Describes a fault at a node as "<path> line <n>: <what>" into `error`; returns 1 for the
// caller's return statement.
int WorldDtbFault(std::string& error, std::string_view path, const TDtbNode* node, std::string_view what);
// Reads one dated entry: it must be a block (else the fault is `notABlock`) holding the date
// keyword ("YYYY/MM/DD - HH:MM"). The date starts at its default; false with the fault in
// `error` when the entry is no block or the date is missing, no value or no date.
bool ReadWorldDtbEntryDate(const TDtbNode* entry, const char* keyword, std::string_view notABlock,
                           std::string_view path, TDate& date, std::string& error);
