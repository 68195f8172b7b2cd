// DTB: the keyword-structured text format of almost every data file. The tokeniser turns the
// bytes into tokens kept once in one text block; the parser builds a tree of blocks, lists and
// values that points into that block; the getters read the tree by keyword. Errors are flags,
// never boxes: a missing required keyword or a wrong kind sets the caller's sticky error flag
// through its TDtbReadCtx and the getter returns its neutral value. Nothing taken from the tree
// outlives CloseDtbFile without being copied.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Which bytes split tokens: one-character separator tokens, extra blank bytes, and the threshold
// below which every byte is blank. DTB files use the defaults; the translated-string table
// reads cells split only at semicolons and control bytes, spaces kept.
struct TDtbTokenRules
{
    const char* separators = "!&/()=*][{}<>|:";
    const char* blanks = ",";
    uint8_t blankBelow = 0x21;
};

class CDtbTokenizer
{
public:
    struct TToken
    {
        const char* text;
        uint32_t line;
    };

    // Reads the whole file through the file layer and tokenises it; 1 when it cannot be opened
    // or is empty.
    static int LoadFile(const char* path, CDtbTokenizer& tokenizer, bool skipPack, bool looseFallback);
    // Tokenises a copy of `length` bytes; always 0.
    static int TokenizeMemory(CDtbTokenizer& tokenizer, const char* text, size_t length);
    // The same under other token rules.
    static int TokenizeMemory(CDtbTokenizer& tokenizer, const char* text, size_t length, const TDtbTokenRules& rules);
    void Free();

    size_t TokenCount() const { return m_tokens.size(); }
    const TToken& Token(size_t i) const { return m_tokens[i]; }
    const char* Path() const { return m_path.empty() ? nullptr : m_path.c_str(); }
    bool IsTokenized() const { return m_tokenized != 0; }

private:
    void Tokenize(const char* source, size_t length, const TDtbTokenRules& rules);

    std::unique_ptr<char[]> m_text; // every token's text, each followed by a NUL
    size_t m_textSize = 0;
    size_t m_sourceLength = 0;
    std::vector<TToken> m_tokens;
    std::string m_path;
    uint8_t m_tokenized = 0;
};

enum EDtbNodeKind : uint8_t
{
    DTB_BLOCK = 0,
    DTB_LIST = 1,
    DTB_VALUE = 2,
};

struct TDtbNode
{
    TDtbNode* parent = nullptr;
    const char* name = nullptr; // text after the keyword's "."; "<ANONIMO>" for root and list items
    EDtbNodeKind kind = DTB_VALUE;
    const char* value = nullptr;   // value nodes: into the token text block
    TDtbNode** children = nullptr; // blocks and lists, once closed
    uint32_t childCount = 0;
    const char* file = nullptr;
    int32_t line = -1;

    TDtbNode* Child(uint32_t i) const { return children[i]; }
};

// The read context each reading function builds: who reads, and the caller's sticky error flag.
struct TDtbReadCtx
{
    const char* sourceFile = "";
    const char* function = "";
    const char* extra = "";
    int32_t* error = nullptr;
    uint8_t required = 1;
    uint8_t reserved = 0;

    void SetError() const
    {
        if (error)
            *error = 1;
    }
};

class CDtbReader
{
public:
    CDtbReader();
    ~CDtbReader();
    CDtbReader(const CDtbReader&) = delete;
    CDtbReader& operator=(const CDtbReader&) = delete;

    // Parses the tokens of `tokenizer` (which the reader takes over); 0 on success, 1 on a syntax
    // error, with a description in SyntaxError().
    int Parse(CDtbTokenizer&& tokenizer);
    // Tokenises and parses text in memory (tests, tools, translated-string tables).
    int ParseText(std::string_view text);

    uint8_t ok = 0;
    TDtbNode* Root() const { return m_root; }
    const std::string& SyntaxError() const { return m_syntaxError; }

    // Frees the tree and the tokens.
    void Clear();

private:
    TDtbNode* NewNode(TDtbNode* parent, const char* name, int32_t line);
    TDtbNode** NewChildArray(size_t count);
    int SyntaxErrorAt(size_t token, const char* what);

    TDtbNode* m_root = nullptr;
    CDtbTokenizer m_tokenizer;
    std::vector<std::unique_ptr<unsigned char[]>> m_chunks;
    size_t m_chunkUsed = 0;
    size_t m_chunkSize = 0;
    std::string m_syntaxError;
};

// Opens and parses a DTB file through the file layer; 0 on success. `skipPack` ignores the
// pack for this file; `looseFallback` lets it fall back to a loose file the pack lacks.
int OpenDtbFile(CDtbReader& reader, const char* path, bool skipPack, bool looseFallback);
int OpenDtbFileInDir(std::string_view dir, CDtbReader& reader, std::string_view name, bool looseFallback);
void CloseDtbFile(CDtbReader& reader);

// First child of a block named `keyword` (case-insensitive); null when absent or not a block,
// an error only when `required` and the context's required byte are both set.
TDtbNode* FindDtbChild(const TDtbNode* block, const char* keyword, const TDtbReadCtx* ctx, bool required);
const char* GetDtbString(const TDtbNode* node, const TDtbReadCtx* ctx);
int32_t GetDtbInt(const TDtbNode* node, const TDtbReadCtx* ctx);
bool GetDtbBool(const TDtbNode* node, const TDtbReadCtx* ctx);
float GetDtbFloat(const TDtbNode* node, const TDtbReadCtx* ctx);
void GetDtbVec3(const TDtbNode* node, const TDtbReadCtx* ctx, float out[3]);
void GetDtbInt2(const TDtbNode* node, const TDtbReadCtx* ctx, int32_t out[2]);
void GetDtbFloat2(const TDtbNode* node, const TDtbReadCtx* ctx, float out[2]);
// Two angles in degrees, returned in radians.
void GetDtbAngles2(const TDtbNode* node, const TDtbReadCtx* ctx, float out[2]);
// Four items: floats 0..1 when the first holds ".", else integers 0..255; first in the top byte.
void GetDtbColor(const TDtbNode* node, const TDtbReadCtx* ctx, uint32_t* out);
const char* GetDtbListItemString(uint32_t index, const TDtbNode* list, const TDtbReadCtx* ctx);
// 0 when the node is a list of exactly n value items; 1 and an error otherwise.
int CheckDtbListSize(const TDtbNode* node, uint32_t n, const TDtbReadCtx* ctx);
const char* FindDtbString(const TDtbNode* block, const char* keyword, const TDtbReadCtx* ctx);
const char* FindDtbStringOpt(const TDtbNode* block, const char* keyword, const TDtbReadCtx* ctx, const char* fallback);
float FindDtbFloat(const TDtbNode* block, const char* keyword, const TDtbReadCtx* ctx);
void FindDtbFloat2(const TDtbNode* block, const char* keyword, const TDtbReadCtx* ctx, float out[2]);
