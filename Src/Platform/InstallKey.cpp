#include "Platform/InstallKey.h"

#include "Platform/LooseFiles.h"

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
    std::ofstream out(path, std::ios::trunc);
    for (const auto& [key, values] : m_keys)
    {
        out << '[' << key << "]\n";
        for (const auto& [name, value] : values)
            out << name << '=' << value << '\n';
    }
    return static_cast<bool>(out);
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
