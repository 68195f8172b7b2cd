// Small text helpers: the key-value text table read by the bitmap fonts (lines of an asterisk, a
// key and a value), a heap copy of a text and a bounded append. The table owns its text block;
// keys and values point into it and live until Free or destruction. Parsing never leaves the block.
// Also an ASCII upper-case copy of a text and a check that a text is printable ASCII.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CKeyValueText
{
public:
    // The file Load reads (set by the user before loading).
    std::string path;

    // Reads the file at path whole and appends a carriage return; 0 on success, 1 when the
    // file is missing or empty.
    int Load();
    // Uses the given bytes in place of a file (tests, tools); the carriage return is appended.
    void SetText(std::string_view bytes);
    // Splits every line that begins with "*" into a key (to the first byte of 0x20 or below)
    // and a value (the rest of the line); other lines are skipped. Returns 0.
    int Parse();
    // Index of the first entry whose key equals key exactly (case-sensitive), or -1.
    int32_t Find(const char* key) const;
    void Free();

    int32_t Count() const { return static_cast<int32_t>(m_keys.size()); }
    const char* Key(int32_t i) const { return m_keys[i]; }
    const char* Value(int32_t i) const { return m_values[i]; }

private:
    std::vector<char> m_text; // the file's bytes, a carriage return and a closing NUL
    std::vector<const char*> m_keys;
    std::vector<const char*> m_values;
};

// A heap copy of a NUL-terminated text; null gives null.
std::unique_ptr<char[]> DupString(const char* text);
// Appends source when destination holds fewer than capacity - 1 characters, at most the room
// left, and terminates at capacity - 1; otherwise leaves destination unchanged.
void AppendString(char* destination, size_t capacity, const char* source);
// The text with its ASCII letters in upper case (other bytes kept), as the pack stores names.
std::string AsciiUpper(std::string_view text);
// Whether every byte is printable ASCII (0x20 to 0x7E): no control byte, line break or byte of
// 0x7F and above. Version texts that end up in line-based stores must be such texts.
bool IsPrintableAscii(std::string_view text);
