/*
 * Reads DTB files, or text standing for them, and words each failure as one line that names the
 * file. LoadWorldDtb fills the caller's reader first; the parsed blocks can then go to
 * ReadWorldDtbEntryDate, which reports through WorldDtbFault so that the node's line number is
 * added.
 */
#include "Game/WorldDtb.h"

#include "Base/Date.h"
#include "Base/Dtb.h"

int LoadWorldDtb(CDtbReader& reader, const char* path, const std::string_view* text, bool looseFallback,
                 std::string& error)
{
    const int result = text ? reader.ParseText(*text) : OpenDtbFile(reader, path, false, looseFallback);
    if (result == 0)
        return 0;
    // An empty syntax error is taken to mean that the text was not reached at all; otherwise the
    // reader's own words are appended.
    error = std::string(path) +
            (reader.SyntaxError().empty() ? ": cannot be read" : ": cannot be parsed: " + reader.SyntaxError());
    return result;
}

int WorldDtbFault(std::string& error, std::string_view path, const TDtbNode* node, std::string_view what)
{
    error.assign(path);
    if (node && node->line >= 0)
        error += " line " + std::to_string(node->line);
    error += ": ";
    error += what;
    return 1;
}

bool ReadWorldDtbEntryDate(const TDtbNode* block, const char* keyword, std::string_view notABlock,
                           std::string_view path, TDate& date, std::string& error)
{
    date.SetDefault();
    if (block->kind != DTB_BLOCK)
    {
        WorldDtbFault(error, path, block, notABlock);
        return false;
    }
    const TDtbNode* node = FindDtbChild(block, keyword, nullptr, false);
    std::string fault;
    int32_t failed = 0;
    const TDtbReadCtx ctx{"WorldDtb.cpp", "ReadWorldDtbEntryDate", keyword, &failed};
    const char* text = node ? GetDtbString(node, &ctx) : nullptr;
    if (!node)
        fault = std::string("an entry without ") + keyword;
    else if (failed || !text)
        fault = std::string(keyword) + " must be a quoted date";
    else if (date.Parse(text) != 0)
        fault = std::string(keyword) + " \"" + text + "\" is no date of the form \"YYYY/MM/DD - HH:MM\"";
    if (fault.empty())
        return true;
    // A bad date points at the keyword's own line; a missing keyword has no node, so the entry's
    // line stands in.
    WorldDtbFault(error, path, node ? node : block, fault);
    return false;
}
