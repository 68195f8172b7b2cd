/*
 * Turns a manifest's text into a version and an ordered list of files, or into one message about
 * the first fault found. ReadPatchManifest parses the text, then checks the keywords, the version,
 * the two lists and repeated paths in that order. One fault string gates these stages: an empty
 * string means sound so far, and once it is filled the later stages are skipped. ReadPathList
 * hands each item to LoosePathFault or PackPathFault, which share the rules in PartsFault.
 */
#include "PatchManifest.h"

#include "Base/Dtb.h"
#include "Base/TextHelpers.h"

#include <set>

namespace
{
// Why a path's parts are unsound: a path that is empty, too long for its field, absolute, holds
// a backslash or a byte that is not printable ASCII (the patcher refuses those), or has an
// empty, "." or ".." part.
std::string PartsFault(std::string_view path)
{
    if (path.empty())
        return "an empty path";
    if (path.size() > PatchManifest::kMaxPathLength)
        return "longer than " + std::to_string(PatchManifest::kMaxPathLength) + " characters";
    if (path.find('\\') != std::string_view::npos)
        return "a backslash (paths use \"/\")";
    if (!IsPrintableAscii(path))
        return "a character that is not printable ASCII";
    size_t start = 0;
    // The bound is <= so that a trailing slash is caught: for "a/" the second pass starts at 2,
    // the path's size, where substr is still valid and gives an empty part.
    while (start <= path.size())
    {
        const size_t slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        // An empty part at offset 0 means a leading slash, as in "/a"; further on it comes from a
        // doubled or trailing slash, as in "a//b".
        if (part.empty())
            return start == 0 ? "an absolute path" : "an empty part";
        if (part == "." || part == "..")
            return "a \"" + std::string(part) + "\" part";
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return {};
}

// Appends the paths of a list of texts; false with the fault.
bool ReadPathList(const TDtbNode* list, bool loose, TPatchManifest& out, std::string& fault)
{
    const char* what = loose ? "LOOSE" : "PACK";
    // Either list may be left out; the caller refuses a manifest where both bring nothing.
    if (!list)
        return true;
    if (list->kind != DTB_LIST)
    {
        fault = std::string(what) + " is a list of paths: ( \"path\" ... )";
        return false;
    }
    for (uint32_t i = 0; i < list->childCount; ++i)
    {
        const TDtbNode* item = list->Child(i);
        // The null test must come before the std::string below is built, which may not be given a
        // null pointer.
        if (item->kind != DTB_VALUE || !item->value)
        {
            fault = "line " + std::to_string(item->line) + ": " + what + " holds paths only";
            return false;
        }
        const std::string path = item->value;
        const std::string why = loose ? PatchManifest::LoosePathFault(path) : PatchManifest::PackPathFault(path);
        if (!why.empty())
        {
            fault = "line " + std::to_string(item->line) + ": " + what + " path \"" + path + "\": " + why;
            return false;
        }
        // Entries before a faulty item stay in `out`; the caller clears them when it fails.
        out.entries.push_back({path, loose});
    }
    return true;
}
} // namespace

size_t TPatchManifest::LooseCount() const
{
    size_t n = 0;
    for (const TPatchManifestEntry& entry : entries)
        n += entry.loose ? 1 : 0;
    return n;
}

namespace PatchManifest
{
std::string LoosePathFault(std::string_view path)
{
    std::string fault = PartsFault(path);
    if (!fault.empty())
        return fault;
    // Compared in upper case, so "Data.pack" is refused too. The whole path must match:
    // "sub/DATA.PACK" passes.
    const std::string upper = AsciiUpper(path);
    if (upper == "DATA.PACK" || upper == "DATA.PACK_NEW")
        return "the data pack is patched through pack entries, never replaced whole";
    return {};
}

std::string PackPathFault(std::string_view path)
{
    // The prefix is case-sensitive, so "data/x" is refused. A path shorter than five characters
    // just gives a shorter substr and fails here too.
    if (path.substr(0, 5) != "DATA/")
        return "a pack path begins \"DATA/\"";
    // Without this test a bare "DATA/" would still fail in PartsFault, but as "an empty part".
    if (path.size() == 5)
        return "a pack path names a file below DATA/";
    return PartsFault(path);
}
} // namespace PatchManifest

bool ReadPatchManifest(std::string_view text, std::string_view name, TPatchManifest& out, std::string& error)
{
    out = TPatchManifest{};
    std::string fault;
    CDtbReader reader;
    if (reader.ParseText(text) != 0)
        fault = reader.SyntaxError();
    const TDtbNode* root = reader.Root();
    if (fault.empty() && (!root || root->kind != DTB_BLOCK))
        fault = "a manifest is one block { .VERSION ... .LOOSE ( ... ) .PACK ( ... ) }";
    // Each keyword at most once: a second list would otherwise be left unread without a word.
    std::set<std::string> keywords;
    // The fault test comes first because root may be null when a fault is set.
    for (uint32_t i = 0; fault.empty() && i < root->childCount; ++i)
    {
        const TDtbNode* child = root->Child(i);
        const std::string keyword = AsciiUpper(child->name);
        const std::string at = "line " + std::to_string(child->line) + ": ";
        if (keyword != "VERSION" && keyword != "LOOSE" && keyword != "PACK")
            fault = at + "unknown keyword ." + child->name;
        else if (!keywords.insert(keyword).second)
            fault = at + "." + keyword + " is given twice";
    }
    if (fault.empty())
    {
        const TDtbNode* version = FindDtbChild(root, "VERSION", nullptr, false);
        const char* versionText = GetDtbString(version, nullptr);
        if (!versionText || !*versionText)
            fault = "VERSION \"text\" is required";
        else if (!IsPrintableAscii(versionText))
            fault = "VERSION holds a character other than printable ASCII";
        else if (std::string_view(versionText).size() > PatchManifest::kMaxVersionLength)
            fault = "VERSION is longer than " + std::to_string(PatchManifest::kMaxVersionLength) + " characters";
        else
            out.version = versionText;
    }
    if (fault.empty())
    {
        // LOOSE is read first to keep the entries' order, and PACK is skipped after a fault so the
        // first message stands.
        if (ReadPathList(FindDtbChild(root, "LOOSE", nullptr, false), true, out, fault))
            ReadPathList(FindDtbChild(root, "PACK", nullptr, false), false, out, fault);
    }
    if (fault.empty() && out.entries.empty())
        fault = "a patch brings at least one file";
    // The same path twice would leave which copy wins to the patcher's merge order.
    std::set<std::string> seen[2];
    for (size_t i = 0; fault.empty() && i < out.entries.size(); ++i)
    {
        const TPatchManifestEntry& entry = out.entries[i];
        // Each kind has its own set, so one path may be both loose and packed, while "DATA/a.bat"
        // and "DATA/A.bat" in PACK clash.
        if (!seen[entry.loose ? 0 : 1].insert(AsciiUpper(entry.path)).second)
            fault = "\"" + entry.path + "\" is named twice (letter case aside)";
    }
    if (fault.empty())
        return true;
    error = std::string(name) + ": " + fault;
    out = TPatchManifest{};
    return false;
}
