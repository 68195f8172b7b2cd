// Writes DATA.PACK: the exact inverse of CPackFile. Files are gathered from folder trees on
// disk or from memory, keyed by their path below DATA/ without regard to case (a later file of
// the same path replaces an earlier one), then written with folders upper-cased, each folder's
// subfolders and files as contiguous runs, and every entry scrambled by its position.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CPackWriter
{
public:
    // Adds (or replaces) a file from memory; `path` is below DATA/ ("SETUP/Setup.DTB").
    void AddFile(std::string_view path, std::vector<uint8_t> bytes);
    // Adds (or replaces) a file whose bytes are read from disk when the pack is written.
    void AddDiskFile(std::string_view path, std::string diskPath);
    // Adds every file below a folder that stands for DATA/; false when it cannot be listed.
    bool AddFolderTree(const std::string& root, std::string* error);
    // Writes the pack; false with a reason when a file cannot be read or the pack written.
    bool Write(const std::string& packPath, std::string* error) const;

    size_t FileCount() const;

private:
    struct TFile
    {
        std::string name;
        std::string diskPath;
        std::shared_ptr<const std::vector<uint8_t>> bytes;
    };
    struct TFolder
    {
        std::string name;                       // upper case
        std::map<std::string, TFolder> folders; // keyed by upper-case name
        std::map<std::string, TFile> files;     // keyed by upper-case name
    };
    TFile& Place(std::string_view path);

    TFolder m_root;
};
