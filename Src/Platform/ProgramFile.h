// The program's own file: where it lives and when it was last written (the build identity the
// mode manager derives its build number from). Read-only queries, no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Platform
{
// A file's last-write time: whole seconds since 1970-01-01 UTC and the nanoseconds past them.
struct TFileWriteTime
{
    int64_t seconds = 0;
    uint32_t nanoseconds = 0;
};

// The path of the running program's file; empty when it cannot be found.
std::string ProgramFilePath();
// The last-write time of a file; empty when the file cannot be found.
std::optional<TFileWriteTime> FileWriteTime(const std::string& path);
} // namespace Platform
