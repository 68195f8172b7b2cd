/*
 * Turns typed characters and editing keys into one byte stream: codes 1..9 stand for the keys and
 * values of 32 and up for characters, so a reader tells them apart by value alone.
 */
#include "Base/TextEntry.h"

#include "Platform/Window.h"

namespace
{
struct TEditKey
{
    uint32_t key;
    ETextEditCode code;
};

constexpr TEditKey kEditKeys[] = {
    {Platform::WKEY_RIGHT, TEXTEDIT_RIGHT},         {Platform::WKEY_LEFT, TEXTEDIT_LEFT},
    {Platform::WKEY_BACKSPACE, TEXTEDIT_BACKSPACE}, {Platform::WKEY_END, TEXTEDIT_END},
    {Platform::WKEY_HOME, TEXTEDIT_HOME},           {Platform::WKEY_INSERT, TEXTEDIT_INSERT},
    {Platform::WKEY_DELETE, TEXTEDIT_DELETE},       {Platform::WKEY_RETURN, TEXTEDIT_RETURN},
    {Platform::WKEY_ESCAPE, TEXTEDIT_ESCAPE},
};

void Append(TTextEntry& entry, uint8_t byte)
{
    // Both entry points go through this test, so count stops at 1024 and a full buffer keeps its
    // earliest input.
    if (entry.active && entry.count < kTextEntrySize)
        entry.bytes[entry.count++] = byte;
}
} // namespace

void TextEntryAddChar(TTextEntry& entry, uint8_t c)
{
    if (c >= 32)
        Append(entry, c);
}

void TextEntryAddKey(TTextEntry& entry, uint32_t key)
{
    for (const TEditKey& edit : kEditKeys)
        if (edit.key == key)
        {
            Append(entry, edit.code);
            return;
        }
}
