#include "KeptMapFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace TestSupport
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kDerivedFiles[] = {"DATA/GRAPHICS/TERRAIN/GRTerrainVerts.DAT", "DATA/WORLD/TerrainAttr.DAT",
                                         "DATA/GRAPHICS/TERRAIN/Forests.DAT"};

using TKeptFiles = std::vector<std::pair<std::string, std::string>>;

bool IsDerived(const std::string& path)
{
    return std::find(std::begin(kDerivedFiles), std::end(kDerivedFiles), path) != std::end(kDerivedFiles);
}

std::string ReadBytes(const fs::path& path)
{
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    std::string bytes(error ? 0 : size, '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Every file under the working folder's DATA but the derived ones, by path, with its bytes: the
// inputs of the derivation, whatever the start reads.
std::map<std::string, std::string> DataFiles()
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it("DATA", error), end; !error && it != end; it.increment(error))
    {
        const std::string path = it->path().generic_string();
        if (it->is_regular_file(error) && !IsDerived(path))
            files.emplace(path, ReadBytes(it->path()));
    }
    return files;
}

// The kept files, by the data they were derived from.
std::map<std::map<std::string, std::string>, TKeptFiles>& Kept()
{
    static std::map<std::map<std::string, std::string>, TKeptFiles> kept;
    return kept;
}
} // namespace

int32_t StartWithKeptMapFiles(const std::function<int32_t()>& start)
{
    // A folder that holds a derived file of its own starts on it.
    if (std::any_of(std::begin(kDerivedFiles), std::end(kDerivedFiles),
                    [](const char* path) { return fs::exists(path); }))
        return start();
    std::map<std::string, std::string> data = DataFiles();
    const auto found = Kept().find(data);
    if (found != Kept().end())
    {
        for (const auto& [path, bytes] : found->second)
        {
            fs::create_directories(fs::path(path).parent_path());
            std::ofstream(path, std::ios::binary) << bytes;
        }
        return start();
    }
    const int32_t result = start();
    if (result != 0)
        return result;
    TKeptFiles made;
    for (const char* path : kDerivedFiles)
        if (fs::exists(path))
            made.emplace_back(path, ReadBytes(path));
    Kept().emplace(std::move(data), std::move(made));
    return result;
}
} // namespace TestSupport
