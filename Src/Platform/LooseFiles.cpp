/*
 * Finds the disk entry that a path means by walking it component by component, and carries out
 * opening, replacing, deleting and listing on the result. Almost everything goes through Resolve,
 * which tries the exact spelling first and searches the folder only when that fails. The callers
 * differ in how they treat its `complete` flag: lookups and deletion need a full match, while
 * opening, renaming and folder creation also accept a path whose tail does not exist yet.
 * ListLooseFolder resolves just the folder part and filters the names with MatchesWildcard.
 */
#include "Platform/LooseFiles.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

namespace Platform
{
namespace
{
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool EntryExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which plain char gives for bytes above 127.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Finds the entry of `folder` whose name equals `name` without regard to case.
bool FindNoCase(const std::string& folder, std::string_view name, std::string& found)
{
    // An empty folder means a relative path's first component, so the search is in the current
    // folder.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    bool ok = false;
    while (dirent* e = ::readdir(dir))
    {
        if (EqualNoCase(e->d_name, name))
        {
            // The first match in directory order wins when several names differ only in case;
            // `found` is left alone when nothing matches.
            found = e->d_name;
            ok = true;
            break;
        }
    }
    ::closedir(dir);
    return ok;
}

std::string Join(const std::string& folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    // The root already ends in its separator: "/" and "data" give "/data", not "//data".
    if (folder == "/")
        return "/" + std::string(name);
    return folder + "/" + std::string(name);
}

// Resolves every component; `complete` turns false at the first component with no entry of
// that name, and the components from there on are kept as given (for files about to be created).
std::string Resolve(std::string_view path, bool& complete)
{
    complete = true;
    std::string out;
    size_t i = 0;
    if (!path.empty() && IsSeparator(path[0]))
    {
        out = "/";
        while (i < path.size() && IsSeparator(path[i]))
            ++i;
    }
    while (i < path.size())
    {
        size_t end = i;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        std::string_view part = path.substr(i, end - i);
        // A run of separators counts as one and a trailing one is dropped, so "a//b\c/" yields a,
        // b and c, joined as "a/b/c".
        i = end;
        while (i < path.size() && IsSeparator(path[i]))
            ++i;
        if (part.empty())
            continue;
        std::string candidate = Join(out, part);
        // Trying the given spelling first spares a folder scan and lets an exact name win over a
        // case variant. After the first miss nothing more is looked up, since the parent does not
        // exist.
        if (complete && !EntryExists(candidate) && part != "." && part != "..")
        {
            std::string found;
            if (FindNoCase(out, part, found))
                candidate = Join(out, found);
            else
                complete = false;
        }
        out = std::move(candidate);
    }
    if (out.empty())
        out = std::string(path);
    return out;
}
} // namespace

std::string ResolveLoosePath(std::string_view path)
{
    bool complete = false;
    std::string resolved = Resolve(path, complete);
    // A half-resolved path is dropped here, so the caller gets its own spelling back, backslashes
    // included.
    return complete ? resolved : std::string(path);
}

FILE* OpenLooseFile(std::string_view path, const char* mode)
{
    bool complete = false;
    std::string resolved = Resolve(path, complete);
    // The flag is not consulted: a missing file makes fopen itself fail when reading, and is
    // created inside the resolved folders when writing.
    return std::fopen(resolved.c_str(), mode);
}

bool LooseFileExists(std::string_view path)
{
    bool complete = false;
    std::string resolved = Resolve(path, complete);
    struct stat st;
    return complete && ::stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FlushLooseFile(FILE* file)
{
    // The order matters: fflush hands the buffered bytes to the system, ferror catches earlier
    // failed writes, and only then can fsync send everything to the disk.
    return file && std::fflush(file) == 0 && !std::ferror(file) && ::fsync(::fileno(file)) == 0;
}

bool ReplaceLooseFile(std::string_view from, std::string_view to)
{
    bool complete = false;
    const std::string source = Resolve(from, complete);
    const std::string target = Resolve(to, complete);
    // A target that exists in another case is replaced under its existing name, so no second file
    // differing only in case appears. A missing source makes rename fail.
    return std::rename(source.c_str(), target.c_str()) == 0;
}

bool RemoveLooseFile(std::string_view path)
{
    bool complete = false;
    const std::string resolved = Resolve(path, complete);
    return complete && ::unlink(resolved.c_str()) == 0;
}

bool MakeFolders(std::string_view path)
{
    bool complete = false;
    std::string resolved = Resolve(path, complete);
    std::string partial;
    // The loop runs one past the end so that the last component is made too: "a/b" creates "a" at
    // the separator and "a/b" at the end.
    for (size_t i = 0; i <= resolved.size(); ++i)
    {
        if (i == resolved.size() || resolved[i] == '/')
        {
            // EEXIST is accepted because the folder may appear between the check and mkdir.
            if (!partial.empty() && partial != "." && partial != ".." && !EntryExists(partial))
                if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
                    return false;
        }
        if (i < resolved.size())
            partial += resolved[i];
    }
    struct stat st;
    // This last check catches a regular file that already holds the folder's name.
    return ::stat(resolved.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MatchesWildcard(std::string_view pattern, std::string_view name)
{
    // `star` remembers the last "*" and `mark` where its run ends in the name. On a mismatch the
    // run grows by one character and matching restarts after the star. "*.bat" against "A.B.BAT"
    // first tries ".B", fails at the next dot, and succeeds once the run is "A.B".
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size())
    {
        // The star is tested before the literal case, or a "*" in the name would use it up as an
        // ordinary character.
        if (p < pattern.size() && pattern[p] == '*')
        {
            star = p++;
            mark = n;
        }
        else if (p < pattern.size() && (pattern[p] == '?' || std::tolower(static_cast<unsigned char>(pattern[p])) ==
                                                                 std::tolower(static_cast<unsigned char>(name[n]))))
        {
            ++p;
            ++n;
        }
        else if (star != std::string_view::npos)
        {
            p = star + 1;
            n = ++mark;
        }
        else
            return false;
    }
    // Stars left over match nothing at all, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<TFolderEntry> ListLooseFolder(std::string_view pattern)
{
    std::vector<TFolderEntry> out;
    size_t slash = pattern.find_last_of("/\\");
    std::string_view folder = slash == std::string_view::npos ? std::string_view() : pattern.substr(0, slash);
    std::string_view filePattern = slash == std::string_view::npos ? pattern : pattern.substr(slash + 1);
    std::string resolved = folder.empty() ? std::string(".") : ResolveLoosePath(folder);
    DIR* dir = ::opendir(resolved.c_str());
    if (!dir)
        return out;
    while (dirent* e = ::readdir(dir))
    {
        std::string_view name = e->d_name;
        if (name == "." || name == ".." || !MatchesWildcard(filePattern, name))
            continue;
        struct stat st;
        // stat follows links, so a link to a folder counts as a folder; an entry that cannot be
        // queried is listed as a file.
        bool isFolder = ::stat(Join(resolved, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        out.push_back({std::string(name), isFolder});
    }
    ::closedir(dir);
    return out;
}
} // namespace Platform
