/*
 * Turns a name key into display text from two tables, one parsed from semicolon-separated text and
 * one read from a DTB tree. Each parse replaces its own table and rebuilds the shared index, so
 * the two loads may run in either order and the CSV text still wins. The index points into texts
 * the tables own, so a table must not change without a rebuild. The free functions at the end map
 * between a language's index, name, code and suffix.
 */
#include "Base/StringTables.h"

#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Base/TextHelpers.h"

#include <strings.h>

// While this is null, TranslateString fails as it does for an unknown key.
CStringTables* g_pStringTables = nullptr;

namespace
{
struct TLanguage
{
    const char* name;
    const char* code;
    const char* suffix;
};

// A row's position is the language index, so the order matters; row 0 is also the fallback for
// unknown names and codes.
constexpr TLanguage kLanguages[kLanguageCount] = {
    {"ENGLISH", "1033", "_EN"}, {"SPANISH", "1034", "_SP"}, {"GERMAN", "1031", "_GE"},
    {"FRENCH", "1036", "_FR"},  {"ITALIAN", "1040", "_IT"},
};

bool IsText(const TDtbNode* node)
{
    return node && node->kind == DTB_VALUE && node->value;
}
} // namespace

int CStringTables::LoadTranslatedStrings()
{
    std::vector<uint8_t> bytes;
    if (!LoadDataFile(kTranslatedStringsPath, bytes))
        return 1;
    return ParseTranslatedStrings(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

int CStringTables::ParseTranslatedStrings(std::string_view text)
{
    // Cells run to a semicolon or a control byte; spaces stay inside. An empty cell makes no
    // token, so the cells of a row shift left over it.
    TDtbTokenRules rules;
    rules.separators = "";
    rules.blanks = ";";
    rules.blankBelow = 0x20;
    CDtbTokenizer tokenizer;
    // A failure here does not stop the parse: the tokens that were made are still stored, and the
    // result is returned at the end.
    int result = CDtbTokenizer::TokenizeMemory(tokenizer, text.data(), text.size(), rules);
    m_csv.clear();
    size_t t = 0;
    const size_t count = tokenizer.TokenCount();
    while (t < count)
    {
        const uint32_t line = tokenizer.Token(t).line;
        size_t end = t;
        while (end < count && tokenizer.Token(end).line == line)
            ++end;
        const size_t cells = end - t;
        // A line with a single cell has no text and is dropped without an error.
        if (cells >= 2)
        {
            TEntry entry;
            MakeNameKey(entry.key, tokenizer.Token(t).text);
            // "K;a;b" stores b and "K;a" stores a; "K;;b" has only two tokens, so it stores b as
            // well.
            entry.text = DupString(tokenizer.Token(cells >= 3 ? t + 2 : t + 1).text);
            m_csv.push_back(std::move(entry));
        }
        t = end;
    }
    RebuildIndex();
    return result;
}

int CStringTables::LoadStringsDtb()
{
    CDtbReader reader;
    // When the open fails, the earlier table and index stay as they were.
    int result = OpenDtbFile(reader, kStringsDtbPath, false, false);
    if (result != 0)
        return result;
    result = ReadStringsDtb(reader.Root());
    CloseDtbFile(reader);
    return result;
}

int CStringTables::ReadStringsDtb(const TDtbNode* root)
{
    m_dtb.clear();
    if (!root || root->kind == DTB_VALUE || root->childCount == 0)
    {
        // The table was just emptied, so the index must drop its pointers into it.
        RebuildIndex();
        return 1;
    }
    int result = 0;
    m_dtb.reserve(root->childCount);
    for (uint32_t i = 0; i < root->childCount; ++i)
    {
        const TDtbNode* child = root->Child(i);
        const bool hasItems = child->kind != DTB_VALUE && child->childCount >= 1;
        const TDtbNode* first = hasItems ? child->Child(0) : nullptr;
        const TDtbNode* second = hasItems && child->childCount >= 2 ? child->Child(1) : nullptr;
        TEntry entry;
        if (!IsText(first))
            result = 1;
        MakeNameKey(entry.key, IsText(first) ? first->value : nullptr);
        if (IsText(second))
            entry.text = DupString(second->value);
        else
            result = 1;
        // A malformed child sets the result to 1 but is still added, and reading goes on with the
        // next one.
        m_dtb.push_back(std::move(entry));
    }
    RebuildIndex();
    return result;
}

// The returned text belongs to the tables and lasts until its table is read again or freed.
const char* CStringTables::Translate(const TNameKey& key, const TDtbReadCtx* ctx) const
{
    const auto found = m_index.find(key);
    if (found != m_index.end())
        return found->second;
    if (ctx)
        ctx->SetError();
    return nullptr;
}

void CStringTables::Free()
{
    if (!loaded)
        return;
    m_csv.clear();
    m_dtb.clear();
    m_index.clear();
    loaded = 0;
}

// Multiplying carries low bits upwards, wrapping on overflow; the last shift brings high bits back
// down.
size_t CStringTables::TKeyHash::operator()(const TNameKey& key) const
{
    uint64_t hash = 0;
    for (int i = 0; i < 8; ++i)
        hash = (hash ^ key.Word(i)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(hash ^ (hash >> 29));
}

// Entries without text are skipped, so they cannot hide a later entry with the same key.
void CStringTables::RebuildIndex()
{
    m_index.clear();
    m_index.reserve(m_csv.size() + m_dtb.size());
    // emplace keeps the first text of a key: the CSV's before the DTB's, earlier lines first.
    for (const std::vector<TEntry>* table : {&m_csv, &m_dtb})
        for (const TEntry& entry : *table)
            if (entry.text)
                m_index.emplace(entry.key, entry.text.get());
}

const char* TranslateString(const TNameKey& key, const TDtbReadCtx* ctx)
{
    if (g_pStringTables)
        return g_pStringTables->Translate(key, ctx);
    if (ctx)
        ctx->SetError();
    return nullptr;
}

const char* TranslateOrKey(const char* key)
{
    const char* text = TranslateString(MakeNameKey(key), nullptr);
    return text ? text : key;
}

// An index out of range gives null here, with no fallback to row 0.
const char* LanguageName(int32_t index)
{
    return index >= 0 && index < kLanguageCount ? kLanguages[index].name : nullptr;
}

const char* LanguageCode(int32_t index)
{
    return index >= 0 && index < kLanguageCount ? kLanguages[index].code : nullptr;
}

const char* LanguageSuffix(int32_t index)
{
    return index >= 0 && index < kLanguageCount ? kLanguages[index].suffix : nullptr;
}

// "french" gives 3; null or an unknown name gives 0, the same as "ENGLISH".
int32_t LanguageFromName(const char* name)
{
    for (int32_t i = 0; name && i < kLanguageCount; ++i)
        if (::strcasecmp(name, kLanguages[i].name) == 0)
            return i;
    return 0;
}

// Codes are compared as text, not as numbers: "1036" gives 3, but "01036" gives 0.
int32_t LanguageFromCode(const char* code)
{
    for (int32_t i = 0; code && i < kLanguageCount; ++i)
        if (::strcasecmp(code, kLanguages[i].code) == 0)
            return i;
    return 0;
}
