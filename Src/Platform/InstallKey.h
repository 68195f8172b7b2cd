// The install key: a small file-backed store standing for the install registry key, holding
// named text values ("Install Path", "Version", "Installer Language") under a key path such as
// "SOFTWARE\Quenvar\Velmarra". The file is VELMARRA_INSTALL_KEY when that variable is set (tests
// point it at a temporary file), else $XDG_CONFIG_HOME/velmarra/install-key (~/.config when unset).
// Format: "[key path]" lines opening a key, then "Name=Value" lines; written whole on change,
// beside the store and renamed over it, so the store is never torn. Key paths, names and values
// never hold a line break or other control byte, so no value can add a line of its own.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Platform
{
// The keys of a store's text by key path, each a map of its values by name.
using TInstallKeyStore = std::map<std::string, std::map<std::string, std::string>>;

// Reads a store's text: "[key path]" lines open a key, "Name=Value" lines under an open key set a
// value (split at the first "="), a CR before the line end is dropped and every other line is
// skipped. Any text reads; nothing in it can reach past its line.
TInstallKeyStore ParseInstallKeyStore(std::string_view text);

class CInstallKey
{
public:
    // The file the store lives in.
    static std::string StorePath();

    // Opens an existing key; false when the store or the key is missing (nothing is created).
    bool Open(std::string_view keyPath);
    // Opens the key, creating the store and the key when missing; false when it cannot be written
    // or the key path holds a control byte.
    bool Create(std::string_view keyPath);

    std::optional<std::string> Get(std::string_view name) const;
    // Sets a value and writes the store; false, writing nothing, when the name is empty, opens
    // with "[" or holds "=", when the name or the value holds a control byte (a line break among them), or when the
    // store cannot be written.
    bool Set(std::string_view name, std::string_view value);

private:
    bool Load();
    bool Save() const;

    std::string m_keyPath;
    TInstallKeyStore m_keys;
};
} // namespace Platform
