// Reading a screen file: the one error context of a load. It knows the file's name and keeps
// the first failure as a text naming the file, the line, the keyword and the reading operation;
// the typed readers below read an optional keyword of a block node (absent: the output is left
// as it is and 0 returned; present but malformed or unknown: the failure is recorded and 1
// returned). Nothing here allocates beyond the error text; nodes stay the DTB reader's.
#pragma once

#include "Base/Dtb.h"

#include <cstdint>
#include <string>

class CItfReader
{
public:
    // The most blocks and elements one screen file may build (references can multiply them).
    static constexpr int32_t kMaxBlocks = 2000;
    static constexpr int32_t kMaxElems = 8000;

    explicit CItfReader(std::string file) : m_file(std::move(file)) {}

    // Records the first failure, "<file> line <n>: <KEYWORD> <what> (<operation>)"; returns 1.
    int Fail(const TDtbNode* node, const char* keyword, const std::string& what);
    // The keyword's node in `block`, or null; a required one that is absent is a failure.
    const TDtbNode* Find(const TDtbNode* block, const char* keyword, bool required);

    int ReadString(const TDtbNode* block, const char* keyword, const char*& out);
    int ReadBool(const TDtbNode* block, const char* keyword, bool& out);
    int ReadInt(const TDtbNode* block, const char* keyword, int32_t& out);
    int ReadInt2(const TDtbNode* block, const char* keyword, int32_t out[2]);
    int ReadFloat2(const TDtbNode* block, const char* keyword, float out[2]);
    int ReadColor(const TDtbNode* block, const char* keyword, uint32_t& out);
    // A font name of the font table; an unknown name fails.
    int ReadFont(const TDtbNode* block, const char* keyword, int32_t& out);
    // An alignment name; an unknown name gives -1 and is no failure.
    int ReadAlign(const TDtbNode* block, const char* keyword, int32_t& out);
    // An interface command name; an unknown name fails.
    int ReadCommand(const TDtbNode* block, const char* keyword, int32_t& out);
    // A data id name; an unknown name fails.
    int ReadDataId(const TDtbNode* block, const char* keyword, int32_t& out);
    // A global sound name; an unknown name fails. Absent, `fallback` is looked up instead and
    // may be missing (-1). Without a sound manager nothing can be checked: -1.
    int ReadSound(const TDtbNode* block, const char* keyword, const char* fallback, int32_t& out);
    // A key name of the key table whose index is at most 254; anything else fails.
    int ReadKey(const TDtbNode* block, const char* keyword, int32_t& out);

    // Counts one more block (element) of the screen; false, and a failure, beyond the limit.
    bool CountBlock(const TDtbNode* node);
    bool CountElem(const TDtbNode* node);

    const std::string& File() const { return m_file; }
    const std::string& Error() const { return m_error; }
    bool Failed() const { return !m_error.empty(); }
    // The operation named by failures; ReadScope sets it for the span of one reading function.
    const char* Operation() const { return m_operation; }
    void SetOperation(const char* operation) { m_operation = operation; }

private:
    // The keyword's value text; null and a failure when it is not a single value.
    const char* ValueOf(const TDtbNode* node, const char* keyword);

    std::string m_file;
    std::string m_error;
    const char* m_operation = "CGraphicItf::Init";
    int32_t m_blocks = 0;
    int32_t m_elems = 0;
};

// Names the reading operation of failures while it lives, then restores the outer one.
class CItfReadScope
{
public:
    CItfReadScope(CItfReader& reader, const char* operation) : m_reader(reader), m_outer(reader.Operation())
    {
        reader.SetOperation(operation);
    }
    ~CItfReadScope() { m_reader.SetOperation(m_outer); }
    CItfReadScope(const CItfReadScope&) = delete;
    CItfReadScope& operator=(const CItfReadScope&) = delete;

private:
    CItfReader& m_reader;
    const char* m_outer;
};
