#include "Interface/ItfReader.h"

#include "Graphics/Font.h"
#include "Input/KeyNames.h"
#include "Interface/ItfNames.h"
#include "Sound/SoundMgr.h"

namespace
{
// The highest key index a hot key may have: the key state table of listeners holds 255 bytes.
constexpr int32_t kMaxHotKey = 254;

std::string Quoted(const char* text)
{
    return std::string("\"") + (text ? text : "") + "\"";
}
} // namespace

int CItfReader::Fail(const TDtbNode* node, const char* keyword, const std::string& what)
{
    if (m_error.empty())
    {
        m_error = m_file;
        if (node && node->line >= 0)
            m_error += " line " + std::to_string(node->line);
        m_error += ": ";
        m_error += keyword ? keyword : "";
        m_error += " " + what + " (" + m_operation + ")";
    }
    return 1;
}

bool CItfReader::CountBlock(const TDtbNode* node)
{
    if (++m_blocks <= kMaxBlocks)
        return true;
    Fail(node, "SUB_BLOCKS", "make more than " + std::to_string(kMaxBlocks) + " blocks");
    return false;
}

bool CItfReader::CountElem(const TDtbNode* node)
{
    if (++m_elems <= kMaxElems)
        return true;
    Fail(node, "ELEMENTS", "make more than " + std::to_string(kMaxElems) + " elements");
    return false;
}

const TDtbNode* CItfReader::Find(const TDtbNode* block, const char* keyword, bool required)
{
    const TDtbNode* node = FindDtbChild(block, keyword, nullptr, false);
    if (!node && required)
        Fail(block, keyword, "is required");
    return node;
}

const char* CItfReader::ValueOf(const TDtbNode* node, const char* keyword)
{
    const char* text = GetDtbString(node, nullptr);
    if (!text)
        Fail(node, keyword, "must be a single value");
    return text;
}

int CItfReader::ReadString(const TDtbNode* block, const char* keyword, const char*& out)
{
    const TDtbNode* node = Find(block, keyword, false);
    if (!node)
        return 0;
    const char* text = ValueOf(node, keyword);
    if (!text)
        return 1;
    out = text;
    return 0;
}

int CItfReader::ReadBool(const TDtbNode* block, const char* keyword, bool& out)
{
    const char* text = nullptr;
    if (ReadString(block, keyword, text) != 0)
        return 1;
    if (text)
        out = GetDtbBool(Find(block, keyword, false), nullptr);
    return 0;
}

int CItfReader::ReadInt(const TDtbNode* block, const char* keyword, int32_t& out)
{
    const char* text = nullptr;
    if (ReadString(block, keyword, text) != 0)
        return 1;
    if (text)
        out = GetDtbInt(Find(block, keyword, false), nullptr);
    return 0;
}

int CItfReader::ReadInt2(const TDtbNode* block, const char* keyword, int32_t out[2])
{
    const TDtbNode* node = Find(block, keyword, false);
    if (!node)
        return 0;
    if (CheckDtbListSize(node, 2, nullptr) != 0)
        return Fail(node, keyword, "must be a list of two integers");
    GetDtbInt2(node, nullptr, out);
    return 0;
}

int CItfReader::ReadFloat2(const TDtbNode* block, const char* keyword, float out[2])
{
    const TDtbNode* node = Find(block, keyword, false);
    if (!node)
        return 0;
    if (CheckDtbListSize(node, 2, nullptr) != 0)
        return Fail(node, keyword, "must be a list of two numbers");
    GetDtbFloat2(node, nullptr, out);
    return 0;
}

int CItfReader::ReadColor(const TDtbNode* block, const char* keyword, uint32_t& out)
{
    const TDtbNode* node = Find(block, keyword, false);
    if (!node)
        return 0;
    int32_t failed = 0;
    const TDtbReadCtx ctx{"ItfReader.cpp", m_operation, keyword, &failed};
    uint32_t colour = out;
    GetDtbColor(node, &ctx, &colour);
    if (failed)
        return Fail(node, keyword, "must be four values 0..255, or four numbers 0..1");
    out = colour;
    return 0;
}

int CItfReader::ReadFont(const TDtbNode* block, const char* keyword, int32_t& out)
{
    const char* text = nullptr;
    if (ReadString(block, keyword, text) != 0)
        return 1;
    if (!text)
        return 0;
    const int32_t font = FindFontByName(text);
    if (font < 0)
        return Fail(Find(block, keyword, false), keyword, Quoted(text) + " is no font");
    out = font;
    return 0;
}

int CItfReader::ReadAlign(const TDtbNode* block, const char* keyword, int32_t& out)
{
    const char* text = nullptr;
    if (ReadString(block, keyword, text) != 0)
        return 1;
    if (text)
        out = FindAlignName(text);
    return 0;
}

int CItfReader::ReadCommand(const TDtbNode* block, const char* keyword, int32_t& out)
{
    const char* text = nullptr;
    if (ReadString(block, keyword, text) != 0)
        return 1;
    if (!text)
        return 0;
    const int32_t command = FindItfCommand(text);
    if (command < 0)
        return Fail(Find(block, keyword, false), keyword, Quoted(text) + " is no interface command");
    out = command;
    return 0;
}

int CItfReader::ReadDataId(const TDtbNode* block, const char* keyword, int32_t& out)
{
    const char* text = nullptr;
    if (ReadString(block, keyword, text) != 0)
        return 1;
    if (!text)
        return 0;
    const int32_t id = FindDataId(text);
    if (id < 0)
        return Fail(Find(block, keyword, false), keyword, Quoted(text) + " is no data id");
    out = id;
    return 0;
}

int CItfReader::ReadKey(const TDtbNode* block, const char* keyword, int32_t& out)
{
    const char* text = nullptr;
    if (ReadString(block, keyword, text) != 0)
        return 1;
    if (!text)
        return 0;
    const int32_t key = FindKeyIndexByName(text);
    if (key > kMaxHotKey)
        return Fail(Find(block, keyword, false), keyword, Quoted(text) + " is no key a hot key can use");
    out = key;
    return 0;
}

int CItfReader::ReadSound(const TDtbNode* block, const char* keyword, const char* fallback, int32_t& out)
{
    const char* text = nullptr;
    if (ReadString(block, keyword, text) != 0)
        return 1;
    if (!g_pSoundMgr)
    {
        out = -1;
        return 0;
    }
    out = g_pSoundMgr->FindGlobalSound(MakeNameKey(text ? text : fallback));
    if (text && out < 0)
        return Fail(Find(block, keyword, false), keyword, Quoted(text) + " is no global sound");
    return 0;
}
