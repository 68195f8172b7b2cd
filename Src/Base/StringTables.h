// The translated strings: every text the player reads is looked up by a name key in two tables,
// DATA/INTERFACE/TranslatedStrings.CSV (semicolon-separated) and DATA/INTERFACE/Strings.DTB.
// The CSV table wins over the DTB one, and within a table the earlier line wins. Each load builds
// an index of the winning text of every key, so a lookup is one hash probe. The tables own
// their texts; a looked-up text lives as long as the tables. Also the five-language tables
// (names, install codes and data-path suffixes) used by the set-up and the file layer.
#pragma once

#include "Base/NameKey.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TDtbNode;
struct TDtbReadCtx;

inline constexpr const char* kTranslatedStringsPath = "DATA/INTERFACE/TranslatedStrings.CSV";
inline constexpr const char* kStringsDtbPath = "DATA/INTERFACE/Strings.DTB";

class CStringTables
{
public:
    struct TEntry
    {
        TNameKey key;
        std::unique_ptr<char[]> text; // null when the source gave none
    };

    // Reads the CSV table; 0 on success, 1 when the file cannot be read.
    int LoadTranslatedStrings();
    // Reads the DTB table; 0 on success, 1 on a malformed file, the open's error otherwise.
    int LoadStringsDtb();
    // Fills the CSV table from text in memory; 0 (rows without a text are skipped).
    int ParseTranslatedStrings(std::string_view text);
    // Fills the DTB table from a parsed root: every child a "key text" list; 1 when malformed
    // (the entries read so far stay).
    int ReadStringsDtb(const TDtbNode* root);
    // The text of a key (CSV first, then DTB) or null; a given context gets its error flag set.
    const char* Translate(const TNameKey& key, const TDtbReadCtx* ctx) const;
    // Frees both tables when they were loaded.
    void Free();

    uint8_t loaded = 0;
    const std::vector<TEntry>& CsvEntries() const { return m_csv; }
    const std::vector<TEntry>& DtbEntries() const { return m_dtb; }

private:
    // Hashes a key by its eight words.
    struct TKeyHash
    {
        size_t operator()(const TNameKey& key) const;
    };
    struct TKeyEqual
    {
        // Equal words are equal bytes; compared in place, without a call per probe.
        bool operator()(const TNameKey& a, const TNameKey& b) const
        {
            return std::memcmp(a.text, b.text, sizeof a.text) == 0;
        }
    };

    // Maps every key to the text the tables' order makes win: the CSV's first entry with a text,
    // else the DTB's.
    void RebuildIndex();

    std::vector<TEntry> m_dtb;
    std::vector<TEntry> m_csv;
    std::unordered_map<TNameKey, const char*, TKeyHash, TKeyEqual> m_index;
};

// The program's string tables; null until start-up creates them.
extern CStringTables* g_pStringTables;

// Translate through the program's tables; null (and the context's error flag) when missing.
const char* TranslateString(const TNameKey& key, const TDtbReadCtx* ctx);
// The translated text of a key, or the key itself when the tables do not hold it.
const char* TranslateOrKey(const char* key);

inline constexpr int32_t kLanguageCount = 5;
// "ENGLISH", "SPANISH", "GERMAN", "FRENCH", "ITALIAN"; null outside 0..4.
const char* LanguageName(int32_t index);
// The install codes "1033", "1034", "1031", "1036", "1040".
const char* LanguageCode(int32_t index);
// The data-path suffixes "_EN", "_SP", "_GE", "_FR", "_IT".
const char* LanguageSuffix(int32_t index);
// Index of a name (any case); 0 when unknown or null.
int32_t LanguageFromName(const char* name);
// Index of an install code (any case); 0 when unknown or null.
int32_t LanguageFromCode(const char* code);
