// Fuzzes the translated-string table reader on arbitrary CSV text, then looks keys up.
#include "Base/StringTables.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CStringTables tables;
    tables.ParseTranslatedStrings(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const CStringTables::TEntry& entry : tables.CsvEntries())
    {
        const char* text = tables.Translate(entry.key, nullptr);
        if (!text || std::strlen(text) > size)
            __builtin_trap();
    }
    tables.Translate(MakeNameKey("ADV000"), nullptr);
    return 0;
}
