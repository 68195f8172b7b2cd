/*
 * Turns keyword-structured text into a tree and reads typed values back out of it. The source is
 * split into tokens, copied into one text block owned by the tokeniser; the reader then takes that
 * tokeniser over and builds nodes whose names and values point into the block, so tree and tokens
 * are released together. OpenDtbFile and ParseText run both steps and set the reader's ok flag,
 * which Parse alone leaves at zero. The getters then walk the tree and report trouble through the
 * caller's TDtbReadCtx.
 */
#include "Base/Dtb.h"

#include "Base/Color.h"
#include "Base/DataFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
const char kAnonymous[] = "<ANONIMO>";

enum ECharClass : uint8_t
{
    CH_WORD,
    CH_BLANK,
    CH_SEPARATOR,
    CH_QUOTE,
};

// A lookup of one class per byte value. The steps overwrite one another, so the last to name a
// byte wins: quote over separator, separator over blank, blank over word.
struct TCharClasses
{
    ECharClass of[256];
    explicit TCharClasses(const TDtbTokenRules& rules)
    {
        // With the default threshold 0x21 this makes the space (0x20), tab, '\r' and '\n' blank.
        for (int c = 0; c < 256; ++c)
            of[c] = c < rules.blankBelow ? CH_BLANK : CH_WORD;
        for (const char* s = rules.blanks; s && *s; ++s)
            of[static_cast<unsigned char>(*s)] = CH_BLANK;
        for (const char* s = rules.separators; s && *s; ++s)
            of[static_cast<unsigned char>(*s)] = CH_SEPARATOR;
        of[static_cast<unsigned char>('"')] = CH_QUOTE;
    }
};

// The kind alone is not enough: a fresh node starts as DTB_VALUE with a null value until the
// parser fills it.
bool IsValue(const TDtbNode* node)
{
    return node && node->kind == DTB_VALUE && node->value;
}

// atoi's reading, without its undefined behaviour on overflow.
int32_t ToInt(const char* text)
{
    errno = 0;
    // Text with no leading number gives 0, "12abc" gives 12, and 99999999999 is held at
    // 2147483647.
    long long v = std::strtoll(text, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

float ToFloat(const char* text)
{
    return static_cast<float>(std::strtod(text, nullptr));
}
} // namespace

// ---- Tokeniser ----------------------------------------------------------------------------

int CDtbTokenizer::LoadFile(const char* path, CDtbTokenizer& tokenizer, bool skipPack, bool looseFallback)
{
    tokenizer.Free();
    TDataFile file;
    file.usePack = skipPack ? 0 : 1;
    file.looseFallback = looseFallback ? 1 : 0;
    if (OpenDataFile(path, file) != 0)
        return 1;
    uint64_t size = GetDataFileSize(file);
    if (size < 1)
        return 1;
    std::vector<char> source(size);
    ReadDataFile(file, source.size(), source.data());
    tokenizer.m_path = path;
    tokenizer.Tokenize(source.data(), source.size(), TDtbTokenRules{});
    return 0;
}

int CDtbTokenizer::TokenizeMemory(CDtbTokenizer& tokenizer, const char* text, size_t length)
{
    return TokenizeMemory(tokenizer, text, length, TDtbTokenRules{});
}

int CDtbTokenizer::TokenizeMemory(CDtbTokenizer& tokenizer, const char* text, size_t length,
                                  const TDtbTokenRules& rules)
{
    // The old tokens go first, so `text` must not point into this tokeniser's own block. The path
    // stays empty, which syntax errors show as "<memory>".
    tokenizer.Free();
    tokenizer.Tokenize(text, length, rules);
    return 0;
}

void CDtbTokenizer::Free()
{
    m_text.reset();
    m_textSize = 0;
    m_sourceLength = 0;
    m_tokens.clear();
    m_path.clear();
    m_tokenized = 0;
}

namespace
{
// Scans the source once by the tokenising rules, handing each token to `emit(begin, n, line)`.
template <typename TEmit>
void ScanTokens(const TCharClasses& classes, const unsigned char* s, size_t length, TEmit&& emit)
{
    uint32_t line = 1;
    size_t i = 0;
    while (i < length)
    {
        const unsigned char c = s[i];
        const ECharClass cls = classes.of[c];
        if (cls == CH_BLANK)
        {
            line += c == '\r';
            ++i;
            continue;
        }
        // Comments are tested before the separator class because '/' is itself a default
        // separator; a lone '/' falls through and becomes a token.
        if (c == '/' && i + 1 < length && s[i + 1] == '/')
        {
            while (i < length && s[i] != '\r')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < length && s[i + 1] == '*')
        {
            int depth = 1;
            i += 2;
            while (i < length)
            {
                if (s[i] == '*' && i + 1 < length && s[i + 1] == '/')
                {
                    i += 2;
                    if (--depth == 0)
                        break;
                    continue;
                }
                if (s[i] == '/' && i + 1 < length && s[i + 1] == '*')
                {
                    i += 2;
                    ++depth;
                    continue;
                }
                line += s[i] == '\r';
                ++i;
            }
            continue;
        }
        if (cls == CH_SEPARATOR)
        {
            emit(s + i, 1, line);
            ++i;
            continue;
        }
        if (cls == CH_QUOTE)
        {
            // Blanks, separators and comment marks inside quotes are plain text, and a quote
            // cannot be escaped. An empty pair of quotes still gives a token.
            size_t start = ++i;
            while (i < length && s[i] != '"')
                line += s[i++] == '\r';
            emit(s + start, i - start, line);
            if (i < length)
                ++i;
            continue;
        }
        size_t start = i;
        // The first byte is known to be CH_WORD, so this moves at least one byte and the outer
        // loop cannot stall.
        while (i < length && classes.of[s[i]] == CH_WORD)
            ++i;
        emit(s + start, i - start, line);
    }
}
} // namespace

void CDtbTokenizer::Tokenize(const char* source, size_t length, const TDtbTokenRules& rules)
{
    const TCharClasses classes(rules);
    // Two passes over the same rules: the first counts the tokens and their text bytes, the
    // second fills a token array and a text block of exactly that size.
    const unsigned char* s = reinterpret_cast<const unsigned char*>(source);
    size_t count = 0, textBytes = 0;
    ScanTokens(classes, s, length,
               [&](const unsigned char*, size_t n, uint32_t)
               {
                   ++count;
                   // One extra byte for the NUL: `.A 12` gives 2 tokens and 3 + 3 = 6 bytes.
                   textBytes += n + 1;
               });
    m_sourceLength = length;
    m_textSize = textBytes;
    // Tokens hold raw pointers into this block, so it must not be reallocated once the second pass
    // starts.
    m_text = std::make_unique_for_overwrite<char[]>(textBytes + 1);
    m_tokens.clear();
    m_tokens.reserve(count);
    char* out = m_text.get();
    ScanTokens(classes, s, length,
               [&](const unsigned char* begin, size_t n, uint32_t line)
               {
                   std::memcpy(out, begin, n);
                   out[n] = '\0';
                   m_tokens.push_back({out, line});
                   out += n + 1;
               });
    m_tokenized = 1;
}

// ---- Parser -------------------------------------------------------------------------------

CDtbReader::CDtbReader() = default;

CDtbReader::~CDtbReader()
{
    Clear();
}

// Every node and string taken from this reader is invalid afterwards. The syntax error text is
// emptied too, so read it first.
void CDtbReader::Clear()
{
    m_root = nullptr;
    m_chunks.clear();
    m_chunkUsed = 0;
    m_chunkSize = 0;
    m_tokenizer.Free();
    m_syntaxError.clear();
    ok = 0;
}

// Name and file are stored as pointers, not copies: a name must be static or lie in the token
// block, and the path belongs to m_tokenizer.
TDtbNode* CDtbReader::NewNode(TDtbNode* parent, const char* name, int32_t line)
{
    static_assert(sizeof(TDtbNode) % alignof(TDtbNode*) == 0);
    void* memory = NewChildArray((sizeof(TDtbNode) + sizeof(TDtbNode*) - 1) / sizeof(TDtbNode*));
    TDtbNode* node = new (memory) TDtbNode;
    node->parent = parent;
    node->name = name;
    node->file = m_tokenizer.Path();
    node->line = line;
    return node;
}

TDtbNode** CDtbReader::NewChildArray(size_t count)
{
    // A bump allocator over chunks: nodes and child arrays hold only pointers and integers, so
    // they are released with their chunks and never destroyed one by one.
    size_t bytes = std::max<size_t>(count, 1) * sizeof(TDtbNode*);
    if (m_chunks.empty() || m_chunkUsed + bytes > m_chunkSize)
    {
        m_chunkSize = std::max<size_t>(bytes, 64 * 1024);
        m_chunks.push_back(std::make_unique_for_overwrite<unsigned char[]>(m_chunkSize));
        m_chunkUsed = 0;
    }
    void* p = m_chunks.back().get() + m_chunkUsed;
    m_chunkUsed += bytes;
    return static_cast<TDtbNode**>(p);
}

int CDtbReader::SyntaxErrorAt(size_t token, const char* what)
{
    const char* file = m_tokenizer.Path() ? m_tokenizer.Path() : "<memory>";
    if (token < m_tokenizer.TokenCount())
        m_syntaxError = std::string(file) + ":" + std::to_string(m_tokenizer.Token(token).line) + ": " + what +
                        " at \"" + m_tokenizer.Token(token).text + "\"";
    else
        m_syntaxError = std::string(file) + ": " + what + " at the end of the file";
    return 1;
}

// Builds the tree without recursion: `current` is the innermost open block or list, and each
// closing token steps back to its parent. The loop ends when the root is complete; tokens after it
// are not looked at. On failure Root() is still set, but blocks left open have no children
// recorded.
int CDtbReader::Parse(CDtbTokenizer&& tokenizer)
{
    Clear();
    // Moved before any node exists, because nodes keep the address of the path and moving a short
    // std::string can change it. The token block is only handed over, so token texts stay put.
    m_tokenizer = std::move(tokenizer);
    const size_t count = m_tokenizer.TokenCount();
    // Every token makes at most one node and one child pointer: one chunk holds the whole tree.
    m_chunkSize = (count + 1) * (sizeof(TDtbNode) + sizeof(TDtbNode*));
    m_chunks.push_back(std::make_unique_for_overwrite<unsigned char[]>(m_chunkSize));
    m_chunkUsed = 0;
    m_root = NewNode(nullptr, kAnonymous, count ? static_cast<int32_t>(m_tokenizer.Token(0).line) : -1);
    if (count == 0)
        return SyntaxErrorAt(0, "no value");

    std::vector<TDtbNode*> pending; // children of the open blocks and lists, innermost last
    std::vector<size_t> openStarts;
    pending.reserve(256);
    size_t t = 0;
    TDtbNode* current = nullptr;

    // Reads the value starting at token t into `node`. An opening bracket makes it the new
    // `current`; a plain value is complete at once, so `current` becomes its parent, null for the
    // root. On false, t still points at the refused token, which the error message quotes.
    auto parseValue = [&](TDtbNode* node) -> bool
    {
        if (t >= count)
            return false;
        const char first = m_tokenizer.Token(t).text[0];
        switch (first)
        {
        case '(':
            node->kind = DTB_LIST;
            openStarts.push_back(pending.size());
            current = node;
            break;
        case '[':
        case '{':
            node->kind = DTB_BLOCK;
            openStarts.push_back(pending.size());
            current = node;
            break;
        case ')':
        // A leading '.' marks a keyword, so a fraction has to be written 0.5, not .5.
        case '.':
        case ']':
        case '}':
            return false;
        default:
            node->kind = DTB_VALUE;
            node->value = m_tokenizer.Token(t).text;
            current = node->parent;
            break;
        }
        ++t;
        return true;
    };
    // Copies the finished run of children out of `pending` into an exact-size array. For `{ .A ( 1
    // 2 ) }` pending is [A, 1, 2] when the list closes; its start is 1, so it takes two children
    // and leaves [A] for the block, whose start is 0.
    auto close = [&]()
    {
        size_t start = openStarts.back();
        openStarts.pop_back();
        current->childCount = static_cast<uint32_t>(pending.size() - start);
        current->children = NewChildArray(current->childCount);
        std::copy(pending.begin() + static_cast<std::ptrdiff_t>(start), pending.end(), current->children);
        pending.resize(start);
        current = current->parent;
    };

    if (!parseValue(m_root))
        return SyntaxErrorAt(t, "a value cannot start with this");
    while (current)
    {
        if (t >= count)
            return SyntaxErrorAt(t, current->kind == DTB_LIST ? "unclosed list" : "unclosed block");
        const char* text = m_tokenizer.Token(t).text;
        const int32_t line = static_cast<int32_t>(m_tokenizer.Token(t).line);
        if (current->kind == DTB_BLOCK)
        {
            if (text[0] == '.')
            {
                if (text[1] == '\0')
                    return SyntaxErrorAt(t, "a keyword needs a name after \".\"");
                TDtbNode* child = NewNode(current, text + 1, line);
                pending.push_back(child);
                ++t;
                if (!parseValue(child))
                    return SyntaxErrorAt(t, "missing or bad value of a keyword");
            }
            else if (text[0] == ']' || text[0] == '}')
            {
                // Either closing bracket ends a block, whichever one opened it.
                ++t;
                close();
            }
            else
                return SyntaxErrorAt(t, "a block holds only \".KEYWORD value\" entries");
        }
        else
        {
            if (text[0] == ')')
            {
                ++t;
                close();
            }
            else if (text[0] == '.' || text[0] == ']' || text[0] == '}')
                return SyntaxErrorAt(t, "unexpected token in a list");
            else
            {
                TDtbNode* item = NewNode(current, kAnonymous, line);
                pending.push_back(item);
                // t has not moved: unlike a keyword, an item has no name token, so its first token
                // is already the value.
                if (!parseValue(item))
                    return SyntaxErrorAt(t, "bad list item");
            }
        }
    }
    return 0;
}

int CDtbReader::ParseText(std::string_view text)
{
    CDtbTokenizer tokenizer;
    CDtbTokenizer::TokenizeMemory(tokenizer, text.data(), text.size());
    int result = Parse(std::move(tokenizer));
    ok = result == 0;
    return result;
}

// A file that could not be loaded and one that failed to parse both give 1; SyntaxError() is empty
// in the first case and filled in the second.
int OpenDtbFile(CDtbReader& reader, const char* path, bool skipPack, bool looseFallback)
{
    reader.Clear();
    CDtbTokenizer tokenizer;
    int result = CDtbTokenizer::LoadFile(path, tokenizer, skipPack, looseFallback);
    if (result == 0)
        result = reader.Parse(std::move(tokenizer));
    reader.ok = result == 0;
    return result;
}

int OpenDtbFileInDir(std::string_view dir, CDtbReader& reader, std::string_view name, bool looseFallback)
{
    return OpenDtbFile(reader, JoinDataPath(dir, name).c_str(), false, looseFallback);
}

void CloseDtbFile(CDtbReader& reader)
{
    reader.Clear();
}

// ---- Getters ------------------------------------------------------------------------------

TDtbNode* FindDtbChild(const TDtbNode* block, const char* keyword, const TDtbReadCtx* ctx, bool required)
{
    if (block && block->kind == DTB_BLOCK)
    {
        // Searches in file order, so the first of duplicate keywords wins.
        for (uint32_t i = 0; i < block->childCount; ++i)
        {
            TDtbNode* child = block->children[i];
            const bool match =
                (child->name && keyword) ? ::strcasecmp(child->name, keyword) == 0 : (!child->name && !keyword);
            if (match)
                return child;
        }
    }
    if (required && ctx && ctx->required)
        ctx->SetError();
    return nullptr;
}

// A wrong kind sets the error flag even when ctx->required is 0; that byte only governs missing
// keywords.
const char* GetDtbString(const TDtbNode* node, const TDtbReadCtx* ctx)
{
    if (IsValue(node))
        return node->value;
    if (ctx)
        ctx->SetError();
    return nullptr;
}

// A result of 0 may be a real 0 or a failure; only the error flag tells them apart, and text that
// is not a number does not set it.
int32_t GetDtbInt(const TDtbNode* node, const TDtbReadCtx* ctx)
{
    const char* text = GetDtbString(node, ctx);
    return text ? ToInt(text) : 0;
}

// Anything but TRUE or YES, in whatever letter case, is false without an error, "1" included.
bool GetDtbBool(const TDtbNode* node, const TDtbReadCtx* ctx)
{
    const char* text = GetDtbString(node, ctx);
    return text && (::strcasecmp(text, "TRUE") == 0 || ::strcasecmp(text, "YES") == 0);
}

float GetDtbFloat(const TDtbNode* node, const TDtbReadCtx* ctx)
{
    const char* text = GetDtbString(node, ctx);
    return text ? ToFloat(text) : 0.0f;
}

int CheckDtbListSize(const TDtbNode* node, uint32_t n, const TDtbReadCtx* ctx)
{
    bool good = node && node->kind == DTB_LIST && node->childCount == n;
    for (uint32_t i = 0; good && i < n; ++i)
        good = IsValue(node->children[i]);
    if (good)
        return 0;
    if (ctx)
        ctx->SetError();
    return 1;
}

// On a wrong shape `out` is left untouched, so values the caller preset survive. The other array
// getters below do the same.
void GetDtbVec3(const TDtbNode* node, const TDtbReadCtx* ctx, float out[3])
{
    if (CheckDtbListSize(node, 3, ctx) == 0)
        for (int i = 0; i < 3; ++i)
            out[i] = ToFloat(node->children[i]->value);
}

void GetDtbInt2(const TDtbNode* node, const TDtbReadCtx* ctx, int32_t out[2])
{
    if (CheckDtbListSize(node, 2, ctx) == 0)
        for (int i = 0; i < 2; ++i)
            out[i] = ToInt(node->children[i]->value);
}

void GetDtbFloat2(const TDtbNode* node, const TDtbReadCtx* ctx, float out[2])
{
    if (CheckDtbListSize(node, 2, ctx) == 0)
        for (int i = 0; i < 2; ++i)
            out[i] = ToFloat(node->children[i]->value);
}

// The factor is pi / 180: an item of 90 is stored as about 1.5708.
void GetDtbAngles2(const TDtbNode* node, const TDtbReadCtx* ctx, float out[2])
{
    if (CheckDtbListSize(node, 2, ctx) == 0)
        for (int i = 0; i < 2; ++i)
            out[i] = ToFloat(node->children[i]->value) * 0.017453292f;
}

void GetDtbColor(const TDtbNode* node, const TDtbReadCtx* ctx, uint32_t* out)
{
    if (CheckDtbListSize(node, 4, ctx) != 0)
        return;
    // Only the first item picks the format: ( 1.0 0.5 0 1 ) is read as floats, but ( 1 0.5 0 1 )
    // as the integers 1, 0, 0, 1.
    if (std::strchr(node->children[0]->value, '.'))
    {
        float c[4];
        for (int i = 0; i < 4; ++i)
        {
            c[i] = ToFloat(node->children[i]->value);
            if (!(c[i] >= 0.0f && c[i] <= 1.0f) && ctx)
                ctx->SetError();
        }
        *out = SetFloatColor(c);
        return;
    }
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i)
    {
        int32_t v = ToInt(node->children[i]->value);
        if ((v < 0 || v > 255) && ctx)
            ctx->SetError();
        // 255 128 0 64 packs to 0xFF800040. An out-of-range item flags the error yet still packs
        // its low byte: 300 gives 44.
        packed = (packed << 8) | (static_cast<uint32_t>(v) & 0xFFu);
    }
    *out = packed;
}

// Blocks are accepted too: there the index counts entries in file order and the keywords are
// ignored.
const char* GetDtbListItemString(uint32_t index, const TDtbNode* list, const TDtbReadCtx* ctx)
{
    if (!list || (list->kind != DTB_LIST && list->kind != DTB_BLOCK) || index >= list->childCount)
    {
        if (ctx)
            ctx->SetError();
        return nullptr;
    }
    return GetDtbString(list->children[index], ctx);
}

const char* FindDtbString(const TDtbNode* block, const char* keyword, const TDtbReadCtx* ctx)
{
    TDtbNode* child = FindDtbChild(block, keyword, ctx, true);
    return child ? GetDtbString(child, ctx) : nullptr;
}

// The fallback covers only an absent keyword. One that is present but holds a list or block gives
// null and sets the error.
const char* FindDtbStringOpt(const TDtbNode* block, const char* keyword, const TDtbReadCtx* ctx, const char* fallback)
{
    TDtbNode* child = FindDtbChild(block, keyword, ctx, false);
    return child ? GetDtbString(child, ctx) : fallback;
}

float FindDtbFloat(const TDtbNode* block, const char* keyword, const TDtbReadCtx* ctx)
{
    TDtbNode* child = FindDtbChild(block, keyword, ctx, true);
    return child ? GetDtbFloat(child, ctx) : 0.0f;
}

void FindDtbFloat2(const TDtbNode* block, const char* keyword, const TDtbReadCtx* ctx, float out[2])
{
    if (TDtbNode* child = FindDtbChild(block, keyword, ctx, true))
        GetDtbFloat2(child, ctx, out);
}
