/*
 * Asks the system for the running program's path and for a file's modification time, reporting
 * failure as an empty value.
 */
#include "Platform/ProgramFile.h"

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace Platform
{
std::string ProgramFilePath()
{
    std::error_code ec;
    // Linux keeps this link pointing at the running executable; the error_code form keeps a
    // failure from throwing.
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::optional<TFileWriteTime> FileWriteTime(const std::string& path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return TFileWriteTime{static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<uint32_t>(st.st_mtim.tv_nsec)};
}
} // namespace Platform
