// The install key: a small file-backed store standing for the install registry key, holding
// named text values ("Install Path", "Version", "Installer Language") under a key path such as
// "SOFTWARE\Quenvar\Velmarra". The file is VELMARRA_INSTALL_KEY when that variable is set (tests
// point it at a temporary file), else $XDG_CONFIG_HOME/velmarra/install-key (~/.config when unset).
// Format: "[key path]" lines opening a key, then "Name=Value" lines; written whole on change,
// beside the store and renamed over it, so the store is never torn.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Platform
{
class CInstallKey
{
public:
    // The file the store lives in.
    static std::string StorePath();

    // Opens an existing key; false when the store or the key is missing (nothing is created).
    bool Open(std::string_view keyPath);
    // Opens the key, creating the store and the key when missing; false when it cannot be written.
    bool Create(std::string_view keyPath);

    std::optional<std::string> Get(std::string_view name) const;
    // Sets a value and writes the store; false when it cannot be written.
    bool Set(std::string_view name, std::string_view value);

private:
    bool Load();
    bool Save() const;

    std::string m_keyPath;
    std::map<std::string, std::map<std::string, std::string>> m_keys;
};
} // namespace Platform
