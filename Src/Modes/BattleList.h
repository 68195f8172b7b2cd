// The battles of the battle selection: one entry per battle file of "DATA/WORLD/*.BAT" (pack and
// loose, in the file layer's order), after the two any-battle entries when joining; the favourite
// marks, kept by each entry's index so they never move when the list is sorted; and the sort by
// one of the five columns. A battle file whose header does not read is left out (its name and the
// reason kept in Skipped()), never listed with another file's values. Owns its entries.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSetup;
struct TBattleInfo;

enum EBattleColumn : int32_t
{
    BATTLECOL_NAME = 0,
    BATTLECOL_SIZE = 1,
    BATTLECOL_FAVOURITE = 2,
    BATTLECOL_ONLINE = 3,
    BATTLECOL_AUTHOR = 4,
    BATTLECOL_COUNT = 5,
    // The sort column before any sort command.
    BATTLECOL_NONE = 6,
};

inline constexpr const char* kBattlePattern = "DATA/WORLD/*.BAT";
inline constexpr const char* kAnyBattleKey = "ANYBATTLE";
inline constexpr const char* kAnyBattleNoPasswordKey = "ANYBATTLE_NOPASSWORD";

// One row of the list. The any-battle entries hold only their key as file name and its
// translation as shown name.
struct TBattleEntry
{
    std::string fileName;  // as the file layer lists it, extension included
    std::string shownName; // the file name without its last four characters (".BAT")
    std::string battleName, introText, author;
    int32_t size = 0;
    char sizeText[12] = {};
    uint8_t online = 0;
    int32_t index = 0; // the position when the list was built: the favourite mark's index
};

// Appends the names of the battle files (kBattlePattern, pack and loose) in the file layer's order.
void ListBattleFileNames(std::vector<std::string>& files);

// Negative, zero or positive as a orders before, with or after b, ASCII letters compared without
// regard to case (other bytes as they are).
int32_t CompareFoldingCase(const std::string& a, const std::string& b);

class CBattleList
{
public:
    // Empties the list, lists the battle files and reads each header into `scratch` (its battle
    // description is overwritten). With `joining` the two any-battle entries come first, their
    // shown names translated.
    void Build(bool joining, CSetup& scratch);
    // The same from a given listing of file names: how Build fills the list.
    void BuildFrom(bool joining, const std::vector<std::string>& files, CSetup& scratch);
    // Empties the list, the marks and the sort state.
    void Clear();

    // The first entry that is a real battle: 2 when joining, else 0.
    int32_t FirstRealIndex() const { return m_firstReal; }
    int32_t Count() const { return static_cast<int32_t>(m_entries.size()); }
    const TBattleEntry& Entry(int32_t row) const { return m_entries[static_cast<size_t>(row)]; }
    bool IsAnyBattle(int32_t row) const { return row >= 0 && row < m_firstReal; }
    // Whether the entry in `row` is a marked favourite.
    bool IsMarked(int32_t row) const;
    // Sets the mark of the real battle in `row` (nothing for an any-battle entry).
    void SetMarked(int32_t row, bool marked);

    // Clears every mark, then marks each real battle whose file name equals one of `names`
    // without regard to case.
    void MarkNames(const std::vector<std::string>& names);
    // The file names of the marked real battles, in list order.
    std::vector<std::string> MarkedNames() const;

    // Sorts the real battles by `column` (0..4): ascending the first time a column is asked,
    // flipped when the same column is asked again. A bubble sort that swaps only pairs strictly
    // out of order, so equal keys keep their order; `swapped(i, i + 1)` hears each swap.
    void Sort(int32_t column, const std::function<void(int32_t, int32_t)>& swapped);
    int32_t SortColumn() const { return m_sortColumn; }
    bool Ascending() const { return m_ascending != 0; }

    // The battle files left out, each "<file>: <reason>".
    const std::vector<std::string>& Skipped() const { return m_skipped; }

private:
    void AddAnyBattle(const char* key);
    void AddBattle(const std::string& file, const TBattleInfo& info, int32_t index);
    // Whether entries a and b stand out of order for the current column and direction.
    bool OutOfOrder(const TBattleEntry& a, const TBattleEntry& b) const;
    bool MarkOf(const TBattleEntry& entry) const;

    std::vector<TBattleEntry> m_entries;
    std::vector<uint8_t> m_marks; // by entry index
    std::vector<std::string> m_skipped;
    int32_t m_firstReal = 0;
    int32_t m_sortColumn = BATTLECOL_NONE;
    uint8_t m_ascending = 1;
};
