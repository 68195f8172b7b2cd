// Writes DTB text for the battle editor and developer tools, as loose files under DATA/WORLD/
// (or any path given to OpenPath). Lines start with "\r\n" and four spaces per level; a short
// write latches the file's sticky error flag, tested once with Failed() at the end.
#pragma once

#include "Base/DataFile.h"

#include <string_view>

class CDtbWriter
{
public:
    // Opens "DATA/WORLD/" + name for writing; ok tells whether it opened.
    int Open(std::string_view name);
    // Opens any loose path for writing.
    int OpenPath(const char* path);
    void Close();
    bool Failed() const { return !ok || m_file.error != 0; }

    void WriteIndent();
    void WriteKeyBool(const char* key, bool value);
    void WriteKeyFloat(const char* key, float value);
    void WriteKeyFloat2(const char* key, const float pair[2]);
    void WriteInt(int value);
    void WriteFloat(float value);
    void WriteFloat2(const float pair[2], bool sameLine);
    void WriteFloat3(const float triple[3]);

    // The layout users write around those: a key line, a quoted string, and blocks.
    void WriteKey(const char* key);
    void WriteKeyInt(const char* key, int value);
    void WriteKeyString(const char* key, const char* text);
    void BeginBlock(const char* key);
    void EndBlock();
    // Raw text through the file layer.
    void WriteText(const char* text);

    uint8_t ok = 0;
    int32_t indent = 0;

private:
    TDataFile m_file;
};
