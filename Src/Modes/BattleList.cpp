/*
 * Fills the rows of a battle list from file names, keeps a favourite mark for each battle and
 * sorts the rows in place. Build fetches the names and BuildFrom reads each file's header through
 * the caller's scratch set-up, copying what a row needs before the next read. Marks are found
 * through an entry's index and not its row, so a sort moves entries and leaves the marks alone.
 * Building again drops marks and sort order, so MarkNames and Sort have to follow a build, not
 * precede it.
 */
#include "Modes/BattleList.h"

#include "Base/DataFile.h"
#include "Base/NameKey.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace
{
unsigned char FoldCase(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool SameFoldingCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CompareFoldingCase(a, b) == 0;
}
} // namespace

int32_t CompareFoldingCase(const std::string& a, const std::string& b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
    {
        // The cast to unsigned comes first because a signed char would make bytes from 128 up
        // negative and order them before the letters.
        const unsigned char x = FoldCase(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldCase(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // The shared part is equal here, so the shorter text comes first: "ARN" orders before
    // "Arnhem".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void CBattleList::Clear()
{
    m_entries.clear();
    m_marks.clear();
    m_skipped.clear();
    m_firstReal = 0;
    m_sortColumn = BATTLECOL_NONE;
    m_ascending = 1;
}

void ListBattleFileNames(std::vector<std::string>& files)
{
    ListDataFolder(kBattlePattern, files);
}

void CBattleList::Build(bool joining, CSetup& scratch)
{
    std::vector<std::string> files;
    ListBattleFileNames(files);
    BuildFrom(joining, files, scratch);
}

void CBattleList::BuildFrom(bool joining, const std::vector<std::string>& files, CSetup& scratch)
{
    Clear();
    if (joining)
    {
        AddAnyBattle(kAnyBattleKey);
        AddAnyBattle(kAnyBattleNoPasswordKey);
    }
    // Taken after the any-battle rows and before any file, so it is 2 when joining and 0
    // otherwise.
    m_firstReal = Count();
    // One slot per file name, counting files that are skipped below, because indexes follow the
    // listing and not the rows.
    m_marks.assign(static_cast<size_t>(m_firstReal) + files.size(), 0);
    for (size_t i = 0; i < files.size(); ++i)
    {
        // The reader replaces the whole battle description once the file opens and parses, and
        // leaves it alone otherwise: a deployment record (never read from a battle file) that
        // survives the read tells of a file whose header was not read, whose entry would carry the
        // previous file's values. A fault further in the file still leaves a readable header.
        scratch.battle.deployments.assign(1, TDeployChange{});
        const int result = scratch.LeerBattleFile(files[i].c_str());
        if (result != 0 && !scratch.battle.deployments.empty())
        {
            m_skipped.push_back(files[i] + ": " + scratch.battleError);
            continue;
        }
        // A skipped file leaves a gap in the indexes. When joining with three files of which the
        // second is skipped, the rows hold indexes 0, 1, 2 and 4, and the five marks still cover
        // index 4.
        AddBattle(files[i], scratch.battle, m_firstReal + static_cast<int32_t>(i));
    }
}

void CBattleList::AddAnyBattle(const char* key)
{
    TBattleEntry entry;
    entry.fileName = key;
    const char* shown = TranslateString(MakeNameKey(key), nullptr);
    entry.shownName = shown ? shown : key;
    entry.index = Count();
    m_entries.push_back(std::move(entry));
}

void CBattleList::AddBattle(const std::string& file, const TBattleInfo& info, int32_t index)
{
    TBattleEntry entry;
    entry.fileName = file;
    // "ARNHEM.BAT" gives "ARNHEM". The size test also keeps the unsigned subtraction from wrapping
    // on names shorter than four characters.
    entry.shownName = file.size() > 4 ? file.substr(0, file.size() - 4) : std::string();
    entry.battleName = info.name;
    entry.introText = info.introText;
    entry.author = info.author;
    entry.size = info.size;
    std::snprintf(entry.sizeText, sizeof entry.sizeText, "%d", static_cast<int>(info.size));
    entry.online = info.online;
    entry.index = index;
    m_entries.push_back(std::move(entry));
}

bool CBattleList::MarkOf(const TBattleEntry& entry) const
{
    // A negative index would turn into a huge unsigned value, which the bounds test then answers
    // with "not marked".
    const auto i = static_cast<size_t>(entry.index);
    return i < m_marks.size() && m_marks[i] != 0;
}

bool CBattleList::IsMarked(int32_t row) const
{
    return row >= 0 && row < Count() && MarkOf(Entry(row));
}

void CBattleList::SetMarked(int32_t row, bool marked)
{
    if (row < m_firstReal || row >= Count())
        return;
    const auto i = static_cast<size_t>(Entry(row).index);
    if (i < m_marks.size())
        m_marks[i] = marked ? 1 : 0;
}

// A name that matches no row is dropped silently, so MarkedNames gives back only battles in the
// list, spelled as the list has them.
void CBattleList::MarkNames(const std::vector<std::string>& names)
{
    std::fill(m_marks.begin(), m_marks.end(), 0);
    for (const std::string& name : names)
        for (int32_t row = m_firstReal; row < Count(); ++row)
            if (SameFoldingCase(Entry(row).fileName, name))
                SetMarked(row, true);
}

std::vector<std::string> CBattleList::MarkedNames() const
{
    std::vector<std::string> names;
    for (int32_t row = m_firstReal; row < Count(); ++row)
        if (IsMarked(row))
            names.push_back(Entry(row).fileName);
    return names;
}

// Entry a stands above entry b. The tests are strict, so two equal keys give false in both
// directions; if they gave true, Sort would swap them for ever.
bool CBattleList::OutOfOrder(const TBattleEntry& a, const TBattleEntry& b) const
{
    const bool up = m_ascending != 0;
    switch (m_sortColumn)
    {
    case BATTLECOL_NAME:
    {
        const int32_t order = CompareFoldingCase(a.shownName, b.shownName);
        return up ? order > 0 : order < 0;
    }
    case BATTLECOL_SIZE:
        return up ? a.size > b.size : a.size < b.size;
    case BATTLECOL_FAVOURITE:
        // Ascending puts the marked battles first, and the online column likewise puts online
        // battles first.
        return up ? !MarkOf(a) && MarkOf(b) : MarkOf(a) && !MarkOf(b);
    case BATTLECOL_ONLINE:
        return up ? !a.online && b.online : a.online && !b.online;
    case BATTLECOL_AUTHOR:
    {
        const int32_t order = CompareFoldingCase(a.author, b.author);
        return up ? order > 0 : order < 0;
    }
    default:
        return false;
    }
}

void CBattleList::Sort(int32_t column, const std::function<void(int32_t, int32_t)>& swapped)
{
    if (column < 0 || column >= BATTLECOL_COUNT)
        return;
    // Compared before m_sortColumn is overwritten, as the old column decides between flipping and
    // starting ascending.
    m_ascending = column == m_sortColumn ? !m_ascending : 1;
    m_sortColumn = column;
    for (bool swappedAny = true; swappedAny;)
    {
        swappedAny = false;
        // Starting at the first real battle keeps the any-battle rows on top. Sizes 3, 1, 2 become
        // 1, 2, 3 in one pass, and a second pass without swaps ends the loop.
        for (int32_t i = m_firstReal; i + 1 < Count(); ++i)
        {
            if (!OutOfOrder(Entry(i), Entry(i + 1)))
                continue;
            std::swap(m_entries[static_cast<size_t>(i)], m_entries[static_cast<size_t>(i) + 1]);
            // Called after the exchange, so Entry() already shows the new order to the listener.
            if (swapped)
                swapped(i, i + 1);
            swappedAny = true;
        }
    }
}
