#include "Platform/InstallKey.h"

#include "Platform/LooseFiles.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace Platform
{
std::string CInstallKey::StorePath()
{
    if (const char* path = std::getenv("VELMARRA_INSTALL_KEY"); path && *path)
        return path;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/velmarra/install-key";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/velmarra/install-key";
}

bool CInstallKey::Load()
{
    m_keys.clear();
    std::ifstream in(StorePath());
    if (!in)
        return false;
    std::string line, key;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
        {
            key = line.substr(1, line.size() - 2);
            m_keys[key];
            continue;
        }
        size_t eq = line.find('=');
        if (eq != std::string::npos && !key.empty())
            m_keys[key][line.substr(0, eq)] = line.substr(eq + 1);
    }
    return true;
}

bool CInstallKey::Save() const
{
    const std::string path = StorePath();
    size_t slash = path.find_last_of('/');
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
    Load();
    if (m_keys.count(m_keyPath))
        return true;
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
    m_keys[m_keyPath][std::string(name)] = std::string(value);
    return Save();
}
} // namespace Platform
