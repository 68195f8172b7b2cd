/*
 * Emits keyword lines, values and nested braces in the form the DTB tokeniser and parser read
 * back. A key call starts a new line, and its value follows on that line. BeginBlock and EndBlock
 * move the shared indent and must be paired for the layout and nesting to hold.
 */
#include "Base/DtbWriter.h"

int CDtbWriter::Open(std::string_view name)
{
    return OpenPath(JoinDataPath("DATA/WORLD/", name).c_str());
}

int CDtbWriter::OpenPath(const char* path)
{
    // A reused writer starts again at the left margin.
    indent = 0;
    int result = OpenDataFileForWrite(path, m_file);
    ok = result == 0;
    return result;
}

void CDtbWriter::Close()
{
    CloseDataFile(m_file);
}

void CDtbWriter::WriteText(const char* text)
{
    WriteDataText(m_file, text);
}

void CDtbWriter::WriteIndent()
{
    for (int32_t i = 0; i < indent; ++i)
        WriteText("    ");
}

void CDtbWriter::WriteKey(const char* key)
{
    WriteText("\r\n");
    WriteIndent();
    WriteText(".");
    WriteText(key);
    WriteText("\t\t");
}

void CDtbWriter::WriteKeyBool(const char* key, bool value)
{
    WriteKey(key);
    WriteText(" ");
    WriteText(value ? "TRUE" : "FALSE");
}

void CDtbWriter::WriteKeyFloat(const char* key, float value)
{
    WriteKey(key);
    WriteFloat(value);
}

void CDtbWriter::WriteKeyFloat2(const char* key, const float pair[2])
{
    WriteKey(key);
    WriteText(" ");
    // Pairs keep one decimal: 12.34 and 0.5 come out as "(  12.3   0.5 )".
    WriteDataFormat(m_file, "%s %5.1f %5.1f %s", "(", pair[0], pair[1], ")");
}

void CDtbWriter::WriteInt(int value)
{
    WriteDataFormat(m_file, " %d", value);
}

void CDtbWriter::WriteFloat(float value)
{
    WriteDataFormat(m_file, " %f", value);
}

void CDtbWriter::WriteFloat2(const float pair[2], bool sameLine)
{
    if (sameLine)
        WriteText(" ");
    else
    {
        WriteText("\r\n");
        WriteIndent();
    }
    WriteDataFormat(m_file, "%s %5.1f %5.1f %s", "(", pair[0], pair[1], ")");
}

void CDtbWriter::WriteFloat3(const float triple[3])
{
    WriteDataFormat(m_file, " %s %5.1f %5.1f %5.1f %s", "(", triple[0], triple[1], triple[2], ")");
}

void CDtbWriter::WriteKeyInt(const char* key, int value)
{
    WriteKey(key);
    WriteInt(value);
}

void CDtbWriter::WriteKeyString(const char* key, const char* text)
{
    WriteKey(key);
    WriteText(" \"");
    // Written as it is, so the text must hold no '"', which would end the token when read back.
    WriteText(text);
    WriteText("\"");
}

void CDtbWriter::BeginBlock(const char* key)
{
    WriteKey(key);
    WriteText("\r\n");
    WriteIndent();
    WriteText("{");
    ++indent;
}

void CDtbWriter::EndBlock()
{
    // Reduced first, so this brace lines up with the one BeginBlock wrote.
    --indent;
    WriteText("\r\n");
    WriteIndent();
    WriteText("}");
}
