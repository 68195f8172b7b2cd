/*
 * Keeps named text values under key paths in a text file, holding the whole store in memory
 * between calls. Open and Create choose the key path and load the file, after which Get answers
 * from memory alone. Set changes the copy in memory and has Save write out every key, so the
 * loaded keys other than the chosen one are carried along.
 */
#include "Platform/InstallKey.h"

#include "Platform/LooseFiles.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace
{
// Whether a text can stand in one line of the store: no byte below 0x20 and no 0x7F.
bool FitsOneLine(std::string_view text)
{
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // be taken for control bytes.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F)
            return false;
    return true;
}
} // namespace

namespace Platform
{
std::string CInstallKey::StorePath()
{
    // A variable that is set but empty counts as unset, here and for XDG_CONFIG_HOME.
    if (const char* path = std::getenv("VELMARRA_INSTALL_KEY"); path && *path)
        return path;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/velmarra/install-key";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/velmarra/install-key";
}

TInstallKeyStore ParseInstallKeyStore(std::string_view text)
{
    TInstallKeyStore keys;
    std::string key;
    while (!text.empty())
    {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line break is still read; the rest then becomes empty and ends the
        // loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
        {
            key = line.substr(1, line.size() - 2);
            // Enters the key even if no values follow, so Open can find it. A path that appears
            // twice gathers its values in one map, where the later value of a name wins.
            keys[key];
            continue;
        }
        const size_t eq = line.find('=');
        // Only the first "=" splits, so "a=b=c" sets "a" to "b=c". Lines ahead of the first key
        // are skipped.
        if (eq != std::string_view::npos && !key.empty())
            keys[key][std::string(line.substr(0, eq))] = line.substr(eq + 1);
    }
    return keys;
}

bool CInstallKey::Load()
{
    m_keys.clear();
    std::ifstream in(StorePath(), std::ios::binary);
    if (!in)
        return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m_keys = ParseInstallKeyStore(text);
    return true;
}

bool CInstallKey::Save() const
{
    const std::string path = StorePath();
    size_t slash = path.find_last_of('/');
    // A path with no folder, or one directly under the root, has nothing to create.
    if (slash != std::string::npos && slash > 0)
        MakeFolders(path.substr(0, slash));
    std::string text;
    for (const auto& [key, values] : m_keys)
    {
        text += '[' + key + "]\n";
        for (const auto& [name, value] : values)
            text += name + '=' + value + '\n';
    }
    // The store is written beside itself and renamed into place, so a failure or a crash leaves
    // the old store or the whole new one, never a torn file.
    const std::string temporary = path + ".new";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && FlushLooseFile(out);
    // Closes the file even after a failed write, and counts as a check itself, since buffered data
    // may fail only at this point.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool CInstallKey::Open(std::string_view keyPath)
{
    m_keyPath = keyPath;
    return Load() && m_keys.count(m_keyPath) != 0;
}

bool CInstallKey::Create(std::string_view keyPath)
{
    m_keyPath = keyPath;
    if (!FitsOneLine(keyPath))
        return false;
    // A failed load leaves m_keys empty, which is the right start for a store that does not exist
    // yet.
    Load();
    if (m_keys.count(m_keyPath))
        return true;
    // Indexing inserts an empty map, which is enough for Save to write the key's heading line.
    m_keys[m_keyPath];
    return Save();
}

std::optional<std::string> CInstallKey::Get(std::string_view name) const
{
    auto key = m_keys.find(m_keyPath);
    if (key == m_keys.end())
        return std::nullopt;
    auto value = key->second.find(std::string(name));
    if (value == key->second.end())
        return std::nullopt;
    return value->second;
}

bool CInstallKey::Set(std::string_view name, std::string_view value)
{
    // A name opening with "[" could make its line read back as a key of its own.
    if (name.empty() || name.front() == '[' || name.find('=') != std::string_view::npos || !FitsOneLine(name) ||
        !FitsOneLine(value))
        return false;
    m_keys[m_keyPath][std::string(name)] = std::string(value);
    return Save();
}
} // namespace Platform
